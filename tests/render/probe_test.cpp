// Pixel probes on drawn frames: a few pixels whose colour the look fixes,
// read where the world transform puts them.
#include <gtest/gtest.h>

#include "render/chamber_shell.h"
#include "render/kit.h"
#include "render/tiles.h"
#include "render_fixture.h"

namespace vt {
namespace {
using testing::Image;
using testing::Pixel;

const std::vector<std::string> kProbeMap = {
    "######################",  //
    "#....................#",  //
    "#.wk......r...s......#",  //
    "#....................#",  //
    "#...(...............)#",  //
    "#...(...n...........)#",  //
    "#....................#",  //
    "#......b.............#",  //
    "#....................#",  //
    "#...........EE.......#",  //
    "#..P........EE.......#",  //
    "#~~..................#",  //
    "######################",  //
};

// The world strip alone (no vignette, no screens) at 880 x 520, ratio 2:
// a 22 x 13 chamber then sits at scale 1 from (0, 0), two device pixels a unit.
struct Shot {
  Image img;
  gfx::WorldXf xf;
  Pixel at(double wx, double wy) const {
    return img.at(static_cast<int>(std::floor(xf.k * wx + xf.tx)), static_cast<int>(std::floor(xf.k * wy + xf.ty)));
  }
};
Shot shoot(Game& g, gfx::StillCache* cache = nullptr) {
  gfx::SurfaceMetrics m = gfx::makeMetrics(880, 520, 2);
  Shot s;
  s.img = Image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, m.backingW, m.backingH));
  cairo_t* cr = cairo_create(s.img.s);
  cairo_scale(cr, m.ratio, m.ratio);
  gfx::drawWorldStrip(cr, g, m, gfx::simX(g, m), cache);
  cairo_destroy(cr);
  s.xf = gfx::worldXf(g, m, gfx::simX(g, m));
  return s;
}

