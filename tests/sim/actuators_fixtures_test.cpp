// Small chambers built around one mechanism each, won by their plans through
// the real input handlers and the whole tick.
#include <fstream>
#include <functional>
#include <sstream>

#include "sim/actuators_support.h"
#include "app/solution.h"

namespace vt::simtest {
namespace {

std::string fixtureText(const std::string& file) {
  std::ifstream f(std::string(VITRELLO_SOURCE_DIR) + "/tests/sim/fixtures/" + file);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class Fixtures : public SimTest {
 protected:
  // Loads a fixture chamber the way a played definition is loaded, in a
  // fresh game (held keys would survive a mere rebuild).
  bool play(const std::string& name) {
    g = Game{};
    Json j = Json::parse(fixtureText(name + ".json"), nullptr, false);
    auto def = chamberFromJson(j);
    if (!def) return false;
    g.intro = false;
    g.levelsReady = true;
    loadDef(g, *def);
    return g.world != nullptr;
  }
};

const Plate& plate(const World& w, char id) {
  for (const Plate& p : w.plates)
    if (p.id == id) return p;
  return w.plates.at(0);
}

TEST_F(Fixtures, EachPlanWinsThroughItsMechanism) {
  struct Case {
    const char* name;
    std::function<void(const World&, const Recorder&)> check;  // the state at the win
  } cases[] = {
      {"door_plate_cube",
       [](const World& w, const Recorder&) {
         EXPECT_TRUE(plate(w, '1').on);
         EXPECT_EQ(w.doors.at('A').open, 1);
       }},
      {"two_mirrors",
       [](const World& w, const Recorder&) {
         EXPECT_TRUE(w.receivers[0].on);
         EXPECT_EQ(w.beams.size(), 3u) << "emitter, up from the floor mirror, right from the ledge mirror";
       }},
      {"dispenser_plate",
       [](const World& w, const Recorder& rec) {
         EXPECT_EQ(rec.count("dispense"), 1);
         EXPECT_TRUE(plate(w, '1').on);
         EXPECT_EQ(w.bodies.size(), 2u);
       }},
      {"tube_past_wall",
       [](const World& w, const Recorder& rec) {
         EXPECT_EQ(rec.count("tube"), 1);
         EXPECT_GT(w.tubes[0].lastT, 0);
         EXPECT_TRUE(plate(w, '1').on);
       }},
      {"sentinel_lift",
       [](const World& w, const Recorder& rec) {
         EXPECT_TRUE(w.bodies[0].dead) << "wrecked by its fall";
         EXPECT_EQ(rec.count("shot"), 0) << "it never fired";
       }},
      {"timed_plate_race",
       [](const World& w, const Recorder&) {
         EXPECT_EQ(plate(w, '1').amt, 0) << "the plate is left behind";
         EXPECT_GT(plate(w, '1').timer, 0) << "won before the plate ran out";
       }},
  };
  for (const Case& c : cases) {
    int ticks[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
      rec.heard.clear();
      ASSERT_TRUE(play(c.name)) << c.name;
      ReplayOutcome r = replaySolution(g, fixtureText(std::string(c.name) + ".txt"));
      ASSERT_TRUE(r.won) << c.name << ": " << r.message;
      ticks[run] = r.tick;
      if (run == 0) c.check(w(), rec);
    }
    EXPECT_EQ(ticks[0], ticks[1]) << c.name << " plays the same every time";
  }
}

TEST_F(Fixtures, DawdlingLosesTheTimedPlateRace) {
  ASSERT_TRUE(play("timed_plate_race"));
  const std::string slow =
      "walk-to 100\n"
      "wait-until trigger 1\n"
      "walk-to 140\n"
      "wait 30\n"
      "walk-to 640 200\n"
      "wait-until won\n";
  ReplayOutcome r = replaySolution(g, slow);
  EXPECT_FALSE(r.won);
  EXPECT_NE(r.message.find("'walk-to 640 200' failed"), std::string::npos) << r.message;
  EXPECT_FALSE(w().dead) << "the door shut before the Subject got there";
  EXPECT_EQ(w().doors.at('A').open, 0);
}

}  // namespace
}  // namespace vt::simtest
