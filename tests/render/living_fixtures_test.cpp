// Pixel probes of the fixtures, the telekinesis overlays, portals and
// particles: the colours a player reads the state from.
#include <gtest/gtest.h>

#include "render/fixtures.h"
#include "render/layers_pending.h"
#include "render/paint.h"
#include "living_support.h"

namespace vt {
namespace {
using testing::Canvas;
using testing::closeTo;
using testing::Pixel;
using testing::pixelOf;

const std::vector<std::string> kRoom = {
    "##########",  //
    "#........#",  //
    "#........#",  //
    "#....A...#",  //
    "#P.c.A.1.#",  //
    "##########",  //
};

Body* firstOf(World& w, BodyType t) {
  for (Body& b : w.bodies)
    if (b.type == t) return &b;
  return nullptr;
}

TEST(LivingFixtures, DoorStatusStripTurnsCyanOnlyAboveEightyFivePercent) {
  struct Case {
    double open;
    gfx::Rgba strip;
    double x;        // a point across the doorway (tile-local)
    gfx::Rgba leaf;  // what shows there: a leaf's panel, or the backing between open leaves
  } cases[] = {
      {0, gfx::ORANGE, 8, gfx::hex("#b4b2aa")},     {0.5, gfx::ORANGE, 20, gfx::hex("#1d2025")},
      {0.85, gfx::ORANGE, 20, gfx::hex("#1d2025")}, {0.86, gfx::CYAN, 20, gfx::hex("#1d2025")},
      {1, gfx::CYAN, 8, gfx::hex("#1d2025")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    Game g;
    testing::playMap(g, kRoom);
    World& w = *g.world;
    w.t = 0;  // the moving door's pulse is dark at tick 0
    w.doors['A'].open = c.open;
    Canvas cv(w.cols * 40, w.rows * 40);
    cv.layer(g, gfx::drawDoors);
    // The bar sits above the door's top tile (5, 3); its strip is 12 wide
    // from 6 left of the bar's middle.
    EXPECT_TRUE(closeTo(cv.at(5 * 40 + 20, 3 * 40 - 5), pixelOf(c.strip)));
    EXPECT_TRUE(closeTo(cv.at(5 * 40 + c.x, 4 * 40 + 20), pixelOf(c.leaf)));
  }
}

TEST(LivingFixtures, HeldBodyRingIsInThePowerColour) {
  struct Case {
    int power;
    bool portals;
    int next;  // the portal the next shot opens
    gfx::Rgba want;
  } cases[] = {
      {0, false, 0, gfx::rgba(95, 211, 232)},  {2, false, 0, gfx::rgba(255, 204, 92)},
      {6, false, 1, gfx::rgba(92, 84, 240)},   {2, true, 0, gfx::rgba(244, 114, 208)},
      {2, true, 1, gfx::rgba(87, 227, 176)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power * 10 + c.next);
    Game g;
    testing::playMap(g, kRoom, c.portals);
    g.settings.power = c.power;
    g.play.portalColor = c.next;
    World& w = *g.world;
    w.t = 0;
    Body* cube = firstOf(w, BodyType::Cube);
    cube->y -= 60;
    cube->held = true;
    g.play.grab = Grab{1, cube->id, cube->cx(), cube->cy()};
    Canvas cv(w.cols * 40, w.rows * 40);
    cv.layer(g, gfx::drawTelekinesis);
    // Radius 0.8 x 36 at tick 0, on the side away from the tether.
    EXPECT_TRUE(closeTo(cv.at(cube->cx() + 28.8, cube->cy()), pixelOf(c.want)));
  }
}

TEST(LivingFixtures, PlateIndicatorShowsTheLoad) {
  struct Case {
    bool heavy;
    double amt;
    bool on;
    gfx::Rgba want;
  } cases[] = {
      {false, 0, false, gfx::hex("#9aa0a8")}, {false, 0.5, false, gfx::ORANGE}, {false, 1, true, gfx::CYAN},
      {true, 0.66, false, gfx::ORANGE},       {true, 1, true, gfx::CYAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amt);
    Game g;
    testing::playMap(g, kRoom);
    World& w = *g.world;
    Plate& p = w.plates.at(0);
    p.heavy = c.heavy;
    p.amt = c.amt;
    p.on = c.on;
    Canvas cv(w.cols * 40, w.rows * 40);
    cv.layer(g, gfx::drawPlates);
    // The cap sinks with the load; the indicator strip sinks with it.
    double lift = c.on ? 1 : 5 - 3 * c.amt;
    EXPECT_TRUE(closeTo(cv.at(p.c * 40 + 20, p.r * 40 + 34 - lift), pixelOf(c.want)));
  }
}

TEST(LivingFixtures, OutOfRangeNoticeHoldsItsFrameUntilItExpires) {
  struct Case {
    int untilAfter;  // expiry minus the current tick
    bool inhib;
    bool shown;
  } cases[] = {{30, false, true}, {1, true, true}, {0, false, false}, {-5, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.untilAfter);
    Game g;
    testing::playMap(g, kRoom);
    World& w = *g.world;
    w.t = 50;
    Body* cube = firstOf(w, BodyType::Cube);
    g.play.outOfRange = OutOfRange{cube->id, w.t + c.untilAfter, c.inhib};
    Canvas cv(w.cols * 40, w.rows * 40);
    cv.layer(g, gfx::drawTelekinesis);
    // The dashed frame's first dash starts at its top-left corner.
    Pixel p = cv.at(cube->x - 3 + 2, cube->y - 3);
    if (c.shown) EXPECT_TRUE(closeTo(p, pixelOf(c.inhib ? gfx::PINK : gfx::ORANGE)));
    else EXPECT_TRUE(closeTo(p, {0, 0, 0}));
  }
}

TEST(LivingFixtures, OnePortalShowsAFlatColouredMouthTwoShowDarkOnes) {
  auto mouth = [](bool both) {
    Game g;
    testing::playMap(g, kRoom, true);
    World& w = *g.world;
    w.t = 100;
    Portal a;
    a.color = 0;
    a.nx = 1;
    a.cx = 40;
    a.cy = 100;
    a.bornT = 0;
    w.portals[0] = a;
    if (both) {
      Portal b = a;
      b.color = 1;
      b.nx = -1;
      b.cx = 360;
      w.portals[1] = b;
    }
    Canvas cv(w.cols * 40, w.rows * 40);
    cv.layer(g, gfx::drawPortals);
    // The darkest pixel over the middle of the mouth, 3 off the wall (the
    // spreading rings are thin: the mouth shows between them).
    int least = 3 * 255;
    for (double y = 92; y <= 108; y += 0.5)
      for (double x = 42; x <= 44; x += 0.5) {
        Pixel p = cv.at(x, y);
        least = std::min(least, p.r + p.g + p.b);
      }
    return least;
  };
  EXPECT_GT(mouth(false), 250);
  EXPECT_LT(mouth(true), 60);
}

TEST(LivingFixtures, ParticleFadesOverItsLastFadeTicks) {
  struct Case {
    double life, fade;
    int want;  // grey level of a white particle on black
  } cases[] = {{8, 14, 146}, {90, 60, 255}, {30, 60, 128}, {0.5, 14, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.life);
    Game g;
    testing::playMap(g, kRoom);
    World& w = *g.world;
    Particle p;
    p.x = 100;
    p.y = 60;
    p.life = c.life;
    p.fade = c.fade;
    p.col = Rgb{255, 255, 255};
    p.s = 10;
    w.parts.push_back(p);
    Canvas cv(w.cols * 40, w.rows * 40);
    cv.layer(g, gfx::drawParticles);
    EXPECT_NEAR(cv.at(105, 65).r, c.want, 2);
  }
}

TEST(LivingFixtures, MovingPlatformLeavesOneDropletPerEvenTickHoweverOftenDrawn) {
  Game g;
  testing::playMap(g, {"#######", "#.....#", "#..H..#", "#.....#", "#P....#", "#######"});
  World& w = *g.world;
  Body* plat = firstOf(w, BodyType::Plat);
  ASSERT_TRUE(plat);
  plat->vx = 1;
  w.parts.clear();
  Canvas cv(w.cols * 40, w.rows * 40, 1);
  auto drawAt = [&](int t) {
    w.t = t;
    cv.layer(g, gfx::drawBodies);
  };
  drawAt(10);
  drawAt(10);
  drawAt(10);  // a frozen World drawn again and again
  EXPECT_EQ(w.parts.size(), 1u);
  drawAt(11);
  EXPECT_EQ(w.parts.size(), 1u);
  drawAt(12);
  EXPECT_EQ(w.parts.size(), 2u);
  plat->vx = 0;
  drawAt(14);
  EXPECT_EQ(w.parts.size(), 2u);  // a still platform drips nothing
  for (const Particle& p : w.parts) {
    EXPECT_EQ(p.col, (Rgb{95, 211, 232}));
    EXPECT_GE(p.y, plat->y + plat->h);
  }
}

TEST(LivingFixtures, LegendSamplesDrawTheirKindAndNothingForOthers) {
  Game g;
  for (const char* kind : {"wallTurret", "sweeper", "lever", "gate", "tube", "dispenser", "inhibitor", "conveyor",
                           "portalWall", "panel", "grill", "nonsense"}) {
    SCOPED_TRACE(kind);
    Canvas cv(48, 40);
    cv.draw([&](cairo_t* cr) { gfx::drawLegendSample(cr, g, kind); });
    long long lit = 0;
    for (int y = 0; y < cv.img.height(); ++y)
      for (int x = 0; x < cv.img.width(); ++x) {
        Pixel p = cv.img.at(x, y);
        lit += p.r + p.g + p.b > 30;
      }
    if (std::string(kind) == "nonsense") EXPECT_EQ(lit, 0);
    else EXPECT_GT(lit, 200);
  }
}

}  // namespace
}  // namespace vt
