#include <gtest/gtest.h>

#include "portals_helpers.h"

namespace vt {
namespace {
using portaltest::PortalGame;

const std::vector<std::string>& kWhiteColumn = portaltest::kWhiteColumnRoom;

// Fires a level shot from x = 200 at height y into the white column.
bool fireLevel(PortalGame& pg, double y) {
  pg.muzzleAt(200, y);
  return firePortal(SimCall(pg.g), 420, y);
}

TEST(FirePortal, PlacesTheActiveColourAndHandsOverToTheOther) {
  PortalGame pg(kWhiteColumn);
  World& w = pg.w();
  w.t = 77;
  ASSERT_TRUE(fireLevel(pg, 90));
  ASSERT_TRUE(pg.portal(0));
  const Portal& p = *pg.portal(0);
  EXPECT_EQ(p.c, 10);
  EXPECT_EQ(p.r, 2);
  EXPECT_EQ(p.nx, -1);
  EXPECT_EQ(p.ny, 0);
  EXPECT_EQ(p.x0, 400);
  EXPECT_EQ(p.x1, 400);
  EXPECT_EQ(p.y0, 80);
  EXPECT_EQ(p.y1, 160);
  EXPECT_EQ(p.cy, 120);
  EXPECT_EQ(p.flashT, -1000);
  EXPECT_EQ(p.bornT, 77);
  EXPECT_EQ(pg.g.play.portalColor, 1);
  ASSERT_TRUE(w.shot);
  EXPECT_TRUE(w.shot->ok);
  EXPECT_EQ(w.shot->color, 0);
  EXPECT_DOUBLE_EQ(w.shot->x1, 200);
  EXPECT_DOUBLE_EQ(w.shot->x2, 400);
  EXPECT_DOUBLE_EQ(w.shot->y2, 90);
  EXPECT_EQ(w.shot->t, 77);
  ASSERT_EQ(pg.sounds.count("portalShot"), 1);
  EXPECT_EQ(pg.sounds.calls.back().second, 0);

  // The second colour goes elsewhere; the pitch of its sound marks it.
  ASSERT_TRUE(fireLevel(pg, 210));
  ASSERT_TRUE(pg.portal(1));
  EXPECT_EQ(pg.portal(1)->r, 4);
  EXPECT_EQ(pg.portal(1)->color, 1);
  EXPECT_EQ(pg.sounds.calls.back(), (std::pair<std::string, double>{"portalShot", 1}));
  EXPECT_EQ(pg.g.play.portalColor, 0);
}

TEST(FirePortal, HitHeightPicksThePairAndFallsBackToTheOther) {
  struct Case {
    double y;
    int anchor;  // upper tile of the pair; -1: the shot fizzles
    const char* why;
  } cases[] = {
      {120 + 0.47 * 40, 2, "upper 48%: this tile and the one above"},
      {120 + 0.49 * 40, 3, "lower part: this tile and the one below"},
      {81, 2, "the pair above would reach the plain wall, so the lower pair"},
      {230, 4, "the pair below would reach the plain wall, so the upper pair"},
  };
  for (const Case& c : cases) {
    PortalGame pg(kWhiteColumn);
    EXPECT_EQ(fireLevel(pg, c.y), c.anchor >= 0) << c.why;
    ASSERT_TRUE(pg.portal(0)) << c.why;
    EXPECT_EQ(pg.portal(0)->r, c.anchor) << c.why;
  }
}

TEST(FirePortal, RefusedInFrontOfSolidTilesAndOverTheOtherPortal) {
  struct Case {
    int blockRow;     // a wall tile put in front of the column at this row (0: none)
    int otherAnchor;  // the other colour's portal on the same face (0: none)
    double y;
    int anchor;       // -1: fizzle
  } cases[] = {
      {4, 0, 150, 2},   // the preferred pair (3, 4) has a wall in front of row 4
      {4, 0, 210, -1},  // (4, 5) blocked and (5, 6) reaches plain wall
      {0, 2, 170, 4},   // (3, 4) overlaps the other portal on rows 2, 3
      {0, 2, 150, -1},  // both pairs around row 3 overlap it
      {0, 4, 90, 2},    // (1, 2) reaches plain wall; (2, 3) is free
  };
  for (const Case& c : cases) {
    PortalGame pg(kWhiteColumn);
    if (c.blockRow) pg.w().grid[static_cast<std::size_t>(c.blockRow)][9] = '#';
    if (c.otherAnchor) pg.place(1, 10, c.otherAnchor, -1, 0);
    bool placed = fireLevel(pg, c.y);
    EXPECT_EQ(placed, c.anchor >= 0) << c.y;
    if (c.anchor >= 0) {
      ASSERT_TRUE(pg.portal(0));
      EXPECT_EQ(pg.portal(0)->r, c.anchor);
      EXPECT_EQ(pg.g.play.portalColor, 1);
    } else {
      EXPECT_FALSE(pg.portal(0));
      ASSERT_TRUE(pg.w().shot);
      EXPECT_FALSE(pg.w().shot->ok);
      EXPECT_EQ(pg.sounds.count("fizzle"), 1);
      EXPECT_EQ(pg.g.play.portalColor, 0);  // a miss keeps the colour
    }
    if (c.otherAnchor) {
      EXPECT_EQ(pg.portal(1)->r, c.otherAnchor);  // never disturbed
    }
  }
}

TEST(FirePortal, BothFacesOfAThinWhiteWallMayCarryPortals) {
  PortalGame pg({"#########",  //
                 "#...w...#",  //
                 "#...w...#",  //
                 "#P..#...#",  //
                 "#########"});
  pg.muzzleAt(100, 60);
  ASSERT_TRUE(firePortal(SimCall(pg.g), 180, 60));
  pg.muzzleAt(280, 60);
  ASSERT_TRUE(firePortal(SimCall(pg.g), 150, 60));
  ASSERT_TRUE(pg.portal(0) && pg.portal(1));
  EXPECT_EQ(pg.portal(0)->nx, -1);
  EXPECT_EQ(pg.portal(1)->nx, 1);
  EXPECT_EQ(pg.portal(1)->x0, 200);
  EXPECT_EQ(pg.portal(0)->r, pg.portal(1)->r);
}

TEST(FirePortal, ShootingOnesOwnPortalClosesIt) {
  PortalGame pg(kWhiteColumn);
  ASSERT_TRUE(fireLevel(pg, 150));
  // Colour 1 is active now: its shot at portal 0 finds no room and fizzles.
  EXPECT_FALSE(fireLevel(pg, 150));
  EXPECT_TRUE(pg.portal(0));
  // Back to colour 0 by hand: the same shot closes portal 0.
  switchPortalColour(SimCall(pg.g));
  EXPECT_EQ(pg.g.play.portalColor, 0);
  EXPECT_EQ(pg.sounds.calls.back(), (std::pair<std::string, double>{"grab", 1}));
  int fizzles = pg.sounds.count("fizzle");
  EXPECT_FALSE(fireLevel(pg, 150));
  EXPECT_FALSE(pg.portal(0));
  ASSERT_TRUE(pg.w().shot);
  EXPECT_TRUE(pg.w().shot->ok);
  EXPECT_EQ(pg.sounds.count("fizzle"), fizzles + 1);
  EXPECT_EQ(pg.g.play.portalColor, 0);
}

TEST(FirePortal, GrillStopsTheShotOnlyWhileOn) {
  PortalGame pg({"#########",  //
                 "#...%..w#",  //
                 "#......w#",  //
                 "#P......#",  //
                 "#########"});
  pg.muzzleAt(60, 75);
  EXPECT_FALSE(firePortal(SimCall(pg.g), 300, 75));
  ASSERT_TRUE(pg.w().shot);
  EXPECT_FALSE(pg.w().shot->ok);
  EXPECT_DOUBLE_EQ(pg.w().shot->x2, 160);  // stopped where it entered the grill's tile
  EXPECT_EQ(pg.sounds.count("fizzle"), 1);
  pg.w().grills[0].on = false;
  EXPECT_TRUE(firePortal(SimCall(pg.g), 300, 75));
  EXPECT_EQ(pg.portal(0)->c, 7);
}

TEST(FirePortal, ShotsAtPlainWallsOrOutOfRangeFizzle) {
  PortalGame pg(kWhiteColumn);
  pg.muzzleAt(200, 150);
  EXPECT_FALSE(firePortal(SimCall(pg.g), 200, 400));  // the floor is plain wall
  EXPECT_FALSE(pg.w().shot->ok);
  EXPECT_DOUBLE_EQ(pg.w().shot->y2, 320);
  EXPECT_FALSE(pg.portal(0));
  // In the title sandbox's portal mode plain walls take portals too.
  pg.w().wallsTakePortals = true;
  EXPECT_TRUE(firePortal(SimCall(pg.g), 200, 400));
  EXPECT_EQ(pg.portal(0)->ny, -1);
}

TEST(FirePortal, ReportsTheTutorialSteps) {
  PortalGame pg(kWhiteColumn);
  ASSERT_EQ(pg.g.settings.portalTutStep, 0);
  ASSERT_TRUE(fireLevel(pg, 90));
  // Placing reports step 0 and then step 1 (the next colour changed).
  EXPECT_EQ(pg.g.settings.portalTutStep, 2);
  ASSERT_TRUE(fireLevel(pg, 210));
  EXPECT_EQ(pg.g.settings.portalTutStep, 3);  // placed while the other exists
  // Outside the first portal chamber nothing is reported.
  PortalGame other(kWhiteColumn);
  other.g.progress.idx = 1;
  ASSERT_TRUE(fireLevel(other, 90));
  EXPECT_EQ(other.g.settings.portalTutStep, 0);
}

}  // namespace
}  // namespace vt
