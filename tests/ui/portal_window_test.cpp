// The portal campaign in the real program under Xvfb, driven by xdotool:
// START of the title's portal layout plays portal chamber 1, whose tutorial
// circles stand on the chamber's guide tiles; chamber 1 won through real
// clicks and keys shows its stars in the portal chamber select.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/game.h"
#include "chambers/validate.h"
#include "core/store.h"
#include "render/view.h"
#include "ui/screens.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using namespace vt;

// The window's size at start.
const gfx::SurfaceMetrics kScreen = gfx::makeMetrics(1280, 720, 1);

class PortalWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb::available()) GTEST_SKIP() << "Xvfb and xdotool are needed";
    dir = xvfb::scratch("portalwin", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Portal chamber 1 as the game builds it, to find where its tiles are drawn.
    ASSERT_TRUE(loadBuiltIn(chamber, "portals", 1));
  }
  void TearDown() override { fs::remove_all(dir); }

  // The program on the title's portal layout (local lists, no intro), with
  // `actions` once its window is focused; they end it, and the frame it
  // draws last goes to `shot`. Every run keeps the same data directory.
  void run(const std::string& actions, const std::string& shot) {
    std::string command = xvfb::program() + " --locallevels=1 --nointro=1 --portalfun=1 --data-dir=" +
                          (dir / "data").string() + " --screenshot=" + (dir / shot).string();
    xvfb::Outcome r = xvfb::inWindow(command, "sleep 1\n" + actions + "kill -TERM $pid 2>/dev/null\n", dir);
    ASSERT_EQ(r.status, 0) << r.output;
  }
  std::string stored(const std::string& key) {
    Store st((dir / "data" / "store.sqlite3").string());
    return st.get(key).value_or("");
  }
  // Where a world point of chamber 1 is drawn while the camera stands at the
  // chamber's left end (the Subject in the cage) or at its right end.
  Point onScreen(double wx, double wy, bool right) {
    chamber.play.camX = right ? 1e9 : -1e9;
    return gfx::worldToScreen(chamber, kScreen, wx, wy);
  }
  Point guideTile(std::size_t i) {
    auto [c, r] = chamber.world->L.guide.at(i);
    return onScreen(40.0 * c + 20, 40.0 * r + 20, false);
  }

  fs::path dir;
  Game chamber;
};

std::string click(Point p) {
  return "xdotool mousemove --window $wid " + std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(p.y)) +
         "\nsleep 0.2\nxdotool click 1\nsleep 0.5\n";
}
std::string hold(const std::string& key, double seconds) {
  return "xdotool keydown " + key + "\nsleep " + std::to_string(seconds) + "\nxdotool keyup " + key + "\n";
}

// START of the portal layout: its first row.
Point startRow() {
  ui::TitleLayout B = ui::titleLayout(kScreen.w, kScreen.h, true, false, false);
  double panelX = kScreen.w - gfx::menuColumnW(kScreen);  // the panel stands at the right
  return {panelX + B.bx + B.iw - 40, B.rowsY + B.rowH / 2};
}

// The chamber card lasts 180 ticks; the tutorial shows once it is gone.
const std::string kStartAndWaitForTheCard = click(startRow()) + "sleep 4.5\n";

// A pixel tinted toward `c`: drawn in it at part opacity over grey or
// black, so it leans the way the colour leans on every strong axis.
bool tinted(unsigned p, const ui::NamedColour& c) {
  int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
  int want[] = {c.r - c.g, c.g - c.b, c.b - c.r}, got[] = {r - g, g - b, b - r};
  for (int i = 0; i < 3; ++i)
    if (std::abs(want[i]) > 40 && got[i] * (want[i] > 0 ? 1 : -1) < 0.4 * std::abs(want[i])) return false;
  return true;
}

// How many pixels of the ring around `centre` (where the tutorial's dashed
// circle runs) are tinted toward `c`.
int ringPixels(const xvfb::Png& shot, Point centre, const ui::NamedColour& c) {
  int n = 0;
  for (int y = std::max(0, int(centre.y) - 50); y < std::min(shot.h(), int(centre.y) + 50); ++y)
    for (int x = std::max(0, int(centre.x) - 50); x < std::min(shot.w(), int(centre.x) + 50); ++x) {
      double d = std::hypot(x - centre.x, y - centre.y);
      n += d > 20 && d < 48 && tinted(shot.px(x, y), c);
    }
  return n;
}

