/*
 * Tests of the frame loop's tick and draw pacing, the tick freezing under an open sheet, the
 * performance overlay's windows, option parsing, start-up with chosen chambers and audio, and test
 * runs from the editor. Loop tests feed frame millisecond timestamps after playFirst sets up a
 * chamber without a store. Start-up tests use temporary data directories and close the store
 * afterwards.
 */
#include <gtest/gtest.h>

#include "app/game.h"
#include "core/audio_hooks.h"
#include "core/store.h"

namespace vt {
namespace {

// A game playing the first chamber, with a throwaway store.
void playFirst(Game& g) {
  closeStore();
  g.camps.local = true;
  g.camps.mainLevels = playedList(builtInMain(), Lang::En);
  g.intro = false;
  g.scene = Scene::Play;
  loadLevel(g, 0);
}

TEST(FrameLoop, StallAdvancesAtMostTheCappedTicks) {
  Game g;
  playFirst(g);
  // The first frame sets the time base, and no ticks are counted from it.
  frame(g, 1000, {});
  int t0 = g.world->t;
  frame(g, 3000, {});  // a 2 s stall
  int ticks = g.world->t - t0;
  // A 2 s gap advances only 5–6 ticks instead of catching up on all of them.
  EXPECT_GE(ticks, 5);
  EXPECT_LE(ticks, 6);
}

TEST(FrameLoop, FastDisplayStillSixtyTicksAndAboutSixtyDraws) {
  Game g;
  playFirst(g);
  int draws = 0;
  auto draw = [&] {
    ++draws;
    return 0.0;
  };
  frame(g, 0, draw);
  int t0 = g.world->t;
  draws = 0;
  // 120 frames across one second: the simulation still advances about 60 ticks, and draw is called
  // about 60 times.
  for (int i = 1; i <= 120; ++i) frame(g, i * (1000.0 / 120.0), draw);
  EXPECT_NEAR(g.world->t - t0, 60, 1);
  EXPECT_NEAR(draws, 60, 2);
}

TEST(FrameLoop, OpenSheetFreezesTheTick) {
  Game g;
  playFirst(g);
  frame(g, 0, {});
  for (int i = 1; i <= 10; ++i) frame(g, i * 16.7, {});
  // The pause sheet stops the world's ticks. After it closes, one further frame advances exactly
  // one tick, so the paused time is not caught up.
  openSheet(g, Sheet::Pause);
  int t = g.world->t;
  for (int i = 11; i <= 60; ++i) frame(g, i * 16.7, {});
  EXPECT_EQ(g.world->t, t);
  closeSheets(g);
  frame(g, 61 * 16.7, {});
  EXPECT_EQ(g.world->t, t + 1);
}

TEST(PerfOverlay, PublishesOverHalfSecondWindows) {
  PerfOverlay p;
  // 31 samples 20 ms apart: fps comes out at 50, gap at 20, and draw reports the single 7.5
  // sample.
  for (int i = 0; i <= 30; ++i) perfCount(p, i * 20.0, i == 10 ? 7.5 : 1.0);
  EXPECT_NEAR(p.fps, 50, 0.01);
  EXPECT_EQ(p.draw, 7.5);
  EXPECT_EQ(p.gap, 20);
}

TEST(Params, BareOptionMeansOneAndUnknownAreReported) {
  std::vector<std::string> unknown;
  // A bare option reads as "1", and an unrecognised one is left out and listed in unknown.
  Params p = parseParams({"--nointro", "--lvl=12", "--lang=en", "--bogus=3"}, &unknown);
  EXPECT_EQ(p.get("nointro"), "1");
  EXPECT_EQ(p.get("lvl"), "12");
  EXPECT_FALSE(p.has("bogus"));
  ASSERT_EQ(unknown.size(), 1u);
}

TEST(StartUp, LvlIsClampedAndNonNumbersReadAsTheFirstChamber) {
  auto dir = ::testing::TempDir() + "/vt_lvl";
  struct Case {
    const char* lvl;
    int idx;
  } cases[] = {{"999", -1}, {"abc", 0}, {"1", 0}};
  for (const Case& c : cases) {
    Game g;
    StartOptions so;
    so.dataDir = dir;
    so.systemLanguages = {"en"};
    startUp(g, parseParams({std::string("--lvl=") + c.lvl, "--locallevels"}), so);
    int expected = c.idx < 0 ? g.camps.count() - 1 : c.idx;
    EXPECT_EQ(g.progress.idx, expected) << c.lvl;
    EXPECT_EQ(g.scene, Scene::Play);
    EXPECT_FALSE(g.intro);
    EXPECT_TRUE(g.levelsReady);
    ASSERT_TRUE(g.world);
  }
  closeStore();
}

TEST(StartUp, AChamberOfACampaignWithoutChambersFallsBackToTheTitle) {
  auto dir = ::testing::TempDir() + "/vt_lvl_empty";
  // The same built-in lists, but with an empty second list, which the --portals campaign uses.
  BuiltIns noPortals{builtInMain(), {}, builtInLab()};
  struct Case {
    const BuiltIns* lists;
    Scene scene;
  } cases[] = {{nullptr, Scene::Play}, {&noPortals, Scene::Title}};
  for (const Case& c : cases) {
    Game g;
    StartOptions so;
    so.dataDir = dir;
    so.systemLanguages = {"en"};
    so.lists = c.lists;
    startUp(g, parseParams({"--portals", "--lvl=3", "--locallevels"}), so);
    EXPECT_EQ(g.scene, c.scene);
    EXPECT_FALSE(g.intro);
    EXPECT_TRUE(g.levelsReady);
    if (c.scene == Scene::Play) {
      EXPECT_EQ(g.progress.idx, 2);
      ASSERT_TRUE(g.world);
      EXPECT_TRUE(g.world->portalSet);
    } else {
      EXPECT_FALSE(g.world);
    }
  }
  closeStore();
}

// The audio is made while start-up runs, once its switches can be read
// and before a chamber chosen by --lvl loads, so that chamber's request for
// music reaches the music player.
TEST(StartUp, AChamberChosenAtStartReachesTheMusicPlayer) {
  struct Recorder : AudioHooks {
    std::vector<int> chambers;
    bool musicOff = false;
    void musicChamber(int i) override { chambers.push_back(i); }
  } rec;
  auto dir = ::testing::TempDir() + "/vt_lvl_music";
  openStore(dir);
  // The value is stored before start-up. The hook reads it after start-up has reopened the store,
  // and expects music to come out as muted.
  store().set("vitrello_music", "1");
  closeStore();
  Game g;
  StartOptions so;
  so.dataDir = dir;
  so.systemLanguages = {"en"};
  so.openAudio = [&] {
    rec.musicOff = loadMusicMuted();  // the store is open by now
    setAudio(&rec);
  };
  startUp(g, parseParams({"--lvl=2", "--locallevels"}), so);
  setAudio(nullptr);
  closeStore();
  EXPECT_TRUE(rec.musicOff);
  // --lvl=2 loads index 1, and that request reached the recorder because audio was set up first.
  EXPECT_EQ(rec.chambers, std::vector<int>{1});
}

TEST(TestRun, CountsNothingAndReturnsToTheEditor) {
  Game g;
  playFirst(g);
  g.progress = Progress{};
  bool exited = false;
  auto first = playedList(builtInMain(), Lang::En)[0];
  std::vector<ChamberDef> defs{first, first};
  // A requested start of 7 with two chambers is asserted to land on index 1.
  startTestRun(g, defs, 7, [&] { exited = true; });
  ASSERT_TRUE(g.testRun);
  EXPECT_EQ(g.testRun->idx, 1);
  restartChamber(g);  // R in a test run counts no death
  EXPECT_EQ(g.progress.deaths, 0);
  endTestRun(g);
  EXPECT_TRUE(exited);
  EXPECT_EQ(g.scene, Scene::Editor);
  EXPECT_FALSE(g.world);
  Game h;
  // An empty chamber list starts no test run.
  startTestRun(h, {}, 0, {});
  EXPECT_FALSE(h.testRun);
}

}  // namespace
}  // namespace vt
