// The Subject's figure: its poses at the moments the look fixes, the hand
// it hands to the tether, the lean, and that the same World at the same
// tick always draws the same figure.
#include <gtest/gtest.h>

#include <cmath>

#include "render/figure.h"
#include "render/fixtures.h"
#include "living_support.h"
#include "sim/sim.h"

namespace vt {
namespace {
using testing::Canvas;

const std::vector<std::string> kRoom = {
    "##########",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "#..P.c...#",  //
    "##########",  //
};

Body subject(double vx = 0, double vy = 0, bool grounded = true) {
  Body b;
  b.type = BodyType::Player;
  b.x = 100;
  b.y = 60;
  b.w = 24;
  b.h = 40;
  b.vx = vx;
  b.vy = vy;
  b.grounded = grounded;
  b.face = 1;
  return b;
}

// The pose's coordinates are relative to the feet, and adding 19 to the hip's y turns its height
// into the breathing offset. Over 200 ticks that offset swings between -0.8 and +0.8, while the
// feet stay fixed at x 3 and -3.5 on the ground line.
TEST(LivingFigure, StandingBreathesByPointEightWithFeetApart) {
  Body b = subject();
  double lo = 1e9, hi = -1e9;
  for (int t = 0; t < 200; ++t) {
    gfx::FigurePose p = gfx::poseFigure(b, t, false, nullptr);
    lo = std::min(lo, p.stick.hip.y + 19);
    hi = std::max(hi, p.stick.hip.y + 19);
    EXPECT_DOUBLE_EQ(p.stick.foot1.x, 3);
    EXPECT_DOUBLE_EQ(p.stick.foot2.x, -3.5);
    EXPECT_DOUBLE_EQ(p.stick.foot1.y, 0);
  }
  EXPECT_NEAR(hi, 0.8, 1e-3);
  EXPECT_NEAR(lo, -0.8, 1e-3);
}

TEST(LivingFigure, PosesAtTheMomentsThatMatter) {
  struct Case {
    const char* name;
    Body body;
    double sx, sy;          // squash and stretch
    double hand1x, hand2x;  // swing of the arms
  };
  Body landing = subject();
  landing.squash = 8;
  Body running = subject(4.2, 0);
  // An animation phase of π/2 is the top of the arm swing: at vx 4.2 the hands reach x 12 and -12.
  running.anim = M_PI / 2;
  Body rising = subject(0, -20, false);
  Case cases[] = {
      {"landing", landing, 1.22, 0.78, 6, -6},
      {"running at the top of the swing", running, 1, 1, 12, -12},
      {"rising fast", rising, 0.95, 1.1, 13, -14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::FigurePose p = gfx::poseFigure(c.body, 0, false, nullptr);
    EXPECT_NEAR(p.sx, c.sx, 1e-9);
    EXPECT_NEAR(p.sy, c.sy, 1e-9);
    EXPECT_NEAR(p.stick.hand1.x, c.hand1x, 1e-9);
    EXPECT_NEAR(p.stick.hand2.x, c.hand2x, 1e-9);
  }
}

TEST(LivingFigure, HoldingArmPointsAtTheBodyAndTheHandIsHandedOn) {
  struct Case {
    int face;
    double bx, by;  // held body's centre relative to the feet
    double k;       // expected aim angle
  } cases[] = {
      {1, 80, -34 * 1.0, 0},          // straight ahead at shoulder height
      {-1, -80, -34 * 1.0, 0},        // the same facing left
      {1, 0, -34 - 90.0, -M_PI / 2},  // straight up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face * 100 + c.k);
    Body b = subject();
    b.face = c.face;
    Body held;
    held.w = held.h = 36;
    // The helper body's feet are at (cx, 100), which is y 60 plus height 40. The held body's
    // offsets are measured from there.
    double cx = b.cx(), fy = b.y + b.h;
    // Drawn at a tick where the breathing bob is 0.
    held.x = cx + c.bx - 18;
    held.y = fy + c.by - 18;
    gfx::FigurePose p = gfx::poseFigure(b, 0, false, &held);
    ASSERT_TRUE(p.holding);
    // Shoulder height relative to the feet. The arm is 15 long, and the elbow sits 7 along it and
    // 2 off it, rotated by the aim angle.
    double sy = -34;
    EXPECT_NEAR(p.stick.hand1.x, 15 * std::cos(c.k), 1e-9);
    EXPECT_NEAR(p.stick.hand1.y, sy + 15 * std::sin(c.k), 1e-9);
    EXPECT_NEAR(p.stick.elbow1.x, 7 * std::cos(c.k) - 2 * std::sin(c.k), 1e-9);
    EXPECT_NEAR(p.stick.elbow1.y, sy + 7 * std::sin(c.k) + 2 * std::cos(c.k), 1e-9);
    Canvas cv(300, 200, 1);
    gfx::FigureCtx f;
    f.held = &held;
    cv.draw([&](cairo_t* cr) { gfx::drawSubject(cr, b, f); });
    ASSERT_TRUE(f.hand);
    // The hand handed to the tether is the pose hand scaled by 0.8 and mirrored by face. For face
    // -1 and angle 0 it lands at (cx - 12, fy - 27.2).
    EXPECT_NEAR(f.hand->x, cx + 15 * std::cos(c.k) * 0.8 * c.face, 1e-9);
    EXPECT_NEAR(f.hand->y, fy + (sy + 15 * std::sin(c.k)) * 0.8, 1e-9);
    // Let go, and the hand is forgotten.
    f.held = nullptr;
    cv.draw([&](cairo_t* cr) { gfx::drawSubject(cr, b, f); });
    EXPECT_FALSE(f.hand);
  }
}

TEST(LivingFigure, LeanEasesTowardItsTargetAndBackWhenDead) {
  Body b = subject(4.2, 0);
  gfx::FigureCtx f;
  Canvas cv(300, 200, 1);
  cv.draw([&](cairo_t* cr) { gfx::drawSubject(cr, b, f); });
  // The lean moves a fifth of the remaining way per draw. For vx 4.2 the target is -0.1344, so the
  // first draw gives -0.02688.
  EXPECT_NEAR(b.lean, 0.2 * -0.1344, 1e-9);  // a fifth of the way on the first frame
  for (int i = 0; i < 80; ++i) cv.draw([&](cairo_t* cr) { gfx::drawSubject(cr, b, f); });
  // After 81 draws the gap is 0.1344 × 0.8^81, about 2e-9, well inside the tolerance.
  EXPECT_NEAR(b.lean, -0.1344, 1e-6);
  f.dead = true;
  f.deathFx = DeathFx{"shot", b.cx(), b.cy(), -1, 0};
  // Dead, the target becomes 0, and 80 more draws ease the lean back within 1e-6.
  for (int i = 0; i < 80; ++i) cv.draw([&](cairo_t* cr) { gfx::drawSubject(cr, b, f); });
  EXPECT_NEAR(b.lean, 0, 1e-6);
  // A dead figure hands no hand on, even though `f.hand` was set while running.
  EXPECT_FALSE(f.hand);
}

// The Subject alone drawn from a fresh World in a given state.
testing::Image drawSubjectOf(const std::function<void(Game&)>& setUp) {
  // Each call builds a fresh Game from kRoom, so two calls compare independently made Worlds
  // rather than one World drawn twice.
  Game g;
  testing::playMap(g, kRoom);
  setUp(g);
  World& w = *g.world;
  Canvas cv(w.cols * 40, w.rows * 40, 2);
  cv.draw([&](cairo_t* cr) {
    gfx::DrawCtx ctx;
    ctx.cr = cr;
    ctx.g = &g;
    ctx.w = &w;
    // The visible range covers every column and row of the room, so `drawBody` culls nothing.
    ctx.vis = {0, w.cols - 1, 0, w.rows - 1};
    ctx.t = w.t;
    gfx::drawBody(ctx, *w.player());
  });
  return std::move(cv.img);
}

TEST(LivingFigure, TheSameWorldAndTickDrawTheSameFigure) {
  struct Case {
    const char* name;
    std::function<void(Game&)> setUp;
  } cases[] = {
      {"standing", [](Game& g) { g.world->t = 37; }},
      {"running",
       [](Game& g) {
         g.world->t = 12;
         g.world->player()->vx = 3.5;
         g.world->player()->anim = 2.2;
       }},
      {"falling",
       [](Game& g) {
         g.world->player()->grounded = false;
         g.world->player()->vy = 5;
       }},
      {"holding",
       [](Game& g) {
         // If the room had no Cube, this case would leave the World unchanged and only repeat the
         // standing case.
         for (Body& b : g.world->bodies)
           if (b.type == BodyType::Cube) {
             b.held = true;
             b.y -= 50;
             g.play.grab = Grab{1, b.id, b.cx(), b.cy()};
           }
       }},
      {"burnt", [](Game& g) { die(SimCall(g), "beam", g.world->player()->x, g.world->player()->cy(), 1, 0); g.world->deadT = 17; }},
      {"cut", [](Game& g) { die(SimCall(g), "sweep", g.world->player()->cx(), g.world->player()->cy(), 0.8, 0.6); g.world->deadT = 30; }},
      {"impaled", [](Game& g) { die(SimCall(g), "spikes", g.world->player()->cx(), 160, 0, 1); g.world->deadT = 25; }},
      {"crushed", [](Game& g) { die(SimCall(g), "platform", g.world->player()->cx(), 120, 0, 1); g.world->deadT = 9; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two images must match pixel for pixel. Any per-draw variation not driven by the World
    // and its tick would fail here.
    testing::Image a = drawSubjectOf(c.setUp), b = drawSubjectOf(c.setUp);
    EXPECT_TRUE(testing::sameImage(a, b));
  }
}

}  // namespace
}  // namespace vt
