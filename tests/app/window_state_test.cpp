// Where the window opens: the stored geometry, read back and fitted to the
// displays present.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/window_state.h"
#include "core/log.h"
#include "core/store.h"

namespace vt {

// gtest finds these through argument-dependent lookup in vt, so failures print the formatted rect
// and placement flags.
void PrintTo(const WindowRect& r, std::ostream* os) { *os << formatWindowRect(r); }
void PrintTo(const WindowPlacement& p, std::ostream* os) {
  *os << formatWindowRect(p.rect) << (p.centred ? " centred" : "") << (p.fullscreen ? " full" : "");
}

namespace {

TEST(WindowRect, ReadsOnlyFourWholeNumbers) {
  EXPECT_EQ(parseWindowRect("100,50,900,600"), (WindowRect{100, 50, 900, 600}));
  EXPECT_EQ(parseWindowRect("-1600,-20,800,600"), (WindowRect{-1600, -20, 800, 600}));
  // Every entry must give nullopt: wrong field counts, letters, a zero or negative size, a leading
  // space, trailing text, an oversized number, other separators, an empty field and a decimal.
  // Negative offsets are allowed.
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "a,b,c,d", "1,2,0,600", "1,2,900,-5", " 1,2,3,4",
                          "1,2,3,4x", "1,2,999999999,4", "1;2;3;4", "1,,3,4", "1.5,2,3,4"})
    EXPECT_EQ(parseWindowRect(bad), std::nullopt) << '"' << bad << '"';
  WindowRect r{-3, 7, 1024, 768};
  // Formatting and parsing must round-trip, negative offset included.
  EXPECT_EQ(parseWindowRect(formatWindowRect(r)), r);
}

TEST(WindowPlace, FitsTheStoredWindowToTheDisplaysPresent) {
  const WindowRect fullHd{0, 0, 1920, 1080};
  const WindowRect second{1920, 0, 1280, 1024};
  struct Case {
    const char* what;
    std::optional<WindowRect> stored;
    std::vector<WindowRect> displays;
    WindowPlacement want;
  };
  // Worked numbers: 1280×720 centred on 1920×1080 gives (320,180). 800×600 centred gives
  // (560,240). At x 1500 a 900-wide window is pushed back to 1920−900 = 1020, and y 700 with
  // height 600 is pushed back to 1080−600 = 480.
  const Case cases[] = {
      {"nothing stored: start size, centred", std::nullopt, {fullHd}, {{320, 180, 1280, 720}, true, false}},
      {"kept as it was", WindowRect{100, 50, 900, 600}, {fullHd}, {{100, 50, 900, 600}, false, false}},
      {"larger than the display: cut to it", WindowRect{0, 0, 5000, 4000}, {fullHd}, {{0, 0, 1920, 1080}, false, false}},
      {"below the minimum: raised to it", WindowRect{10, 10, 300, 200}, {fullHd}, {{10, 10, 640, 400}, false, false}},
      {"on a display that is gone: centred on the first", WindowRect{2400, 100, 800, 600}, {fullHd},
       {{560, 240, 800, 600}, true, false}},
      {"hanging over the right edge: pushed back", WindowRect{1500, 700, 900, 600}, {fullHd},
       {{1020, 480, 900, 600}, false, false}},
      {"above the top: pushed down", WindowRect{100, -300, 900, 600}, {fullHd}, {{100, 0, 900, 600}, false, false}},
      {"on the second display: stays there", WindowRect{2000, 100, 1000, 700}, {fullHd, second},
       {{2000, 100, 1000, 700}, false, false}},
      {"on the second display, too big for it", WindowRect{2000, 100, 1600, 1200}, {fullHd, second},
       {{1920, 0, 1280, 1024}, false, false}},
      {"a display below the minimum still gets the minimum", WindowRect{0, 0, 800, 600}, {{0, 0, 600, 300}},
       {{0, 0, 640, 400}, false, false}},
      {"no display known: taken as stored", WindowRect{5, 6, 700, 500}, {}, {{5, 6, 700, 500}, false, false}},
  };
  // Every case passes the fullscreen flag as false; the next check shows a true flag is carried
  // through.
  for (const Case& c : cases) EXPECT_EQ(placeWindow({c.stored, false}, c.displays), c.want) << c.what;
  EXPECT_TRUE(placeWindow({WindowRect{100, 50, 900, 600}, true}, {fullHd}).fullscreen);
}

// The store is a real SQLite file in a directory of the test's own.
class WindowStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "vt_window_XXXXXX";
    // mkdtemp replaces the XXXXXX with a unique suffix and creates the directory, so each test
    // gets a fresh store file.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    openStore(dir);
    setLogSink([this](const std::string& l) { log += l + "\n"; });
  }
  void TearDown() override {
    // The log sink is detached before the store closes and its directory is removed.
    setLogSink({});
    closeStore();
    std::filesystem::remove_all(dir);
  }
  std::string dir, log;
};

TEST_F(WindowStore, WhatIsSavedComesBack) {
  saveWindow(WindowRect{40, 30, 1000, 640}, false);
  StoredWindow s = loadWindow();
  EXPECT_EQ(s.rect, (WindowRect{40, 30, 1000, 640}));
  EXPECT_FALSE(s.fullscreen);
  // Going fullscreen keeps the windowed geometry to come back to.
  saveWindow(std::nullopt, true);
  s = loadWindow();
  EXPECT_EQ(s.rect, (WindowRect{40, 30, 1000, 640}));
  EXPECT_TRUE(s.fullscreen);
  // Valid stored values produce no log lines.
  EXPECT_EQ(log, "");
}

TEST_F(WindowStore, UnusableValuesAreNamedAndLeftInTheStore) {
  store().set("vitrello_window", "wide,tall");
  store().set("vitrello_fullscreen", "yes");
  StoredWindow s = loadWindow();
  EXPECT_EQ(s.rect, std::nullopt);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_NE(log.find("window: stored geometry 'wide,tall'"), std::string::npos) << log;
  EXPECT_NE(log.find("fullscreen flag 'yes'"), std::string::npos) << log;
  // The unreadable value stays in the store rather than being cleared.
  EXPECT_EQ(store().get("vitrello_window"), "wide,tall");
}

}  // namespace
}  // namespace vt
