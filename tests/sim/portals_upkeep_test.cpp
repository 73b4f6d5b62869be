#include <gtest/gtest.h>

#include "portals_helpers.h"

namespace vt {
namespace {
using portaltest::PortalGame;

// A panel column (col 8, rows 1-2) and a white column (col 8, rows 3-4), both
// facing left; a door tile stands in front of row 4; a grill at col 4.
const std::vector<std::string> kRoom = {
    "##########",  //
    "#.......k#",  //
    "#.......k#",  //
    "#.......w#",  //
    "#......Aw#",  //
    "#P..%....#",  //
    "##########",
};
const char* kWiring = R"({"panels":{"k":["1"]},"doors":{"A":["2"]}})";

// The room with its panel lit, its door open and a portal on column 8 at
// row r, facing left.
void litPanelOpenDoor(PortalGame& pg, int r) {
  pg.w().panels.at('k').on = true;
  pg.w().doors.at('A').open = 1;
  pg.place(0, 8, r, -1, 0);
}

TEST(PortalUpkeep, PortalsLoseTheirFootingWhenTheWallChanges) {
  struct Case {
    const char* why;
    int r;  // anchor row on column 8, facing left
    bool panelOff, doorShut, wallBecomesPlain;
    bool stays;
  } cases[] = {
      {"panel on, nothing changes", 1, false, false, false, true},
      {"panel switched off", 1, true, false, false, false},
      {"white wall, door open", 3, false, false, false, true},
      {"door shut in front of one of its tiles", 3, false, true, false, false},
      {"its wall no longer white", 3, false, false, true, false},
  };
  for (const Case& c : cases) {
    PortalGame pg(kRoom, kWiring);
    World& w = pg.w();
    litPanelOpenDoor(pg, c.r);
    if (c.panelOff) w.panels.at('k').on = false;
    if (c.doorShut) w.doors.at('A').open = 0.84;
    if (c.wallBecomesPlain) w.grid[4][8] = '#';
    portalUpkeep(SimCall(pg.g));
    EXPECT_EQ(pg.portal(0).has_value(), c.stays) << c.why;
    EXPECT_EQ(pg.sounds.count("fizzle"), c.stays ? 0 : 1) << c.why;
  }
}

// On the real tick panels take their state just before the upkeep, and doors
// move just after it: a portal leaves with its panel in the same tick, but
// outlives the tick on which a door closes in front of it by one.
TEST(PortalUpkeep, OnTheRealTickAPanelTakesItsPortalAtOnceAndADoorOneTickLater) {
  struct Case {
    const char* why;
    int r;    // anchor row on column 8, facing left
    int lag;  // ticks from the wall changing to the portal going
  } cases[] = {
      {"on the panel, switched off for want of its plate", 1, 0},
      {"behind the door, which closes for want of its plate", 3, 1},
  };
  for (const Case& c : cases) {
    PortalGame pg(kRoom, kWiring);
    World& w = pg.w();
    litPanelOpenDoor(pg, c.r);
    int changedAt = -1, goneAt = -1;
    for (int tick = 1; tick <= 30 && goneAt < 0; ++tick) {
      pg.ticks(1);
      bool changed = c.r == 1 ? !w.panels.at('k').on : w.doors.at('A').open < 0.85;
      if (changed && changedAt < 0) changedAt = tick;
      if (!pg.portal(0)) goneAt = tick;
    }
    ASSERT_GT(changedAt, 0) << c.why;
    EXPECT_EQ(goneAt - changedAt, c.lag) << c.why;
  }
}

TEST(PortalUpkeep, CrossingALiveGrillWipesBothPortals) {
  struct Case {
    const char* why;
    double subjectX;  // the grill's band is x = 174 .. 186
    bool grillOn;
    int portals;
    bool wiped;
  } cases[] = {
      {"overlapping the band", 170, true, 2, true},
      {"one portal only", 170, true, 1, true},
      {"touching the band's left edge", 150, true, 2, false},
      {"touching its right edge", 186, true, 2, false},
      {"grill off", 170, false, 2, false},
      {"no portals: nothing happens", 170, true, 0, false},
  };
  for (const Case& c : cases) {
    PortalGame pg(kRoom, kWiring);
    World& w = pg.w();
    w.panels.at('k').on = true;
    w.doors.at('A').open = 1;
    w.grills.at(0).on = c.grillOn;
    if (c.portals >= 1) pg.place(0, 8, 1, -1, 0);
    if (c.portals >= 2) pg.place(1, 8, 3, -1, 0);
    pg.subject().x = c.subjectX;
    pg.subject().y = 200;
    portalUpkeep(SimCall(pg.g));
    bool any = pg.portal(0) || pg.portal(1);
    EXPECT_EQ(any, c.portals > 0 && !c.wiped) << c.why;
    EXPECT_EQ(pg.sounds.count("fizzle"), c.wiped ? 1 : 0) << c.why;
  }
}

TEST(TitlePortalMode, SwitchingTheSandboxOffClearsPortalsAndShot) {
  PortalGame pg({"P"});
  Game& g = pg.g;
  g.camps.levelSet = "main";
  g.scene = Scene::Title;
  loadSandbox(g);
  ASSERT_FALSE(g.world->wallsTakePortals);
  setTitlePortal(g, true);
  EXPECT_TRUE(g.world->wallsTakePortals);
  EXPECT_TRUE(rulesOf(g).portalMode);
  // Any plain wall of the sandbox takes a portal now.
  Body& s = *g.world->player();
  ASSERT_TRUE(firePortal(SimCall(g), s.cx() + 4, 10));
  ASSERT_TRUE(g.world->portals[0]);
  EXPECT_EQ(g.play.portalColor, 1);
  g.play.portalTap = PortalTap{1, 0, 0, g.world->t, std::nullopt, std::nullopt};
  setTitlePortal(g, false);
  EXPECT_FALSE(g.world->wallsTakePortals);
  EXPECT_FALSE(g.world->portals[0]);
  EXPECT_FALSE(g.world->shot);
  EXPECT_FALSE(g.play.portalTap);
  EXPECT_EQ(g.play.portalColor, 0);
  EXPECT_FALSE(rulesOf(g).portalMode);
}

}  // namespace
}  // namespace vt
