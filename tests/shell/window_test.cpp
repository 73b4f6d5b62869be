// The real program in a real window under Xvfb, driven by xdotool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using xvfb::Outcome;
using xvfb::Png;

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb::available()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/install-deps.sh)";
    dir = xvfb::scratch("window", ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { fs::remove_all(dir); }

  // The program on chamber 1. `actions` run with $wid set to its window once
  // it is shown and focused; then the program is asked to end (SIGTERM, which
  // the window library turns into a quit request like closing the window) and
  // writes its last frame. With frame options it ends by itself.
  Outcome play(const std::string& actions, const std::string& frameOptions = "") {
    std::string end = frameOptions.empty() ? "\nsleep 1\nkill -TERM $pid 2>/dev/null" : "";
    std::string command = xvfb::program() + " --lvl=1 --nointro --data-dir=" + (dir / "data").string() +
                          " --screenshot=" + (dir / "shot.png").string() + " " + frameOptions;
    return xvfb::inWindow(command, actions.empty() && end.empty() ? "" : actions + end, dir);
  }
  fs::path dir;
};

TEST_F(Window, OpensChamberOneTakesKeyAndClickAndWritesItsScreenshot) {
  // F3 reaches the game's key handler, which shows the performance line;
  // F11 goes through the shell's own path: the window then fills the
  // screen, so the drawn frame has the screen's size.
  Outcome r = play("xdotool key F3\nxdotool key F11\nsleep 1\nxdotool mousemove --window $wid 400 300 click 1\n");
  ASSERT_EQ(r.status, 0) << r.output;
  Png shot(dir / "shot.png");
  ASSERT_TRUE(shot.ok()) << r.output;
  EXPECT_EQ(shot.w(), 1600) << r.output;
  EXPECT_EQ(shot.h(), 1000);
  // The bottom edge of the screen shows chamber 1's concrete floor: a light grey.
  EXPECT_TRUE(xvfb::lightGrey(shot.px(800, 996))) << std::hex << shot.px(800, 996);
  // The performance line at the top left, in either of its colours.
  int line = 0;
  for (int y = 8; y < 26; ++y)
    for (int x = 12; x < 700; ++x) line += shot.px(x, y) == 0x9fe870 || shot.px(x, y) == 0xff8a3d;
  EXPECT_GT(line, 30);
}

TEST_F(Window, StartsAtItsSizeAndKeepsItsMinimum) {
  Outcome r = play("xdotool windowsize $wid 300 200\n");
  ASSERT_EQ(r.status, 0) << r.output;
  Png shot(dir / "shot.png");
  ASSERT_TRUE(shot.ok()) << r.output;
  EXPECT_GE(shot.w(), 640);
  EXPECT_GE(shot.h(), 400);
}

TEST_F(Window, FirstFramesAtTheStartSize) {
  Outcome r = play("", "--screenshot-frame=2 --quit-after-frames=3");
  ASSERT_EQ(r.status, 0) << r.output;
  Png shot(dir / "shot.png");
  ASSERT_TRUE(shot.ok()) << r.output;
  EXPECT_EQ(shot.w(), 1280) << r.output;
  EXPECT_EQ(shot.h(), 720);
}

TEST(WindowStart, NoDisplayEndsAtOnceWithTheMessage) {
  fs::path dir = fs::temp_directory_path() / ("vitrello-nodisplay-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Outcome r = xvfb::runScript("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + xvfb::program() + " --data-dir=" +
                        (dir / "data").string() + "\n",
                    dir);
  fs::remove_all(dir);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("avvio di Vitrello fallito"), std::string::npos) << r.output;
}

TEST(WindowStart, NoScreenAtAllEndsAtOnceWithTheMessage) {
  // Nothing to show on and no video driver asked for by name: the program
  // must not go on unseen. It would end by itself after a few frames, so a
  // start that was not refused shows as an ordinary exit.
  fs::path dir = fs::temp_directory_path() / ("vitrello-noscreen-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Outcome r = xvfb::runScript("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + xvfb::program() +
                                  " --quit-after-frames=20 --data-dir=" + (dir / "data").string() + "\n",
                              dir, 30);
  fs::remove_all(dir);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("avvio di Vitrello fallito"), std::string::npos) << r.output;
}

TEST(WindowStart, BadFrameOptionIsRefused) {
  fs::path dir = fs::temp_directory_path() / ("vitrello-badopt-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Outcome r = xvfb::runScript(xvfb::program() + " --quit-after-frames=0\n", dir);
  fs::remove_all(dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("--quit-after-frames"), std::string::npos) << r.output;
}

// The music of a chamber that start-up loads: with --lvl=2 the first key
// starts it, as it does after a normal start. The sound goes to a file
// (SDL's disk driver) instead of a device.
TEST_F(Window, MusicStartsAtTheFirstKeyInAChamberChosenAtStart) {
  fs::path raw = dir / "audio.raw";
  std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string() + " " + xvfb::program() +
                        " --lvl=2 --nointro --data-dir=" + (dir / "data").string();
  // Down moves nothing in a chamber, so nothing but music can sound.
  Outcome r = xvfb::inWindow(command, "sleep 0.3\nxdotool key Down\nsleep 4\nkill -TERM $pid 2>/dev/null", dir);
  ASSERT_EQ(r.status, 0) << r.output;
  // Float stereo at 44.1 kHz; the last second and a half must carry sound.
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::size_t n = bytes.size() / sizeof(float);
  std::vector<float> samples(n);
  std::memcpy(samples.data(), bytes.data(), n * sizeof(float));
  const std::size_t tail = 2 * 44100 * 3 / 2;
  ASSERT_GT(n, tail) << r.output;
  double sum = 0;
  for (std::size_t i = n - tail; i < n; ++i) sum += double(samples[i]) * samples[i];
  EXPECT_GT(std::sqrt(sum / tail), 0.001) << "no music in the last 1.5 s";  // silence is 0
}

}  // namespace
