// Level codes as QR symbols: the error correction and the symbol a code of
// each length gets, the fill bar, the saved file's name, and reading codes
// back from pictures and image files (PNG and JPEG, dark on light and light
// on dark, large pictures brought down first).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "editor/editor_test_util.h"
#include "editor/qr_code.h"

namespace vt {
namespace {

// A text of n characters drawn from a level code's alphabet, the same for
// the same n: a stand-in for a code of that length.
std::string codeOfLength(std::size_t n) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s = "VTLV1:";
  std::uint32_t x = 12345;
  while (s.size() < n) {
    x = x * 1103515245u + 12345u;
    s += alphabet[(x >> 16) % 64];
  }
  s.resize(n);
  return s;
}

GrayImage inverted(GrayImage img) {
  for (auto& p : img.px) p = static_cast<std::uint8_t>(255 - p);
  return img;
}

TEST(QrCapacity, LevelAndSymbolAtTheEdges) {
  struct Case {
    std::size_t n;
    std::optional<QrLevel> level;
    int version;  // 0: no symbol
  } cases[] = {
      {9, QrLevel::M, 1},       // the smallest symbol holds a short text
      {2331, QrLevel::M, 40},   // the most M can hold
      {2332, QrLevel::L, 0},    // one more goes to L (in a symbol below 40)
      {2953, QrLevel::L, 40},   // the most any symbol holds
      {2954, std::nullopt, 0},  // no image at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qrLevelFor(c.n), c.level) << c.n;
    std::optional<QrMatrix> m = makeQr(codeOfLength(c.n));
    ASSERT_EQ(m.has_value(), c.level.has_value()) << c.n;
    if (!m) continue;
    EXPECT_EQ(m->level, *c.level) << c.n;
    EXPECT_EQ(m->size, 17 + 4 * m->version) << c.n;
    if (c.version) EXPECT_EQ(m->version, c.version) << c.n;
    else EXPECT_LT(m->version, 40) << c.n;
  }
}

TEST(QrCapacity, TheFillBarIsSolidUpToEightyFivePercentAndStripedAbove) {
  struct Case {
    std::size_t n;
    double percent;
    bool striped;
  } cases[] = {
      {0, 2, false},  {30, 2, false},  {2510, 2510 * 100.0 / 2953, false}, {2511, 2511 * 100.0 / 2953, true},
      {2953, 100, true}, {4000, 100, true},
  };
  for (const Case& c : cases) {
    CodeFill f = codeFill(c.n);
    EXPECT_NEAR(f.percent, c.percent, 1e-9) << c.n;
    EXPECT_EQ(f.striped, c.striped) << c.n;
  }
}

TEST(QrSavedImage, FileNameKeepsOnlyPlainLettersDigitsAndDashes) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"Pròva #1", "vitrello-Pr_va_1.png"},
      {"Struttura 1", "vitrello-Struttura_1.png"},
      {"a_b-c", "vitrello-a_b-c.png"},
      {"../../etc/passwd", "vitrello-_etc_passwd.png"},
      {"  ", "vitrello-_.png"},
      {"", "vitrello-.png"},
      {"日本", "vitrello-_.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(savedImageName(c.name), c.file) << c.name;
}

TEST(QrReading, ASymbolIsReadBackAsItIsAndInverted) {
  for (std::size_t n : {20u, 2331u, 2953u}) {
    std::string text = codeOfLength(n);
    std::optional<QrMatrix> m = makeQr(text);
    ASSERT_TRUE(m) << n;
    GrayImage pic = qrPicture(*m);
    EXPECT_EQ(readQr(pic), text) << n;
    EXPECT_EQ(readQr(inverted(pic)), text) << n;
  }
}

TEST(QrReading, APictureWithoutACodeReadsAsNothing) {
  GrayImage blank{300, 200, std::vector<std::uint8_t>(300 * 200, 255)};
  EXPECT_EQ(readQr(blank), "");
  GrayImage stripesPic{64, 64, {}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) stripesPic.px.push_back((x / 4) % 2 ? 0 : 255);
  EXPECT_EQ(readQr(stripesPic), "");
  EXPECT_EQ(readQr(GrayImage{}), "");
  EXPECT_EQ(readQr(GrayImage{10, 10, {}}), "");  // pixels missing
}

