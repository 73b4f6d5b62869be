// The real program under Xvfb played by a pad alone: a virtual pad made in
// the program (the test hook of app/shell_pad_pilot.h) follows a plan from
// the title through chambers 1 and 2, pausing and resuming with Start. Not
// one key or mouse event is sent. The pictures the plan takes are kept
// when VITRELLO_TEST_SHOTS names a folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

TEST(PadWindow, FromTheTitleThroughChamberTwoByPadAlone) {
  if (!xvfb::available()) GTEST_SKIP() << "Xvfb and xdotool are needed";
  fs::path dir = xvfb::scratch("padwin", "chambers");
  fs::path home = dir / "home";
  fs::create_directories(home);
  std::string plan = std::string(VITRELLO_SOURCE_DIR) + "/tests/pad/data/title_to_chamber_3.txt";
  // No pictures folder of its own: F12's pictures go to the home folder.
  std::string command = "HOME=" + home.string() + " XDG_CONFIG_HOME=" + (home / ".config").string() +
                        " VITRELLO_TEST_PAD_PLAN=" + plan + " " + xvfb::program() +
                        " --locallevels=1 --nointro=1 --windowed --data-dir=" + (dir / "data").string();
  xvfb::Outcome r = xvfb::inWindow(command, "", dir);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("pad plan: done"), std::string::npos) << r.output;
  {
    vt::Store st((dir / "data" / "store.sqlite3").string());
    EXPECT_EQ(st.get("vitrello_level").value_or(""), "2") << "chamber 2 won, chamber 3 next";
  }
  std::vector<fs::path> shots;
  for (const auto& e : fs::directory_iterator(home))
    if (e.path().extension() == ".png") shots.push_back(e.path());
  EXPECT_EQ(shots.size(), 4u);
  for (const fs::path& p : shots) {
    xvfb::Png png(p);
    EXPECT_TRUE(png.ok()) << p;
    EXPECT_EQ(png.w(), 1280) << p;
  }
  if (const char* out = std::getenv("VITRELLO_TEST_SHOTS"))
    for (const fs::path& p : shots) fs::copy_file(p, fs::path(out) / ("pad_window_" + p.filename().string()),
                                                  fs::copy_options::overwrite_existing);
  fs::remove_all(dir);
}

}  // namespace