TEST_F(PortalWindow, StartPlaysChamberOneWithTheTutorialCirclesOnItsGuideTiles) {
  const Settings defaults;
  const auto& first = ui::powerColours()[static_cast<std::size_t>(defaults.portalCols.first)];
  const auto& second = ui::powerColours()[static_cast<std::size_t>(defaults.portalCols.second)];
  // Step 1: a circle in the first portal's colour on the white wall behind.
  ASSERT_NO_FATAL_FAILURE(run(kStartAndWaitForTheCard, "first.png"));
  {
    xvfb::Png shot(dir / "first.png");
    ASSERT_TRUE(shot.ok());
    // The portal band above the chamber: it is a portal chamber.
    EXPECT_EQ(shot.px(640, 20), 0u) << std::hex << shot.px(640, 20);
    EXPECT_GT(ringPixels(shot, guideTile(0), first), 20);
    EXPECT_EQ(ringPixels(shot, guideTile(1), second), 0);
  }
  // Clicking that wall places the first portal; the circle moves to the
  // white ceiling outside the window, in the second portal's colour.
  ASSERT_NO_FATAL_FAILURE(run(kStartAndWaitForTheCard + click(guideTile(0)) + "sleep 0.5\n", "second.png"));
  xvfb::Png shot(dir / "second.png");
  ASSERT_TRUE(shot.ok());
  EXPECT_GT(ringPixels(shot, guideTile(1), second), 20);
}

TEST_F(PortalWindow, AWinInChamberOneShowsItsStarsInTheSelect) {
  // Chamber 1 (a cage with a window; white on the wall behind the Subject,
  // on the ceiling above the cage and beyond it, and at the far right wall)
  // played as its shipped plan plays it, through the window's input:
  std::string plan = kStartAndWaitForTheCard +
                     // the wall behind, then the ceiling beyond the window;
                     click(guideTile(0)) + click(guideTile(1)) +
                     // into the wall, out of the ceiling, down outside the cage and
                     // left against it; then right, to the far wall;
                     hold("Left", 4) + hold("Right", 6) + "sleep 1.5\n" +
                     // from there the ceiling above the cage, then that far wall;
                     click(onScreen(220, 20, true)) + click(onScreen(1180, 450, true)) +
                     // into the wall, out of the ceiling onto the cage's roof, left to the exit.
                     hold("Right", 0.3) + hold("Left", 4) + "sleep 2\n";
  ASSERT_NO_FATAL_FAILURE(run(plan, "won.png"));
  ASSERT_EQ(stored("vitrello_portals_max"), "1") << "chamber 1 was not won";
  EXPECT_NE(stored("vitrello_portals_best_per"), "");

  ASSERT_NO_FATAL_FAILURE(run("xdotool key --window $wid l\nsleep 1.5\n", "select.png"));
  xvfb::Png shot(dir / "select.png");
  ASSERT_TRUE(shot.ok());
  // The grid: 700 px wide, centred, ten cells to a row, 70 px apart. Cell 1
  // (won, unlocked) has a white outline: its left edge is the longest white
  // run down the column (above it, the page tab is white too, but short).
  const int x0 = (1280 - 700) / 2 + 4, pitch = 70;
  int top = -1, bottom = -1;
  for (int y = 0, runStart = -1; y < shot.h(); ++y) {
    if (shot.px(x0, y) != 0xffffffu) {
      runStart = -1;
      continue;
    }
    if (runStart < 0) runStart = y;
    if (y - runStart > bottom - top) {
      top = runStart;
      bottom = y;
    }
  }
  ASSERT_GT(bottom - top, 30) << "no cell 1";
  const int cy = (top + bottom) / 2;
  // Ten cells, each outlined (the locked ones faintly), and none after them.
  auto drawn = [](unsigned p) { return (p & 255) > 0x28; };
  for (int k = 0; k < 10; ++k) EXPECT_TRUE(drawn(shot.px(x0 + k * pitch, cy))) << "cell " << k + 1;
  EXPECT_FALSE(drawn(shot.px(x0, cy + pitch))) << "a cell under cell 1";
  // Stars in cell 1, under its number, which a rating moves up; in locked
  // cell 3 nothing bright there.
  auto bright = [&](int cell) {
    int n = 0;
    for (int y = cy + 10; y < cy + 20; ++y)
      for (int x = x0 + cell * pitch + 8; x < x0 + cell * pitch + 56; ++x) n += (shot.px(x, y) & 255) >= 0xc0;
    return n;
  };
  EXPECT_GT(bright(0), 8);
  EXPECT_EQ(bright(2), 0);
}

}  // namespace
