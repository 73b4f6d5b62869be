// The chamber screen in the real program under Xvfb, driven with the mouse:
// a ledge drawn with one drag, the start and the exit moved, a cube on the
// ledge, a plate wired to a door with LINK, a stray wall taken back with
// Ctrl+Z; TEST plays the room and walking right wins it, back on the
// chamber screen.
#include <gtest/gtest.h>

#include <string>

#include "core/store.h"
#include "editor/layer/layer.h"
#include "support/xvfb.h"
#include "ui/editor_places.h"
#include "ui/screens.h"

namespace {

namespace fs = std::filesystem;
using vt::editor::editor;
using vt::testing::Places;

std::string click(const std::string& at) {
  return "xdotool mousemove --window $wid " + at + "\nsleep 0.2\nxdotool click 1\nsleep 0.6\n";
}

std::string customLevels() {
  vt::ui::TitleLayout L = vt::ui::titleLayout(1280, 720, false, false, false);
  return std::to_string(static_cast<int>(L.bx + 40)) + " " +
         std::to_string(static_cast<int>(L.rowsY + 2 * (L.rowH + L.gap) + L.rowH / 2));
}

class ChamberWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb::available()) GTEST_SKIP() << "Xvfb and xdotool are needed";
    dir = xvfb::scratch("chamberwin", ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(ChamberWindow, ARoomDrawnWithTheMouseIsWiredUndoneTestedAndWon) {
  // Where everything is at 1280 x 720: the same layer drawn here in the
  // states the window will pass through.
  std::map<std::string, std::string> p;
  std::function<std::string(int, int)> tile;
  {
    Places places(dir / "places");
    editor().open();
    p["new"] = places.at("key:new");
    std::string id = vt::shelf().create("Prova");
    editor().showStructure(id);
    p["row"] = places.at("chamber:0:open");
    editor().openChamber(0);
    for (const char* k : {"key:#", "groups:0", "groups:1", "groups:2", "rail:link", "bar:test"}) p[k] = places.at(k);
    for (char k : std::string("PE")) {
      editor().chooseGroup(0);
      p[std::string("key:") + k] = places.at(std::string("key:") + k);
    }
    editor().chooseGroup(1);
    p["key:c"] = places.at("key:c");
    editor().chooseGroup(2);
    p["key:1"] = places.at("key:1");
    // Once plate 1 is down the row grows a "+" key for plate 2.
    editor().st.draft = vt::paint(*editor().st.draft, 11, 18, '1');
    p["key:A"] = places.at("key:A");
    vt::MapView v = editor().mapView();
    vt::ui::Rect m = editor().mapRect();
    tile = [v, m](int c, int r) {
      return std::to_string(static_cast<int>(m.x + v.panX + (c + 0.5) * v.zoom)) + " " +
             std::to_string(static_cast<int>(m.y + v.panY + (r + 0.5) * v.zoom));
    };
  }
  std::string paint = "";
  // A ledge at row 12, columns 4 to 8, in one drag.
  paint += click(p["key:#"]);
  paint += "xdotool mousemove --window $wid " + tile(4, 12) + "\nsleep 0.2\nxdotool mousedown 1\nsleep 0.2\n";
  paint += "xdotool mousemove --window $wid " + tile(8, 12) + "\nsleep 0.2\nxdotool mouseup 1\nsleep 0.4\n";
  // The start two tiles right, the exit a tile wider.
  paint += click(p["groups:0"]) + click(p["key:P"]) + click(tile(4, 18));
  paint += click(p["key:E"]) + click(tile(16, 18));
  // A cube on the ledge, a plate on the floor, a door under the ceiling.
  paint += click(p["groups:1"]) + click(p["key:c"]) + click(tile(6, 11));
  paint += click(p["groups:2"]) + click(p["key:1"]) + click(tile(11, 18));
  paint += click(p["key:A"]) + click(tile(10, 1)) + click(tile(10, 2));
  // Wired: LINK, the door, the plate.
  paint += click(p["rail:link"]) + click(tile(10, 2)) + click(tile(11, 18));
  // A wall across the way, taken back.
  paint += "xdotool key d\nsleep 0.3\n" + click(p["key:#"]) + click(tile(8, 18)) + "xdotool key ctrl+z\nsleep 0.5\n";
  std::string actions = "sleep 1\n" + click(customLevels()) + click(p["new"]) + "xdotool key Return\nsleep 0.8\n" +
                        click(p["row"]) + paint + click(p["bar:test"]) +
                        "sleep 1\nxdotool keydown d\nsleep 7\nxdotool keyup d\nsleep 3\n";
  std::string command = xvfb::program() + " --locallevels=1 --nointro=1 --data-dir=" + (dir / "data").string() +
                        " --screenshot=" + (dir / "shot.png").string();
  xvfb::Outcome r = xvfb::inWindow(command, actions + "kill -TERM $pid 2>/dev/null\n", dir);
  ASSERT_EQ(r.status, 0) << r.output;

  vt::Store store((dir / "data" / "store.sqlite3").string());
  auto text = store.get(vt::kEditorKey);
  ASSERT_TRUE(text) << r.output;
  auto list = vt::parseStructures(*text);
  ASSERT_TRUE(list && list->size() == 1u);
  const vt::CustomChamber& c = (*list)[0].chambers.at(0);
  for (int col = 4; col <= 8; ++col) EXPECT_EQ(vt::tileAt(c, col, 12), '#') << col;
  EXPECT_EQ(vt::tileAt(c, 4, 18), 'P');
  EXPECT_EQ(vt::tileAt(c, 2, 18), '.');
  EXPECT_EQ(vt::tileAt(c, 16, 18), 'E');
  EXPECT_EQ(vt::tileAt(c, 6, 11), 'c');
  EXPECT_EQ(vt::tileAt(c, 8, 18), '.');  // the stray wall was undone
  ASSERT_EQ(c.doors.size(), 1u);
  EXPECT_EQ(c.doors[0].tile, "A");
  EXPECT_EQ(c.doors[0].trig, std::vector<std::string>{"1"});
  EXPECT_TRUE(vt::faults(c).empty()) << vt::faults(c).front();

  // Won and back on the chamber screen: its black map panel where the
  // room's concrete would be, and no chamber on the screen.
  xvfb::Png shot(dir / "shot.png");
  ASSERT_TRUE(shot.ok()) << r.output;
  EXPECT_FALSE(xvfb::lightGrey(shot.px(640, 700)));
  EXPECT_FALSE(xvfb::lightGrey(shot.px(1250, 700)));
  // TEST is primary (white) now that the room is ready; above its label.
  int testX = std::stoi(p["bar:test"]);
  EXPECT_EQ(shot.px(testX, 16), 0xffffffu) << std::hex << shot.px(testX, 16);
}

}  // namespace
