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

// The size, position and fullscreen state a player gives the window come
// back at the next start, from the same store.
class WindowKept : public Window {
 protected:
  // One run; `actions` as for play(), then it is asked to end.
  Outcome run(const std::string& actions, const std::string& options = "") {
    std::string command = xvfb::program() + " --lvl=1 --nointro --data-dir=" + (dir / "data").string() +
                          " --screenshot=" + (dir / "shot.png").string() + " " + options;
    return xvfb::inWindow(command, actions + "\nsleep 1\nkill -TERM $pid 2>/dev/null", dir);
  }
  std::string storedValue(const std::string& key) {
    Outcome r = xvfb::runScript("sqlite3 " + (dir / "data" / "store.sqlite3").string() +
                                    " \"SELECT value FROM kv WHERE key='" + key + "'\"\n",
                                dir);
    std::string v = r.output;
    while (!v.empty() && v.back() == '\n') v.pop_back();
    return v;
  }
  std::pair<int, int> shotSize() {
    Png shot(dir / "shot.png");
    if (!shot.ok()) return {0, 0};
    return {shot.w(), shot.h()};
  }
  // Writes a stored value as another program would.
  void storeValue(const std::string& key, const std::string& value) {
    std::string sql = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT); INSERT OR REPLACE INTO kv VALUES('" +
                      key + "','" + value + "');";
    ASSERT_EQ(std::system(("sqlite3 " + (dir / "data" / "store.sqlite3").string() + " \"" + sql + "\"").c_str()), 0);
  }
};

TEST_F(WindowKept, ResizedAndMovedWindowOpensTheSameWayNextTime) {
  Outcome first = run("xdotool windowsize --sync $wid 900 600\nxdotool windowmove --sync $wid 200 150");
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_EQ(shotSize(), std::make_pair(900, 600)) << first.output;
  Outcome again = run("xdotool getwindowgeometry $wid");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(shotSize(), std::make_pair(900, 600)) << again.output;
  EXPECT_NE(again.output.find("Position: 200,150"), std::string::npos) << again.output;
  // --windowed opens at the start size, and leaves the stored one alone.
  Outcome windowed = run("", "--windowed");
  ASSERT_EQ(windowed.status, 0) << windowed.output;
  EXPECT_EQ(shotSize(), std::make_pair(1280, 720));
  Outcome third = run("");
  ASSERT_EQ(third.status, 0) << third.output;
  EXPECT_EQ(shotSize(), std::make_pair(900, 600));
}

TEST_F(WindowKept, FullscreenIsKeptWithTheWindowedGeometryBeneath) {
  Outcome first = run("xdotool windowsize --sync $wid 1000 640\nsleep 1\nxdotool key F11");
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_EQ(shotSize(), std::make_pair(1600, 1000));
  Outcome again = run("");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(shotSize(), std::make_pair(1600, 1000));
  // The size to come back to is still the one the player gave the window.
  EXPECT_NE(storedValue("vitrello_window").find(",1000,640"), std::string::npos) << storedValue("vitrello_window");
  EXPECT_EQ(storedValue("vitrello_fullscreen"), "1");
}

TEST_F(WindowKept, StoredValuesAreFittedOrNamed) {
  struct Case {
    const char* geometry;
    std::pair<int, int> size;
    const char* message;
  };
  const Case cases[] = {
      {"0,0,5000,4000", {1600, 1000}, ""},          // larger than the screen
      {"4000,3000,800,500", {800, 500}, ""},        // off every screen: centred
      {"wide", {1280, 720}, "window: stored geometry 'wide'"},
  };
  for (const Case& c : cases) {
    storeValue("vitrello_window", c.geometry);
    storeValue("vitrello_fullscreen", "0");
    Outcome r = run("");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(shotSize(), c.size) << c.geometry;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

// F12 writes the picture on screen into the pictures folder and a toast at
// the bottom of the window says where it went.
TEST_F(Window, F12SavesThePictureInThePicturesFolder) {
  struct Case {
    const char* what;
    const char* userDirs;  // the desktop's list of user folders, or none
    bool makePictures;
    const char* home;      // HOME, under the test's folder
    const char* landsIn;   // where the picture must be, "" for nowhere
  };
  const Case cases[] = {
      {"the pictures folder the desktop names", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true, "home", "home/Bilder"},
      {"no pictures folder named: home", nullptr, false, "home", "home"},
      {"the named folder is missing: home", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", false, "home", "home"},
      {"nowhere to write: said, nothing written", nullptr, false, "gone", ""},
  };
  for (const Case& c : cases) {
    fs::path home = dir / c.home;
    fs::remove_all(dir / "home");
    if (std::string(c.home) == "home") fs::create_directories(home / ".config");
    if (c.userDirs) std::ofstream(home / ".config" / "user-dirs.dirs") << c.userDirs;
    if (c.makePictures) fs::create_directories(home / "Bilder");
    fs::remove(dir / "shot.png");
    std::string command = "env -u XDG_CONFIG_HOME HOME=" + home.string() + " " + xvfb::program() +
                          " --lvl=1 --nointro --data-dir=" + (dir / "data").string() +
                          " --screenshot=" + (dir / "shot.png").string();
    Outcome r = xvfb::inWindow(command, "sleep 0.5\nxdotool key F12\nsleep 1\nkill -TERM $pid 2>/dev/null", dir);
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.output;
    std::vector<fs::path> pictures;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir / "home", ec))
      if (e.path().extension() == ".png") pictures.push_back(e.path());
    if (*c.landsIn) {
      ASSERT_EQ(pictures.size(), 1u) << c.what;
      EXPECT_EQ(pictures[0].parent_path(), dir / c.landsIn) << c.what;
      EXPECT_EQ(pictures[0].filename().string().rfind("Vitrello ", 0), 0u) << pictures[0];
      Png picture(pictures[0]);
      ASSERT_TRUE(picture.ok()) << c.what;
      EXPECT_EQ(picture.w(), 1280);
      EXPECT_EQ(picture.h(), 720);
      // The chamber itself, with no toast over it: its floor at the bottom.
      EXPECT_TRUE(xvfb::lightGrey(picture.px(640, 716))) << std::hex << picture.px(640, 716);
    } else {
      EXPECT_TRUE(pictures.empty()) << c.what;
      EXPECT_NE(r.output.find("screenshot: " + home.string()), std::string::npos) << r.output;
    }
    // The toast: a black plate with a white outline and white text, low in
    // the middle of the window.
    Png shot(dir / "shot.png");
    ASSERT_TRUE(shot.ok()) << c.what;
    int white = 0, black = 0;
    for (int y = 720 - 68; y < 720 - 28; ++y)
      for (int x = 440; x < 840; ++x) {
        white += shot.px(x, y) == 0xffffff;
        black += shot.px(x, y) < 0x101010;
      }
    EXPECT_GT(white, 200) << c.what;
    EXPECT_GT(black, 2000) << c.what;
  }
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
