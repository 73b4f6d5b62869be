// The search for cheap routes: it must find the routes that exist in small
// rooms built to have one, give them as plans that really win, and find
// nothing where the only way out is a mechanism.
#include <gtest/gtest.h>

#include "app/game.h"
#include "app/checks.h"
#include "chambers/validate.h"
#include "sim/probe.h"
#include "app/solution.h"

namespace vt {
namespace {

ChamberDef room(std::vector<std::string> map, const char* wiring = "{}") {
  Json j = Json::parse(wiring);
  j["map"] = map;
  return *chamberFromJson(j);
}

bool planWinsIn(const ChamberDef& d, const std::string& plan) {
  Game g;
  EXPECT_TRUE(loadBuiltIn(g, "main", 2));
  loadDef(g, d);
  return replaySolution(g, plan, 4000).won;
}

TEST(Probe, FindsAWalkOverALowWallAndGivesAPlanThatWins) {
  ChamberDef d = room({
      "##############",
      "#............#",
      "#............#",
      "#.......#..EE#",
      "#P......#..EE#",
      "##############",
  });
  ProbeReport r = probeChamber(d, "main", 2);
  ASSERT_TRUE(r.route);
  EXPECT_EQ(r.route->stage, "movement");
  EXPECT_TRUE(planWinsIn(d, r.route->plan)) << r.route->plan;
}

TEST(Probe, AShutDoorStopsTheWalkEvenWithItsPlateInReach) {
  // The plate opens the door, but the search holds every door shut: only a
  // route around the mechanism would count.
  ChamberDef d = room(
      {
          "##############",
          "#.......A....#",
          "#.......A....#",
          "#.......A..EE#",
          "#P...1..A..EE#",
          "##############",
      },
      R"({"doors":{"A":["1"]}})");
  ProbeReport r = probeChamber(d, "main", 2);
  EXPECT_FALSE(r.route) << r.route->plan;
  EXPECT_TRUE(r.exhausted);
}

TEST(Probe, ACubeSetDownAtTheFootOfAHighLedgeIsAStep) {
  // Three tiles up to the exit's ledge: out of a jump's reach, within reach
  // from a cube. The cube lies in a hole in the floor, where walking cannot
  // push it anywhere: only a lift brings it to the ledge.
  ChamberDef d = room({
      "################",
      "#..............#",
      "#..............#",
      "#...........EE.#",
      "#...........EE.#",
      "#..........#####",
      "#..........#####",
      "#P.........#####",
      "###.############",
      "###c############",
      "################",
  });
  ProbeOptions noCarry;
  noCarry.carry = false;
  EXPECT_FALSE(probeChamber(d, "main", 2, noCarry).route);
  ProbeReport r = probeChamber(d, "main", 2);
  ASSERT_TRUE(r.route);
  EXPECT_EQ(r.route->stage, "carry");
}

TEST(Probe, StepChambersAreThoseWhoseSolutionNeedsNoWiring) {
  for (int n : {8, 9}) {
    auto def = chamberFromJson(selectTexts(builtInMain()[n - 1], Lang::En));
    EXPECT_TRUE(stepChamber(*def, "main", n, *builtInSolution("main", n))) << n;
  }
  auto seven = chamberFromJson(selectTexts(builtInMain()[6], Lang::En));
  EXPECT_FALSE(stepChamber(*seven, "main", 7, *builtInSolution("main", 7)));
}

}  // namespace
}  // namespace vt
