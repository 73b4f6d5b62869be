// The built-in chambers as a player meets them: every shipped solution wins
// its chamber through the real input handlers, no shipped refutation and no
// route the search for cheap routes finds does, and no chamber after the
// first can be won by a player who only runs right and jumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game.h"
#include "chambers/campaigns.h"
#include "chambers/validate.h"
#include "sim/sim.h"
#include "sim/solution.h"

namespace vt {
namespace {

struct ChamberRef {
  std::string campaign;
  int number;
};
std::string refName(const ::testing::TestParamInfo<ChamberRef>& i) {
  return i.param.campaign + "_" + std::to_string(i.param.number);
}

std::vector<ChamberRef> chambersOf(const std::string& campaign, int from = 1) {
  const std::vector<Json>& list = campaign == "lab" ? builtInLab() : campaign == "portals" ? builtInPortals() : builtInMain();
  std::vector<ChamberRef> out;
  for (int n = from; n <= static_cast<int>(list.size()); ++n) out.push_back({campaign, n});
  return out;
}
std::vector<ChamberRef> everyChamber() {
  std::vector<ChamberRef> all;
  for (const char* c : {"main", "portals", "lab"})
    for (const ChamberRef& r : chambersOf(c)) all.push_back(r);
  return all;
}

// --- every chamber ships a plan that wins it --------------------------------

class ShippedSolution : public ::testing::TestWithParam<ChamberRef> {};

TEST_P(ShippedSolution, ReachesTheExitWithinPar) {
  const ChamberRef& c = GetParam();
  ASSERT_TRUE(builtInSolution(c.campaign, c.number)) << c.campaign << " " << c.number << " ships no solution";
  // A portal chamber's plan must also beat the chamber's par: three stars are
  // within reach, and the par is not so loose that a first play beats it.
  SolutionCheck r = checkSolution(c.campaign, c.number);
  EXPECT_EQ(r.fault, "") << c.campaign << " " << c.number;
  EXPECT_EQ(r.warning, "") << c.campaign << " " << c.number;
}

INSTANTIATE_TEST_SUITE_P(Builtin, ShippedSolution, ::testing::ValuesIn(everyChamber()), refName);

// --- and no shipped refutation (a route that skips its idea) does -----------

class ShippedRefutations : public ::testing::TestWithParam<ChamberRef> {};

TEST_P(ShippedRefutations, NoneReachesTheExit) {
  const ChamberRef& c = GetParam();
  for (const std::string& f : refutationFaults(c.campaign, c.number)) ADD_FAILURE() << c.campaign << " " << c.number << ": " << f;
}

INSTANTIATE_TEST_SUITE_P(Builtin, ShippedRefutations, ::testing::ValuesIn(everyChamber()), refName);

// --- nor does the search for cheap routes find one ---------------------------

class CheapRoutes : public ::testing::TestWithParam<ChamberRef> {};

TEST_P(CheapRoutes, NoneFound) {
  const ChamberRef& c = GetParam();
  EXPECT_EQ(cheapRouteFault(c.campaign, c.number), "") << c.campaign << " " << c.number;
}

// The lab chambers show the elements one by one and are not puzzles: only the
// campaigns are held to needing their idea.
std::vector<ChamberRef> campaignChambers() {
  std::vector<ChamberRef> all = chambersOf("main");
  for (const ChamberRef& r : chambersOf("portals")) all.push_back(r);
  return all;
}

INSTANTIATE_TEST_SUITE_P(Builtin, CheapRoutes, ::testing::ValuesIn(campaignChambers()), refName);

// --- a player who only runs right and jumps ---------------------------------

// Holds Right from the first tick and taps jump every `every` ticks, never
// pressing on a body. Returns true when the chamber is won; a death (the
// World rebuilt) or running out of ticks ends the attempt.
bool trivialPlayerWins(Game& g, int every, int maxTicks = 2400) {
  keyDown(g, Key::Right, false);
  World* start = g.world.get();
  for (int t = 1; t <= maxTicks; ++t) {
    if (t % every == 0) {
      keyDown(g, Key::Space, false);
      keyUp(g, Key::Space);
    }
    step(g);
    if (g.world.get() != start || !g.world) return false;
    if (g.world->winT > 0) return true;
    if (g.world->dead) return false;
  }
  return false;
}

// Jump rhythms from a hop every quarter second to one every second.
const int kRhythms[] = {13, 21, 34, 55};

TEST(TrivialPlayer, WinsAnOpenCorridor) {
  // The harness itself can reach an exit that needs nothing but running and
  // jumping; otherwise the checks below would prove nothing.
  Json j;
  j["map"] = std::vector<std::string>{
      "##############",
      "#............#",
      "#............#",
      "#.......#..EE#",
      "#P......#..EE#",
      "##############",
  };
  for (int every : kRhythms) {
    Game g;
    ASSERT_TRUE(loadBuiltIn(g, "main", 1));
    loadDef(g, *chamberFromJson(j));
    EXPECT_TRUE(trivialPlayerWins(g, every)) << "jumping every " << every << " ticks";
  }
}

class TrivialPlayer : public ::testing::TestWithParam<ChamberRef> {};

TEST_P(TrivialPlayer, CannotWin) {
  const ChamberRef& c = GetParam();
  for (int every : kRhythms) {
    Game g;
    ASSERT_TRUE(loadBuiltIn(g, c.campaign, c.number));
    EXPECT_FALSE(trivialPlayerWins(g, every)) << c.campaign << " " << c.number << " falls to a player jumping every "
                                              << every << " ticks";
  }
}

INSTANTIATE_TEST_SUITE_P(Builtin, TrivialPlayer, ::testing::ValuesIn(chambersOf("main", 2)), refName);

}  // namespace
}  // namespace vt
