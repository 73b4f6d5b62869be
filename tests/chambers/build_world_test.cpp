/*
 * Checks that buildWorld turns a chamber's text map and JSON extras into a World: its bodies in
 * the order they are made, the exit rectangle and exit cells, the shared door, inhibitor and panel
 * records, tube links, and body ids and effects state taken from a WorldSeed. def() builds each
 * chamber from rows of text plus optional JSON through chamberFromJson. Pixel positions follow
 * from 40-pixel cells.
 */
#include <gtest/gtest.h>

#include "chambers/campaigns.h"
#include "chambers/world.h"

namespace vt {
namespace {

ChamberDef def(std::vector<std::string> map, const char* extra = "{}") {
  Json j = Json::parse(extra);
  j["map"] = map;
  return *chamberFromJson(j);
}

TEST(BuildWorld, FirstMainChamberHasCubeThenSubjectAndSixCellExit) {
  auto list = playedList(builtInMain(), Lang::En);
  ASSERT_FALSE(list.empty());
  auto w = buildWorld(list[0]);
  ASSERT_EQ(w.bodies.size(), 2u);
  EXPECT_EQ(w.bodies[0].type, BodyType::Cube);
  EXPECT_EQ(w.bodies[1].type, BodyType::Player);
  EXPECT_EQ(&w.bodies[1], w.player());
  ASSERT_TRUE(w.exit);
  // 1080 / 40 = 27 and 400 / 40 = 10; the 80 x 120 rectangle spans 2 x 3 cells, which gives the
  // six exit cells.
  EXPECT_EQ(w.exit->x, 1080);
  EXPECT_EQ(w.exit->y, 400);
  EXPECT_EQ(w.exit->w, 80);
  EXPECT_EQ(w.exit->h, 120);
  EXPECT_EQ(w.exits.size(), 6u);
  EXPECT_EQ(w.tile(7, 8), 'G');  // glass stays in the grid
  EXPECT_EQ(w.tile(10, 11), '.');  // the Subject's cell is cleared
  EXPECT_EQ(w.rows, 14);
  EXPECT_EQ(w.cols, 33);
  // The Subject's cell at column 10, row 11 gives x = 400 + 8 = 408 and y = 440.
  EXPECT_EQ(w.player()->x, 10 * 40 + 8);
  EXPECT_EQ(w.player()->y, 11 * 40);
  EXPECT_EQ(w.bodies[0].x, 11 * 40 + 2);
  EXPECT_EQ(w.bodies[0].y, 12 * 40 + 4);
}

TEST(BuildWorld, DoorLettersFormOneRecordWithTilesInScanOrder) {
  struct Case {
    const char* extra;
    double open;
  } cases[] = {{"{\"doors\":{\"A\":[\"1\"]}}", 0}, {"{\"inv\":[\"A\"]}", 1}};
  for (const Case& c : cases) {
    // The four A tiles in row-major scan order are (0,1), (0,3), (1,1) and (1,3). A door listed
    // under "doors" starts at 0, and one listed in "inv" starts at 1.
    auto w = buildWorld(def({"#A#A", "#A.A", "P..1"}, c.extra));
    ASSERT_EQ(w.doors.size(), 1u);
    const Door& d = w.doors.at('A');
    ASSERT_EQ(d.tiles.size(), 4u);
    EXPECT_EQ(d.tiles[0].c, 1);
    EXPECT_EQ(d.tiles[1].c, 3);
    EXPECT_EQ(d.tiles[2].r, 1);
    EXPECT_EQ(d.open, c.open) << c.extra;
  }
}

TEST(BuildWorld, SharedRecordsAndPlatforms) {
  auto w = buildWorld(def({"nn..n", "P.H.k", "k...."}, R"({"inhibitors":{"n":["1"]},"movers":{"H":{"w":3,"dx":12}}})"));
  EXPECT_EQ(w.inhibitors.size(), 1u);
  EXPECT_EQ(w.inhibitors.at('n').trig, TriggerList{"1"});
  EXPECT_EQ(w.panels.size(), 1u);
  EXPECT_TRUE(w.panels.at('k').on);  // no trigger list: always on
  ASSERT_EQ(w.bodies.size(), 2u);
  const Body& plat = w.bodies[0];
  // A mover of w 3 cells is 3 x 40 = 120 px wide, and dx 12 cells is 12 x 40 = 480 px.
  EXPECT_EQ(plat.w, 120);
  EXPECT_EQ(plat.h, 14);
  EXPECT_EQ(plat.dx, 480);
  EXPECT_EQ(plat.spd, 1);
  EXPECT_EQ(plat.mass, 1000);
  EXPECT_TRUE(plat.kin);
}

TEST(BuildWorld, SeveralStartCellsKeepTheLastAndIdsKeepCounting) {
  auto a = buildWorld(def({"P.c.P"}));
  ASSERT_EQ(a.bodies.size(), 2u);
  // Start cells sit at columns 0 and 4; the last one wins, giving x = 4 * 40 + 8 = 168, and the
  // first one's cell is cleared.
  EXPECT_EQ(a.player()->x, 4 * 40 + 8);
  EXPECT_EQ(a.tile(0, 0), '.');
  int firstId = a.bodies[0].id;
  // The next World counts on from where this one stopped.
  auto b = buildWorld(def({"P.c.P"}), seedAfter(a));
  EXPECT_GT(b.bodies[0].id, firstId);
  EXPECT_EQ(b.t, 0);
}

TEST(BuildWorld, TheSeedGivesTheFirstIdAndTheEffectsGenerator) {
  WorldSeed seed;
  seed.nextId = 40;
  seed.fx.state = 12345;
  auto w = buildWorld(def({"Pc.C.T"}), seed);
  ASSERT_EQ(w.bodies.size(), 4u);
  EXPECT_EQ(w.bodies[0].id, 40);
  EXPECT_EQ(w.bodies[1].id, 41);
  EXPECT_EQ(w.bodies[2].id, 42);
  // The Subject keeps id 0 while the three other bodies take 40, 41 and 42 from the seed, leaving
  // nextId at 43.
  EXPECT_EQ(w.player()->id, 0);
  EXPECT_EQ(w.nextId, 43);
  EXPECT_EQ(w.fx.state, 12345);
}

TEST(BuildWorld, TubesWithCustomMapIgnoreDefaultMouth) {
  auto w = buildWorld(def({"P[a]b"}, R"({"tubes":{"a":"b"}})"));
  ASSERT_EQ(w.tubes.size(), 1u);
  EXPECT_EQ(w.tubes[0].id, 'a');
  EXPECT_EQ(w.tubes[0].out, 'b');
  EXPECT_EQ(w.tubeExits.count('b'), 1u);
  EXPECT_EQ(w.tubeExits.count(']'), 0u);
}

}  // namespace
}  // namespace vt
