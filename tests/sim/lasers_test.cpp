#include <cmath>
#include <numbers>

#include "sim/actuators_support.h"

namespace vt::simtest {
namespace {

bool lit(const World& w, char id) {
  for (const Receiver& r : w.receivers)
    if (r.id == id && r.on) return true;
  return false;
}

// --- static beams and mirrors ---------------------------------------------------

// An emitter on the left of row 12, a receiver in the right wall of row 4.
std::vector<std::string> staircaseRoom() {
  std::vector<std::string> m(16, "#..............#");
  m[0] = m[15] = std::string(16, '#');
  m[12][0] = '>';
  m[4][15] = 'r';
  m[14][1] = 'P';
  return m;
}

// Mirror k (1-based) of a staircase that turns the beam up, right, up, ...
// and ends level with the receiver after the eighth.
Point staircaseMirror(int k) {
  int col = 3 + 2 * ((k - 1) / 2), row = 12 - 2 * (k / 2);
  return {40.0 * col + 2, 40.0 * row + 4};
}

TEST_F(SimTest, MirrorChainReflectsEightTimesAtMost) {
  struct Case {
    int mirrors;
    std::size_t segments;
    bool receiver;
  } cases[] = {{8, 9, true}, {9, 9, false}, {2, 3, false}};
  for (const Case& c : cases) {
    load(staircaseRoom());
    std::vector<BodyRef> ms;
    for (int k = 1; k <= c.mirrors; ++k) {
      Point p = staircaseMirror(k);
      ms.push_back(add(BodyType::Mirror, p.x, p.y));
    }
    still();
    ASSERT_EQ(w().beams.size(), c.segments) << c.mirrors << " mirrors";
    EXPECT_EQ(lit(w(), 'r'), c.receiver) << c.mirrors << " mirrors";
    EXPECT_EQ(w().isActive("r"), c.receiver);
    // The first segment leaves 19 units right of the emitter's centre; every
    // reflected one starts at a mirror's centre.
    EXPECT_EQ(w().beams[0].x1, 20 + 19);
    EXPECT_EQ(w().beams[0].y1, 12 * 40 + 20);
    EXPECT_EQ(w().beams[0].x2, ms[0]->x);
    for (std::size_t i = 1; i < w().beams.size(); ++i) {
      EXPECT_EQ(w().beams[i].x1, ms[i - 1]->cx());
      EXPECT_EQ(w().beams[i].y1, ms[i - 1]->cy());
    }
    const BeamSeg& last = w().beams.back();
    // The ninth mirror stops the beam on its face; otherwise it ends on the
    // receiver's face or the wall's, both at x = 600.
    EXPECT_EQ(last.x2, c.mirrors == 9 ? ms[8]->x : 15 * 40) << c.mirrors << " mirrors";
  }
}

TEST_F(SimTest, MirrorsTurnEveryDirection) {
  // (dx, dy) -> (-dy, -dx): right -> up, up -> right, left -> down, down -> left.
  struct Case {
    int dx, dy, tx, ty;
  } cases[] = {{1, 0, 0, -1}, {0, -1, 1, 0}, {-1, 0, 0, 1}, {0, 1, -1, 0}};
  for (const Case& c : cases) {
    std::vector<std::string> m(9, "#.......#");
    m[0] = m[8] = std::string(9, '#');
    m[7][1] = 'P';
    load(m);
    BodyRef mirror = add(BodyType::Mirror, 4 * 40 + 2, 4 * 40 + 2);
    // A beam arriving at the mirror's centre line from two tiles away.
    double sx = mirror->cx() - 80 * c.dx, sy = mirror->cy() - 80 * c.dy;
    traceBeam(SimCall(g), sx, sy, c.dx, c.dy, nullptr, 0);
    ASSERT_EQ(w().beams.size(), 2u);
    const BeamSeg& out = w().beams[1];
    double ux = out.x2 - out.x1, uy = out.y2 - out.y1;
    EXPECT_EQ((ux > 0) - (ux < 0), c.tx) << c.dx << "," << c.dy;
    EXPECT_EQ((uy > 0) - (uy < 0), c.ty) << c.dx << "," << c.dy;
  }
}

// Emitter, two mirrors, receiver, and a door wired to the receiver.
const std::vector<std::string> kTwoMirrorRoom = {
    "##########",
    "#........#",
    "#........r",
    "#.......A#",
    "#.......A#",
    ">........#",
    "#P.......#",
    "##########",
};

TEST_F(SimTest, ReceiverLitThroughTwoMirrorsOpensItsDoor) {
  struct Case {
    const char* what;
    bool block;  // a cube in the last leg
    bool on;
  } cases[] = {{"clear path", false, true}, {"cube in the path", true, false}};
  for (const Case& c : cases) {
    load(kTwoMirrorRoom, R"({"doors":{"A":["r"]}})");
    add(BodyType::Mirror, 4 * 40 + 2, 5 * 40 + 2);  // turns the beam up
    add(BodyType::Mirror, 4 * 40 + 2, 2 * 40 + 2);  // ... and right again, at the receiver's row
    BodyRef cube;
    if (c.block) cube = add(BodyType::Cube, 6 * 40 + 2, 2 * 40 + 2);
    still();
    EXPECT_EQ(lit(w(), 'r'), c.on) << c.what;
    EXPECT_EQ(w().doors.at('A').open > 0, c.on) << c.what;
    if (!c.block) continue;
    cube->y = 6 * 40 + 4;  // out of the beam: lit in the same tick
    still();
    EXPECT_TRUE(lit(w(), 'r'));
    EXPECT_TRUE(w().isActive("r"));
  }
}

TEST_F(SimTest, DoorStopsTheBeamUntilItWasPassableLastTick) {
  load({"##########", ">...A..r#", "#P1......", "##########"}, R"({"doors":{"A":["1"]}})");
  BodyRef key = add(BodyType::Cube, 2 * 40 + 2, 2 * 40 + 4);
  // The beam is traced before the doors move: the door is passable from its
  // 15th tick of opening, so the receiver lights on the 16th.
  for (int t = 1; t <= 16; ++t) {
    still();
    EXPECT_EQ(lit(w(), 'r'), t == 16) << "tick " << t;
  }
  still();  // fully open
  key->x = 6 * 40;
  still(3);  // solid again at the end of the 3rd tick of closing
  EXPECT_TRUE(lit(w(), 'r'));
  still();
  EXPECT_FALSE(lit(w(), 'r'));
  EXPECT_EQ(w().beams[0].x2, 4 * 40);
}

TEST_F(SimTest, GlassStopsABeam) {
  load({"#########", ">...G..r#", "#P.......", "#########"});
  still();
  EXPECT_FALSE(lit(w(), 'r'));
  ASSERT_EQ(w().beams.size(), 1u);
  EXPECT_EQ(w().beams[0].x2, 4 * 40);
}

TEST_F(SimTest, BeamKillsTheSubjectAndRunsOnPastTheBody) {
  load({"##########", ">.......r#", "#P.......#", "##########"});
  w().player()->x = 5 * 40 + 8;
  w().player()->y = 40;
  still();
  ASSERT_TRUE(w().dead);
  ASSERT_TRUE(w().deathFx);
  EXPECT_EQ(w().deathFx->cause, "beam");
  EXPECT_EQ(w().deathFx->x, 5 * 40 + 8) << "the beam meets the Subject's left edge";
  EXPECT_EQ(w().deathFx->y, 60);
  EXPECT_EQ(w().deathFx->dx, 1);
  EXPECT_EQ(w().deathFx->dy, 0);
  EXPECT_EQ(w().deathCause, "Esposizione al fascio.");
  ASSERT_EQ(w().beams.size(), 1u);
  EXPECT_EQ(w().beams[0].x2, 8 * 40) << "drawn on to the receiver's face";
  EXPECT_FALSE(lit(w(), 'r')) << "a dead chamber lights nothing";
}

TEST_F(SimTest, SentinelBurnsForThirtyTicksAcrossExposures) {
  // The Subject stands out of the sentinel's range.
  load({"################", ">..............#", "#..............#", "#.............P#", "################"});
  BodyRef s = add(BodyType::Turret, 5 * 40 + 5, 36);  // 36..80 holds the beam at y = 60
  still(20);
  EXPECT_EQ(s->burn, 20);
  s->y = 2 * 40 + 36;  // out of the beam
  still(10);
  EXPECT_EQ(s->burn, 20);
  s->y = 36;
  still(10);
  EXPECT_FALSE(s->dead) << "30 ticks of burning";
  still();
  EXPECT_TRUE(s->dead) << "wrecked on the 31st";
  EXPECT_GT(rec.count("sizzle"), 0);
  for (int t : rec.ticksOf("sizzle")) EXPECT_EQ(t % 4, 0);
  still(5);
  EXPECT_EQ(s->burn, 31) << "a wreck no longer burns";
  EXPECT_EQ(w().beams[0].x2, s->x) << "but it still stops the beam";
}

// --- sweepers --------------------------------------------------------------------

const std::vector<std::string> kSweeperRoom = {
    "o.........#",
    "..........#",
    "..........#",
    "P.........#",
    "###########",
};

TEST_F(SimTest, SweeperAngleFollowsTheClock) {
  const double pi = std::numbers::pi;
  struct Case {
    std::vector<std::string> map;
    int t;
    double ang;
  } cases[] = {
      {kSweeperRoom, 0, 0},
      {kSweeperRoom, 90, 0.95},
      {kSweeperRoom, 270, -0.95},
      {kSweeperRoom, 360, 0},
      {{"O.........#", "..........#", "..........#", "P.........#", "###########"}, 90, pi - 0.95},
      {{"#.........#", "#.........#", "#o........#", "P.........#", "###########"}, 0, 0.95 * std::sin(3.0)},
  };
  for (const Case& c : cases) {
    load(c.map);
    w().t = c.t;
    sweepBeam(SimCall(g), w().sweepers[0]);
    EXPECT_NEAR(w().sweepers[0].ang, c.ang, 1e-12) << "t " << c.t;
  }
}

TEST_F(SimTest, SwitchedOffSweeperDrawsNothingButKeepsTime) {
  load(kSweeperRoom, R"({"sweepers":{"o":["1"]}})");
  w().sweepers[0].on = false;
  w().t = 90;
  sweepBeam(SimCall(g), w().sweepers[0]);
  EXPECT_TRUE(w().beams.empty());
  EXPECT_NEAR(w().sweepers[0].ang, 0.95, 1e-12);
}

TEST_F(SimTest, SweeperKillsTheSubjectAndSweepsOnThroughIt) {
  load(kSweeperRoom);
  w().player()->x = 200;
  w().player()->y = 0;
  w().t = 0;
  sweepBeam(SimCall(g), w().sweepers[0]);
  ASSERT_TRUE(w().dead);
  EXPECT_EQ(w().deathFx->cause, "sweep");
  EXPECT_EQ(w().deathFx->x, 41 + 4 * 40) << "the first march point inside the Subject";
  EXPECT_EQ(w().deathFx->y, 20);
  EXPECT_EQ(w().deathFx->dx, 1);
  EXPECT_EQ(w().deathFx->dy, 0);
  ASSERT_EQ(w().beams.size(), 1u);
  EXPECT_EQ(w().beams[0].x1, 41);
  EXPECT_EQ(w().beams[0].x2, 41 + 4 * 90) << "on to the wall";
}

TEST_F(SimTest, SweeperStopsOnBodiesBurnsSentinelsAndLightsNoReceiver) {
  load({"o.....r", ".......", "P......", "#######"});
  w().t = 0;
  sweepBeam(SimCall(g), w().sweepers[0]);
  ASSERT_EQ(w().beams.size(), 1u);
  EXPECT_EQ(w().beams[0].x2, 41 + 4 * 50) << "the first point inside the receiver tile";
  EXPECT_FALSE(lit(w(), 'r'));

  BodyRef cube = add(BodyType::Cube, 100, 2);
  BodyRef s = add(BodyType::Turret, 150, 0);
  w().beams.clear();
  sweepBeam(SimCall(g), w().sweepers[0]);
  EXPECT_EQ(w().beams[0].x2, 101) << "stopped by the cube";
  EXPECT_EQ(s->burn, 0);
  cube->y = 80;
  w().beams.clear();
  sweepBeam(SimCall(g), w().sweepers[0]);
  EXPECT_EQ(w().beams[0].x2, 153);
  EXPECT_EQ(s->burn, 1);
}

}  // namespace
}  // namespace vt::simtest

namespace vt::simtest {
namespace {

// With the whole tick: the Subject walks into a beam falling from the ceiling.
TEST_F(SimTest, WalkingIntoABeamKillsOnTheTickItIsCrossed) {
  load({"##########", "#....v...#", "#........#", "#P.......#", "##########"});
  keyDown(g, Key::Right, false);
  int t = 0;
  while (!w().dead && t < 200) {
    step(g);
    ++t;
  }
  ASSERT_TRUE(w().dead);
  EXPECT_EQ(w().deathFx->cause, "beam");
  EXPECT_EQ(w().deathFx->x, 5 * 40 + 20);
  EXPECT_EQ(w().deathFx->y, subject().y) << "the beam meets the top of the Subject";
  EXPECT_EQ(w().deathFx->dy, 1);
  EXPECT_GT(subject().x + subject().w, 5 * 40 + 20);
  EXPECT_LT(subject().x + subject().w - subject().vx, 5 * 40 + 20) << "it was clear of the beam a tick before";
}

}  // namespace
}  // namespace vt::simtest
