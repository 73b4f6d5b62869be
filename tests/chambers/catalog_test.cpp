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

TEST(Validate, BuiltInCatalogListsEveryChamber) {
  const BuiltInCatalog& c = builtInCatalog();
  EXPECT_EQ(c.main.size(), 200u);
  EXPECT_EQ(c.portals.size(), 10u);
  EXPECT_EQ(c.lab.size(), 5u);
  EXPECT_EQ(c.main[199].w, 112);
  EXPECT_EQ(c.firstMain.at("acid"), 28);
  EXPECT_EQ(c.portals[0].par, 600);
}

}  // namespace
}  // namespace vt
