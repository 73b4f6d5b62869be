/*
 * Turns a level code into a QR module matrix with libqrencode, and reads codes back from images
 * using stb_image and ZXing. When writing, the error-correction level comes from the byte count,
 * the encoder picks the version, and qrPicture renders the matrix at kQrModulePx per module.
 * Reading flows from the file through decodeImage (size limits, alpha flattened onto white) and
 * scaledToFit (box averaging down to kQrReadLongest) into readQr, which tries the picture and then
 * its inverse. Failures along the reading path come back as nothing or an empty string.
 */
#include "editor/qr_code.h"

#include <qrencode.h>

#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace vt {

std::optional<QrLevel> qrLevelFor(std::size_t bytes) {
  // M carries more error correction and is chosen whenever it fits: 2400 bytes gets L, and 3000
  // bytes gets nothing.
  if (bytes <= kQrMaxBytesM) return QrLevel::M;
  if (bytes <= kQrMaxBytes) return QrLevel::L;
  return std::nullopt;
}

std::optional<QrMatrix> makeQr(std::string_view text) {
  std::optional<QrLevel> level = qrLevelFor(text.size());
  // Empty text is refused as well.
  if (!level || text.empty()) return std::nullopt;
  // Version 0 asks for the smallest symbol that holds the data; encodeData
  // puts all of it in byte mode.
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                        *level == QrLevel::M ? QR_ECLEVEL_M : QR_ECLEVEL_L),
      QRcode_free);
  if (!code || code->width <= 0) return std::nullopt;
  QrMatrix m;
  m.size = code->width;
  m.version = code->version;
  m.level = *level;
  std::size_t n = static_cast<std::size_t>(m.size) * static_cast<std::size_t>(m.size);
  m.dark.resize(n);
  // libqrencode keeps a module's colour in bit 0 of its byte and other flags in the higher bits,
  // so only bit 0 is kept.
  for (std::size_t i = 0; i < n; ++i) m.dark[i] = code->data[i] & 1;
  return m;
}

CodeFill codeFill(std::size_t bytes) {
  // The share is measured against the L capacity. 1500 bytes gives 50.8% unstriped, 2600 gives 88%
  // striped, 0 gives the 2% minimum, and anything over capacity stops at 100.
  double share = static_cast<double>(bytes) / static_cast<double>(kQrMaxBytes);
  return {std::max(2.0, std::min(100.0, share * 100)), share > 0.85};
}

std::string savedImageName(std::string_view name) {
  std::string out = "vitrello-";
  bool inRun = false;
  // Works on bytes, so each byte of a non-ASCII character joins the run being replaced. "Sala 2:
  // x!" becomes "vitrello-Sala_2_x_.png", and an empty name gives "vitrello-.png".
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (keep) {
      out += ch;
      inRun = false;
    } else if (!inRun) {
      out += '_';
      inRun = true;
    }
  }
  return out + ".png";
}

// --- reading -----------------------------------------------------------------

GrayImage qrPicture(const QrMatrix& m, int quiet) {
  GrayImage img;
  // A side of (size + 2 × quiet) × 8 px: version 1 (21 modules) with quiet 4 gives 232 px.
  // Everything starts white, and each dark module becomes an 8×8 black block shifted by the quiet
  // margin.
  img.w = img.h = (m.size + 2 * quiet) * kQrModulePx;
  img.px.assign(static_cast<std::size_t>(img.w) * static_cast<std::size_t>(img.h), 255);
  for (int y = 0; y < m.size; ++y)
    for (int x = 0; x < m.size; ++x) {
      if (!m.at(x, y)) continue;
      for (int dy = 0; dy < kQrModulePx; ++dy) {
        std::size_t row = static_cast<std::size_t>((quiet + y) * kQrModulePx + dy) * static_cast<std::size_t>(img.w);
        std::fill_n(img.px.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>((quiet + x) * kQrModulePx)),
                    kQrModulePx, 0);
      }
    }
  return img;
}

namespace {
// A picture of a code needs nothing near these; a file beyond them is not
// worth the memory it would take.
constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr long long kMaxPixels = 50'000'000;
constexpr int kMaxSide = 20'000;
}  // namespace

