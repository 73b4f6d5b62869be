// The death animations: what each death throws into the World at the
// moment it happens, what it remembers, the 48 ticks and the held frame.
#include <gtest/gtest.h>

#include <cmath>

#include "render/deaths.h"
#include "render/figure.h"
#include "living_support.h"
#include "sim/death_bursts.h"
#include "sim/sim.h"

namespace vt {
namespace {
using testing::Canvas;
using testing::Pixel;

const std::vector<std::string> kRoom = {
    "##########",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "#....A...#",  //
    "#..P.A...#",  //
    "##########",  //
};

const char* const kCauses[] = {"beam", "sweep", "spikes", "acid", "shot", "turret", "door", "platform", "object"};

// The record the start-up option would make for a cause.
DeathFx recordFor(const Body& p, const std::string& cause) {
  double l = p.x, r = p.x + p.w, t = p.y, b = p.y + p.h, cx = p.cx(), cy = p.cy();
  if (cause == "beam") return {cause, l, cy, 1, 0};
  if (cause == "sweep") return {cause, cx, cy, 0.8, 0.6};
  if (cause == "spikes" || cause == "acid") return {cause, cx, b, 0, 1};
  if (cause == "shot" || cause == "turret") return {cause, r, cy - 6, -1, 0};
  if (cause == "door") return {cause, cx, cy, 1, 0};
  return {cause, cx, t, 0, 1};
}

// The dead Subject alone at a frame of its animation.
testing::Image deathFrame(World& w, const std::optional<DeathFx>& fx, int deadT) {
  Canvas cv(w.cols * 40, w.rows * 40, 2);
  cv.draw([&](cairo_t* cr) {
    gfx::FigureCtx f;
    f.dead = true;
    f.deadT = deadT;
    f.deathFx = fx;
    f.world = &w;
    gfx::drawSubject(cr, *w.player, f);
  });
  return std::move(cv.img);
}

// A pixel in the figure's own colours: the dark body or its light outline.
bool figureColour(const Pixel& p) {
  bool dark = std::abs(p.r - 58) < 12 && std::abs(p.g - 22) < 12 && std::abs(p.b - 18) < 12;
  bool light = std::abs(p.r - 255) < 6 && std::abs(p.g - 180) < 12 && std::abs(p.b - 164) < 12;
  return dark || light;
}

long long figurePixels(const testing::Image& img) {
  long long n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += figureColour(img.at(x, y));
  return n;
}

TEST(LivingDeaths, EachCauseThrowsItsBurstAndReturnsItsKick) {
  struct Case {
    const char* cause;
    std::size_t particles;
    double kick;
  } cases[] = {{"beam", 28, 4},  {"sweep", 24, 4},    {"spikes", 22, 6},   {"acid", 36, 3},  {"shot", 18, 6},
               {"turret", 23, 8}, {"door", 30, 9}, {"platform", 24, 10}, {"object", 32, 10}, {"lava", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    Game g;
    testing::playMap(g, kRoom);
    World& w = *g.world;
    w.parts.clear();
    EXPECT_EQ(deathBurst(w, recordFor(*w.player, c.cause)), c.kick);
    ASSERT_EQ(w.parts.size(), c.particles);
    for (const Particle& p : w.parts) {
      // Death particles live at most 58 ticks and fade over all of it.
      EXPECT_LE(p.life, 58);
      EXPECT_EQ(p.fade, p.life);
    }
  }
}

TEST(LivingDeaths, DyingThroughTheHazardRoutineThrowsTheBurstOnce) {
  Game g;
  testing::playMap(g, kRoom);
  World& w = *g.world;
  w.parts.clear();
  die(g, "acid", w.player->cx(), w.player->y + w.player->h, 0, 1);
  EXPECT_EQ(w.parts.size(), 36u);
  die(g, "beam", w.player->x, w.player->cy(), 1, 0);  // already dead: nothing more
  EXPECT_EQ(w.parts.size(), 36u);
  EXPECT_EQ(w.deathFx->cause, "acid");
}

TEST(LivingDeaths, TurretSparksPassTheirHitPointsWhenEachHitLands) {
  Game g;
  testing::playMap(g, kRoom);
  World& w = *g.world;
  w.parts.clear();
  const Body& p = *w.player;
  DeathFx fx = recordFor(p, "turret");
  deathBurst(w, fx);
  ASSERT_EQ(w.parts.size(), 23u);
  double side = -1;  // the shot came from the right, moving left
  struct Hit {
    int tick, first, count;
    double x, y;
  } hits[] = {{0, 0, 9, p.cx() - 5 * side, fx.y},
              {3, 9, 7, p.cx() - 3 * side + side * 2.5, fx.y - 6},
              {6, 16, 7, p.cx() - 3 * side + side * 4.5, fx.y + 5}};
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.tick);
    World later;
    later.parts = w.parts;
    for (int i = 0; i < h.tick; ++i) moveParticles(later);
    ASSERT_EQ(later.parts.size(), 23u);
    for (int i = h.first; i < h.first + h.count; ++i) {
      EXPECT_NEAR(later.parts[i].x, h.x, 1e-9);
      EXPECT_NEAR(later.parts[i].y, h.y, 1e-9);
    }
  }
}

TEST(LivingDeaths, ADoorIsCaughtOnlyWhenItClosesOnTheSubject) {
  struct Case {
    double open;
    double shift;  // the Subject's left edge relative to the door's column
    bool caught;
  } cases[] = {{0.7, 0, true},  {0.84, 4, true},  {0.85, 0, false},
               {0.69, 0, false}, {0.75, 30, false}, {0.75, -30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open * 100 + c.shift);
    Game g;
    testing::playMap(g, kRoom);
    World& w = *g.world;
    w.doors['A'].open = c.open;
    w.player->x = 5 * 40 + 8 + c.shift;
    DeathFx fx = recordFor(*w.player, "door");
    deathBurst(w, fx);
    bool caught = memoryFor(doorMemory(), &w, fx) && doorMemory().door.has_value();
    EXPECT_EQ(caught, c.caught);
    if (caught) {
      EXPECT_EQ(doorMemory().door->open, c.open);
    }
    // The memory belongs to this death only.
    DeathFx other = fx;
    other.x += 1;
    EXPECT_FALSE(memoryFor(doorMemory(), &w, other));
  }
}

TEST(LivingDeaths, EveryCauseRunsFortyEightTicksThenHoldsItsLastFrame) {
  for (const char* cause : kCauses) {
    SCOPED_TRACE(cause);
    Game g;
    testing::playMap(g, kRoom);
    World& w = *g.world;
    DeathFx fx = recordFor(*w.player, cause);
    die(g, cause, fx.x, fx.y, fx.dx, fx.dy);
    testing::Image at48 = deathFrame(w, w.deathFx, 48), later = deathFrame(w, w.deathFx, 170);
    EXPECT_TRUE(testing::sameImage(at48, later));
    // ... and it did move on the way there.
    testing::Image early = deathFrame(w, w.deathFx, 5);
    EXPECT_FALSE(testing::sameImage(early, at48));
  }
}

TEST(LivingDeaths, WithoutARecordTheSubjectIsShotFromTheFront) {
  for (int face : {1, -1})
    for (int t : {0, 9, 30}) {
      SCOPED_TRACE(face * 100 + t);
      Game g;
      testing::playMap(g, kRoom);
      World& w = *g.world;
      w.player->face = face;
      const Body& p = *w.player;
      DeathFx front{"shot", p.cx(), p.y + p.h - 20, static_cast<double>(face), 0};
      testing::Image none = deathFrame(w, std::nullopt, t), shot = deathFrame(w, front, t);
      EXPECT_TRUE(testing::sameImage(none, shot));
      EXPECT_GT(figurePixels(none), 100);
      // A cause the animations do not know is drawn the same way.
      DeathFx odd = front;
      odd.cause = "lava";
      EXPECT_TRUE(testing::sameImage(none, deathFrame(w, odd, t)));
    }
}

TEST(LivingDeaths, BurntAndDissolvedFiguresAreGoneByTheEnd) {
  for (const char* cause : {"beam", "acid"}) {
    SCOPED_TRACE(cause);
    Game g;
    testing::playMap(g, kRoom);
    World& w = *g.world;
    DeathFx fx = recordFor(*w.player, cause);
    EXPECT_GT(figurePixels(deathFrame(w, fx, 12)), 100);
    EXPECT_EQ(figurePixels(deathFrame(w, fx, 44)), 0);
  }
}

// Walking into a pool's edge at floor level: the edge cell catches the
// Subject while its centre is still over the floor. The death plays in the
// pool: its point lies within the acid, half a Subject in from the edge,
// at the surface, and the sinking figure is drawn there.
TEST(LivingDeaths, AcidEnteredFromTheSideDissolvesInThePool) {
  const std::vector<std::string> room = {
      "############",  //
      "#..........#",  //
      "#..........#",  //
      "#.P....~~~.#",  //
      "############",  //
  };
  const double poolLeft = 7 * 40, poolRight = 10 * 40, surface = 3 * 40 + 12;
  Game g;
  testing::playMap(g, room);
  World& w = *g.world;
  keyDown(g, Key::Right, false);
  for (int i = 0; i < 300 && !w.dead; ++i) step(g);
  ASSERT_TRUE(w.dead);
  ASSERT_TRUE(w.deathFx);
  EXPECT_EQ(w.deathFx->cause, "acid");
  EXPECT_LT(w.player->cx(), poolLeft);  // the feet were beside the pool
  EXPECT_GE(w.deathFx->x, poolLeft + 12);
  EXPECT_LE(w.deathFx->x, poolRight - 12);
  EXPECT_EQ(w.deathFx->y, surface);
  // The figure's pixels, mid-animation, centre over the acid.
  testing::Image img = deathFrame(w, w.deathFx, 16);  // drawn at 2 pixels a unit
  double sumX = 0;
  long long n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (figureColour(img.at(x, y))) sumX += x / 2.0, ++n;
  ASSERT_GT(n, 50);
  EXPECT_GT(sumX / n, poolLeft);
  EXPECT_LT(sumX / n, poolRight);
}

TEST(LivingDeaths, AFallingBodyHidesAllButASliverOfItsOwnVictim) {
  Game g;
  testing::playMap(g, kRoom);
  World& w = *g.world;
  const Body& p = *w.player;
  DeathFx fx = recordFor(p, "object");
  // Figure pixels under the falling body's column, above the floor's sliver
  // (the canvas is at 2 pixels a unit).
  auto underBody = [&](const testing::Image& img) {
    testing::Image one(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 36 * 2, 36 * 2));
    cairo_t* cr = cairo_create(one.s);
    cairo_set_source_surface(cr, img.s, -(p.cx() - 18) * 2, -(p.y + p.h - 4 - 36) * 2);
    cairo_paint(cr);
    cairo_destroy(cr);
    return figurePixels(one);
  };
  // Nothing fell: the flattened figure shows whole.
  deathBurst(w, fx);
  testing::Image whole = deathFrame(w, fx, 30);
  // A cube falling fast onto the Subject is remembered as the crusher.
  BodyPtr cube = mk(BodyType::Cube, 3, 4);
  cube->x = p.cx() - 18;
  cube->y = p.y - 10;
  cube->vy = 14;
  w.bodies.insert(w.bodies.begin(), cube);
  deathBurst(w, fx);
  ASSERT_TRUE(memoryFor(crusherMemory(), &w, fx));
  ASSERT_TRUE(crusherMemory().crusher);
  testing::Image hidden = deathFrame(w, fx, 30);
  EXPECT_GT(underBody(whole), 50);
  EXPECT_EQ(underBody(hidden), 0);
  EXPECT_GT(figurePixels(hidden), 200);  // the sliver and what sticks out
  // A death elsewhere does not use this crusher.
  DeathFx elsewhere = fx;
  elsewhere.x += 3;
  EXPECT_GT(underBody(deathFrame(w, elsewhere, 30)), 50);
}

TEST(LivingDeaths, ACaughtDoorClosesItsLeavesOnTheFigure) {
  auto leafPixels = [](bool caught) {
    Game g;
    testing::playMap(g, kRoom);
    World& w = *g.world;
    w.doors['A'].open = caught ? 0.75 : 0.95;
    w.player->x = 5 * 40 + 8;
    DeathFx fx = recordFor(*w.player, "door");
    deathBurst(w, fx);
    testing::Image img = deathFrame(w, fx, 12);
    long long n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        Pixel q = img.at(x, y);
        n += q.r == 0xe0 && q.g == 0xb8 && q.b == 0x3a;  // the leaves' stripes
      }
    return n;
  };
  EXPECT_GT(leafPixels(true), 200);
  EXPECT_EQ(leafPixels(false), 0);
}

}  // namespace
}  // namespace vt
