// Passages through portals on the real tick: motion hands bodies to the
// portals from inside its tile resolution.
#include <gtest/gtest.h>

#include <cmath>

#include "portals_helpers.h"

namespace vt {
namespace {
using portaltest::PortalGame;

TEST(Passage, ACubeDroppedIntoAFloorPortalLeavesTheOtherAtTheSpeedItFellAndKeepsCycling) {
  PortalGame pg({"############",  //
                 "#..c.......#",  //
                 "#..........#",  //
                 "#..........#",  //
                 "#..........#",  //
                 "#..........#",  //
                 "#P.........#",  //
                 "##ww####ww##",  //
                 "############"});
  pg.place(0, 2, 7, 0, -1);
  pg.place(1, 8, 7, 0, -1);
  Body& c = pg.body(BodyType::Cube);
  double lastVy = 0;
  int passedAt = -1;
  for (int i = 0; i < 60 && passedAt < 0; ++i) {
    lastVy = c.vy;
    pg.ticks(1);
    if (c.x > 300) passedAt = pg.w().t;
  }
  ASSERT_GT(passedAt, 0);
  // Gravity added 0.5 before the move that struck the floor portal.
  EXPECT_DOUBLE_EQ(c.vy, -(lastVy + 0.5));
  EXPECT_DOUBLE_EQ(c.x, 360 + 20 - 18);  // it fell 20 right of the entry's middle
  EXPECT_DOUBLE_EQ(c.y, 280 - 1 - 36);
  EXPECT_EQ(pg.portal(1)->flashT, passedAt);
  // With nothing to lose speed on, it falls back in and keeps going round.
  pg.ticks(240);
  EXPECT_GE(pg.sounds.count("portalEnter"), 4);
  EXPECT_LT(c.y, 280);
}

TEST(Passage, StandingOnAFloorPortalNeedsASideToStepOffAtTheOtherEnd) {
  struct Case {
    bool leftOpen, rightOpen;
    int movedTo;  // -1 stays, else the side it hops off to
  } cases[] = {{false, false, -1}, {false, true, 1}, {true, false, 0}};
  for (const Case& c : cases) {
    PortalGame pg({"##########",  //
                   "#........#",  //
                   "#........#",  //
                   "#..P.#..##",  //
                   "##ww##ww##",  //
                   "##########"});
    pg.w().grid[3][5] = c.leftOpen ? '.' : '#';
    pg.w().grid[3][8] = c.rightOpen ? '.' : '#';
    pg.place(0, 2, 4, 0, -1);
    pg.place(1, 6, 4, 0, -1);
    Body& s = pg.subject();
    pg.ticks(40);
    if (c.movedTo < 0) {
      EXPECT_DOUBLE_EQ(s.x, 128);
      EXPECT_TRUE(s.grounded);
      EXPECT_EQ(pg.sounds.count("portalEnter"), 0);
    } else {
      EXPECT_EQ(pg.sounds.count("portalEnter"), 1);
      // Off the mouth, on the free side, standing again.
      if (c.movedTo == 1) EXPECT_GT(s.x + s.w, 320);
      else EXPECT_LT(s.x, 240);
      EXPECT_TRUE(s.grounded);
    }
  }
}

// A white wall (col 8, rows 3-4, facing left) and a floor mouth far to the
// right (cols 14-15).
const std::vector<std::string> kHoldRoom = {
    "##################",  //
    "#................#",  //
    "#.......#........#",  //
    "#.......w........#",  //
    "#.c.P...w........#",  //
    "##############ww##",  //
    "##################",
};

TEST(Passage, AHeldCubeIsLetGoWhenItGoesThrough) {
  PortalGame pg(kHoldRoom);
  pg.place(0, 8, 3, -1, 0);
  pg.place(1, 14, 5, 0, -1);
  Body& cube = pg.body(BodyType::Cube);
  pointerDown(pg.g, 1, cube.cx(), cube.cy(), PointerKind::Mouse);
  ASSERT_TRUE(cube.held);
  // Drag it at the portal in the wall.
  pointerMove(pg.g, 1, 400, 150, PointerKind::Mouse);
  for (int i = 0; i < 120 && cube.held; ++i) pg.ticks(1);
  EXPECT_FALSE(cube.held);
  EXPECT_FALSE(pg.g.play.grab);
  EXPECT_GT(cube.x, 540);  // it came out of the floor mouth
  EXPECT_EQ(pg.sounds.count("portalEnter"), 1);
}

TEST(Passage, TheSubjectKeepsItsHoldAndTheCameraJumpsWithIt) {
  PortalGame pg(kHoldRoom);
  pg.place(0, 8, 3, -1, 0);
  pg.place(1, 14, 5, 0, -1);
  Body& s = pg.subject();
  Body& cube = pg.body(BodyType::Cube);
  pointerDown(pg.g, 1, cube.cx(), cube.cy(), PointerKind::Mouse);
  ASSERT_TRUE(cube.held);
  pg.ticks(20);
  // The camera has caught up with the Subject before it walks.
  pg.g.play.camX = s.cx();
  pg.g.play.camY = s.cy();
  keyDown(pg.g, Key::Right, false);
  double before = s.x, lag = 0;
  for (int i = 0; i < 120 && s.x < 500; ++i) {
    before = s.x;
    lag = s.cx() - pg.g.play.camX;
    pg.ticks(1);
  }
  ASSERT_GT(s.x - before, 250);
  keyUp(pg.g, Key::Right);
  // Still holding the cube that stayed behind, and the view did not have to
  // travel the distance: it kept the lag of walking.
  EXPECT_TRUE(cube.held);
  ASSERT_TRUE(pg.g.play.grab);
  EXPECT_GT(lag, 20);
  EXPECT_LT(std::fabs(pg.g.play.camX - s.cx()), lag + 10);
  EXPECT_LT(std::fabs(pg.g.play.camY - s.cy()), 10);
  EXPECT_LT(cube.x, 320);
  // Far from the Subject now, the hold gives out by distance.
  pg.ticks(10);
  EXPECT_FALSE(pg.g.play.grab);
  EXPECT_LT(cube.x, 320);
}

}  // namespace
}  // namespace vt
