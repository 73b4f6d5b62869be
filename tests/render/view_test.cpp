/*
 * Checks the geometry between the drawing surface and the world. makeMetrics turns a logical size
 * and pixel ratio into a capped ratio and a rounded backing size; view turns the game's chamber,
 * camera and scene into a scale and a world origin for the strip; simW and simX give the strip's
 * width and left edge, which shrink on the title beside the menu column. screenToWorld and
 * worldToScreen must invert each other and ignore shake, and visibleRange turns a view into the
 * cells to draw. The camera glide and the shake amount and offset are checked last.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"
#include "sim/sim.h"

namespace vt {
namespace {
using gfx::makeMetrics;
using gfx::view;

// A walled chamber of cols x rows with the Subject standing inside.
std::vector<std::string> box(int cols, int rows) {
  // The Subject stands in column 2 of the row just above the bottom wall.
  std::vector<std::string> m(static_cast<std::size_t>(rows), "#" + std::string(static_cast<std::size_t>(cols - 2), '.') + "#");
  m.front() = m.back() = std::string(static_cast<std::size_t>(cols), '#');
  m[static_cast<std::size_t>(rows - 2)][2] = 'P';
  return m;
}

TEST(Metrics, RatioIsCappedAndBackingRounded) {
  struct Case {
    double w, h, ratio;
    double wantRatio;
    int bw, bh;
  } cases[] = {
      {1280, 720, 1, 1, 1280, 720},  {1280, 720, 3, 2, 2560, 1440}, {1000, 601, 1.5, 1.5, 1500, 902},
      {640, 400, 0, 1, 640, 400},    {640, 400, NAN, 1, 640, 400},
  };
  for (const Case& c : cases) {
    gfx::SurfaceMetrics m = makeMetrics(c.w, c.h, c.ratio);
    EXPECT_EQ(m.ratio, c.wantRatio);
    EXPECT_EQ(m.backingW, c.bw);
    EXPECT_EQ(m.backingH, c.bh);
  }
}

// Worked case one: a 10 x 8 chamber is 400 x 320 units; 720 / 520 sets the scale, and x = 200 -
// 640 / s puts the chamber's centre, 200, at the strip's centre.
TEST(View, FitsAndCentresChambers) {
  struct Case {
    const char* what;
    int cols, rows;
    double w, h;
    bool portal;
    double camX, camY;
    double s, x, y;
  } cases[] = {
      // At 1280 x 720 the height sets the scale.
      {"narrow chamber centred whatever camX", 10, 8, 1280, 720, false, 5000, 0, 720 / 520.0,
       200 - 640 / (720 / 520.0), 160 - 260},
      {"chamber as wide as the strip shows from 0", 22, 13, 880, 520, false, 700, 300, 1, 0, 0},
      {"wide chamber follows camX, clamped at the left", 60, 13, 880, 520, false, 100, 0, 1, 0, 0},
      {"wide chamber follows camX", 60, 13, 880, 520, false, 1000, 0, 1, 1000 - 440, 0},
      {"wide chamber clamped at the right", 60, 13, 880, 520, false, 99999, 0, 1, 2400 - 880, 0},
      {"portal chamber centred below the band", 10, 8, 880, 582, true, 0, 0, 1, 200 - 440, 160 - 31 - 291},
      {"tall portal chamber at its top stops under the band", 22, 40, 880, 582, true, 0, -500, 1, 0, -62},
      {"tall chamber's bottom never rises above the screen's", 22, 40, 880, 520, false, 0, 99999, 1, 0, 1600 - 520},
      {"tiny window clamps the scale and the camera follows", 40, 20, 300, 200, false, 800, 400, 0.6,
       800 - 150 / 0.6, 400 - 100 / 0.6},
  };
  for (const Case& c : cases) {
    Game g;
    testing::playMap(g, box(c.cols, c.rows), c.portal);
    g.play.camX = c.camX;
    g.play.camY = c.camY;
    gfx::View v = view(g, makeMetrics(c.w, c.h, 1));
    EXPECT_NEAR(v.s, c.s, 1e-9) << c.what;
    EXPECT_NEAR(v.x, c.x, 1e-6) << c.what;
    EXPECT_NEAR(v.y, c.y, 1e-6) << c.what;
  }
}

// Off the portal look the menu column takes 65% of the width and the strip sits to its right; with
// the portal look the strip starts at 0.
TEST(View, TitleStripKeepsItsMinimumBesideTheMenuColumn) {
  Game g;
  closeStore();
  g.scene = Scene::Title;
  loadSandbox(g);
  struct Case {
    double w;
    bool portal;
    double simW, simX;
  } cases[] = {
      {1280, false, 1280 - 0.65 * 1280, 0.65 * 1280},
      {1280, true, 1280 - 0.65 * 1280, 0},
      // Narrower than 460: the column keeps 300, the strip 160; they overlap.
      {400, false, 160, 240},
  };
  for (const Case& c : cases) {
    g.titlePortal = c.portal;
    gfx::SurfaceMetrics m = makeMetrics(c.w, 600, 1);
    EXPECT_NEAR(gfx::simW(g, m), c.simW, 1e-9) << c.w;
    EXPECT_NEAR(gfx::simX(g, m), c.simX, 1e-9) << c.w;
    // The sandbox covers its strip: the longer side is cropped.
    gfx::View v = view(g, m);
    // Both sides must cover the strip, so the scale follows the larger fit and the other side is
    // cropped.
    EXPECT_GE(v.s * g.world->cols * 40, gfx::simW(g, m) - 1e-9);
    EXPECT_GE(v.s * g.world->rows * 40, 600 - 1e-9);
  }
  // Out of the title the strip is the whole surface.
  g.scene = Scene::Play;
  EXPECT_EQ(gfx::simW(g, makeMetrics(1280, 600, 1)), 1280);
  EXPECT_EQ(gfx::simX(g, makeMetrics(1280, 600, 1)), 0);
}

// Screen (0, 0) is the view origin; a shake set afterwards must not move the pointer mapping, and
// the round trip returns the screen point.
TEST(View, PointerMappingIgnoresShakeAndStartsAtTheStripEdge) {
  Game g;
  testing::playMap(g, box(60, 13));
  g.play.camX = 1000;
  gfx::SurfaceMetrics m = makeMetrics(880, 520, 2);
  gfx::View v = view(g, m);
  Point p = gfx::screenToWorld(g, m, 0, 0);
  EXPECT_DOUBLE_EQ(p.x, v.x);
  EXPECT_DOUBLE_EQ(p.y, v.y);
  g.play.shake = 8;
  g.world->t = 3;
  Point q = gfx::screenToWorld(g, m, 123, 45);
  EXPECT_DOUBLE_EQ(q.x, v.x + 123 / v.s);
  EXPECT_DOUBLE_EQ(q.y, v.y + 45 / v.s);
  Point back = gfx::worldToScreen(g, m, q.x, q.y);
  EXPECT_NEAR(back.x, 123, 1e-9);
  EXPECT_NEAR(back.y, 45, 1e-9);
}

// The range is the floor of the view's edges divided by the 40-unit cell; a chamber smaller than
// the strip stays within 0..cols-1 and 0..rows-1.
TEST(View, VisibleRangeCoversTheStripOnly) {
  Game g;
  testing::playMap(g, box(60, 30));
  g.play.camX = 1200;
  g.play.camY = 600;
  gfx::SurfaceMetrics m = makeMetrics(880, 520, 1);
  gfx::View v = view(g, m);
  gfx::CellRange r = gfx::visibleRange(*g.world, v, gfx::simW(g, m), m.h);
  EXPECT_EQ(r.c0, static_cast<int>(std::floor(v.x / 40)));
  EXPECT_EQ(r.c1, static_cast<int>(std::floor((v.x + 880) / 40)));
  EXPECT_EQ(r.r0, static_cast<int>(std::floor(v.y / 40)));
  EXPECT_EQ(r.r1, static_cast<int>(std::floor((v.y + 520) / 40)));
  // A chamber smaller than the strip clamps to its own cells.
  Game small;
  testing::playMap(small, box(5, 4));
  gfx::CellRange s = gfx::visibleRange(*small.world, view(small, m), 880, 520);
  EXPECT_EQ(s.c0, 0);
  EXPECT_EQ(s.c1, 4);
  EXPECT_EQ(s.r0, 0);
  EXPECT_EQ(s.r1, 3);
}

// The camera starts at the Subject's top-left corner, so one step moves it 12% of the way to the
// centre.
TEST(Camera, StartsOnTheSubjectsCornerAndGlidesToItsCentre) {
  Game g;
  testing::playMap(g, box(40, 12));
  const Body& p = *g.world->player();
  EXPECT_EQ(g.play.camX, p.x);
  EXPECT_EQ(g.play.camY, p.y);
  double x0 = g.play.camX, y0 = g.play.camY;
  step(g);
  // 12 % of the remaining way in one tick (the Subject has not moved yet).
  EXPECT_NEAR(g.play.camX, x0 + 0.12 * (g.world->player()->cx() - x0), 1e-9);
  EXPECT_NEAR(g.play.camY, y0 + 0.12 * (g.world->player()->cy() - y0), 1e-9);
}

// addShake keeps the largest kick; the offset at tick 10 and amount 2 is checked exactly, and
// amount 0 gives no offset.
TEST(Shake, RisesToTheLargestKickAndOffsetsByTick) {
  PlayState ps;
  ps.addShake(4);
  ps.addShake(3);
  EXPECT_EQ(ps.shake, 4);
  ps.addShake(9);
  EXPECT_EQ(ps.shake, 9);
  Point o = gfx::shakeOffset(10, 2);
  EXPECT_DOUBLE_EQ(o.x, std::sin(71.0) * 2);
  EXPECT_DOUBLE_EQ(o.y, std::cos(53.0) * 2);
  Point still = gfx::shakeOffset(10, 0);
  EXPECT_EQ(still.x, 0);
  EXPECT_EQ(still.y, 0);
}

}  // namespace
}  // namespace vt
