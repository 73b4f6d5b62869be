// Body motion against tiles and against each other.
#include <cmath>

#include "core/i18n.h"
#include "sim_fixture.h"

namespace vt {
namespace {

using testing::BodyRef;
using testing::Play;

// Row 1 holds glass, row 2 holds door A, wired to an input named 1, and row 3 holds the belts } {
// }. The map is 5 columns wide, so x = 5 is one past its right edge.
TEST(Tiles, SolidityQueriesAndTileRanges) {
  Play p({"#####", "#.G.#", "#.A.#", "#}{}#", "#####"}, R"({"doors":{"A":["1"]}})");
  World& w = p.w();
  EXPECT_TRUE(solidAt(w, -1, 2));   // off the map
  EXPECT_TRUE(solidAt(w, 5, 2));
  EXPECT_TRUE(solidAt(w, 2, 1));    // glass
  EXPECT_TRUE(solidAt(w, 2, 2));    // a shut door
  w.doors.at('A').open = 0.85;
  EXPECT_FALSE(solidAt(w, 2, 2));   // open enough to pass
  // Off the map tileAt gives '\0', while solidAt treats the same outside as solid.
  EXPECT_EQ(tileAt(w, 9, 9), '\0');

  Body b;
  b.x = 40;
  b.y = 80;
  b.w = 40;
  b.h = 40;  // exactly tile (1, 2): touching its neighbours covers none of them
  w.doors.at('A').open = 0;
  EXPECT_FALSE(overlapsSolid(w, b, 0));
  // The third argument grows the box on each side. At 0.5 it reaches x = 39.5, into the wall of
  // column 0, which at 0 it only touched.
  EXPECT_TRUE(overlapsSolid(w, b, 0.5));
  b.x = 41;
  // At x = 41 the right edge is 81, one unit into the shut door's column, which spans 80..120.
  EXPECT_TRUE(overlapsSolid(w, b, 0));   // into the door
  EXPECT_FALSE(overlapsSolid(w, b, -2)); // but by less than 2 units

  // Belts under the feet: the sum of their directions decides.
  struct Case {
    double x;
    int dir;
  } belts[] = {{44, 1}, {84, -1}, {64, 0}, {124, 1}};
  for (const Case& c : belts) {
    b.x = c.x;
    b.y = 80;
    b.w = 36;
    EXPECT_EQ(conveyorDir(w, b), c.dir) << c.x;
  }
}

TEST(Tiles, SightAndClearShot) {
  Play p({"##########", "#........#", "#...G....#", "#........#", "##########"});
  World& w = p.w();
  // The glass covers x 160..200 and y 80..120, so the line at y = 100 crosses it and the line at y
  // = 60 passes above.
  EXPECT_FALSE(lineOfSight(w, {60, 100}, {300, 100}));  // glass blocks sight
  EXPECT_TRUE(lineOfSight(w, {60, 60}, {300, 60}));
  EXPECT_TRUE(lineOfSight(w, {175, 100}, {183, 100}));  // 8 apart: no interior sample
  // A body in the way blocks a shot unless it is the excluded one.
  w.bodies.insert(w.bodies.begin(), mk(w, BodyType::Cube, 5, 1));
  EXPECT_FALSE(clearShot(w, {60, 60}, {330, 60}, nullptr));
  EXPECT_TRUE(clearShot(w, {60, 60}, {330, 60}, &w.bodies[0]));
}

// The Subject's jump: 105 units of rise, apex after 21 ticks.
TEST(Subject, JumpApexAndTiming) {
  // The floor is at y = 240, so the 40-high Subject stands at y = 200, and an apex at 95 is 105
  // units of rise. It holds at 95 through the 20th and 21st ticks, reaching vy 0 on the 21st, and
  // falls from the 22nd.
  Play p({"##########", "#........#", "#........#", "#........#", "#........#", "#...P....#", "##########"});
  p.settle();
  Body& s = p.subject();
  ASSERT_TRUE(s.grounded);
  ASSERT_EQ(s.y, 200);
  keyDown(p.g, Key::Space, false);
  keyUp(p.g, Key::Space);
  p.ticks(20);
  EXPECT_DOUBLE_EQ(s.y, 95);
  p.ticks(1);
  EXPECT_DOUBLE_EQ(s.y, 95);
  EXPECT_DOUBLE_EQ(s.vy, 0);
  p.ticks(1);
  EXPECT_GT(s.y, 95);
  p.ticks(30);
  EXPECT_TRUE(s.grounded);
  EXPECT_EQ(p.sounds.count("jump"), 1);
  EXPECT_EQ(p.sounds.count("land"), 1);  // landing at 10 units per tick
}

// The ledge is the solid run of columns 0..4 in row 5, and the Subject walks right off its end
// into open space.
const std::vector<std::string> kLedge = {
    "##############", "#............#", "#............#", "#............#", "#P...........#",
    "#####........#", "#............#", "#............#", "#............#", "##############"};

// Steps until the Subject, walking right, has left the ledge.
int walkOffLedge(Play& p) {
  p.settle();
  keyDown(p.g, Key::Right, false);
  for (int i = 1; i < 200; ++i) {
    p.ticks(1);
    if (!p.subject().grounded) return i;
  }
  return -1;
}

// Asks made 0, 2 or 4 airborne ticks after leaving the ledge still fire, while asks made after 5
// or 7 do not.
TEST(Subject, CoyoteTimeAfterWalkingOffALedge) {
  struct Case {
    int airborne;  // airborne ticks already gone when the jump is asked for
    bool fires;
  } cases[] = {{0, true}, {2, true}, {4, true}, {5, false}, {7, false}};
  for (const Case& c : cases) {
    Play p(kLedge);
    ASSERT_GT(walkOffLedge(p), 0);
    p.ticks(c.airborne);
    keyDown(p.g, Key::Space, false);
    p.ticks(8);
    EXPECT_EQ(p.sounds.count("jump"), c.fires ? 1 : 0) << c.airborne;
  }
}

// The dry run finds the landing tick. It must exceed 8 so the earliest request, for before = 7,
// still falls at tick landing − 8 ≥ 1.
TEST(Subject, JumpBufferFiresOnLandingWithinEightTicks) {
  const std::vector<std::string> drop = {"#######", "#..P..#", "#.....#", "#.....#", "#.....#", "#######"};
  int landing = 0;
  {
    Play dry(drop);
    for (int i = 1; i < 100 && !landing; ++i) {
      dry.ticks(1);
      if (dry.subject().grounded) landing = i;
    }
    ASSERT_GT(landing, 8);
  }
  struct Case {
    int before;  // the request comes this many ticks before the landing tick
    bool fires;
  } cases[] = {{0, true}, {6, true}, {7, false}};
  for (const Case& c : cases) {
    Play p(drop);
    // The request is set before + 1 ticks ahead of the landing and checked on the tick after it,
    // before + 2 ticks later. That is 8 ticks for before = 6, which fires, and 9 for before = 7,
    // which does not.
    p.ticks(landing - c.before - 1);
    setJump(p.g.play);
    p.ticks(c.before + 1);
    ASSERT_TRUE(p.subject().grounded);
    p.ticks(1);  // the tick after the landing
    EXPECT_EQ(p.sounds.count("jump"), c.fires ? 1 : 0) << c.before;
    if (c.fires) {
      // A jump starts at 10 units per tick upward.
      EXPECT_DOUBLE_EQ(p.subject().vy, -10);
    }
  }
}

TEST(Subject, AutoRepeatedJumpKeysDoNotRefillTheBuffer) {
  Play p({"#####", "#.P.#", "#####"});
  // An auto-repeated Space leaves the buffer empty, while a fresh W fills it to 8.
  keyDown(p.g, Key::Space, true);
  EXPECT_EQ(p.g.play.jumpBuffer, 0);
  keyDown(p.g, Key::W, false);
  EXPECT_EQ(p.g.play.jumpBuffer, 8);
}

TEST(Subject, AccelerationOnTheGroundAndInTheAir) {
  // On the ground: 0.7 per tick, full speed in 6 ticks.
  Play ground({"##########", "#P.......#", "##########"});
  ground.settle();
  keyDown(ground.g, Key::Right, false);
  ground.ticks(5);
  EXPECT_NEAR(ground.subject().vx, 3.5, 1e-9);
  ground.ticks(1);
  EXPECT_NEAR(ground.subject().vx, 4.2, 1e-9);
  // In the air: 0.4 per tick, full speed in 11.
  Play air({"##########", "#P.......#", "#........#", "#........#", "#........#", "##########"});
  keyDown(air.g, Key::Right, false);
  air.ticks(10);
  EXPECT_FALSE(air.subject().grounded);
  EXPECT_NEAR(air.subject().vx, 4.0, 1e-9);
  air.ticks(1);
  // An 11th step of 0.4 would give 4.4, but the top speed of 4.2 caps it.
  EXPECT_NEAR(air.subject().vx, 4.2, 1e-9);
}

// The belt alone moves the Subject at 2. Walking adds or takes away the top speed of 4.2, giving
// 6.2 with Right and −2.2 with Left.
TEST(Subject, BeltSpeeds) {
  struct Case {
    std::optional<Key> key;
    double vx;
  } cases[] = {{std::nullopt, 2}, {Key::Right, 6.2}, {Key::Left, -2.2}};
  for (const Case& c : cases) {
    Play p({"##########################", "#..........P.............#", "#}}}}}}}}}}}}}}}}}}}}}}}}#"});
    p.settle();
    if (c.key) keyDown(p.g, *c.key, false);
    p.ticks(15);
    EXPECT_NEAR(p.subject().vx, c.vx, 1e-9);
  }
  // A loose cube drifts up to belt speed too.
  Play p({"##########################", "#c.......................#", "#}}}}}}}}}}}}}}}}}}}}}}}}#"});
  p.ticks(60);
  EXPECT_NEAR(p.body(BodyType::Cube).vx, 2, 0.01);
}

// A stick deflected past the dead zone, at 30 or 44 pixels, sets the direction even against the
// keys. At 6 pixels the keys apply, and Left and Right together cancel.
TEST(Subject, KeysAndJoystick) {
  struct Case {
    bool left, right;
    std::optional<double> joyDx;  // pixels of deflection
    int sign;
  } cases[] = {
      {true, true, std::nullopt, 0},  // both keys: no input
      {true, false, 30.0, 1},         // a deflected stick replaces the keys
      {true, false, 6.0, -1},         // inside the dead zone: the keys apply
      {false, false, -44.0, -1},
  };
  for (const Case& c : cases) {
    Play p({"##############", "#.....P......#", "##############"});
    p.settle();
    if (c.left) keyDown(p.g, Key::Left, false);
    if (c.right) keyDown(p.g, Key::Right, false);
    if (c.joyDx) p.g.play.joy = Joy{5, 100, 100, 100 + *c.joyDx, 100};
    p.ticks(10);
    double vx = p.subject().vx;
    // Speeds within 0.01 of zero count as no motion.
    EXPECT_EQ((vx > 0.01) - (vx < -0.01), c.sign) << c.left << c.right;
  }
}

// The cube is 36 wide at x = 163, so its right edge is at 199, one unit short of the glass in
// column 5. At 7 it stops flush at x = 164 with vx 0. At 7.1 the glass breaks: the cube moves its
// full 7.1, keeps 0.7 of its speed, and one glass sound, a shake of 4 and 14 particles follow.
TEST(Collide, GlassShattersOnlyAboveSevenAndNeverForTheSubject) {
  struct Case {
    double v;
    bool breaks;
    double vxAfter;
    double xAfter;
  } cases[] = {{7, false, 0, 164}, {7.1, true, 7.1 * 0.7, 163 + 7.1}};
  for (const Case& c : cases) {
    Play p({"#######", "#.....#", "#..c.G#", "#######"});
    Body& cube = p.body(BodyType::Cube);
    cube.x = 163;
    cube.vx = c.v;
    cube.vy = 0;
    moveBody(SimCall(p.g), cube);
    EXPECT_EQ(p.w().tile(5, 2), c.breaks ? '.' : 'G') << c.v;
    EXPECT_NEAR(cube.vx, c.vxAfter, 1e-9) << c.v;
    EXPECT_NEAR(cube.x, c.xAfter, 1e-9) << c.v;
    EXPECT_EQ(p.sounds.count("glass"), c.breaks ? 1 : 0);
    EXPECT_EQ(p.g.play.shake, c.breaks ? 4 : 0);
    EXPECT_EQ(p.w().parts.size(), c.breaks ? 14u : 0u);
  }
  // The Subject is 24 wide at x = 175. It stops flush at 176 even at 10 units per tick, and the
  // glass stays.
  Play p({"#######", "#.....#", "#...PG#", "#######"});
  Body& s = p.subject();
  s.x = 200 - 24 - 1;
  s.vx = 10;
  moveBody(SimCall(p.g), s);
  EXPECT_EQ(p.w().tile(5, 2), 'G');
  EXPECT_EQ(s.x, 176);
}

// The cube falls from row 2 onto the trampoline in row 4, whose top is y = 160. The bounce sends
// it up at 15 and stamps key row × 1000 + column = 4002 with the tick. A cube set at rest at y =
// 124 (160 − 36) does not bounce, yet its landing is still stamped.
TEST(Collide, TrampolineBouncesADroppedCubeButNotAGentleOne) {
  const std::vector<std::string> map = {"#####", "#...#", "#.c.#", "#...#", "#.b.#", "#####"};
  Play dropped(map);
  Body& cube = dropped.body(BodyType::Cube);
  bool bounced = false;
  for (int i = 0; i < 20 && !bounced; ++i) {
    dropped.ticks(1);
    if (cube.vy < 0) {
      bounced = true;
      EXPECT_DOUBLE_EQ(cube.vy, -15);
      EXPECT_DOUBLE_EQ(cube.y + cube.h, 160);
      EXPECT_EQ(dropped.w().padT.at(4 * 1000 + 2), dropped.w().t);
    }
  }
  EXPECT_TRUE(bounced);
  EXPECT_EQ(dropped.sounds.count("bounce"), 1);

  Play gentle(map);
  Body& set = gentle.body(BodyType::Cube);
  set.y = 160 - 36;
  gentle.ticks(10);
  EXPECT_DOUBLE_EQ(set.y, 124);
  EXPECT_TRUE(set.grounded);
  EXPECT_EQ(gentle.sounds.count("bounce"), 0);
  EXPECT_EQ(gentle.w().padT.count(4 * 1000 + 2), 1u);  // the landing is still remembered
}

// A sentinel starting in row 1 falls to the floor at y = 160 and is wrecked, widening from 30 to
// 44 with a crunch. One that already stands in row 3 is not wrecked.
TEST(Collide, SentinelWreckedByAnEightyUnitFall) {
  struct Case {
    std::vector<std::string> map;
    bool wrecked;
  } cases[] = {{{"#####", "#.T.#", "#...#", "#...#", "#####"}, true},
               {{"#####", "#...#", "#...#", "#.T.#", "#####"}, false}};
  for (const Case& c : cases) {
    Play p(c.map);
    Body& t = p.body(BodyType::Turret);
    p.ticks(30);
    EXPECT_EQ(t.dead, c.wrecked);
    EXPECT_DOUBLE_EQ(t.y + t.h, 160);
    EXPECT_EQ(t.w, c.wrecked ? 44 : 30);
    EXPECT_EQ(p.sounds.count("crunch"), c.wrecked ? 1 : 0);
  }
}

// The Subject overlaps the heavy cube by 4 units while closing at 4.2. The heavy cube moves 1, the
// Subject moves 3, and both end at 4.2 / 4 = 1.05.
TEST(Pairs, HeavyCubePushedByTheSubjectMovesAQuarter) {
  Play p({"##########", "#........#", "##########"});
  World& w = p.w();
  w.bodies.insert(w.bodies.begin(), mk(w, BodyType::Heavy, 4, 1));
  Body s;
  s.type = BodyType::Player;
  s.w = 24;
  s.h = 40;
  s.x = w.bodies[0].x - 24 + 4;  // 4 units of overlap
  s.y = 40;
  s.vx = 4.2;
  w.bodies.push_back(s);
  // The pointers are taken after the last push_back, since a push_back can move the vector's
  // elements.
  Body* heavy = &w.bodies[0];
  Body* subj = w.player();
  double hx = heavy->x, sx = subj->x;
  pairs(SimCall(p.g));
  EXPECT_NEAR(heavy->x - hx, 1, 1e-9);
  EXPECT_NEAR(sx - subj->x, 3, 1e-9);
  EXPECT_NEAR(subj->vx, 4.2 / 4, 1e-9);  // the closing speed is shared by mass
  EXPECT_NEAR(heavy->vx, 4.2 / 4, 1e-9);
}

// A held cube keeps its place. The other cube, 4 units into it, is pushed out to just touch it at
// a.x + 36, and the Subject inside it stays where it is.
TEST(Pairs, HeldCubeIsImmovableAndPassesThroughTheSubject) {
  Play p({"##########", "#..P.cc..#", "##########"});
  p.settle();
  Body& a = p.body(BodyType::Cube, 0);
  Body& b = p.body(BodyType::Cube, 1);
  Body& s = p.subject();
  a.held = true;
  b.x = a.x + 32;  // 4 units into the held cube
  s.x = a.x + 10;  // the Subject inside the held cube
  double ax = a.x, sx = s.x;
  pairs(SimCall(p.g));
  EXPECT_EQ(a.x, ax);
  EXPECT_EQ(b.x, ax + 36);
  EXPECT_EQ(s.x, sx);
}

// A cube sunk 5 units into the Subject's head kills at 10.5 units per tick but not at 10. On a
// kill the cube ends 4 units above the Subject's feet with vy 0. Otherwise it is set back on top
// of the head.
TEST(Pairs, FallingCubeKillsTheSubjectAboveTenUnitsPerTick) {
  struct Case {
    double vy;
    bool kills;
  } cases[] = {{10.5, true}, {10, false}};
  for (const Case& c : cases) {
    Play p({"#######", "#.....#", "#.....#", "#..P..#", "#######"});
    p.settle();
    ASSERT_EQ(p.subject().vy, 0);
    Body made = mk(p.w(), BodyType::Cube, 2, 1);
    // This centres the cube over the Subject: 18 is half the cube's width of 36.
    made.x = p.subject().cx() - 18;
    made.y = p.subject().y - 36 + 5;  // 5 units into the Subject's head
    made.vy = c.vy;
    BodyRef cube = testing::addBody(p.g, made);
    Body& s = p.subject();
    pairs(SimCall(p.g));
    EXPECT_EQ(p.w().dead, c.kills) << c.vy;
    if (c.kills) {
      EXPECT_EQ(p.w().deathFx->cause, "object");
      EXPECT_DOUBLE_EQ(cube->y + cube->h, s.y + s.h - 4);
      EXPECT_DOUBLE_EQ(cube->vy, 0);
      EXPECT_EQ(p.w().deathCause, "Schiacciato da un oggetto in caduta.");
    } else {
      EXPECT_DOUBLE_EQ(cube->y + cube->h, s.y);
    }
  }
}

// The gate sits in column 3, spanning x 120..160. `)` stops a cube moving left at the gate's right
// edge, so from 161 at −5 it holds at 160. `(` stops a cube moving right at its left edge, so the
// right edge goes from 119 to 120, which is x = 84. In the other direction the cube moves its full
// 5.
TEST(Gates, OneWayGatesStopMotionAgainstTheirDirection) {
  struct Case {
    char gate;
    double x, vx;
    bool stopped;
    double xAfter;
  } cases[] = {
      {')', 161, -5, true, 160},  // moving left into `)` from the right: held at its right edge
      {')', 80, 5, false, 85},    // moving right: through
      {'(', 83, 5, true, 84},     // moving right into `(` from the left: held at its left edge
      {'(', 120, -5, false, 115},
  };
  for (const Case& c : cases) {
    std::string row = "#..X..#";
    row[3] = c.gate;
    Play p({"#######", "#.....#", row, "#######"});
    p.w().bodies.insert(p.w().bodies.begin(), mk(p.w(), BodyType::Cube, 1, 2));
    BodyRef cube{&p.g, p.w().bodies[0].id};
    cube->x = c.x;
    cube->vx = c.vx;
    moveBody(SimCall(p.g), *cube);
    EXPECT_DOUBLE_EQ(cube->x, c.xAfter) << c.gate << c.x;
    EXPECT_EQ(cube->vx == 0, c.stopped) << c.gate << c.x;
  }
}

// The fan's column rises from row 5 and ends at row 3, just below the wall in row 2. The cube
// resting on that wall gets no lift, while the cube on the fan does.
TEST(Fans, ColumnEndsBelowTheFirstSolidTile) {
  Play p({"#####", "#.c.#", "#.#.#", "#...#", "#.c.#", "#.f.#", "#####"});
  Body& onWall = p.body(BodyType::Cube, 0);
  Body& onFan = p.body(BodyType::Cube, 1);
  ASSERT_DOUBLE_EQ(onWall.y + onWall.h, 80);
  ASSERT_DOUBLE_EQ(onFan.y + onFan.h, 200);
  fanLift(SimCall(p.g));
  EXPECT_EQ(p.w().fans[0].top, 3);
  EXPECT_DOUBLE_EQ(onWall.vy, 0);
  // One call moves vy 0.3 of the way from 0 toward −6.5, giving −1.95.
  EXPECT_DOUBLE_EQ(onFan.vy, -6.5 * 0.3);
  // A heavy cube is lifted toward -6.5 / sqrt(3).
  onFan.mass = 3;
  onFan.vy = 0;
  fanLift(SimCall(p.g));
  // With mass 3 the target speed is divided by √3, and again only 0.3 of it is applied.
  EXPECT_NEAR(onFan.vy, -6.5 / std::sqrt(3.0) * 0.3, 1e-9);
}

TEST(Platforms, ZeroTravelNeverMoves) {
  Play p({"######", "#H...#", "#....#", "######"}, R"({"movers":{"H":{"dx":0,"dy":0}}})");
  Body& plat = p.body(BodyType::Plat);
  p.ticks(50);
  EXPECT_EQ(plat.x, 40);
  EXPECT_EQ(plat.y, 40);
  EXPECT_EQ(plat.vx, 0);
  EXPECT_EQ(plat.vy, 0);
}

// dx 4 is 160 units, so the far end is x = 200. Forty ticks later, half way back in time, the
// platform is also half way back at x = 120, and at 160 ticks it is home at 40.
TEST(Platforms, PathIsAnEasedBackAndForth) {
  Play p({"##########", "#H.......#", "#........#", "##########"}, R"({"movers":{"H":{"dx":4,"spd":2}}})");
  Body& plat = p.body(BodyType::Plat);
  // L = 160, spd 2: a full cycle is 160 ticks, the far end at 80.
  p.ticks(80);
  EXPECT_NEAR(plat.x, 40 + 160, 1e-9);
  p.ticks(40);
  EXPECT_NEAR(plat.x, 40 + 80, 1e-9);
  p.ticks(40);
  EXPECT_NEAR(plat.x, 40, 1e-9);
}

TEST(Platforms, CarrySideways) {
  Play p({"##########", "#........#", "#........#", "#.c......#", "#.H......#", "#........#", "##########"},
         R"({"movers":{"H":{"dx":4}}})");
  Body& cube = p.body(BodyType::Cube);
  Body& plat = p.body(BodyType::Plat);
  p.ticks(5);
  // The offset is read once the cube rests on the platform, after 5 ticks, and must then hold over
  // 100 ticks of travel.
  double offset = cube.x - plat.x;
  p.ticks(100);
  EXPECT_GT(plat.x, 100);
  EXPECT_NEAR(cube.x - plat.x, offset, 1e-6);
  EXPECT_DOUBLE_EQ(cube.y + cube.h, plat.y);
}

TEST(Platforms, DescendingPlatformCrushesTheSubjectAgainstTheFloor) {
  // The platform comes down to the floor; the Subject stands under it.
  Play p({"########", "#......#", "#..H...#", "#......#", "#..P...#", "########"},
         R"({"movers":{"H":{"dy":2.65,"spd":1}}})");
  int diedAt = 0;
  for (int i = 1; i <= 120 && !diedAt; ++i) {
    p.ticks(1);
    if (p.w().dead) diedAt = i;
  }
  ASSERT_GT(diedAt, 0);
  const Body& s = p.subject();
  const Body& plat = p.body(BodyType::Plat);
  // Pressed into the floor by more than the Subject's width, so unsticking
  // cannot free it.
  EXPECT_GE(plat.y + plat.h, 184 - 1e-6);
  EXPECT_EQ(p.w().deathFx->cause, "platform");
  EXPECT_DOUBLE_EQ(p.w().deathFx->x, s.cx());
  EXPECT_DOUBLE_EQ(p.w().deathFx->dy, 1);
  EXPECT_EQ(p.w().deathCause, translate("Schiacciato da una piattaforma in movimento."));
}

TEST(Unstick, PushesOutAlongTheSmallerOverlap) {
  Play p({"#####", "#...#", "#...#", "#####"});
  p.w().bodies.push_back(mk(p.w(), BodyType::Cube, 1, 2));
  Body* cube = &p.w().bodies.back();
  cube->x = 42;
  cube->y = 90;  // 6 into the floor, 2 units from the left wall
  // The only overlap is 6 units into the floor, since the cube clears the wall by 2. It rises to
  // 84 and is marked grounded.
  unstick(p.w(), *cube);
  EXPECT_DOUBLE_EQ(cube->y, 84);
  EXPECT_TRUE(cube->grounded);
  cube->x = 36;  // 4 into the left wall
  // Now flush on the floor, the cube's only overlap is the 4 units into the wall, so it moves
  // right to x = 40.
  unstick(p.w(), *cube);
  EXPECT_DOUBLE_EQ(cube->x, 40);
}

TEST(Particles, OwnGravityDriftsToAStopOthersFallBallistically) {
  World w;
  Particle a;
  a.vx = 1;
  a.vy = -2;
  a.g = 0;
  a.life = 10;
  Particle b = a;
  b.g.reset();
  w.parts = {a, b};
  // Particle a has its own gravity of 0, so vy stays −2 while vx loses 4% to 0.96. Particle b has
  // none of its own and falls by 0.3 to −1.7, keeping vx and moving x by 1. Each loses one life.
  moveParticles(w);
  ASSERT_EQ(w.parts.size(), 2u);
  EXPECT_DOUBLE_EQ(w.parts[0].vy, -2);
  EXPECT_DOUBLE_EQ(w.parts[0].vx, 0.96);
  EXPECT_DOUBLE_EQ(w.parts[1].vy, -1.7);
  EXPECT_DOUBLE_EQ(w.parts[1].vx, 1);
  EXPECT_DOUBLE_EQ(w.parts[1].x, 1);
  EXPECT_DOUBLE_EQ(w.parts[1].life, 9);
  // Nine more calls bring life from 9 to 0, which removes both particles.
  for (int i = 0; i < 9; ++i) moveParticles(w);
  EXPECT_TRUE(w.parts.empty());  // gone once life reaches 0

  makeParticle(w, 0, 0, 0, 0, 90, Rgb{1, 2, 3}, 2);
  EXPECT_EQ(w.parts[0].life, 58);
  EXPECT_EQ(w.parts[0].fade, 58);
  dustPuff(w, 100, 100, 3, 0.8);
  burst(w, 0, 0, 2, Rgb{9, 9, 9}, 4);
  // Index 1 is checked as a dust particle, round with fade 30. Index 5, the last, is checked as a
  // burst particle with fade 60 and no gravity of its own.
  EXPECT_EQ(w.parts.size(), 6u);
  EXPECT_EQ(w.parts[1].fade, 30);
  EXPECT_TRUE(w.parts[1].round);
  EXPECT_EQ(w.parts[5].fade, 60);
  EXPECT_FALSE(w.parts[5].g);
}

}  // namespace
}  // namespace vt
