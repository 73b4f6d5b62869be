// The real program under Xvfb: it opens on the intro, the title follows,
// and Enter starts chamber 1.
#include <gtest/gtest.h>

#include <string>

#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

class TitleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb::available()) GTEST_SKIP() << "xvfb-run and xdotool are needed";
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
  fs::path dir;
};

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

}  // namespace
