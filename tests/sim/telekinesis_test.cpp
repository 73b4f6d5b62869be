// Picking, holding, the spring, the automatic releases and the throw.
#include <cmath>

#include "sim_fixture.h"

namespace vt {
namespace {

using testing::BodyRef;
using testing::Play;

// One open row above the floor. The Subject starts at column 1 of row 2.
const std::vector<std::string> kHall = {"######################", "#....................#",
                                        "#P...................#", "######################"};

// Makes a body of the given type and recentres it on (cx, cy). Inserting it at the front shifts
// every other body, the Subject included. References taken earlier then point at the wrong
// element, which is why a BodyRef, found again by id, is returned.
BodyRef addCube(Game& g, BodyType type, double cx, double cy) {
  Body b = mk(*g.world, type, 1, 1);
  b.x = cx - b.w / 2;
  b.y = cy - b.h / 2;
  g.world->bodies.insert(g.world->bodies.begin(), b);
  return BodyRef{&g, b.id};
}

// Reach is inclusive: at 300 units the cube is taken. At 301 it is refused, and an out-of-range
// marker is left on it for 75 ticks, not flagged as an inhibitor refusal.
TEST(Pick, ReachIsThreeHundredUnitsCentreToCentre) {
  struct Case {
    double dist;
    bool taken;
  } cases[] = {{300, true}, {301, false}};
  for (const Case& c : cases) {
    Play p(kHall);
    p.settle();
    auto cube = addCube(p.g, BodyType::Cube, p.subject().cx() + c.dist, p.subject().cy());
    pointerDown(p.g, 1, cube->cx(), cube->cy(), PointerKind::Mouse);
    EXPECT_EQ(cube->held, c.taken) << c.dist;
    EXPECT_EQ(p.g.play.grab.has_value(), c.taken);
    if (!c.taken) {
      ASSERT_TRUE(p.g.play.outOfRange);
      EXPECT_EQ(p.g.play.outOfRange->body, cube.id);
      EXPECT_EQ(p.g.play.outOfRange->until, p.w().t + 75);
      EXPECT_FALSE(p.g.play.outOfRange->inhib);
    } else {
      EXPECT_EQ(p.sounds.count("grab"), 1);
    }
  }
}

TEST(Pick, NearestCandidateWithinTheTolerance) {
  Play p(kHall);
  p.settle();
  auto a = addCube(p.g, BodyType::Cube, 200, 100);
  // The cubes are 36 wide, spanning 182..218 and 222..258. x 221 lies 3 units past the first and 1
  // short of the second, both inside the mouse tolerance of 6. The second wins because its centre
  // is 19 away against 21.
  auto b = addCube(p.g, BodyType::Cube, 240, 100);  // both are candidates at x = 221
  auto pa = pickAny(*p.g.world, 221, 100, false);
  ASSERT_TRUE(pa);
  EXPECT_EQ(pa->body, b.id);  // nearer centre
  // Mouse tolerance 6, touch 20, around the rectangle.
  EXPECT_FALSE(pickAny(*p.g.world, 200, 100 - 18 - 7, false));
  EXPECT_TRUE(pickAny(*p.g.world, 200, 100 - 18 - 6, false));
  EXPECT_TRUE(pickAny(*p.g.world, 200, 100 - 18 - 20, true));
  EXPECT_FALSE(pickAny(*p.g.world, 200, 100 - 18 - 21, true));
  EXPECT_FALSE(pickAny(*p.g.world, p.subject().cx(), p.subject().cy(), true));  // never the Subject
  (void)a;
}

// Glass at column 4 stands between the Subject and the cube. The pick still finds the cube, but
// marks it as not takeable.
TEST(Pick, SightThroughGlassAndPastCorners) {
  {
    Play p({"##########", "#P..G.c..#", "##########"});
    const Body& cube = p.body(BodyType::Cube);
    auto pick = pickAny(*p.g.world, cube.cx(), cube.cy(), false);
    ASSERT_TRUE(pick);
    EXPECT_FALSE(pick->ok);  // close, but behind glass
  }
  struct Case {
    double cubeY;
    bool ok;
  } cases[] = {{100, true}, {124, false}};  // an inset top corner peeks over the wall, or not
  for (const Case& c : cases) {
    Play p({"#########", "#.......#", "#.......#", "#P...#c.#", "#########"});
    p.settle();
    Body& cube = p.body(BodyType::Cube);
    cube.y = c.cubeY;
    auto pick = pickAny(*p.g.world, cube.cx(), cube.cy(), false);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->ok, c.ok) << c.cubeY;
  }
}

// The inhibitor tiles 'n' cover columns 3 and 4, x 120..200.
TEST(Pick, InhibitorFieldBlocksTakingAndDropsAHeldBody) {
  Play p({"##########", "#P.nn..c.#", "##########"});
  p.settle();
  Body& s = p.subject();
  Body& cube = p.body(BodyType::Cube);
  pointerDown(p.g, 1, cube.cx(), cube.cy(), PointerKind::Mouse);
  ASSERT_TRUE(cube.held);
  // Puts the Subject's centre at x 140, inside column 3. The next spring step drops the cube,
  // plays "fizzle" and emits 8 particles of the inhibitor colour.
  s.x = 3 * 40 + 8;  // the Subject's centre in the field
  tkSpring(SimCall(p.g));
  EXPECT_FALSE(cube.held);
  EXPECT_FALSE(p.g.play.grab);
  EXPECT_EQ(p.sounds.count("fizzle"), 1);
  EXPECT_EQ(p.w().parts.size(), 8u);
  EXPECT_EQ(p.w().parts[0].col, (Rgb{255, 150, 170}));

  // Ends the first press before pressing again. The new pick is refused, and the marker says the
  // inhibitor was the cause.
  pointerUp(p.g, 1, 0, 0, PointerKind::Mouse);
  pointerDown(p.g, 1, cube.cx(), cube.cy(), PointerKind::Mouse);
  EXPECT_FALSE(cube.held);
  ASSERT_TRUE(p.g.play.outOfRange);
  EXPECT_TRUE(p.g.play.outOfRange->inhib);
}

// The pointer is dragged 1000 units away, yet after 60 ticks the cube rests exactly 280 units from
// the Subject's centre.
TEST(Hold, TargetStaysWithinTheHoldRadius) {
  Play p(kHall);
  p.settle();
  auto cube = addCube(p.g, BodyType::Cube, p.subject().cx() + 60, p.subject().cy());
  const Body& s = p.subject();  // the list moved when the cube came in
  pointerDown(p.g, 1, cube->cx(), cube->cy(), PointerKind::Mouse);
  pointerMove(p.g, 1, s.cx() + 1000, s.cy(), PointerKind::Mouse);
  p.ticks(60);
  ASSERT_TRUE(cube->held);
  EXPECT_NEAR(std::hypot(cube->cx() - s.cx(), cube->cy() - s.cy()), 280, 0.01);
}

// One spring step decides: a body 392 units from the Subject's centre stays held, and one at 393
// is dropped.
TEST(Hold, BreaksBeyond392Units) {
  struct Case {
    double dist;
    bool held;
  } cases[] = {{392, true}, {393, false}};
  for (const Case& c : cases) {
    Play p(kHall);
    p.settle();
    auto cube = addCube(p.g, BodyType::Cube, p.subject().cx() + 60, p.subject().cy());
    Body& s = p.subject();
    pointerDown(p.g, 1, cube->cx(), cube->cy(), PointerKind::Mouse);
    // The body is held back while the Subject has walked on.
    cube->x = 500 - 18;
    s.x = 500 - c.dist - 12;
    tkSpring(SimCall(p.g));
    EXPECT_EQ(cube->held, c.held) << c.dist;
  }
}

// The wall covers column 5, rows 2 and 3, so the target at x 320 cannot be reached. The cube's
// stuck count rises by one each tick. After 30 ticks it is still held, and on the 31st it is let
// go and the grab ends.
TEST(Hold, PinnedBodyDropsAfter31Ticks) {
  Play p({"##########", "#........#", "#....#...#", "#.P..#...#", "##########"});
  p.settle();
  auto cube = addCube(p.g, BodyType::Cube, 182, 142);
  pointerDown(p.g, 1, 182, 142, PointerKind::Mouse);
  ASSERT_TRUE(cube->held);
  pointerMove(p.g, 1, 320, 142, PointerKind::Mouse);  // behind the wall, 138 away
  p.ticks(30);
  EXPECT_TRUE(cube->held);
  EXPECT_EQ(cube->stuck, 30);
  p.ticks(1);
  EXPECT_FALSE(cube->held);
  EXPECT_FALSE(p.g.play.grab);
}

// grabDir picks the side (1 above, 2 below, 0 on the finger) and grabAmt the size; amount 2 gives
// an 80-unit offset. The offset builds up with the finger's travel: after 40 of 80 units, half of
// it applies. Once built up, it stays even when the finger returns to where it pressed.
TEST(Hold, TouchOffsetSettings) {
  // The finger presses on the cube, then moves 80 units left.
  struct Case {
    PointerKind kind;
    int dir;
    double ox, oy;  // expected offset of the target from the finger
  } cases[] = {
      {PointerKind::Touch, 1, 0, -80},  // ABOVE, distance 2
      {PointerKind::Touch, 2, 0, 80},   // BELOW
      {PointerKind::Touch, 0, 0, 0},    // ON FINGER
      {PointerKind::Mouse, 1, 0, 0},    // a mouse hold is never offset
  };
  for (const Case& c : cases) {
    Play p({"##############", "#............#", "#............#", "#............#", "#............#",
            "#..P....c....#", "##############"});
    p.settle();
    p.g.settings.grabDir = c.dir;
    p.g.settings.grabAmt = 2;
    Body& cube = p.body(BodyType::Cube);
    // Puts the cube's centre at y 142, so BELOW's 80 units place it at 222. Its bottom then sits
    // on the floor's top at 240.
    cube.y = 142 - 18;  // lifted off the floor, so BELOW has room
    Point press{cube.cx(), cube.cy()};
    pointerDown(p.g, 7, press.x, press.y, c.kind);
    ASSERT_TRUE(cube.held);
    pointerMove(p.g, 7, press.x - 40, press.y, c.kind);  // half way: half the offset
    EXPECT_NEAR(p.g.play.grab->ty, press.y + c.oy / 2, 1e-9);
    pointerMove(p.g, 7, press.x - 80, press.y, c.kind);
    p.ticks(60);
    EXPECT_NEAR(cube.cx(), press.x - 80 + c.ox, 0.01) << c.dir;
    EXPECT_NEAR(cube.cy(), press.y + c.oy, 0.01) << c.dir;
    pointerMove(p.g, 7, press.x, press.y, c.kind);  // back where it pressed: the offset stays
    EXPECT_NEAR(p.g.play.grab->tx, press.x + c.ox, 1e-9);
    EXPECT_NEAR(p.g.play.grab->ty, press.y + c.oy, 1e-9);
  }
}

// dir 3 offsets the target toward the Subject's centre and dir 4 away from it. Amount 1 gives 40
// units along the line from the finger to the Subject. The finger travels about 61 units here, and
// the expected target carries the full 40.
TEST(Hold, OffsetTowardAndAwayFromTheSubject) {
  for (int dir : {3, 4}) {
    Play p({"##############", "#............#", "#............#", "#..P....c....#", "##############"});
    p.settle();
    p.g.settings.grabDir = dir;
    p.g.settings.grabAmt = 1;
    Body& cube = p.body(BodyType::Cube);
    const Body& s = p.subject();
    pointerDown(p.g, 7, cube.cx(), cube.cy(), PointerKind::Touch);
    Point f{cube.cx() + 10, cube.cy() - 60};
    pointerMove(p.g, 7, f.x, f.y, PointerKind::Touch);
    double dx = s.cx() - f.x, dy = s.cy() - f.y, d = std::hypot(dx, dy);
    double sign = dir == 3 ? 1 : -1;
    EXPECT_NEAR(p.g.play.grab->tx, f.x + sign * 40 * dx / d, 1e-9);
    EXPECT_NEAR(p.g.play.grab->ty, f.y + sign * 40 * dy / d, 1e-9);
  }
}

// The velocity is set in a 3:4:5 ratio, so its length equals the case speed. The cap is 16 divided
// by the square root of the plain mass. A cube (16) keeps 14 and is cut from 20 to 16. A heavy
// cube of mass 3 is cut from 10 to about 9.24.
TEST(Release, ThrowSpeedCappedByPlainMass) {
  struct Case {
    BodyType type;
    double speed, kept;
  } cases[] = {{BodyType::Cube, 14, 14}, {BodyType::Heavy, 10, 16 / std::sqrt(3.0)}, {BodyType::Cube, 20, 16}};
  for (const Case& c : cases) {
    Play p(kHall);
    p.settle();
    auto b = addCube(p.g, c.type, 200, 100);
    Pick pick;
    pick.body = b.id;
    pick.ok = true;
    startHold(SimCall(p.g), 1, pick, 200, 100, false);
    ASSERT_TRUE(b->held);
    b->vx = c.speed * 0.6;
    b->vy = -c.speed * 0.8;
    release(SimCall(p.g));
    EXPECT_FALSE(b->held);
    EXPECT_NEAR(std::hypot(b->vx, b->vy), c.kept, 1e-9);
    // The sound's first argument is the speed left after the cap.
    EXPECT_NEAR(p.sounds.firstArgs.back(), c.kept, 1e-9);  // the whoosh gets the throw speed
  }
}

// The lift factor is 1 up to index 7, 1.3 at 53, and 1.6 from 99 on. It scales the lift mass of
// heavy cubes and sentinels. A default body keeps a lift mass of 1.
TEST(Hold, SpringOnHeavyBodiesGrowsWithTheChamberIndex) {
  struct Case {
    int idx;
    double factor;
  } cases[] = {{0, 1}, {7, 1}, {53, 1.3}, {99, 1.6}, {150, 1.6}};
  for (const Case& c : cases) {
    Game g;
    g.progress.idx = c.idx;
    EXPECT_NEAR(rulesOf(g).liftFactor, c.factor, 1e-9) << c.idx;
    Body heavy, cube, sentinel;
    heavy.type = BodyType::Heavy;
    heavy.mass = 3;
    sentinel.type = BodyType::Turret;
    sentinel.mass = 2;
    EXPECT_NEAR(liftMass(rulesOf(g), heavy), 3 * c.factor, 1e-9);
    EXPECT_NEAR(liftMass(rulesOf(g), sentinel), 2 * c.factor, 1e-9);
    EXPECT_EQ(liftMass(rulesOf(g), cube), 1);
  }
  // At index 99 a heavy cube's wanted speed is 0.148 of the gap, capped
  // near 6.39, and reached gradually.
  Play p(kHall);
  p.settle();
  p.g.progress.idx = 99;
  auto heavy = addCube(p.g, BodyType::Heavy, 200, 100);
  Pick pick;
  pick.body = heavy.id;
  pick.ok = true;
  startHold(SimCall(p.g), 1, pick, 200, 100, false);
  // With a 10-unit gap, the wanted speed is 10 × 0.3 × (1/1.6)^1.5 ≈ 1.48. One spring step moves
  // the velocity 55% of the way there, from 0.
  p.g.play.grab->tx = 210;
  tkSpring(SimCall(p.g));
  double wanted = 10 * 0.3 * std::pow(1 / 1.6, 1.5);
  EXPECT_NEAR(heavy->vx, 0.55 * wanted, 1e-9);
  // A 200-unit gap hits the cap instead: 14 divided by the square root of the lift mass 3 × 1.6 =
  // 4.8, about 6.39. Again one step reaches 55% of it.
  p.g.play.grab->tx = 400;
  heavy->vx = 0;
  tkSpring(SimCall(p.g));
  EXPECT_NEAR(heavy->vx, 0.55 * 14 / std::sqrt(4.8), 1e-9);
}

// While held, the sentinel stays 20 units up against gravity. Released, it falls until its bottom
// rests on the floor's top at y 120.
TEST(Hold, SentinelIsTakenLikeACubeAndFloatsFreeOfGravity) {
  Play p({"##########", "#........#", "#P..T....#", "##########"});
  p.settle();
  Body& t = p.body(BodyType::Turret);
  double cy = t.cy();
  pointerDown(p.g, 1, t.cx(), cy, PointerKind::Mouse);
  ASSERT_TRUE(t.held);
  pointerMove(p.g, 1, t.cx(), cy - 20, PointerKind::Mouse);
  p.ticks(30);
  EXPECT_NEAR(t.cy(), cy - 20, 0.01);
  pointerUp(p.g, 1, 0, 0, PointerKind::Mouse);
  EXPECT_FALSE(t.held);
  p.ticks(30);
  EXPECT_DOUBLE_EQ(t.y + t.h, 120);  // falls back once let go
}

// There is no hover until the mouse has moved. Pressing on the body starts a hold, and the hover
// is cleared while holding.
TEST(Hover, FollowsTheMouseUnlessHoldingOrOnTouch) {
  Play p(kHall);
  p.settle();
  auto cube = addCube(p.g, BodyType::Cube, 200, 100);
  p.ticks(1);
  EXPECT_FALSE(p.g.play.hover);  // the mouse has not moved yet
  pointerMove(p.g, 3, 200, 100, PointerKind::Mouse);
  hoverUpdate(SimCall(p.g));
  ASSERT_TRUE(p.g.play.hover);
  EXPECT_EQ(p.g.play.hover->body, cube.id);
  pointerDown(p.g, 3, 200, 100, PointerKind::Mouse);
  hoverUpdate(SimCall(p.g));
  EXPECT_FALSE(p.g.play.hover);
}

}  // namespace
}  // namespace vt