TEST(QrReading, LargePicturesAreBroughtDownAndSmallOnesLeftAlone) {
  GrayImage big{4000, 1000, std::vector<std::uint8_t>(4000u * 1000u, 0)};
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 4000; ++x) big.px[static_cast<std::size_t>(y) * 4000 + x] = (x + y) % 2 ? 255 : 0;
  GrayImage s = scaledToFit(big);
  EXPECT_EQ(s.w, 1600);
  EXPECT_EQ(s.h, 400);
  // Averaging, not picking: a fine checker becomes an even grey.
  for (std::uint8_t p : {s.px[0], s.px[12345], s.px.back()}) EXPECT_NEAR(p, 128, 30);
  GrayImage tall{10, 3000, std::vector<std::uint8_t>(30000, 7)};
  GrayImage t = scaledToFit(tall);
  EXPECT_EQ(t.h, 1600);
  EXPECT_EQ(t.w, 5);
  EXPECT_EQ(t.px[0], 7);
  GrayImage small{800, 600, std::vector<std::uint8_t>(480000, 9)};
  GrayImage k = scaledToFit(small);
  EXPECT_EQ(k.w, 800);
  EXPECT_EQ(k.h, 600);
}

class QrFiles : public ::testing::Test {
 protected:
  test::TempStore tmp;  // a fresh folder
  std::string file(const std::string& name) { return (tmp.dir() / name).string(); }
};

TEST_F(QrFiles, PngAndJpegFilesAreDecodedAndRead) {
  std::string text = codeOfLength(400);
  GrayImage pic = qrPicture(*makeQr(text));
  ASSERT_TRUE(stbi_write_png(file("code.png").c_str(), pic.w, pic.h, 1, pic.px.data(), pic.w));
  ASSERT_TRUE(stbi_write_jpg(file("code.jpg").c_str(), pic.w, pic.h, 1, pic.px.data(), 85));
  GrayImage inv = inverted(pic);
  ASSERT_TRUE(stbi_write_jpg(file("dark.jpeg").c_str(), inv.w, inv.h, 1, inv.px.data(), 85));
  for (const char* name : {"code.png", "code.jpg", "dark.jpeg"}) EXPECT_EQ(readCodeFromImageFile(file(name)), text) << name;
  std::optional<GrayImage> back = loadImageFile(file("code.png"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->w, pic.w);
  EXPECT_EQ(back->px, pic.px);
}

TEST_F(QrFiles, ATransparentBackgroundCountsAsWhitePaper) {
  std::string text = codeOfLength(60);
  GrayImage pic = qrPicture(*makeQr(text));
  // Black modules on nothing at all: grey 0 everywhere, alpha only where dark.
  std::vector<std::uint8_t> ga;
  for (std::uint8_t p : pic.px) {
    ga.push_back(0);
    ga.push_back(p == 0 ? 255 : 0);
  }
  ASSERT_TRUE(stbi_write_png(file("clear.png").c_str(), pic.w, pic.h, 2, ga.data(), pic.w * 2));
  EXPECT_EQ(readCodeFromImageFile(file("clear.png")), text);
}

TEST_F(QrFiles, WhatIsNoImageReadsAsNothing) {
  std::ofstream(file("notes.png")) << "not a picture at all";
  std::ofstream(file("empty.png"));
  // The start of a real PNG, cut off.
  GrayImage pic = qrPicture(*makeQr("VTLV1:abc"));
  ASSERT_TRUE(stbi_write_png(file("whole.png").c_str(), pic.w, pic.h, 1, pic.px.data(), pic.w));
  std::string bytes;
  {
    std::ifstream in(file("whole.png"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(file("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 3);
  for (const char* name : {"notes.png", "empty.png", "cut.png", "missing.png"}) {
    EXPECT_FALSE(loadImageFile(file(name))) << name;
    EXPECT_EQ(readCodeFromImageFile(file(name)), "") << name;
  }
  EXPECT_EQ(readCodeFromImageFile(tmp.dir().string()), "");  // a folder
}

}  // namespace
}  // namespace vt
