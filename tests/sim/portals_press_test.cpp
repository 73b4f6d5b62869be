#include <gtest/gtest.h>

#include "portals_helpers.h"
#include "support/body_ref.h"
#include "app/solution.h"

namespace vt {
namespace {
using portaltest::PortalGame;

const std::vector<std::string>& kRoom = portaltest::kWhiteColumnRoom;
const Point kOnWall{420, 150};
constexpr double kLeftX = 100, kRightX = 900;  // screen x in the left / right half

struct Fixture {
  PortalGame pg{kRoom};
  Fixture() { pg.muzzleAt(200, 150); }
  Game& g() { return pg.g; }
};

TEST(PortalPress, MouseClicksActAtOnce) {
  Fixture f;
  // On the white wall: fires there.
  EXPECT_TRUE(portalPress(SimCall(f.g()), 1, kRightX, 300, kOnWall, false));
  ASSERT_TRUE(f.pg.portal(0));
  EXPECT_FALSE(f.g().play.portalTap);
  // On one's own portal (colour 0 active again after a switch): closes it.
  switchPortalColour(SimCall(f.g()));
  EXPECT_FALSE(portalPress(SimCall(f.g()), 1, kLeftX, 300, {377, 150}, false));  // 23 units off: beyond 20 + 2
  EXPECT_TRUE(f.pg.portal(0));
  EXPECT_TRUE(portalPress(SimCall(f.g()), 1, kLeftX, 300, {378, 150}, false));
  EXPECT_FALSE(f.pg.portal(0));
  // On empty air away from the Subject: not used.
  EXPECT_FALSE(portalPress(SimCall(f.g()), 1, kLeftX, 300, {300, 250}, false));
  EXPECT_FALSE(f.g().play.joy);
}

TEST(PortalPress, ClickOnTheSubjectSwitchesColourOnAQuickRelease) {
  Fixture f;
  Body& s = f.pg.subject();
  Point onSubject{s.x + s.w + 1.5, s.cy()};  // within a mouse's 2-unit margin
  struct Case {
    int heldTicks;
    bool switched;
  } cases[] = {{0, true}, {15, true}, {16, false}};
  for (const Case& c : cases) {
    int before = f.g().play.portalColor;
    ASSERT_TRUE(portalPress(SimCall(f.g()), 3, kRightX, 200, onSubject, false));
    ASSERT_TRUE(f.g().play.portalTap);
    f.pg.w().t += c.heldTicks;
    resolvePortalTap(SimCall(f.g()));
    EXPECT_FALSE(f.g().play.portalTap);
    EXPECT_EQ(f.g().play.portalColor != before, c.switched) << c.heldTicks;
  }
  // Just beyond the margin the press is not the Subject's.
  EXPECT_FALSE(portalPress(SimCall(f.g()), 3, kRightX, 200, {s.x + s.w + 2.5, s.cy()}, false));
}

TEST(PortalPress, TouchOnTheLeftHalfSteersAndFiresOnlyOnAQuickStillTap) {
  struct Case {
    int heldTicks;
    bool dead, won;
    bool fired;
  } cases[] = {
      {0, false, false, true}, {15, false, false, true}, {16, false, false, false},
      {5, true, false, false}, {5, false, true, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    ASSERT_TRUE(portalPress(SimCall(f.g()), 7, kLeftX, 300, kOnWall, true));
    // The press only starts the joystick and waits.
    ASSERT_TRUE(f.g().play.joy);
    EXPECT_EQ(f.g().play.joy->id, 7);
    EXPECT_FALSE(f.pg.portal(0));
    f.pg.w().t += c.heldTicks;
    f.pg.w().dead = c.dead;
    f.pg.w().winT = c.won ? 1 : 0;
    resolvePortalTap(SimCall(f.g()));
    EXPECT_EQ(f.pg.portal(0).has_value(), c.fired) << c.heldTicks << " " << c.dead << c.won;
    EXPECT_FALSE(f.g().play.portalTap);
  }
}

TEST(PortalPress, TouchFiresAtOnceWhenItCannotSteer) {
  // On the right half, or while another finger already steers.
  for (bool otherFinger : {false, true}) {
    Fixture f;
    if (otherFinger) f.g().play.joy = Joy{2, 50, 50, 50, 50};
    double sx = otherFinger ? kLeftX : kRightX;
    EXPECT_TRUE(portalPress(SimCall(f.g()), 7, sx, 300, {392, 150}, true));  // 8 units in front of the wall
    EXPECT_TRUE(f.pg.portal(0)) << otherFinger;
    EXPECT_EQ(f.g().play.joy.has_value(), otherFinger);
  }
}

TEST(PortalPress, TouchTapsOnOwnPortalOrSubject) {
  Fixture f;
  f.pg.place(0, 10, 3, -1, 0);
  // A held finger on one's own portal only steers; a quick lift closes it.
  ASSERT_TRUE(portalPress(SimCall(f.g()), 4, kLeftX, 300, {395, 150}, true));
  ASSERT_TRUE(f.g().play.portalTap);
  EXPECT_EQ(f.g().play.portalTap->close, 0);
  EXPECT_TRUE(f.pg.portal(0));
  resolvePortalTap(SimCall(f.g()));
  EXPECT_FALSE(f.pg.portal(0));
  f.g().play.joy.reset();

  // A finger near the Subject (within 14 units) taps it, and starts the
  // joystick even on the right half.
  Body& s = f.pg.subject();
  ASSERT_TRUE(portalPress(SimCall(f.g()), 5, kRightX, 300, {s.x - 13, s.y - 13}, true));
  EXPECT_TRUE(f.g().play.joy);
  resolvePortalTap(SimCall(f.g()));
  EXPECT_EQ(f.g().play.portalColor, 1);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// Through the real pointer handlers (screen = world here, the strip 1000 wide).
TEST(PortalInput, TouchTapOnTheLeftHalfFiresOnlyWhenQuickAndStill) {
  struct Case {
    int heldTicks;
    double moveBy;  // screen pixels the finger strays before lifting
    bool fired;
  } cases[] = {{3, 0, true}, {15, 0, true}, {16, 0, false}, {3, 12, true}, {3, 13, false}};
  for (const Case& c : cases) {
    Fixture f;
    pointerDown(f.g(), 7, kOnWall.x, kOnWall.y, PointerKind::Touch);
    ASSERT_TRUE(f.g().play.joy);
    f.pg.ticks(c.heldTicks);
    if (c.moveBy > 0) pointerMove(f.g(), 7, kOnWall.x, kOnWall.y + c.moveBy, PointerKind::Touch);
    pointerUp(f.g(), 7, kOnWall.x, kOnWall.y + c.moveBy, PointerKind::Touch);
    EXPECT_EQ(f.pg.portal(0).has_value(), c.fired) << c.heldTicks << " " << c.moveBy;
    EXPECT_FALSE(f.g().play.joy);
    EXPECT_FALSE(f.g().play.portalTap);
  }
}

TEST(PortalInput, ClicksOnTheSubjectAndOnAWallBesideACube) {
  Fixture f;
  Body& s = f.pg.subject();
  pointerDown(f.g(), 1, s.cx(), s.cy(), PointerKind::Mouse);
  pointerUp(f.g(), 1, s.cx(), s.cy(), PointerKind::Mouse);
  EXPECT_EQ(f.g().play.portalColor, 1);
  // A cube resting against the white wall: a click on the wall 3 units from
  // it fires a portal rather than lifting the cube.
  Body made = mk(f.pg.w(), BodyType::Cube, 9, 3);
  made.x = 400 - 36;
  f.pg.w().bodies.insert(f.pg.w().bodies.begin(), made);
  testing::BodyRef cube{&f.g(), made.id};
  pointerDown(f.g(), 1, 403, cube->cy(), PointerKind::Mouse);
  EXPECT_FALSE(cube->held);
  ASSERT_TRUE(f.pg.portal(1));
  // The same click on the cube itself lifts it.
  pointerUp(f.g(), 1, 403, cube->cy(), PointerKind::Mouse);
  pointerDown(f.g(), 1, cube->cx(), cube->cy(), PointerKind::Mouse);
  EXPECT_TRUE(cube->held);
}

// The solutions' click: a press and release at a world point, acting as a
// player's mouse click does in portal mode.
TEST(PortalInput, SolutionClicksFireSwitchAndClose) {
  struct Case {
    const char* why;
    std::vector<const char*> clicks;  // "wall" or "subject"
    bool portal0;
    int colour;
    int fizzles;
  } cases[] = {
      {"on the white wall: fires the first colour", {"wall"}, true, 1, 0},
      {"then on the Subject: back to the first colour", {"wall", "subject"}, true, 0, 0},
      {"then on the wall again: closes its own portal", {"wall", "subject", "wall"}, false, 0, 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    Body& s = f.pg.subject();
    std::string plan;
    for (const char* what : c.clicks) {
      Point at = std::string(what) == "wall" ? kOnWall : Point{s.cx(), s.cy()};
      plan += "click " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
    }
    ReplayOutcome r = replaySolution(f.g(), plan, 1);
    EXPECT_NE(r.message.find("without reaching the exit"), std::string::npos) << c.why << ": " << r.message;
    EXPECT_EQ(f.pg.portal(0).has_value(), c.portal0) << c.why;
    EXPECT_EQ(f.g().play.portalColor, c.colour) << c.why;
    EXPECT_EQ(f.pg.sounds.count("fizzle"), c.fizzles) << c.why;
    EXPECT_FALSE(f.g().play.portalTap) << c.why;  // the release resolved the press
  }
}

}  // namespace
}  // namespace vt
