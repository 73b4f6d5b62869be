// The real program in a real window under Xvfb, driven by xdotool.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(VITRELLO_BINARY_DIR) + "/vitrello";

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs a shell script; returns its exit status and everything it printed.
Outcome runScript(const std::string& script, const fs::path& dir) {
  fs::path file = dir / "run.sh", out = dir / "out.txt";
  std::ofstream(file) << "#!/bin/sh\n" << script;
  Outcome r;
  int st = std::system(("sh " + file.string() + " >" + out.string() + " 2>&1").c_str());
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream in(out);
  r.output.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

struct Png {
  cairo_surface_t* s = nullptr;
  explicit Png(const fs::path& p) : s(cairo_image_surface_create_from_png(p.c_str())) {}
  ~Png() { cairo_surface_destroy(s); }
  bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
  int w() const { return cairo_image_surface_get_width(s); }
  int h() const { return cairo_image_surface_get_height(s); }
  unsigned px(int x, int y) const {
    return *reinterpret_cast<const unsigned*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) +
                                              4 * x) & 0xffffff;
  }
};

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have("xvfb-run") || !have("xdotool")) GTEST_SKIP() << "xvfb-run and xdotool are needed (scripts/install-deps.sh)";
    dir = fs::temp_directory_path() / ("vitrello-window-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }

  // The program on chamber 1 in a 1600 x 1000 screen. `actions` run with
  // $wid set to its window once it is shown and focused; then the program
  // is asked to end (SIGTERM, which the window library turns into a quit
  // request like closing the window) and writes its last frame.
  Outcome play(const std::string& actions, const std::string& frameOptions = "") {
    // With a frame count the program ends by itself; otherwise it is asked to.
    std::string end = frameOptions.empty() ? "\nsleep 1\nkill -TERM $pid 2>/dev/null" : "";
    std::string inner = kProgram + " --lvl=1 --nointro --data-dir=" + (dir / "data").string() +
                        " --screenshot=" + (dir / "shot.png").string() + " " + frameOptions +
                        " & pid=$!\n"
                        "wid=$(xdotool search --sync --onlyvisible --name '^Vitrello$' | head -1)\n"
                        "xdotool windowfocus --sync $wid\n" +
                        actions + end + "\nwait $pid\n";
    fs::path innerFile = dir / "inner.sh";
    std::ofstream(innerFile) << "#!/bin/sh\n" << inner;
    return runScript("xvfb-run -a -s '-screen 0 1600x1000x24' sh " + innerFile.string() + "\n", dir);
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
  unsigned p = shot.px(800, 996);
  int rr = (p >> 16) & 255, gg = (p >> 8) & 255, bb = p & 255;
  EXPECT_GT(rr, 150);
  EXPECT_LT(std::abs(rr - gg) + std::abs(gg - bb), 24) << std::hex << p;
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
  Outcome r = runScript("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + kProgram + " --data-dir=" +
                        (dir / "data").string() + "\n",
                    dir);
  fs::remove_all(dir);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("avvio di Vitrello fallito"), std::string::npos) << r.output;
}

TEST(WindowStart, BadFrameOptionIsRefused) {
  fs::path dir = fs::temp_directory_path() / ("vitrello-badopt-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Outcome r = runScript(kProgram + " --quit-after-frames=0\n", dir);
  fs::remove_all(dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("--quit-after-frames"), std::string::npos) << r.output;
}

}  // namespace