Pixel hexPixel(const char* h) {
  gfx::Rgba c = gfx::hex(h);
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}
::testing::AssertionResult near(const Pixel& p, const Pixel& q, int tol = 1) {
  if (std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol && std::abs(p.b - q.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << p.r << "," << p.g << "," << p.b << ") want (" << q.r << ","
                                       << q.g << "," << q.b << ")";
}

TEST(Probe, TransformPutsTheChamberAtTheOrigin) {
  Game g;
  testing::playMap(g, kProbeMap);
  Shot s = shoot(g);
  EXPECT_EQ(s.xf.k, 2);
  EXPECT_EQ(s.xf.tx, 0);
  EXPECT_EQ(s.xf.ty, 0);
}

TEST(Probe, WallsByKind) {
  Game g;
  testing::playMap(g, kProbeMap);
  Shot s = shoot(g);
  // The corner of the border is buried: plain grey between hairline and inset.
  EXPECT_TRUE(near(s.at(2.25, 20), hexPixel("#b5b2a9")));
  // A floor tile shows its exposed face; in its middle, the gradient's middle tone.
  double h = gfx::hash2(10, 12);
  const char* mid = h < 0.08 ? "#d3d0c6" : h > 0.94 ? "#e4e1d9" : "#dbd8cf";
  EXPECT_TRUE(near(s.at(10 * 40 + 20, 12 * 40 + 20), hexPixel(mid), 2));
  // White wall: a white square; its side toward the open cell has the blue
  // edge band, its side toward the panel none.
  Pixel square = s.at(2 * 40 + 10, 2 * 40 + 10);
  EXPECT_TRUE(near(square, hexPixel("#ffffff"), 0) || near(square, hexPixel("#f3f6f8"), 0));
  EXPECT_TRUE(near(s.at(2 * 40 + 0.75, 2 * 40 + 20), hexPixel("#6fb2e6"), 0));
  EXPECT_TRUE(near(s.at(2 * 40 + 39.25, 2 * 40 + 20), hexPixel("#aab6bf"), 0));
  // The same cells in the portal campaign: dark metal plates.
  Game dark;
  testing::playMap(dark, kProbeMap, true);
  Shot d = shoot(dark);
  // The chamber sits lower there (the band for the portal strip is kept).
  Pixel plate = d.at(10 * 40 + 10, 12 * 40 + 10);
  EXPECT_TRUE(near(plate, hexPixel("#2e3238"), 0) || near(plate, hexPixel("#2a2e33"), 0));
}

TEST(Probe, OutdoorSoilRightOfTheOpenColumn) {
  Game g;
  std::vector<std::string> m = kProbeMap;
  m[11] = "#~~.............######";
  testing::playMap(g, m);
  ChamberDef def = *g.world->L;
  def.open = 16;
  g.world->L = Shared<ChamberDef>(def);
  Shot s = shoot(g);
  EXPECT_TRUE(near(s.at(17 * 40 + 35, 11 * 40 + 36), hexPixel("#6a5a45"), 0));
  // Grass on the soil's open top.
  EXPECT_TRUE(near(s.at(17 * 40 + 1, 11 * 40 + 1), hexPixel("#96b45e"), 0));
  // Left of the column the same row is concrete.
  EXPECT_FALSE(near(s.at(12 * 40 + 35, 12 * 40 + 36), hexPixel("#6a5a45"), 30));
  // Soil is not drawn in the last column nor in row 0: the sky and hills show.
  EXPECT_FALSE(near(s.at(21 * 40 + 20, 11 * 40 + 20), hexPixel("#6a5a45"), 30));
  Pixel sky = s.at(18 * 40 + 20, 20);
  EXPECT_GT(sky.b, 150);
  EXPECT_GT(sky.b, sky.r);
}

TEST(Probe, PanelFollowsItsRecord) {
  Game g;
  testing::playMap(g, kProbeMap);
  ASSERT_TRUE(g.world->panels.count('k'));
  for (bool on : {false, true}) {
    g.world->panels['k'].on = on;
    Shot s = shoot(g);
    Pixel square = s.at(3 * 40 + 10, 2 * 40 + 10);
    if (on) EXPECT_TRUE(near(square, hexPixel("#ffffff"), 0) || near(square, hexPixel("#f3f6f8"), 0));
    else EXPECT_TRUE(near(square, hexPixel("#81868d"), 0));
  }
}

TEST(Probe, ReceiverCoreLightsWhenOn) {
  Game g;
  testing::playMap(g, kProbeMap);
  ASSERT_EQ(g.world->receivers.size(), 2u);
  g.world->receivers[0].on = true;
  g.world->receivers[1].on = false;
  Shot s = shoot(g);
  EXPECT_TRUE(near(s.at(10 * 40 + 20, 2 * 40 + 20), hexPixel("#5fd3e8")));
  EXPECT_TRUE(near(s.at(14 * 40 + 20, 2 * 40 + 20), hexPixel("#1c1e22")));
  // Status light: green when lit, orange when not.
  EXPECT_TRUE(near(s.at(10 * 40 + 8, 2 * 40 + 32), hexPixel("#4ade80"), 2));
  EXPECT_TRUE(near(s.at(14 * 40 + 8, 2 * 40 + 32), hexPixel("#ff8a3d"), 2));
}

TEST(Probe, AcidIsItsGreen) {
  Game g;
  testing::playMap(g, kProbeMap);
  Shot s = shoot(g);
  // Deep in the pool, below the ripples and (mostly) the bubbles: the
  // gradient from #b9e04c at 12 to #4f7a16 at 40, lit a little by the glow.
  double f = (36 - 12) / 28.0;
  Pixel want{static_cast<int>(0xb9 + f * (0x4f - 0xb9)), static_cast<int>(0xe0 + f * (0x7a - 0xe0)),
             static_cast<int>(0x4c + f * (0x16 - 0x4c))};
  Pixel p = s.at(1 * 40 + 36, 11 * 40 + 39);
  EXPECT_TRUE(near(p, want, 12));
  EXPECT_GT(p.g, p.r);
  EXPECT_GT(p.r, p.b);
  // Above the surface the backdrop shows.
  Pixel air = s.at(1 * 40 + 20, 11 * 40 + 4);
  EXPECT_LT(air.g, 90);
}

TEST(Probe, ExitSignIsGreenWithItsWord) {
  Game g;
  testing::playMap(g, kProbeMap);
  Shot s = shoot(g);
  ASSERT_TRUE(g.world->exit);
  double ax = g.world->exit->x + g.world->exit->w / 2, ay = g.world->exit->y + g.world->exit->h;
  EXPECT_TRUE(near(s.at(ax - 10.5, ay - 64), hexPixel("#2f6a48"), 0));
  // The word is written in light letters across the middle of the sign.
  int light = 0;
  for (double x = -9; x <= 9; x += 0.5)
    for (double y = -66; y <= -61.5; y += 0.5) {
      Pixel p = s.at(ax + x, ay + y);
      light += p.r > 140 && p.g > 140 && p.b > 140;
    }
  EXPECT_GT(light, 20);
}

TEST(Probe, TrampolinePressedOnlyJustAfterABounce) {
  Game g;
  testing::playMap(g, kProbeMap);
  World& w = *g.world;
  w.t = 100;
  const double x = 7 * 40 + 32, y = 7 * 40;  // off the glow's centre
  struct Case {
    std::optional<int> bounceT;
    double stripY;
  } cases[] = {
      {std::nullopt, 3 + 2.5},    // at rest the pad is at its highest
      {100, 15 + 2.5},            // the tick of the bounce: pressed down by 12
      {93, 3 + 12 * (1 / 8.0) + 2.5},
      {92, 3 + 2.5},              // 8 ticks later it is back up
  };
  for (const Case& c : cases) {
    w.padT.clear();
    if (c.bounceT) w.padT[1000 * 7 + 7] = *c.bounceT;
    Shot s = shoot(g);
    EXPECT_TRUE(near(s.at(x, y + c.stripY), hexPixel("#5fd3e8"), 40)) << (c.bounceT ? *c.bounceT : -1);
  }
}

TEST(Probe, InhibitorShowsOnlyItsOutlineWhenOff) {
  Game g, empty;
  testing::playMap(g, kProbeMap);
  std::vector<std::string> m = kProbeMap;
  m[5][8] = '.';
  testing::playMap(empty, m);
  Pixel bare = shoot(empty).at(8 * 40 + 20, 5 * 40 + 22);
  g.world->inhibitors['n'].on = false;
  EXPECT_TRUE(near(shoot(g).at(8 * 40 + 20, 5 * 40 + 22), bare, 0));
  g.world->inhibitors['n'].on = true;
  Pixel lit = shoot(g).at(8 * 40 + 20, 5 * 40 + 22);
  EXPECT_GT(lit.r, bare.r + 5);
}

TEST(Probe, StackedGatesShareOneField) {
  Game g;
  testing::playMap(g, kProbeMap);
  Shot s = shoot(g);
  Pixel green = hexPixel("#4ade80");
  // Cap lights at the top of the upper cell and the bottom of the lower one...
  EXPECT_TRUE(near(s.at(4 * 40 + 20, 4 * 40 + 3.5), green, 2));
  EXPECT_TRUE(near(s.at(4 * 40 + 20, 5 * 40 + 36.5), green, 2));
  // ...and none where the two cells meet.
  EXPECT_FALSE(near(s.at(4 * 40 + 20, 4 * 40 + 36.5), green, 30));
  EXPECT_FALSE(near(s.at(4 * 40 + 20, 5 * 40 + 3.5), green, 30));
}

TEST(Cells, OutsideTheGridIsWallLike) {
  Game g;
  testing::playMap(g, kProbeMap);
  const World& w = *g.world;
  EXPECT_TRUE(gfx::wallLike(w, -1, 3));
  EXPECT_TRUE(gfx::wallLike(w, 5, 99));
  EXPECT_FALSE(gfx::openCell(w, -1, 3));
  EXPECT_TRUE(gfx::wallLike(w, 2, 2));   // 'w'
  EXPECT_TRUE(gfx::wallLike(w, 3, 2));   // 'k'
  EXPECT_FALSE(gfx::wallLike(w, 10, 2)); // a receiver is not wall-like
}

TEST(Cells, SpikesPointAwayFromTheirMount) {
  struct Case {
    std::vector<std::string> map;
    double rotation;
  } cases[] = {
      {{"###", ".x.", "..."}, 0},            // hangs from a ceiling
      {{"...", ".x.", "###"}, M_PI},          // stands on a floor
      {{"#..", "#x.", "#.."}, -M_PI / 2},     // on a left wall
      {{"..#", ".x#", "..#"}, M_PI / 2},      // on a right wall
      {{".#.", ".x.", ".#."}, 0},             // solid above and below: hangs
      {{"...", ".x.", "..."}, 0},             // free-standing
  };
  for (const Case& c : cases) {
    // Pad with air so that outside the grid is far away.
    std::vector<std::string> m;
    m.push_back(".....");
    for (const std::string& row : c.map) m.push_back("." + row + ".");
    m.push_back(".....");
    World w;
    w.grid = m;
    w.rows = 5;
    w.cols = 5;
    EXPECT_DOUBLE_EQ(gfx::spikeRotation(w, 2, 2), c.rotation) << c.map[0] << "/" << c.map[1] << "/" << c.map[2];
  }
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// Pixels of a colour inside a rectangle of an image.
int countColour(const testing::Image& img, int x0, int y0, int x1, int y1, const testing::Pixel& c, int tol) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      testing::Pixel p = img.at(x, y);
      n += std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol;
    }
  return n;
}

TEST(PerfOverlay, DrawsItsLineInTheColourOfTheRate) {
  struct Case {
    double fps;
    const char* colour;
    const char* other;
  } cases[] = {{58, "#9fe870", "#ff8a3d"}, {30, "#ff8a3d", "#9fe870"}, {0, "#9fe870", "#ff8a3d"}};
  for (const Case& c : cases) {
    Game g;
    testing::playMap(g, kProbeMap);
    g.perf.shown = true;
    g.perf.fps = c.fps;
    auto img = testing::renderFrame(g, 1280, 720, 1, nullptr);
    // The line sits in a darkened box from (6, 6), 20 high.
    EXPECT_GT(countColour(img, 12, 8, 400, 26, hexPixel(c.colour), 0), 30) << c.fps;
    EXPECT_EQ(countColour(img, 12, 8, 400, 26, hexPixel(c.other), 0), 0) << c.fps;
    // Nothing of it below the box.
    EXPECT_EQ(countColour(img, 12, 27, 400, 40, hexPixel(c.colour), 0), 0) << c.fps;
  }
}

}  // namespace
}  // namespace vt
