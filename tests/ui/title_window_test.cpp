// The real program under Xvfb: it opens on the intro, the title follows,
// and Enter starts chamber 1; L opens the chamber select and Escape comes
// back; in a chamber Escape pauses (and the play time stops with it) and R
// counts a death; a colour chosen in the settings is there after a restart.
#include <gtest/gtest.h>

#include <string>

#include "core/store.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

class TitleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb::available()) GTEST_SKIP() << "Xvfb and xdotool are needed";
    dir = xvfb::scratch("titlewin", ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program (local lists, so the intro needs no archive) with
  // `actions` once its window is focused; returns the exit status.
  int run(const std::string& actions, const std::string& options, std::string& output) {
    std::string command = xvfb::program() + " --locallevels=1 --data-dir=" + (dir / "data").string() +
                          " --screenshot=" + (dir / "shot.png").string() + " " + options;
    xvfb::Outcome r = xvfb::inWindow(command, actions, dir);
    output = r.output;
    return r.status;
  }
  // A key of the store the program left in its data directory.
  std::string stored(const std::string& key) {
    vt::Store st((dir / "data" / "store.sqlite3").string());
    return st.get(key).value_or("");
  }
  fs::path dir;
};

// A click at a point of the 1280 x 720 window.
std::string click(int x, int y) {
  return "xdotool mousemove --window $wid " + std::to_string(x) + " " + std::to_string(y) +
         "\nsleep 0.2\nxdotool click 1\nsleep 0.4\n";
}

TEST_F(TitleWindow, OpensOnTheIntroNotTheTitle) {
  std::string out;
  ASSERT_EQ(run("", "--screenshot-frame=3 --quit-after-frames=4", out), 0) << out;
  xvfb::Png shot(dir / "shot.png");
  ASSERT_TRUE(shot.ok()) << out;
  // The first frames are the black splash: no sandbox floor in the corner.
  EXPECT_EQ(shot.px(1270, 716), 0u);
}

TEST_F(TitleWindow, IntroGivesWayToTheTitleAndEnterStartsChamberOne) {
  std::string out;
  // Past the intro (5.75 s) the title shows; Enter starts the campaign.
  std::string actions =
      "sleep 7\n"
      "xdotool key --window $wid Return\n"
      "sleep 1.5\n"
      "kill -TERM $pid 2>/dev/null\n";
  ASSERT_EQ(run(actions, "", out), 0) << out;
  xvfb::Png shot(dir / "shot.png");
  ASSERT_TRUE(shot.ok()) << out;
  ASSERT_EQ(shot.w(), 1280);
  // Chamber 1's concrete floor runs under the whole screen; on the title the
  // left part would be the black menu panel.
  EXPECT_TRUE(xvfb::lightGrey(shot.px(100, 716))) << std::hex << shot.px(100, 716);
  EXPECT_TRUE(xvfb::lightGrey(shot.px(640, 716))) << std::hex << shot.px(640, 716);
}

TEST_F(TitleWindow, LOpensTheChamberSelectAndEscapeReturns) {
  std::string out;
  ASSERT_EQ(run("sleep 1\nxdotool key --window $wid l\nsleep 1\nkill -TERM $pid 2>/dev/null\n", "--nointro=1", out),
            0)
      << out;
  {
    xvfb::Png shot(dir / "shot.png");
    ASSERT_TRUE(shot.ok()) << out;
    // The select's white header plate, where the title has its black panel.
    EXPECT_EQ(shot.px(350, 28), 0xffffffu) << std::hex << shot.px(350, 28);
    EXPECT_FALSE(xvfb::lightGrey(shot.px(1250, 700)));
  }
  std::string back =
      "sleep 1\nxdotool key --window $wid l\nsleep 1\nxdotool key --window $wid Escape\nsleep 1\n"
      "kill -TERM $pid 2>/dev/null\n";
  ASSERT_EQ(run(back, "--nointro=1", out), 0) << out;
  xvfb::Png shot(dir / "shot.png");
  ASSERT_TRUE(shot.ok()) << out;
  // The title again: its sandbox floor at the bottom right, its panel black.
  EXPECT_TRUE(xvfb::lightGrey(shot.px(1250, 700))) << std::hex << shot.px(1250, 700);
  EXPECT_NE(shot.px(350, 28), 0xffffffu);
}

TEST_F(TitleWindow, EscapePausesThePlayTimeAndRCountsADeath) {
  std::string out;
  // A second of play, four paused, then back to play and R at once.
  std::string actions =
      "sleep 1\nxdotool key --window $wid Escape\nsleep 4\nxdotool key --window $wid Escape\n"
      "xdotool key --window $wid r\nsleep 0.5\nkill -TERM $pid 2>/dev/null\n";
  ASSERT_EQ(run(actions, "--lvl=1", out), 0) << out;
  EXPECT_EQ(stored("vitrello_deaths"), "1");
  EXPECT_EQ(stored("vitrello_deaths_per"), "1");
  long long frames = std::stoll("0" + stored("vitrello_frames"));
  EXPECT_GT(frames, 0);
  // Had the four paused seconds counted, there would be 240 ticks of them.
  EXPECT_LT(frames, 240);
}

TEST_F(TitleWindow, ATelekinesisColourChosenInTheSettingsSurvivesARestart) {
  std::string out;
  // The title's gear, then the third swatch (gold) of the settings sheet.
  const std::string gear = click(644, 137);
  ASSERT_EQ(run("sleep 1\n" + gear + click(434, 500) + "kill -TERM $pid 2>/dev/null\n", "--nointro=1", out), 0)
      << out;
  ASSERT_EQ(stored("vitrello_power"), "2") << out;
  // The next run changes another setting ("ABOVE"), which writes every
  // setting from what the program holds: the colour must have been read.
  ASSERT_EQ(run("sleep 1\n" + gear + click(508, 275) + "kill -TERM $pid 2>/dev/null\n", "--nointro=1", out), 0)
      << out;
  EXPECT_EQ(stored("vitrello_grab_dir"), "2");
  EXPECT_EQ(stored("vitrello_power"), "2");
}

}  // namespace