std::optional<GrayImage> decodeImage(const std::uint8_t* bytes, std::size_t size) {
  // Capping the size at kMaxFileBytes also keeps the int conversion below exact.
  if (!bytes || size == 0 || size > kMaxFileBytes) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  int len = static_cast<int>(size);
  // Only the header is read here, so oversized dimensions are refused before any pixels are
  // allocated.
  if (!stbi_info_from_memory(bytes, len, &w, &h, &channels)) return std::nullopt;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels)
    return std::nullopt;
  // Grey with alpha: a transparent background reads as white paper, as the
  // image looks on a page.
  std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load_from_memory(bytes, len, &w, &h, &channels, 2),
                                                 stbi_image_free);
  if (!data) return std::nullopt;
  GrayImage img;
  img.w = w;
  img.h = h;
  std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  img.px.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    unsigned lum = data.get()[2 * i], a = data.get()[2 * i + 1];
    // Compositing over white with rounding: a = 0 gives 255 whatever lum is, and a = 255 gives lum
    // exactly.
    img.px[i] = static_cast<std::uint8_t>((lum * a + 255 * (255 - a) + 127) / 255);
  }
  return img;
}

std::optional<GrayImage> loadImageFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // The size is found by seeking to the end; empty or oversized files are refused before any bytes
  // are read.
  if (size <= 0 || static_cast<std::size_t>(size) > kMaxFileBytes) return std::nullopt;
  in.seekg(0, std::ios::beg);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return decodeImage(bytes.data(), bytes.size());
}

GrayImage scaledToFit(const GrayImage& img, int longest) {
  int big = std::max(img.w, img.h);
  // A non-positive limit also returns the image as it is.
  if (big <= longest || longest <= 0) return img;
  double f = static_cast<double>(longest) / big;
  GrayImage out;
  out.w = std::max(1, static_cast<int>(std::lround(img.w * f)));
  out.h = std::max(1, static_cast<int>(std::lround(img.h * f)));
  out.px.resize(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h));
  // Each pixel is the mean of the source pixels its area covers.
  auto span = [](int i, int from, int to) {
    // Source pixels from floor(i·from/to) up to floor((i+1)·from/to), at least one. Scaling
    // 3200×2000 to 1600 gives 1600×1000, and each output pixel is the rounded mean of a 2×2 block.
    int a = static_cast<int>(static_cast<long long>(i) * from / to);
    int b = static_cast<int>(static_cast<long long>(i + 1) * from / to);
    return std::pair{a, std::max(a + 1, b)};
  };
  for (int y = 0; y < out.h; ++y) {
    auto [y0, y1] = span(y, img.h, out.h);
    for (int x = 0; x < out.w; ++x) {
      auto [x0, x1] = span(x, img.w, out.w);
      unsigned long sum = 0;
      for (int sy = y0; sy < y1; ++sy) {
        const std::uint8_t* row = img.px.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(img.w);
        for (int sx = x0; sx < x1; ++sx) sum += row[sx];
      }
      unsigned long count = static_cast<unsigned long>(y1 - y0) * static_cast<unsigned long>(x1 - x0);
      out.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.w) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>((sum + count / 2) / count);
    }
  }
  return out;
}

namespace {
std::string readOnce(const GrayImage& img) {
  ZXing::ImageView view(img.px.data(), img.w, img.h, ZXing::ImageFormat::Lum);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  ZXing::Result r = ZXing::ReadBarcode(view, hints);
  // The raw bytes of the result are returned, so the content is not reinterpreted as text.
  if (!r.isValid()) return {};
  const auto& b = r.bytes();
  return std::string(b.begin(), b.end());
}
}  // namespace

std::string readQr(const GrayImage& img) {
  // ZXing would read w·h bytes from the buffer, so a buffer of any other length is refused first.
  if (img.w <= 0 || img.h <= 0 || img.px.size() != static_cast<std::size_t>(img.w) * static_cast<std::size_t>(img.h))
    return {};
  try {
    std::string text = readOnce(img);
    // An empty result cannot tell "no code" from a code holding no bytes; both move on to the
    // inverted try.
    if (!text.empty()) return text;
    // A code shown light on dark: the same picture with its levels turned.
    GrayImage inv = img;
    for (std::uint8_t& p : inv.px) p = static_cast<std::uint8_t>(255 - p);
    return readOnce(inv);
  } catch (...) {
    // A reader that gives up on a strange picture has found nothing in it.
    return {};
  }
}

std::string readCodeFromImageFile(const std::string& path) {
  std::optional<GrayImage> img = loadImageFile(path);
  if (!img) return {};
  // The image is reduced to at most kQrReadLongest on its longer side before reading.
  return readQr(scaledToFit(*img));
}

}  // namespace vt
