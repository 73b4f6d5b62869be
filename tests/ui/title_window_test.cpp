// The real program under Xvfb: it opens on the intro, the title follows,
// and Enter starts chamber 1.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(VITRELLO_BINARY_DIR) + "/vitrello";

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

unsigned pixel(cairo_surface_t* s, int x, int y) {
  return *reinterpret_cast<const unsigned*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) +
                                            4 * x) & 0xffffff;
}

bool lightGrey(unsigned p) {
  int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
  return r > 150 && std::abs(r - g) + std::abs(g - b) < 24;
}

class TitleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have("xvfb-run") || !have("xdotool")) GTEST_SKIP() << "xvfb-run and xdotool are needed";
    dir = fs::temp_directory_path() / ("vitrello-titlewin-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program (local lists, so the intro needs no archive) with
  // `actions` once its window is focused; returns the exit status.
  int run(const std::string& actions, const std::string& options, std::string& output) {
    std::string inner = kProgram + " --locallevels=1 --data-dir=" + (dir / "data").string() +
                        " --screenshot=" + (dir / "shot.png").string() + " " + options +
                        " & pid=$!\n"
                        "wid=$(xdotool search --sync --onlyvisible --name '^Vitrello$' | head -1)\n"
                        "xdotool windowfocus --sync $wid\n" +
                        actions + "\nwait $pid\n";
    fs::path innerFile = dir / "inner.sh";
    std::ofstream(innerFile) << "#!/bin/sh\n" << inner;
    fs::path out = dir / "out.txt";
    int st = std::system(("xvfb-run -a -s '-screen 0 1600x1000x24' sh " + innerFile.string() + " >" + out.string() +
                          " 2>&1")
                             .c_str());
    std::ifstream in(out);
    output.assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  fs::path dir;
};

TEST_F(TitleWindow, OpensOnTheIntroNotTheTitle) {
  std::string out;
  ASSERT_EQ(run("", "--screenshot-frame=3 --quit-after-frames=4", out), 0) << out;
  cairo_surface_t* s = cairo_image_surface_create_from_png((dir / "shot.png").c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << out;
  // The first frames are the black splash: no sandbox floor in the corner.
  EXPECT_EQ(pixel(s, 1270, 716), 0u);
  cairo_surface_destroy(s);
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
  cairo_surface_t* s = cairo_image_surface_create_from_png((dir / "shot.png").c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << out;
  ASSERT_EQ(cairo_image_surface_get_width(s), 1280);
  // Chamber 1's concrete floor runs under the whole screen; on the title the
  // left part would be the black menu panel.
  EXPECT_TRUE(lightGrey(pixel(s, 100, 716))) << std::hex << pixel(s, 100, 716);
  EXPECT_TRUE(lightGrey(pixel(s, 640, 716))) << std::hex << pixel(s, 640, 716);
  cairo_surface_destroy(s);
}

}  // namespace
