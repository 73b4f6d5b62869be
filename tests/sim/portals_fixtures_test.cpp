// Small portal chambers and their solutions, replayed through the real input
// handlers: each must be won, and each shows one portal behaviour on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/input_script.h"
#include "portals_helpers.h"
#include "app/solution.h"

namespace vt {
namespace {
using portaltest::PortalGame;

std::string fixtureText(const std::string& file) {
  std::ifstream in(std::string(VITRELLO_SOURCE_DIR) + "/tests/sim/fixtures/" + file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Replay {
  std::unique_ptr<PortalGame> pg;
  ScriptResult result;
  bool won = false;
};

// Plays the fixture's solution (or `plan` instead) on the chamber (changed
// by `edit` first, if given); `watch` sees the game after every tick.
Replay play(const std::string& name, const std::function<void(PortalGame&)>& watch = {},
         const std::string* plan = nullptr, const std::function<void(Json&)>& edit = {}) {
  Replay run;
  Json j = Json::parse(fixtureText(name + ".json"), nullptr, false);
  if (edit) edit(j);
  auto def = chamberFromJson(selectTexts(j, Lang::En));
  EXPECT_TRUE(def) << name;
  if (!def) return run;
  run.pg = std::make_unique<PortalGame>(PortalGame::kFromDef, *def);
  PortalGame& pg = *run.pg;
  pg.g.settings.portalTutStep = 4;
  std::string err;
  auto script = parseScript(plan ? *plan : fixtureText(name + ".txt"), err);
  EXPECT_TRUE(script) << name << ": " << err;
  if (!script) return run;
  registerSolutionCommands();
  World* start = pg.g.world.get();
  run.result = runScript(pg.g, *script, 3000, [&](const Game& g) {
    if (g.world.get() != start) return true;
    if (watch) watch(pg);
    return g.world->winT > 0;
  });
  run.won = pg.g.world.get() == start && pg.g.world->winT > 0;
  return run;
}

TEST(PortalFixtures, EverySolutionWins) {
  for (const char* name : {"portal_fling", "portal_sidestep", "portal_grill", "portal_panel", "portal_cube"}) {
    Replay r = play(name);
    EXPECT_TRUE(r.result.ok) << name << ": " << r.result.failure;
    EXPECT_TRUE(r.won) << name;
  }
}

TEST(PortalFixtures, FlingCarriesTheFallUpAndOverTheWall) {
  double speedOut = 0, topOverWall = 1e9;
  Replay r = play("portal_fling", [&](PortalGame& pg) {
    const Body& s = pg.subject();
    if (s.vy < speedOut) speedOut = s.vy;
    if (s.x + s.w > 680 && s.x < 720) topOverWall = std::min(topOverWall, s.y + s.h);
  });
  ASSERT_TRUE(r.won);
  EXPECT_LT(speedOut, -16);  // far more than a jump's -10.5
  EXPECT_LE(topOverWall, 280);  // its feet never dipped below the wall's top

  // The same walk without the portals ends in the pit.
  std::string noShots = "walk-to 140\nwait 30\nwalk-to 250\nwait 200\n";
  Replay stuck = play("portal_fling", {}, &noShots);
  EXPECT_FALSE(stuck.won);
  EXPECT_DOUBLE_EQ(stuck.pg->subject().y + 40, 440);  // standing on the pit floor
}

TEST(PortalFixtures, SideStepLeavesTheFloorMouthAwayFromThePost) {
  bool seen = false;
  Replay r = play("portal_sidestep", [&](PortalGame& pg) {
    const Body& s = pg.subject();
    if (seen || pg.sounds.count("portalEnter") == 0) return;
    seen = true;
    // Entered the wall at walking speed, 20 units below its middle: out of
    // the floor 20 units left of the mouth's middle, pushed right past it,
    // and already 5 units up by the end of the tick.
    EXPECT_DOUBLE_EQ(s.x, 720 - 20 - 12);
    EXPECT_DOUBLE_EQ(s.y, 400 - 1 - 40 - 5);
    EXPECT_DOUBLE_EQ(s.vy, -5);
    EXPECT_NEAR(s.vx, std::sqrt(0.8 * 64) + 0.5, 1e-9);
  });
  EXPECT_TRUE(seen);
  EXPECT_TRUE(r.won);
}

TEST(PortalFixtures, PanelGoingDarkTakesItsMouthWithItAndLetsTheFloorBeCrossed) {
  // The floor mouth is on the panel (columns 18 and 19 of row 10).
  auto onPanel = [](const std::optional<Portal>& p) { return p && p->r == 10 && (p->c == 18 || p->c == 19); };
  int darkAt = -1, lastSeenOnPanel = -1;
  bool panelWasOn = false;
  Replay r = play("portal_panel", [&](PortalGame& pg) {
    bool on = pg.w().panels.at('k').on;
    bool mouth = onPanel(pg.portal(0)) || onPanel(pg.portal(1));
    if (mouth) lastSeenOnPanel = pg.w().t;
    if (panelWasOn && !on && darkAt < 0) darkAt = pg.w().t;
    // Never a mouth on a dark panel, not even for the tick it went dark.
    EXPECT_FALSE(mouth && !on) << "tick " << pg.w().t;
    panelWasOn = on;
  });
  EXPECT_TRUE(r.won);
  ASSERT_GT(darkAt, 0);
  EXPECT_EQ(lastSeenOnPanel, darkAt - 1);  // it stood there until the panel switched off
  // The wall mouth stays; only the one on the panel went.
  EXPECT_TRUE(r.pg->portal(0) || r.pg->portal(1));

  // With the panel on for good, the same plan steps onto the mouth, is sent
  // back to the ledge and never crosses.
  Replay lit = play("portal_panel", {}, nullptr, [](Json& j) { j["panels"]["k"] = Json::array(); });
  EXPECT_FALSE(lit.won);
  EXPECT_GE(lit.pg->sounds.count("portalEnter"), 2);
}

TEST(PortalFixtures, CubeDroppedThroughTheFloorLandsOnThePlateInTheShaft) {
  int subjectPassages = 0;
  double subjectX = 0;
  Replay r = play("portal_cube", [&](PortalGame& pg) {
    const Body& s = pg.subject();
    if (subjectX != 0 && std::abs(s.cx() - subjectX) > 40) ++subjectPassages;
    subjectX = s.cx();
  });
  ASSERT_TRUE(r.won);
  EXPECT_EQ(subjectPassages, 0);  // only the cube went through
  EXPECT_EQ(r.pg->sounds.count("portalEnter"), 1);
  const Body& cube = r.pg->body(BodyType::Cube);
  EXPECT_GT(cube.cx(), 760);  // between the shaft's walls, on the plate
  EXPECT_LT(cube.cx(), 840);
  EXPECT_DOUBLE_EQ(cube.y + cube.h, 360);
  EXPECT_TRUE(r.pg->w().isActive("1"));
}

}  // namespace
}  // namespace vt
