#include <gtest/gtest.h>

#include "chambers/catalog.h"
#include "chambers/validate.h"

namespace vt {
namespace {

ChamberDef def(std::vector<std::string> map, const char* extra = "{}") {
  Json j = Json::parse(extra);
  j["map"] = map;
  return *chamberFromJson(j);
}

TEST(KindsIn, FollowsTheCatalogueRules) {
  struct Case {
    std::vector<std::string> map;
    const char* extra;
    std::vector<std::string> kinds;
  } cases[] = {
      {{"P.E"}, "{}", {}},
      {{"P1E"}, R"({"heavy":["1"],"timed":{"1":60}})", {"plateHeavy", "plateTimed"}},
      {{"P12E"}, R"({"timed":{"2":0}})", {"plate"}},
      {{"PAB"}, R"({"inv":["B"]})", {"door", "doorInv"}},
      {{"P[]E"}, R"({"tubes":{"a":"b"}})", {}},
      {{"Pa]E"}, R"({"tubes":{"a":"b"}})", {"tube"}},
      {{"PcCmTHGw"}, "{}", {"cube", "heavy", "mirror", "sentinel", "platform", "glass", "portalWall"}},
  };
  for (const Case& c : cases) EXPECT_EQ(kindsIn(def(c.map, c.extra)), c.kinds) << c.map[0];
  EXPECT_EQ(elementCatalogue().size(), 30u);
}

TEST(Validate, ReportsTheFaultsThatBreakAChamber) {
  Json good = Json::parse(R"({"texts":{"it":{"name":"A","voice":"v"},"en":{"name":"CONTAINMENT","voice":"v"},
    "es":{"name":"A","voice":"v"}},"map":["#####","#.E.#","#P.E#","#####"]})");
  auto f = chamberFaults(good, "main", 1);
  // Wrong size for chamber 1 and an L-shaped exit: both reported.
  bool size = false, exit = false;
  for (auto& s : f) {
    size = size || s.find("size 5 x 4") != std::string::npos;
    exit = exit || s.find("solid rectangle") != std::string::npos;
  }
  EXPECT_TRUE(size);
  EXPECT_TRUE(exit);
  Json wiring = Json::parse(R"({"map":["#####","#P.A#","#####"],"doors":{"A":["1"]}})");
  bool trig = false;
  for (auto& s : chamberFaults(wiring, "lab", 1)) trig = trig || s.find("trigger 1 is not on the map") != std::string::npos;
  EXPECT_TRUE(trig);
}

TEST(Validate, AnEmptyCampaignIsAFaultAndAShortOneAWarning) {
  // An empty list leaves the title nothing to start: a fault, not a warning.
  bool empty = false;
  for (auto& s : listFaults({}, "portals")) empty = empty || s.find("the list is empty") != std::string::npos;
  EXPECT_TRUE(empty);
  EXPECT_TRUE(listWarnings({}, "portals").empty());
  // A list that is sound but short says how many chambers are still to make.
  std::vector<Json> three(3, Json::parse(R"({"map":["#####","#PwE#","#####"]})"));
  EXPECT_EQ(listWarnings(three, "portals"), std::vector<std::string>{"portals: 7 of 10 chambers still to make"});
  std::vector<Json> ten(10, three[0]);
  EXPECT_TRUE(listWarnings(ten, "portals").empty());
}

TEST(Validate, BuiltInCatalogListsEveryChamber) {
  const BuiltInCatalog& c = builtInCatalog();
  EXPECT_EQ(c.main.size(), 200u);
  EXPECT_EQ(c.portals.size(), 10u);
  EXPECT_EQ(c.lab.size(), 5u);
  EXPECT_EQ(c.main[199].w, 112);
  EXPECT_EQ(c.firstMain.at("acid"), 28);
  EXPECT_EQ(c.portals[0].par, 600);
}

TEST(ElementStats, CountsWhatTheListUsesAndWhatTheRestMustCarry) {
  // Two portal chambers: a white wall in both, a cube only in the second.
  std::vector<Json> list = {Json::parse(R"({"map":["#####","#PwE#","#####"]})"),
                            Json::parse(R"({"map":["######","#PwcE#","######"]})")};
  auto rows = elementStats(list, "portals");
  auto row = [&](const std::string& k) {
    for (const ElementStat& r : rows)
      if (r.key == k) return r;
    return ElementStat{};
  };
  // Targets: the white wall in all 10 portal chambers, the cube in 3 from chamber 2.
  ElementStat wall = row("portalWall"), cube = row("cube"), spikes = row("spikes");
  EXPECT_EQ(wall.first, 1);
  EXPECT_EQ(wall.count, 2);
  EXPECT_EQ(wall.remaining, 8);
  EXPECT_EQ(wall.needLo, 7);  // 9 to 11 of 10 uses, capped by the 8 chambers left
  EXPECT_EQ(wall.needHi, 8);
  EXPECT_FALSE(wall.countOff());
  EXPECT_EQ(cube.first, 2);
  EXPECT_FALSE(cube.firstWrong());
  EXPECT_EQ(spikes.first, 0);  // not used yet: no wrong first use
  EXPECT_FALSE(spikes.firstWrong());
  // A cube in chamber 1 comes too early, and eleven more would overshoot.
  list[0] = Json::parse(R"({"map":["######","#PwcE#","######"]})");
  cube = [&] {
    for (const ElementStat& r : elementStats(list, "portals"))
      if (r.key == "cube") return r;
    return ElementStat{};
  }();
  EXPECT_TRUE(cube.firstWrong());
  EXPECT_EQ(cube.needLo, 1);  // 3 uses target: 3 to 3 within 10 %
  EXPECT_EQ(cube.needHi, 1);
}

}  // namespace
}  // namespace vt
