// The tick's own phases: play time, the end sequences, the exit and the
// finale zone.
#include "sim_fixture.h"

namespace vt {
namespace {

using testing::defOf;
using testing::Play;

// The Subject at column 1 and a cube at column 5 share one row, and there is no exit.
const std::vector<std::string> kRoom = {"##########", "#P...c...#", "##########"};
// The exit tiles span x 120..200 of row 2; a cube hangs in the air above.
const std::vector<std::string> kExitRoom = {"########", "#....c.#", "#P.EE..#", "########"};

// Puts the Subject's centre at x 160, inside the exit's 120..200.
void intoExit(Game& g) { g.world->player()->x = 148; }

// In the campaign, a dead Subject's world is replaced on the 180th tick. A deathFreeze of 40 holds
// deadT at 40 and the world is never replaced, and neither is it in the sandbox, even 300 ticks
// later.
TEST(Death, RestartAfter180TicksUnlessFrozenOrInTheSandbox) {
  struct Case {
    const char* what;
    int freeze;
    bool sandbox;
    bool restarts;
  } cases[] = {{"campaign", -1, false, true}, {"deathframe 40", 40, false, false}, {"sandbox", -1, true, false}};
  for (const Case& c : cases) {
    Play p(kRoom);
    p.g.deathFreeze = c.freeze;
    if (c.sandbox) {
      p.g.scene = Scene::Title;
      loadSandbox(p.g);
    }
    p.ticks(5);
    const Body& s = p.subject();
    die(SimCall(p.g), "spikes", s.cx(), s.y + s.h, 0, 1);
    ASSERT_TRUE(p.w().dead);
    // A new World object shows that the chamber was restarted.
    World* before = p.g.world.get();
    p.ticks(179);
    EXPECT_EQ(p.g.world.get(), before) << c.what;
    EXPECT_EQ(p.w().deadT, c.freeze >= 0 ? c.freeze : 179) << c.what;
    p.ticks(1);
    EXPECT_EQ(p.g.world.get() != before, c.restarts) << c.what;
    if (!c.restarts) {
      p.ticks(300);
      EXPECT_EQ(p.g.world.get(), before) << c.what;
    }
  }
}

// While dead, bodies and the camera stay put, but particles still move and the shake still dies
// down.
TEST(Death, NothingMovesWhileDeadButParticles) {
  Play p(kExitRoom);
  p.ticks(1);
  die(SimCall(p.g), "beam", 0, 0, 1, 0);
  Body& cube = p.body(BodyType::Cube);
  double y = cube.y, camX = p.g.play.camX;
  burst(p.w(), 100, 60, 1, Rgb{1, 1, 1}, 3);
  double py = p.w().parts[0].y;
  p.g.play.addShake(3);
  p.ticks(10);
  EXPECT_EQ(cube.y, y);
  EXPECT_EQ(p.g.play.camX, camX);
  EXPECT_NE(p.w().parts[0].y, py);
  EXPECT_LT(p.g.play.shake, 3);
}

TEST(Exit, NextChamberLoads49TicksAfterTheExitIsReached) {
  Play p(std::vector<ChamberDef>{defOf(kExitRoom), defOf(kRoom)});
  p.ticks(10);
  intoExit(p.g);
  Body& cube = p.body(BodyType::Cube);
  Pick pick;
  pick.body = p.g.world->bodies[0].id;
  pick.ok = true;
  // The hold is started so the test can see that reaching the exit ends it.
  startHold(SimCall(p.g), 1, pick, cube.cx(), cube.cy(), false);
  p.ticks(1);
  // winT is 1 right after the tick in which the Subject reaches the exit. The world's clock keeps
  // running for 48 more ticks, and the next chamber loads on the 49th.
  ASSERT_EQ(p.w().winT, 1);
  int k = p.w().t;
  EXPECT_FALSE(p.g.play.grab);  // the hold ends at the exit
  EXPECT_EQ(p.sounds.count("win"), 1);
  World* won = p.g.world.get();
  double y = cube.y;
  p.ticks(48);
  ASSERT_EQ(p.g.world.get(), won);
  EXPECT_EQ(p.w().t, k + 48);
  EXPECT_EQ(cube.y, y);  // nothing moves during the win sequence
  die(SimCall(p.g), "acid", 0, 0, 0, 1);
  EXPECT_FALSE(p.w().dead);  // and nothing can kill
  p.ticks(1);
  EXPECT_NE(p.g.world.get(), won);
  EXPECT_EQ(p.g.progress.idx, 1);
  EXPECT_TRUE(p.w().first);
}

// The exit spans 120..200, but a win needs the Subject's centre between 126.5 and 193.5, 6.5 units
// inside each side.
TEST(Exit, NarrowedRectangleDecides) {
  struct Case {
    double cx;
    bool wins;
  } cases[] = {{126, false}, {126.5, true}, {193.5, true}, {194, false}};
  for (const Case& c : cases) {
    Play p({"########", "#......#", "#P.EE..#", "########"});
    p.settle();
    p.subject().x = c.cx - 12;
    p.subject().vx = 0;
    p.ticks(1);
    EXPECT_EQ(p.w().winT > 0, c.wins) << c.cx;
  }
}

// The Subject enters the exit on the first tick, and the world is gone on the 50th, as in the
// 49-tick delay above. After the last main chamber the End scene shows with the index at 0. After
// the last portal chamber the Select scene shows with the index left at 1. The furthest chamber
// reached is 1 in both cases.
TEST(Exit, WinningTheLastChamber) {
  struct Case {
    bool portals;
    Scene scene;
    int idx, max;
  } cases[] = {{false, Scene::End, 0, 1}, {true, Scene::Select, 1, 1}};
  for (const Case& c : cases) {
    Play p(std::vector<ChamberDef>{defOf(kRoom), defOf(kExitRoom)}, 1);
    if (c.portals) {
      p.g.camps.portalLevels = p.g.camps.mainLevels;
      p.g.camps.levelSet = "portals";
      p.g.progress.idx = 1;
      loadLevel(p.g, 1);
    }
    intoExit(p.g);
    p.ticks(49);
    EXPECT_TRUE(p.g.world) << c.portals;
    p.ticks(1);
    EXPECT_FALSE(p.g.world) << c.portals;
    EXPECT_EQ(p.g.scene, c.scene);
    EXPECT_EQ(p.g.progress.idx, c.idx);
    EXPECT_EQ(p.g.progress.max, c.max);
  }
}

// The first win moves the test run to its second chamber. The second ends the run, returns to the
// Editor and calls the callback once, leaving campaign progress alone.
TEST(Exit, TestRunMovesOnAndEndsInTheEditor) {
  Play p(kRoom);
  int exits = 0;
  startTestRun(p.g, {defOf(kExitRoom), defOf(kExitRoom)}, 0, [&] { ++exits; });
  intoExit(p.g);
  p.ticks(50);
  ASSERT_TRUE(p.g.testRun);
  EXPECT_EQ(p.g.testRun->idx, 1);
  intoExit(p.g);
  p.ticks(50);
  EXPECT_FALSE(p.g.testRun);
  EXPECT_EQ(p.g.scene, Scene::Editor);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(p.g.progress.idx, 0);  // a test run moves no campaign progress
}

// The frame count grows only in campaign play, and it keeps counting while the Subject is dead.
// Sandbox and test runs add nothing.
TEST(PlayTime, CountsOnlyInCampaignPlayDeathIncluded) {
  struct Case {
    const char* what;
    std::function<void(Play&)> setUp;
    long long counted;
  } cases[] = {
      {"campaign", [](Play&) {}, 20},
      {"dead", [](Play& p) { die(SimCall(p.g), "shot", 0, 0, 1, 0); }, 20},
      {"sandbox", [](Play& p) {
         p.g.scene = Scene::Title;
         loadSandbox(p.g);
       }, 0},
      {"test run", [](Play& p) { startTestRun(p.g, {defOf(kRoom)}, 0, nullptr); }, 0},
  };
  for (const Case& c : cases) {
    Play p(kRoom);
    c.setUp(p);
    p.g.progress.frames = 0;
    p.ticks(20);
    EXPECT_EQ(p.g.progress.frames, c.counted) << c.what;
  }
}

// The time recorded is 11: ten ticks plus the winning one. A stored 0 counts as no time yet, so 11
// is stored. 20 is replaced by 11. 5 stays, since 11 is not smaller.
TEST(BestTime, PortalChambersKeepOnlyAStrictlySmallerTime) {
  struct Case {
    long long before, after;
  } cases[] = {{0, 11}, {20, 11}, {5, 5}};
  for (const Case& c : cases) {
    Play p(kRoom);
    p.g.camps.portalLevels = {defOf(kExitRoom), defOf(kRoom)};
    p.g.camps.levelSet = "portals";
    p.g.progress.idx = 0;
    p.g.progress.bestPer = {c.before};
    loadLevel(p.g, 0);
    p.ticks(10);
    intoExit(p.g);
    p.ticks(1);
    ASSERT_EQ(p.w().winT, 1);
    EXPECT_EQ(p.g.progress.bestPer[0], c.after) << c.before;
  }
  // The main campaign keeps no best times.
  Play p(kExitRoom);
  intoExit(p.g);
  p.ticks(1);
  EXPECT_TRUE(p.g.progress.bestPer.empty());
}

// Records each ambience call by name, so a tick's audio changes can be compared as a list.
struct AmbienceLog : testing::SoundLog {
  std::vector<std::string> calls;
  void birdsOn() override { calls.push_back("birdsOn"); }
  void birdsOff() override { calls.push_back("birdsOff"); }
  void musicFadeOut(double s) override { calls.push_back("fade" + std::to_string(static_cast<int>(s))); }
  void musicChamber(int i) override { calls.push_back("music" + std::to_string(i)); }
};

// Open column 5 starts at x 200. At centre 200 the finale begins: the music fades over 3 seconds
// and the birds start. Stepping back to 170 changes nothing. Only below 160, a full tile left of
// 200, do the birds stop and chamber music 0 return.
TEST(Finale, BirdsPastTheOpenColumnAndMusicBackOneTileLeft) {
  Play p(std::vector<ChamberDef>{defOf({"############", "#P.........#", "############"}, R"({"open":5})")});
  AmbienceLog log;
  setAudio(&log);
  Body& s = p.subject();
  struct Step {
    double cx;
    bool inFinale;
    std::vector<std::string> calls;
  } steps[] = {
      {199, false, {}},
      {200, true, {"fade3", "birdsOn"}},
      {170, true, {}},   // back less than a tile
      {159, false, {"birdsOff", "music0"}},
  };
  for (const Step& st : steps) {
    log.calls.clear();
    s.x = st.cx - 12;
    s.vx = 0;
    p.ticks(1);
    EXPECT_EQ(p.g.play.inFinale, st.inFinale) << st.cx;
    EXPECT_EQ(log.calls, st.calls) << st.cx;
  }
  // Unhooks the local log before it goes out of scope.
  setAudio(nullptr);
}

}  // namespace
}  // namespace vt
