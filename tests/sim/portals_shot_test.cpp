#include <gtest/gtest.h>

#include <cmath>

#include "portals_helpers.h"

namespace vt {
namespace {
using portaltest::PortalGame;

TEST(PortalSurfaces, WhichTilesTakeAimAndBlock) {
  PortalGame pg({"#wk%.P"}, R"({"panels":{"k":["1"]}})");
  World& w = pg.w();
  struct Case {
    int c;
    bool walls, panelOn, grillOn;
    bool takes, aimable, blocks;
  } cases[] = {
      {0, false, false, true, false, false, false},  // plain wall outside the sandbox's portal mode
      {0, true, false, true, true, true, false},     // every wall takes portals in that mode
      {1, false, false, true, true, true, false},    // white wall
      {2, false, false, true, false, true, false},   // panel off: aimable, takes nothing
      {2, false, true, true, true, true, false},     // panel on
      {3, false, false, true, false, false, true},   // grill on blocks shots
      {3, false, false, false, false, false, false}, // grill off lets them pass
      {4, true, true, true, false, false, false},    // air
      {-1, true, true, true, false, false, false},   // outside the map
  };
  for (const Case& c : cases) {
    w.wallsTakePortals = c.walls;
    w.panels.at('k').on = c.panelOn;
    w.grills.at(0).on = c.grillOn;
    EXPECT_EQ(takesPortal(w, c.c, 0), c.takes) << "column " << c.c;
    EXPECT_EQ(aimableSurface(w, c.c, 0), c.aimable) << "column " << c.c;
    EXPECT_EQ(grillBlocks(w, c.c, 0), c.blocks) << "column " << c.c;
  }
}

TEST(PortalMode, CampaignChamberOrSandboxInPortalLayout) {
  PortalGame pg({"P.."});
  struct Case {
    bool portalSet, sandbox, titlePortal, mode;
  } cases[] = {{true, false, false, true}, {false, false, false, false}, {false, true, true, true},
               {false, true, false, false}, {false, false, true, false}};
  for (const Case& c : cases) {
    pg.w().portalSet = c.portalSet;
    pg.g.sandboxActive = c.sandbox;
    pg.g.titlePortal = c.titlePortal;
    EXPECT_EQ(rulesOf(pg.g).portalMode, c.mode) << c.portalSet << " " << c.sandbox << " " << c.titlePortal;
  }
}

TEST(CastShot, StopsAtTheFirstSolidTileWithTheFaceItCrossed) {
  PortalGame pg({"#######",  //
                 "#.....#",  //
                 "#..#..#",  //
                 "#P....#",  //
                 "#######"});
  World& w = pg.w();
  struct Case {
    Point from, to;
    int c, r, nx, ny;
    double dist;
  } cases[] = {
      {{60, 100}, {200, 100}, 3, 2, -1, 0, 60},  // rightward into the block's left face
      {{220, 100}, {0, 100}, 3, 2, 1, 0, 60},    // leftward into its right face
      {{140, 60}, {140, 200}, 3, 2, 0, -1, 20},  // downward onto its top
      {{140, 140}, {140, 0}, 3, 2, 0, 1, 20},    // upward into its bottom
      {{60, 60}, {60, 0}, 1, 0, 0, 1, 20},       // into the ceiling
      {{60, 60}, {0, 60}, 0, 1, 1, 0, 20},       // into the left wall
  };
  for (const Case& c : cases) {
    auto s = castShot(w, c.from, c.to.x, c.to.y);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->landed);
    EXPECT_FALSE(s->blocked);
    EXPECT_EQ(s->c, c.c);
    EXPECT_EQ(s->r, c.r);
    EXPECT_EQ(s->nx, c.nx);
    EXPECT_EQ(s->ny, c.ny);
    EXPECT_DOUBLE_EQ(s->dist, c.dist);
  }
}

TEST(CastShot, ExactCornerIsEnteredThroughTheVerticalStep) {
  // From the centre of (1, 1) straight at the corner shared with (2, 2): the
  // boundaries in x and y are equally near, and the shot steps down first,
  // onto (1, 2), not sideways into (2, 1).
  PortalGame pg({"#####",  //
                 "#.#..",  //
                 "##...",  //
                 "P...."});
  auto s = castShot(pg.w(), {60, 60}, 100, 100);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->landed);
  EXPECT_EQ(s->c, 1);
  EXPECT_EQ(s->r, 2);
  EXPECT_EQ(s->nx, 0);
  EXPECT_EQ(s->ny, -1);
  EXPECT_NEAR(s->dist, 20 * std::sqrt(2.0), 1e-9);
}

