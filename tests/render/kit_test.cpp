#include <gtest/gtest.h>

#include <cmath>

#include "render/kit.h"
#include "render_fixture.h"

namespace vt {
namespace {
using gfx::hash2;

TEST(Hash2, MatchesTheCheckValues) {
  struct Case {
    int a, b;
    double want;
  } cases[] = {{0, 0, 0.0}, {1, 0, 0.5081244609318674}, {0, 1, 0.7682745542842895}, {3, 7, 0.06072395155206323}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(hash2(c.a, c.b), c.want) << c.a << "," << c.b;
}

TEST(Hash2, TruncatesInputsToThirtyTwoBitIntegers) {
  // Fractions drop toward zero; values beyond 32 bits wrap.
  EXPECT_EQ(hash2(3.9, 7.2), hash2(3, 7));
  EXPECT_EQ(hash2(-1.7, 0.0), hash2(-1, 0));
  EXPECT_EQ(hash2(4294967296.0 + 3, 7.0), hash2(3, 7));
  EXPECT_EQ(hash2(static_cast<std::int64_t>(-4294967296LL) + 3, static_cast<std::int64_t>(7)), hash2(3, 7));
  EXPECT_EQ(hash2(NAN, 0.0), hash2(0, 0));
  for (int a = -50; a < 50; a += 7)
    for (int b = -50; b < 50; b += 5) {
      double h = hash2(a, b);
      EXPECT_GE(h, 0);
      EXPECT_LT(h, 1);
    }
}

TEST(Colours, ParseTheForms) {
  struct Case {
    const char* text;
    int r, g, b;
    double a;
  } cases[] = {
      {"#5fd3e8", 95, 211, 232, 1},        {"rgba(95,211,232,", 95, 211, 232, 1},
      {"rgba(255,150,170,0.45)", 255, 150, 170, 0.45}, {"rgb(1, 2, 3)", 1, 2, 3, 1},
      {"nonsense", 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    gfx::Rgba v = gfx::parseColour(c.text);
    EXPECT_NEAR(v.r * 255, c.r, 1e-9) << c.text;
    EXPECT_NEAR(v.g * 255, c.g, 1e-9) << c.text;
    EXPECT_NEAR(v.b * 255, c.b, 1e-9) << c.text;
    EXPECT_NEAR(v.a, c.a, 1e-9) << c.text;
  }
}

// Bounding box of the non-black pixels of an image.
struct Ink {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Ink inkOf(const testing::Image& img) {
  Ink k;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      testing::Pixel p = img.at(x, y);
      if (p.r + p.g + p.b < 60) continue;
      k.x0 = std::min(k.x0, x);
      k.x1 = std::max(k.x1, x);
      k.y0 = std::min(k.y0, y);
      k.y1 = std::max(k.y1, y);
    }
  return k;
}

TEST(DrawText, AlignsOnTheAnchorAndCentresVertically) {
  struct Case {
    gfx::Align align;
    double anchorX;
  } cases[] = {{gfx::Align::Left, 100}, {gfx::Align::Center, 200}, {gfx::Align::Right, 300}};
  for (const Case& c : cases) {
    testing::Image img(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 100));
    cairo_t* cr = cairo_create(img.s);
    double width = gfx::measureText(cr, "HHHH", 40, 700);
    gfx::drawText(cr, "HHHH", c.anchorX, 50, 40, gfx::hex("#ffffff"), c.align, 700);
    cairo_destroy(cr);
    Ink k = inkOf(img);
    double left = c.align == gfx::Align::Left ? c.anchorX : c.align == gfx::Align::Center ? c.anchorX - width / 2 : c.anchorX - width;
    EXPECT_NEAR(k.x0, left, 6);
    EXPECT_NEAR(k.x1, left + width, 6);
    // Capitals sit across the middle: their ink is centred near y, a little
    // above it (the middle of ascent and descent lies below the cap middle).
    double mid = (k.y0 + k.y1) / 2.0;
    EXPECT_NEAR(mid, 50, 6);
  }
}

TEST(DrawText, EmbeddedMonospaceFaceIsUsed) {
  // Every glyph of the monospace face has the same advance.
  testing::Image img(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10));
  cairo_t* cr = cairo_create(img.s);
  double i = gfx::measureText(cr, "iiiiiiiiii", 20), m = gfx::measureText(cr, "MMMMMMMMMM", 20);
  cairo_destroy(cr);
  EXPECT_GT(i, 0);
  EXPECT_DOUBLE_EQ(i, m);
}

TEST(HazardStripes, StayInsideTheirRectangleAndAlternate) {
  testing::Image img(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 60, 20));
  cairo_t* cr = cairo_create(img.s);
  gfx::hazardStripes(cr, 10, 5, 40, 10, 5);
  cairo_destroy(cr);
  EXPECT_EQ(img.at(5, 10).r, 0);   // left of the rectangle
  EXPECT_EQ(img.at(55, 10).r, 0);  // right of it
  EXPECT_EQ(img.at(30, 2).r, 0);   // above it
  // Along a row inside, both the yellow and the dark colour appear.
  bool yellow = false, dark = false;
  for (int x = 11; x < 49; ++x) {
    testing::Pixel p = img.at(x, 10);
    yellow = yellow || (p.r == 0xe0 && p.g == 0xb8 && p.b == 0x3a);
    dark = dark || (p.r == 0x2b && p.g == 0x2e && p.b == 0x33);
  }
  EXPECT_TRUE(yellow);
  EXPECT_TRUE(dark);
}

}  // namespace
}  // namespace vt
