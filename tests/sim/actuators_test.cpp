/*
 * Tests each kind of actuator by building a small chamber from a map, placing bodies in world
 * units (one tile is 40 units), running the harness's still() tick and reading the world's state
 * and the recorded sounds. still() runs only the fixture and hazard phases, so a body stays
 * exactly where a test puts it until the test moves it. Almost every case calls load() again, so
 * no state carries over except the Recorder, which some tests clear themselves. The last test uses
 * the whole step(g) to check that a broken floor lets a heavy cube fall.
 */
#include "sim/actuators_support.h"

namespace vt::simtest {
namespace {

// --- plates -------------------------------------------------------------------

const std::vector<std::string> kPlateRoom = {
    "#######",
    "#.....#",
    "#.....#",
    "#P.1..#",
    "#######",
};
// kPlateX is the left edge of the plate's column (3 × 40), and kFloor is the top of the wall row
// below it (4 × 40). Bodies rest on the plate when their bottom is at kFloor.
constexpr double kPlateX = 120, kFloor = 160;  // plate tile (3, 3)

class Plates : public SimTest {};

// The cases show the weights a heavy plate adds up: the Subject and a cube each give a third, a
// sentinel two thirds and a heavy cube all of it. The plate is on only at a full 1, so the Subject
// on two cubes turns it on but the Subject on one cube does not.
TEST_F(Plates, HeavyPlateCountsTheWholeStack) {
  struct Case {
    const char* what;
    std::vector<BodyType> stack;  // bottom to top on the plate; the Subject is Player
    double amt;
    bool on;
  } cases[] = {
      {"Subject alone", {BodyType::Player}, 1.0 / 3, false},
      {"Subject on a cube", {BodyType::Cube, BodyType::Player}, 2.0 / 3, false},
      {"heavy cube", {BodyType::Heavy}, 1, true},
      {"Subject on a cube on a cube", {BodyType::Cube, BodyType::Cube, BodyType::Player}, 1, true},
      {"sentinel", {BodyType::Turret}, 2.0 / 3, false},
  };
  for (const Case& c : cases) {
    // Marking "1" as heavy is what makes partial loads show up as fractions in amt.
    load(kPlateRoom, R"({"heavy":["1"]})");
    // top follows the upper edge of the stack as it grows, so each new body's bottom sits on the
    // one below it. The Subject is 40 units tall and is offset 8 units into the tile.
    double top = kFloor;
    for (BodyType t : c.stack) {
      if (t == BodyType::Player) {
        subject().x = kPlateX + 8;
        subject().y = top - 40;
        top -= 40;
      } else {
        // The body is created first so its own height can be used to set y. The offset of 2 keeps
        // a 36-unit cube inside the 40-unit tile.
        BodyRef b = add(t, kPlateX + 2, 0);
        b->y = top - b->h;
        top = b->y;
      }
    }
    still();
    const Plate& p = w().plates[0];
    EXPECT_NEAR(p.amt, c.amt, 1e-9) << c.what;
    EXPECT_EQ(p.on, c.on) << c.what;
    EXPECT_EQ(w().isActive("1"), c.on) << c.what;
  }
}

// Together the cases set the tolerances. A bottom up to just under 6 units above the line still
// counts as standing. A cube must overlap the plate tile by more than 4 units sideways (x =
// kPlateX + 4 − 36 puts its right edge 4 units in). A held cube never presses, even when it rests
// exactly on the plate.
TEST_F(Plates, WhatDoesNotCountAsStanding) {
  struct Case {
    const char* what;
    double x, bottom;
    bool held;
    bool on;
  } cases[] = {
      {"resting on the floor line", kPlateX + 2, kFloor, false, true},
      {"5.9 above the line", kPlateX + 2, kFloor - 5.9, false, true},
      {"6 above the line", kPlateX + 2, kFloor - 6, false, false},
      {"overlapping the tile by 4", kPlateX + 4 - 36, kFloor, false, false},
      {"overlapping the tile by 4.5", kPlateX + 4.5 - 36, kFloor, false, true},
      {"held over the plate", kPlateX + 2, kFloor, true, false},
  };
  for (const Case& c : cases) {
    load(kPlateRoom);
    BodyRef b = add(BodyType::Cube, c.x, c.bottom - 36);
    b->held = c.held;
    still();
    EXPECT_EQ(w().plates[0].on, c.on) << c.what;
  }
}

// With a timer of 60 the plate stays on for 59 unloaded ticks and turns off on the 60th. One tick
// of load, even part way through a countdown, sets the timer back to a full 60.
TEST_F(Plates, TimedPlateHoldsForItsTimeAndRefills) {
  load(kPlateRoom, R"({"timed":{"1":60}})");
  BodyRef cube = add(BodyType::Cube, kPlateX + 2, kFloor - 36);
  still();
  ASSERT_TRUE(w().plates[0].on);
  cube->x = 200;  // off the plate
  still(59);
  EXPECT_TRUE(w().plates[0].on) << "59 ticks without load";
  still();
  EXPECT_FALSE(w().plates[0].on) << "the 60th tick without load";
  EXPECT_FALSE(w().isActive("1"));

  cube->x = kPlateX + 2;  // back on, away again after one tick: a full 60 again
  still();
  cube->x = 200;
  still(20);
  cube->x = kPlateX + 2;
  still();
  EXPECT_EQ(w().plates[0].timer, 60);
  cube->x = 200;
  still(59);
  EXPECT_TRUE(w().plates[0].on);
  still();
  EXPECT_FALSE(w().plates[0].on);
}

// A plate changes state on ticks 1 and 2 without a sound. From tick 3 each change plays "plate",
// with 1 as its argument for on and 0 for off.
TEST_F(Plates, ChangesOnTheFirstTwoTicksAreSilent) {
  load(kPlateRoom);
  BodyRef cube = add(BodyType::Cube, kPlateX + 2, kFloor - 36);
  still();  // t = 1: on
  cube->x = 200;
  still();  // t = 2: off
  EXPECT_EQ(rec.count("plate"), 0);
  cube->x = kPlateX + 2;
  still();  // t = 3: on, heard
  cube->x = 200;
  still();  // t = 4: off, heard
  ASSERT_EQ(rec.count("plate"), 2);
  std::vector<double> args;
  for (const Heard& h : rec.heard)
    if (h.name == "plate") args.push_back(h.a);
  EXPECT_EQ(args, (std::vector<double>{1, 0}));
}

// --- doors --------------------------------------------------------------------

const std::vector<std::string> kDoorRoom = {
    "#########",
    "#...A...#",
    "#...A...#",
    "#P1.A.2.#",
    "#########",
};
// Plate "1" is in column 2 and plate "2" is in column 6 of kDoorRoom, which puts their left edges
// at 80 and 240.
constexpr double kPlate1X = 80, kPlate2X = 240;

class Doors : public SimTest {
 protected:
  // Rests a cube on the floor over the given plate so that the plate is pressed from the next tick
  // on.
  BodyRef pressWith(double plateX) { return add(BodyType::Cube, plateX + 2, kFloor - 36); }
};

// A door wired to two plates opens only when both are on. "inv" reverses this, so the inverted
// door is shut only when both are on. Twenty ticks are enough because a door takes 17 ticks to
// open or close fully.
TEST_F(Doors, WiredToTwoPlatesAndInverted) {
  struct Case {
    bool one, two, inv;
    double open;
  } cases[] = {
      {false, false, false, 0}, {true, false, false, 0}, {false, true, false, 0}, {true, true, false, 1},
      {false, false, true, 1},  {true, false, true, 1},  {false, true, true, 1},  {true, true, true, 0},
  };
  for (const Case& c : cases) {
    load(kDoorRoom, c.inv ? R"({"doors":{"A":["1","2"]},"inv":["A"]})" : R"({"doors":{"A":["1","2"]}})");
    if (c.one) pressWith(kPlate1X);
    if (c.two) pressWith(kPlate2X);
    still(20);
    EXPECT_EQ(w().doors.at('A').open, c.open) << c.one << c.two << " inv " << c.inv;
  }
}

// Opening: the tiles are still solid after 14 ticks, passable on the 15th, not quite open on the
// 16th and fully open on the 17th. Closing: still passable after 2 ticks and solid again on the
// 3rd. "door" plays only on the first tick of each movement.
TEST_F(Doors, OpeningAndClosingTimesAndSounds) {
  load(kDoorRoom, R"({"doors":{"A":["1"]}})");
  BodyRef cube = pressWith(kPlate1X);
  still(14);
  EXPECT_TRUE(solidAt(w(), 4, 3)) << "still solid after 14 ticks of opening";
  still();
  EXPECT_FALSE(solidAt(w(), 4, 3)) << "passable on the 15th";
  still();
  EXPECT_LT(w().doors.at('A').open, 1);
  still();
  EXPECT_EQ(w().doors.at('A').open, 1) << "fully open on the 17th";
  EXPECT_EQ(rec.ticksOf("door"), std::vector<int>{1});

  cube->x = 200;
  // The first closing tick is the next one, and that is when the second "door" sound is expected.
  int closing = w().t + 1;
  still(2);
  EXPECT_FALSE(solidAt(w(), 4, 3));
  still();
  EXPECT_TRUE(solidAt(w(), 4, 3)) << "solid on the 3rd tick of closing";
  still(13);
  EXPECT_GT(w().doors.at('A').open, 0);
  still();
  EXPECT_EQ(w().doors.at('A').open, 0) << "fully closed on the 17th";
  EXPECT_EQ(rec.ticksOf("door"), (std::vector<int>{1, closing}));
}

// Five closing ticks leave the door at 0.7, which gives a step of 0.06 per tick. Any body in the
// doorway freezes open at exactly that value, whether it is a loose cube, a held cube or a
// sentinel. Once the last one is removed, 0.7 needs 12 more steps, so open is still above 0 after
// 11 ticks and reaches 0 on the 12th.
TEST_F(Doors, ABodyInTheDoorwayHoldsItUntilRemoved) {
  load(kDoorRoom, R"({"doors":{"A":["1"]}})");
  BodyRef key = pressWith(kPlate1X);
  still(17);
  key->x = 200;
  still(5);
  double held = w().doors.at('A').open;
  EXPECT_NEAR(held, 0.7, 1e-9);
  struct Jam {
    const char* what;
    BodyType type;
    bool hold;
  } jams[] = {{"loose cube", BodyType::Cube, false}, {"held cube", BodyType::Cube, true}, {"sentinel", BodyType::Turret, false}};
  for (const Jam& j : jams) {
    // The door column spans x 160 to 200, so a 36-unit cube at x 190 overlaps it by 10 units.
    BodyRef b = add(j.type, 4 * 40 + 30, 2 * 40 + 4);  // overlaps the door tiles by 10 units
    b->held = j.hold;
    still(10);
    EXPECT_EQ(w().doors.at('A').open, held) << j.what;
    removeBody(SimCall(g), b.id);
  }
  still(11);
  EXPECT_GT(w().doors.at('A').open, 0);
  still();
  EXPECT_EQ(w().doors.at('A').open, 0);
  EXPECT_FALSE(w().dead);
}

// The Subject dies only on the 3rd closing tick, when the door turns solid again. The "6 units in"
// and "7 units in" cases show that the Subject must overlap the door column by more than 6 units.
// The death effect's dx or dy is 1 for a vertical door and 0 or 1 for a door in a single tile or a
// row of tiles, as each case lists.
TEST_F(Doors, CrushOnlyOnTheTickTheDoorBecomesSolid) {
  struct Case {
    const char* what;
    std::vector<std::string> map;
    double sx, sy;  // Subject's top-left
    int crushTick;  // tick of closing at which the Subject dies, 0 = never
    double dx, dy;
  } cases[] = {
      {"vertical door", kDoorRoom, 4 * 40 + 8, 80, 3, 1, 0},
      {"vertical door, 6 units in", kDoorRoom, 4 * 40 - 18, 80, 0, 0, 0},
      {"vertical door, 7 units in", kDoorRoom, 4 * 40 - 17, 80, 3, 1, 0},
      {"one-tile door", {"#########", "#.......#", "#.......#", "#P1.A...#", "#########"}, 4 * 40 + 8, 120, 3, 0, 1},
      {"row of door tiles", {"#########", "#.......#", "#...AA..#", "#P1.....#", "#########"}, 4 * 40 + 8, 70, 3, 0, 1},
  };
  for (const Case& c : cases) {
    load(c.map, R"({"doors":{"A":["1"]}})");
    BodyRef key = pressWith(kPlate1X);
    still(17);
    subject().x = c.sx;
    subject().y = c.sy;
    key->x = 200;
    int start = w().t;
    still(20);
    if (c.crushTick == 0) {
      EXPECT_FALSE(w().dead) << c.what;
      continue;
    }
    ASSERT_TRUE(w().dead) << c.what;
    // After death still() only adds to deadT, so after 20 ticks deadT is 20 minus the crush tick.
    EXPECT_EQ(w().deadT, start + 20 - (start + c.crushTick)) << c.what;
    ASSERT_TRUE(w().deathFx);
    EXPECT_EQ(w().deathFx->cause, "door");
    EXPECT_EQ(w().deathFx->x, subject().cx());
    EXPECT_EQ(w().deathFx->y, subject().cy());
    EXPECT_EQ(w().deathFx->dx, c.dx) << c.what;
    EXPECT_EQ(w().deathFx->dy, c.dy) << c.what;
  }
}

// A door that is already shut never crushes; only the change to solid does, so a Subject placed
// inside it survives 30 ticks.
TEST_F(Doors, WalkingIntoAShutDoorOnlyBlocks) {
  load(kDoorRoom, R"({"doors":{"A":["1"]}})");
  subject().x = 4 * 40 + 8;  // inside the shut door
  subject().y = 80;
  still(30);
  EXPECT_FALSE(w().dead);
  EXPECT_EQ(w().doors.at('A').open, 0);
}

// --- levers -------------------------------------------------------------------

TEST_F(SimTest, LeverFlipsOncePerNewContactAfterItsCooldown) {
  load({"#######", "#P..L.#", "#######"});
  // Each step: ticks to run with the Subject on (true) or off (false) the lever.
  struct Step {
    int ticks;
    bool touching;
    bool on;  // state afterwards
  } steps[] = {
      {1, true, true},    // flips on the first tick of contact
      {10, false, true},
      {1, true, true},    // a new contact on the 11th tick of the cooldown does nothing
      {1, false, true},
      {1, true, false},   // the cooldown is over: flips
      {11, false, false},
      {1, true, true},    // 12 ticks after the last flip: flips
      {20, true, true},   // a continued contact never flips again
  };
  for (const Step& s : steps) {
    // The Subject stands on the lever's tile when touching (column 4) and one tile in from the
    // left wall otherwise.
    subject().x = s.touching ? 4 * 40 + 8 : 40 + 8;
    still(s.ticks);
    EXPECT_EQ(w().levers[0].on, s.on) << "at t " << w().t;
    EXPECT_EQ(w().isActive("L"), s.on);
  }
  // The flips come at ticks 1, 14 and 26. A new contact 11 ticks after a flip (tick 12) is
  // ignored. Contacts 13 and 12 ticks after a flip go through, so the cooldown ends after 11
  // ticks.
  EXPECT_EQ(rec.ticksOf("lever"), (std::vector<int>{1, 14, 26}));
  EXPECT_EQ(w().levers[0].flipT, 26);
}

TEST_F(SimTest, LeverIgnoresPlatformsAndTakesHeldBodies) {
  load({"#######", "#P..L.#", "#######"});
  // The platform is a cube retyped to Plat and made kinematic. Lying over the lever for 3 ticks,
  // it never flips it.
  BodyRef plat = add(BodyType::Cube, 4 * 40, 40);
  plat->type = BodyType::Plat;
  plat->kin = true;
  still(3);
  EXPECT_FALSE(w().levers[0].on);
  // A held cube over the lever flips it on its first tick.
  BodyRef cube = add(BodyType::Cube, 4 * 40 + 2, 44);
  cube->held = true;
  still();
  EXPECT_TRUE(w().levers[0].on);
}

// --- dissolution fields -----------------------------------------------------------

TEST_F(SimTest, FieldDestroysAHeldCubeAndSparesTheSubject) {
  struct Case {
    const char* extra;
    bool pressed;
    bool destroyed;
  } cases[] = {
      {"{}", false, true},
      {R"({"fields":{"|":["1"]}})", true, false},
      {R"({"fields":{"|":["1"]}})", false, true},
  };
  for (const Case& c : cases) {
    rec.heard.clear();
    rec.humOffs = 0;
    load({"#######", "#..|..#", "#P1|..#", "#######"}, c.extra);
    // This cube rests on plate "1" in column 2; its bottom at 84 + 36 = 120 is the floor of row 2.
    if (c.pressed) add(BodyType::Cube, 2 * 40 + 2, 84);
    BodyRef cube = add(BodyType::Cube, 3 * 40 + 2, 40 + 4);
    cube->held = true;
    g.play.grab = Grab{1, cube.id};
    g.play.hover = Pick{cube.id, true, false};
    subject().x = 3 * 40 + 8;  // standing in the field
    int humBefore = rec.humOffs;
    still();
    // A BodyRef tests false once its body has left the world.
    bool gone = !cube;
    EXPECT_EQ(gone, c.destroyed) << c.extra;
    EXPECT_FALSE(w().dead);
    if (!c.destroyed) continue;
    EXPECT_FALSE(g.play.grab);
    EXPECT_FALSE(g.play.hover);
    EXPECT_EQ(rec.humOffs, humBefore + 1);
    EXPECT_EQ(rec.count("zap"), 1);
  }
}

// --- dispensers -------------------------------------------------------------------

const std::vector<std::string> kDispenserRoom = {
    "#######",
    "#..@..#",
    "#.....#",
    "#P...1#",
    "#######",
};

// The charge rises by one each tick and stops while the Subject stands in the drop box under the
// dispenser. From 30, 15 more clear ticks make a cube, so a cube takes 45 ticks of charge. The
// cube is put ahead of the Subject in the body list, falling at vy 1. While it exists the charge
// stays at 0. After it is removed, a new cube comes exactly 45 ticks later.
TEST_F(SimTest, BlockedDispenserPausesItsCharge) {
  load(kDispenserRoom);
  still(30);
  EXPECT_EQ(w().dispensers[0].charge, 30);
  subject().x = 3 * 40 + 10;  // in the drop box
  subject().y = 80;
  still(20);
  EXPECT_EQ(w().dispensers[0].charge, 30);
  EXPECT_EQ(w().bodies.size(), 1u);
  subject().x = 48;
  still(14);
  EXPECT_EQ(w().bodies.size(), 1u);
  still();
  ASSERT_EQ(w().bodies.size(), 2u);
  // bodies[0] is the new cube because a dispensed body goes before the Subject, which stays last.
  const BodyRef cube{&g, w().bodies[0].id};
  EXPECT_EQ(&w().bodies.back(), w().player()) << "the Subject stays last";
  EXPECT_EQ(cube->type, BodyType::Cube);
  EXPECT_EQ(cube->x, 3 * 40 + 2);
  EXPECT_EQ(cube->y, 2 * 40 + 4);
  EXPECT_EQ(cube->vy, 1);
  EXPECT_EQ(w().dispensers[0].cube, cube.id);
  EXPECT_EQ(w().dispensers[0].dropT, w().t);
  EXPECT_EQ(rec.ticksOf("dispense"), std::vector<int>{w().t});

  still(100);  // one cube at a time
  EXPECT_EQ(w().bodies.size(), 2u);
  EXPECT_EQ(w().dispensers[0].charge, 0);
  removeBody(SimCall(g), cube.id);
  int gone = w().t;
  still(45);
  ASSERT_EQ(w().bodies.size(), 2u);
  EXPECT_NE(w().bodies[0].id, cube.id);
  EXPECT_EQ(w().dispensers[0].dropT, gone + 45);
}

// A dispenser wired to plate "1" charges only while that plate is pressed. Taking the cube off the
// plate drops the charge from 30 to 0 within one tick.
TEST_F(SimTest, WiredDispenserOnlyChargesWhileOn) {
  load(kDispenserRoom, R"({"dispensers":{"@":["1"]}})");
  still(50);
  EXPECT_FALSE(w().dispensers[0].on);
  EXPECT_EQ(w().bodies.size(), 1u);
  BodyRef key = add(BodyType::Cube, 5 * 40 + 2, 124);
  still(30);
  EXPECT_TRUE(w().dispensers[0].on);
  EXPECT_EQ(w().dispensers[0].charge, 30);
  key->x = 40;  // off the plate: the charge is lost
  still();
  EXPECT_EQ(w().dispensers[0].charge, 0);
}

// --- fragile floors ----------------------------------------------------------------

TEST_F(SimTest, FragileFloorNeedsMassThree) {
  const std::vector<std::string> room = {"######", "#....#", "#P.F.#", "######"};
  struct Case {
    const char* what;
    std::vector<BodyType> loads;  // Player = the Subject
    bool stacked;                 // each body on the one before, else side by side
    bool breaks;
  } cases[] = {
      {"heavy cube", {BodyType::Heavy}, false, true},
      {"sentinel and Subject", {BodyType::Turret, BodyType::Player}, false, true},
      {"cube and Subject", {BodyType::Cube, BodyType::Player}, false, false},
      {"Subject on a sentinel: only the sentinel counts", {BodyType::Turret, BodyType::Player}, true, false},
  };
  for (const Case& c : cases) {
    rec.heard.clear();
    load(room);
    // The shake is reset so that the check below sees only this break.
    g.play.shake = 0;
    const double X = 120;
    double top = 80;
    for (std::size_t i = 0; i < c.loads.size(); ++i) {
      Body* b = nullptr;
      if (c.loads[i] == BodyType::Player) b = &subject();
      else b = add(c.loads[i], 0, 0).get();
      // Side by side: the first just 6 units over the tile's left part, the
      // next over its right part.
      b->x = c.stacked ? X + 5 : (i == 0 ? X + 6 - b->w : X + 30);
      b->y = top - b->h;
      if (c.stacked) top = b->y;
    }
    still(21);
    EXPECT_EQ(w().tile(3, 2), 'F') << c.what;
    still();
    EXPECT_EQ(w().tile(3, 2) == '.', c.breaks) << c.what;
    if (!c.breaks) {
      EXPECT_EQ(w().frag[0].crk, 0) << c.what;
      continue;
    }
    // When the floor holds, the crack count must stay at 0, so a mass below three builds up
    // nothing.
    EXPECT_EQ(rec.ticksOf("crack"), (std::vector<int>{1, 7, 13, 19})) << c.what;
    EXPECT_EQ(rec.ticksOf("crunch"), std::vector<int>{22}) << c.what;
    EXPECT_EQ(g.play.shake, 3);
    EXPECT_GE(w().parts.size(), 12u);
  }
}

// Cracks are kept while the load is away: 10 loaded ticks, 30 unloaded, then 12 more reach the 22
// that break the tile. It is still 'F' after 11 and gone on the 12th.
TEST_F(SimTest, FragileFloorCracksAddUpAcrossLoads) {
  load({"######", "#....#", "#P.F.#", "######"});
  BodyRef heavy = add(BodyType::Heavy, 122, 44);
  still(10);
  heavy->x = 40;  // off the floor tile
  still(30);
  EXPECT_EQ(w().frag[0].crk, 10);
  heavy->x = 122;
  still(11);
  EXPECT_EQ(w().tile(3, 2), 'F');
  still();
  EXPECT_EQ(w().tile(3, 2), '.');
  EXPECT_FALSE(solidAt(w(), 3, 2));
}

// --- pneumatic tubes ---------------------------------------------------------------

TEST_F(SimTest, TubeCarriesBodiesToItsExit) {
  struct Case {
    const char* extra;
    std::vector<std::string> map;
    bool moves;
  } cases[] = {
      {"{}", {"########", "#......#", "#.[.#.]#", "#P######"}, true},
      {R"({"tubes":{"a":"b"}})", {"########", "#......#", "#.a.#.b#", "#P######"}, true},
      {R"({"tubes":{"a":"b"}})", {"########", "#......#", "#.[.#.]#", "#P######"}, false},
      {"{}", {"########", "#......#", "#.[.#..#", "#P######"}, false},  // no exit
  };
  for (const Case& c : cases) {
    rec.heard.clear();
    load(c.map, c.extra);
    BodyRef cube = add(BodyType::Cube, 2 * 40 + 2, 2 * 40 + 4);
    cube->vx = 3;
    cube->vy = 5;
    cube->tilt = 0.3;
    cube->held = true;
    g.play.grab = Grab{1, cube.id};
    still();
    if (!c.moves) {
      // still() has no motion phase, so a cube the tube did not take keeps its x of 82 despite its
      // vx.
      EXPECT_EQ(cube->x, 82) << c.extra;
      EXPECT_EQ(rec.count("tube"), 0);
      continue;
    }
    EXPECT_EQ(cube->x, 6 * 40 + 2) << c.extra;
    EXPECT_EQ(cube->y, 3 * 40 - 36 - 2);
    EXPECT_EQ(cube->vx, 0);
    EXPECT_EQ(cube->vy, 1);
    EXPECT_EQ(cube->tilt, 0);
    EXPECT_FALSE(g.play.grab) << "the hold ends";
    EXPECT_FALSE(cube->held);
    EXPECT_EQ(w().tubes[0].lastT, w().t);
    EXPECT_EQ(rec.count("tube"), 1);
  }
}

TEST_F(SimTest, TubeMouthTakesOnlyCentresWellInsideAndNeverTheSubject) {
  load({"########", "#......#", "#.[.#.]#", "#P######"});
  subject().x = 2 * 40 + 8;
  subject().y = 2 * 40;
  // The mouth tile spans x 80 to 120. A 36-unit cube at x 95 has its centre at 113, 7 units from
  // the tile's right side, which is not far enough inside. The Subject in the mouth is never
  // carried.
  BodyRef edge = add(BodyType::Cube, 2 * 40 + 2 + 13, 2 * 40 + 4);  // centre 7 units from the right side
  still();
  EXPECT_EQ(subject().x, 88);
  EXPECT_EQ(edge->x, 95);
}

// --- inhibitor fields -----------------------------------------------------------------

TEST_F(SimTest, InhibitedFollowsTheFieldState) {
  load({"#####", "#Pnn#", "#.1.#", "#####"}, R"({"inhibitors":{"n":["1"]}})");
  still();
  // The 'n' tiles cover columns 2 and 3 of row 1, which is x 80 to 160 and y 40 to 80. The probes
  // sit just inside two opposite corners and just outside to the right and below.
  EXPECT_TRUE(inhibited(w(), 2 * 40 + 1, 41));
  EXPECT_TRUE(inhibited(w(), 3 * 40 + 39, 79));
  EXPECT_FALSE(inhibited(w(), 4 * 40 + 1, 41));
  EXPECT_FALSE(inhibited(w(), 2 * 40 + 1, 81));
  BodyRef cube = add(BodyType::Cube, 2 * 40 + 2, 40 + 4);
  EXPECT_TRUE(inhibited(w(), *cube));
  add(BodyType::Cube, 2 * 40 + 2, 2 * 40 + 4);  // presses plate 1
  still();
  EXPECT_FALSE(w().inhibitors.at('n').on);
  EXPECT_FALSE(inhibited(w(), *cube));
}

// --- trigger states -------------------------------------------------------------------

TEST_F(SimTest, ActuatorsReadTheirListsAsTheyShould) {
  // Every wired actuator on one plate, pressed or not.
  const char* wiring = R"({"sweepers":{"o":["1"]},"turrets":{"z":["1"]},"grills":{"%":["1"]},
                           "panels":{"k":["1"]},"inhibitors":{"n":["1"]},"dispensers":{"@":["1"]}})";
  for (bool pressed : {false, true}) {
    load({"#########", "#o.z%kn@#", "#P.....1#", "#########"}, wiring);
    // This presses plate "1" in column 7; the cube's bottom at 84 + 36 = 120 is the floor of row
    // 2.
    if (pressed) add(BodyType::Cube, 7 * 40 + 2, 84);
    still();
    EXPECT_EQ(w().sweepers[0].on, !pressed);
    EXPECT_EQ(w().turrets[0].on, !pressed);
    EXPECT_EQ(w().grills[0].on, !pressed);
    EXPECT_EQ(w().inhibitors.at('n').on, !pressed);
    EXPECT_EQ(w().panels.at('k').on, pressed);
    EXPECT_EQ(w().dispensers[0].on, pressed);
  }
  load({"#########", "#o.z%kn@#", "#P......#", "#########"});
  still();
  EXPECT_TRUE(w().sweepers[0].on);
  EXPECT_TRUE(w().panels.at('k').on) << "an unwired panel is always on";
  EXPECT_TRUE(w().dispensers[0].on);
}

}  // namespace
}  // namespace vt::simtest

namespace vt::simtest {
namespace {

// With the whole tick: a heavy cube on a fragile floor falls through it on
// the 22nd tick of load.
TEST_F(SimTest, HeavyCubeFallsThroughAFragileFloor) {
  load({"#######", "#.....#", "#P.F..#", "#.....#", "#######"});
  // The cube's bottom is at 80, the top of the fragile tile's row. With the full step it stays
  // there for the 21 ticks of cracking, falls through on the 22nd and then lands on the wall row's
  // top at 4 × 40.
  BodyRef heavy = add(BodyType::Heavy, 3 * 40 + 2, 2 * 40 - 36);
  for (int i = 0; i < 21; ++i) step(g);
  EXPECT_EQ(heavy->y, 2 * 40 - 36) << "resting on the floor while it cracks";
  step(g);
  EXPECT_EQ(w().tile(3, 2), '.');
  for (int i = 0; i < 30; ++i) step(g);
  EXPECT_EQ(heavy->y + heavy->h, 4 * 40) << "landed on the floor below";
}

}  // namespace
}  // namespace vt::simtest