TEST(CastShot, GrillsBodiesRangeAndTinyAims) {
  PortalGame pg({"#######", "#..%.c#", "#P....#", "#######"});
  World& w = pg.w();
  // A grill that is on stops the shot on its tile.
  auto s = castShot(w, {60, 60}, 300, 60);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->blocked);
  EXPECT_FALSE(s->landed);
  EXPECT_EQ(s->c, 3);
  // Switched off, the shot passes it and also passes the cube behind it.
  w.grills[0].on = false;
  s = castShot(w, {60, 60}, 300, 60);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->landed);
  EXPECT_EQ(s->c, 6);
  EXPECT_DOUBLE_EQ(s->dist, 180);
  // Less than a unit of aim is no shot at all.
  EXPECT_FALSE(castShot(w, {60, 60}, 60.5, 60.5));
}

TEST(CastShot, RunsOutAtSixteenHundredUnits) {
  std::string open(48, '.');
  open[0] = '#';
  open[47] = '#';
  PortalGame pg({std::string(48, '#'), open, "#P" + std::string(45, '.') + "#", std::string(48, '#')});
  auto s = castShot(pg.w(), {60, 60}, 2000, 60);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->landed);
  EXPECT_FALSE(s->blocked);
  EXPECT_DOUBLE_EQ(s->dist, 1600);
  // The far wall at x = 1880 would be 1820 away: out of range. A nearer one
  // is hit.
  pg.w().grid[1][40] = 'w';
  s = castShot(pg.w(), {60, 60}, 2000, 60);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->landed);
  EXPECT_EQ(s->c, 40);
  EXPECT_DOUBLE_EQ(s->dist, 1540);
}

TEST(PortalAim, PressesOnOrBesideASurfaceAimAtTheFaceTowardTheShooter) {
  PortalGame pg({"##########",  //
                 "#........#",  //
                 "#.....w..#",  //
                 "#........#",  //
                 "#P.......#",  //
                 "##########"});
  World& w = pg.w();
  Point muzzle{100, 100};  // left of the white tile, level with it
  struct Case {
    double x, y, tol;
    bool found;
    double qx, qy;
  } cases[] = {
      {250, 90, 2, true, 240.5, 90},   // on the tile: its left face, at the press height
      {250, 80, 2, true, 240.5, 81},   // the press height is kept 1 unit inside the tile's span
      {238.5, 95, 2, true, 240.5, 95}, // 1.5 units in front of it, mouse tolerance
      {236, 95, 2, false, 0, 0},       // 4 units: too far for a mouse
      {236, 95, 10, true, 240.5, 95},  // but within a finger's tolerance
      {150, 150, 10, false, 0, 0},     // nowhere near a surface
  };
  for (const Case& c : cases) {
    auto q = portalAim(w, c.x, c.y, c.tol, muzzle);
    ASSERT_EQ(q.has_value(), c.found) << c.x << "," << c.y;
    if (!q) continue;
    EXPECT_DOUBLE_EQ(q->x, c.qx) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(q->y, c.qy) << c.x << "," << c.y;
  }
}

TEST(PortalAim, FacesTheShooterCannotSeeAreSkippedAndBlockedShotsStillAim) {
  PortalGame pg({"##########",  //
                 "#........#",  //
                 "#.....w..#",  //
                 "#........#",  //
                 "#P.......#",  //
                 "##########"});
  World& w = pg.w();
  // From above and to the right, a press on the tile's left half picks the
  // top face (the left face is behind the tile as seen from the muzzle).
  auto q = portalAim(w, 245, 95, 2, {330, 40});
  ASSERT_TRUE(q);
  EXPECT_DOUBLE_EQ(q->x, 245);
  EXPECT_DOUBLE_EQ(q->y, 80.5);
  // From below, the bottom face.
  q = portalAim(w, 245, 95, 2, {250, 150});
  ASSERT_TRUE(q);
  EXPECT_DOUBLE_EQ(q->y, 119.5);
  // A wall between muzzle and tile: the shot will not land there, but the
  // point is still given.
  w.grid[2][4] = '#';
  q = portalAim(w, 250, 90, 2, {100, 90});
  ASSERT_TRUE(q);
  EXPECT_DOUBLE_EQ(q->x, 240.5);
  // A muzzle exactly on a face's line is not on its open side.
  w.grid[2][4] = '.';
  q = portalAim(w, 250, 90, 2, {240, 60});
  ASSERT_TRUE(q);
  EXPECT_DOUBLE_EQ(q->y, 80.5);  // the top face, not the left one
}

}  // namespace
}  // namespace vt
