#include <gtest/gtest.h>

#include <cmath>

#include "portals_helpers.h"

namespace vt {
namespace {
using portaltest::PortalGame;

// Two floor mouths (cols 2-3 and 6-7 of row 6) and a white patch on the right
// wall (col 8, rows 2-3, facing left). A cube waits in the corner.
const std::vector<std::string> kHall = {
    "##########",  //
    "#.......c#",  //
    "#.......w#",  //
    "#.......w#",  //
    "#........#",  //
    "#P.......#",  //
    "##ww##ww##",  //
    "##########",
};

struct Hall {
  PortalGame pg{kHall};
  Body& cube() { return pg.w().bodies[0]; }
  Body& subject() { return pg.subject(); }
  void floors() {
    pg.place(0, 2, 6, 0, -1);
    pg.place(1, 6, 6, 0, -1);
  }
  void wallAndFloor() {
    pg.place(0, 8, 2, -1, 0);
    pg.place(1, 2, 6, 0, -1);
  }
  static void put(Body& b, double x, double y, double vx, double vy) {
    b.x = x;
    b.y = y;
    b.vx = vx;
    b.vy = vy;
  }
};

TEST(Teleport, FallingIntoAFloorPortalLeavesTheOtherFloorPortalAtTheSameSpeed) {
  Hall h;
  h.floors();
  h.pg.w().t = 40;
  Body& c = h.cube();
  // Centred over the left mouth, 6 units into the floor, falling at 12.
  Hall::put(c, 102, 210, 0, 12);
  c.grounded = true;
  c.tilt = 0.3;
  ASSERT_TRUE(enterPortal(SimCall(h.pg.g), c, 2, 6, false, 12));
  EXPECT_DOUBLE_EQ(c.x, 262);     // centred over the right mouth
  EXPECT_DOUBLE_EQ(c.y, 239 - 36);  // 1 unit clear of the floor
  EXPECT_DOUBLE_EQ(c.vx, 0);
  EXPECT_DOUBLE_EQ(c.vy, -12);
  EXPECT_FALSE(c.grounded);
  EXPECT_EQ(c.tilt, 0);
  EXPECT_EQ(h.pg.portal(0)->flashT, 40);
  EXPECT_EQ(h.pg.portal(1)->flashT, 40);
  EXPECT_EQ(h.pg.sounds.count("portalEnter"), 1);

  // Drift and offset along the floor carry over unmirrored.
  Hall::put(c, 90, 210, 3, 12);
  ASSERT_TRUE(enterPortal(SimCall(h.pg.g), c, 2, 6, false, 12));
  EXPECT_DOUBLE_EQ(c.x, 250);
  EXPECT_DOUBLE_EQ(c.vx, 3);
  EXPECT_DOUBLE_EQ(c.vy, -12);
}

TEST(Teleport, WalkingIntoAWallPortalComesUpAFloorPortalWithASideStep) {
  Hall h;
  h.wallAndFloor();
  Body& s = h.subject();
  Hall::put(s, 299, 100, 4, 0);  // 3 units into the white wall, centred on the portal
  ASSERT_TRUE(enterPortal(SimCall(h.pg.g), s, 8, 2, true, 4));
  EXPECT_DOUBLE_EQ(s.x, 108);
  EXPECT_DOUBLE_EQ(s.y, 199);
  EXPECT_DOUBLE_EQ(s.vy, -5);
  EXPECT_NEAR(s.vx, std::sqrt(0.8 * 44) + 0.5, 1e-12);  // a whole half-mouth plus 4 to clear
}

TEST(Teleport, SlowFloorExitChoosesASideOrRefuses) {
  struct Case {
    bool leftWall, rightWall;
    double vy, y;  // the Subject's vertical speed and top while entering the wall portal
    bool moved;
    double vx;  // sideways speed it leaves with
  } cases[] = {
      {false, false, 0, 100, true, std::sqrt(0.8 * 44) + 0.5},    // no preference: right
      {false, false, -2, 100, true, -(std::sqrt(0.8 * 44) + 0.5)},  // rising turns into leftward
      {true, false, -2, 100, true, std::sqrt(0.8 * 44) + 0.5},    // left walled up: right
      {false, false, 0, 120, true, std::sqrt(0.8 * 24) + 0.5},    // lower on the wall: right of centre already
      {false, true, 0, 120, true, -(std::sqrt(0.8 * 64) + 0.5)},  // must cross back past the centre
      {true, true, 0, 100, false, 4},                             // no way off the mouth: stays
  };
  for (const Case& c : cases) {
    Hall h;
    h.wallAndFloor();
    if (c.leftWall) h.pg.w().grid[5][1] = '#';
    if (c.rightWall) h.pg.w().grid[5][4] = '#';
    Body& s = h.subject();
    Hall::put(s, 299, c.y, 4, c.vy);
    bool moved = enterPortal(SimCall(h.pg.g), s, 8, 2, true, 4);
    EXPECT_EQ(moved, c.moved) << c.leftWall << c.rightWall << " " << c.vy << " " << c.y;
    EXPECT_NEAR(s.vx, c.vx, 1e-12) << c.leftWall << c.rightWall << " " << c.vy << " " << c.y;
    if (moved) {
      EXPECT_DOUBLE_EQ(s.vy, -5);
    } else {
      EXPECT_DOUBLE_EQ(s.x, 299);
      EXPECT_DOUBLE_EQ(s.y, c.y);
      EXPECT_EQ(h.pg.sounds.count("portalEnter"), 0);
    }
  }
}

TEST(Teleport, FastFloorExitsAndOtherBodiesNeedNoPushOfTheSubjectsSize) {
  Hall h;
  h.wallAndFloor();
  h.pg.w().grid[5][1] = '#';
  h.pg.w().grid[5][4] = '#';
  // At 6 the body clears the mouth by itself: no free side needed.
  Body& s = h.subject();
  Hall::put(s, 299, 100, 6, 0);
  ASSERT_TRUE(enterPortal(SimCall(h.pg.g), s, 8, 2, true, 6));
  EXPECT_DOUBLE_EQ(s.vx, 0);
  EXPECT_DOUBLE_EQ(s.vy, -6);
  // A slow cube gets the gentler push of loose bodies.
  h.pg.w().grid[5][4] = '.';
  Body& c = h.cube();
  Hall::put(c, 290, 102, 2, 0);
  ASSERT_TRUE(enterPortal(SimCall(h.pg.g), c, 8, 2, true, 2));
  EXPECT_DOUBLE_EQ(c.vy, -5);
  EXPECT_DOUBLE_EQ(c.vx, 44.0 / 20 + 0.3);
}

TEST(Teleport, FloorIntoWallTurnsTheMotionAQuarter) {
  Hall h;
  h.wallAndFloor();
  // Falling at 12 into the floor mouth (portal 1), drifting right at 2,
  // 8 units right of its centre: out of the wall facing left, moving left at
  // 12, the drift now downward and the offset now below the portal's middle.
  Body& c = h.cube();
  Hall::put(c, 110, 210, 2, 12);
  ASSERT_TRUE(enterPortal(SimCall(h.pg.g), c, 2, 6, false, 12));
  EXPECT_DOUBLE_EQ(c.x, 320 - 1 - 36);
  EXPECT_DOUBLE_EQ(c.y, 120 + 8 - 18);
  EXPECT_DOUBLE_EQ(c.vx, -12);
  EXPECT_DOUBLE_EQ(c.vy, 2);
}

TEST(Teleport, HeldBodiesAreLetGoButTheSubjectKeepsItsHold) {
  {
    Hall h;
    h.floors();
    Body& c = h.cube();
    c.held = true;
    h.pg.g.play.grab = Grab{1, h.pg.w().bodies[0].id, 100, 100, false, 0, 0, 0};
    Hall::put(c, 102, 210, 0, 12);
    ASSERT_TRUE(enterPortal(SimCall(h.pg.g), c, 2, 6, false, 12));
    EXPECT_FALSE(c.held);
    EXPECT_FALSE(h.pg.g.play.grab);
  }
  {
    Hall h;
    h.floors();
    h.pg.g.settings.portalTutStep = 3;
    Body& c = h.cube();
    c.held = true;
    h.pg.g.play.grab = Grab{1, h.pg.w().bodies[0].id, 100, 100, false, 0, 0, 0};
    Body& s = h.subject();
    Hall::put(s, 108, 205, 0, 12);
    h.pg.g.play.camX = 50;
    h.pg.g.play.camY = 60;
    ASSERT_TRUE(enterPortal(SimCall(h.pg.g), s, 2, 6, false, 12));
    EXPECT_TRUE(c.held);
    ASSERT_TRUE(h.pg.g.play.grab);
    // The camera moves by exactly the Subject's jump.
    EXPECT_DOUBLE_EQ(h.pg.g.play.camX, 50 + (s.x - 108));
    EXPECT_DOUBLE_EQ(h.pg.g.play.camY, 60 + (s.y - 205));
    EXPECT_EQ(h.pg.g.settings.portalTutStep, 4);  // "went through a portal"
  }
}

TEST(EnterPortal, OnlyAMatchingFaceWithBothPortalsOpenTeleports) {
  struct Case {
    const char* why;
    bool onePortal;
    bool kinematic;
    double x, vx;     // cube left edge and speed along x against the white wall
    int tileC;        // the tile it collides with
    bool teleports;
  } cases[] = {
      {"moving into the portal's face", false, false, 290, 2, 8, true},
      {"only one portal open", true, false, 290, 2, 8, false},
      {"not moving along the axis", false, false, 290, 0, 8, false},
      {"a platform", false, true, 290, 2, 8, false},
      {"another column's face", false, false, 250, 2, 7, false},
      {"moving away from the face", false, false, 290, -2, 8, false},
  };
  for (const Case& c : cases) {
    Hall h;
    h.wallAndFloor();
    if (c.onePortal) h.pg.w().portals[1].reset();
    Body& b = h.cube();
    b.kin = c.kinematic;
    Hall::put(b, c.x, 102, c.vx, 0);
    EXPECT_EQ(enterPortal(SimCall(h.pg.g), b, c.tileC, 2, true, c.vx), c.teleports) << c.why;
  }
  // The body's middle must lie strictly within the portal's span.
  for (double top : {62.0, 62.1, 141.9, 142.0}) {
    Hall h;
    h.wallAndFloor();
    Body& b = h.cube();
    Hall::put(b, 290, top, 2, 0);
    bool inside = top + 18 > 80 && top + 18 < 160;
    EXPECT_EQ(enterPortal(SimCall(h.pg.g), b, 8, 2, true, 2), inside) << top;
  }
}

}  // namespace
}  // namespace vt
