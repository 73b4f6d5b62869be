// The editor in the real program under Xvfb: CUSTOM LEVELS opens the list;
// NEW STRUCTURE, a typed name and Enter make a structure and open it; NEW
// CHAMBER adds a 20 x 20 room; Escape walks back to the title; the next run
// of the program lists the same structure, and PLAY STRUCTURE plays its
// chambers and comes back to it.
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

class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb::available()) GTEST_SKIP() << "xvfb-run and xdotool are needed";
    dir = xvfb::scratch("editorwin", ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { fs::remove_all(dir); }

  int run(const std::string& actions, std::string& output) {
    std::string command = xvfb::program() + " --locallevels=1 --nointro=1 --data-dir=" + (dir / "data").string() +
                          " --screenshot=" + (dir / "shot.png").string();
    xvfb::Outcome r = xvfb::inWindow(command, actions + "kill -TERM $pid 2>/dev/null\n", dir);
    output = r.output;
    return r.status;
  }
  std::optional<std::string> stored(const std::string& key) {
    vt::Store st((dir / "data" / "store.sqlite3").string());
    return st.get(key);
  }
  fs::path dir;
};

std::string click(const std::string& at) {
  return "xdotool mousemove --window $wid " + at + "\nsleep 0.2\nxdotool click 1\nsleep 0.8\n";
}

std::string customLevels() {
  vt::ui::TitleLayout L = vt::ui::titleLayout(1280, 720, false, false, false);
  return std::to_string(static_cast<int>(L.bx + 40)) + " " +
         std::to_string(static_cast<int>(L.rowsY + 2 * (L.rowH + L.gap) + L.rowH / 2));
}

TEST_F(EditorWindow, AStructureIsMadeNamedGrownPlayedAndThereAgainInTheNextRun) {
  std::string newStructure, newChamber, play, row;
  {
    Places p(dir / "places");
    editor().open();
    newStructure = p.at("key:new");
    std::string id = vt::shelf().create("Prova");
    editor().showStructure(id);
    newChamber = p.at("key:newChamber");
    vt::shelf().addChamber(id, 20, 20, "");
    play = p.at("key:play");
    editor().st.screen = vt::editor::Screen::List;
    row = p.at("row:" + id + ":open");
  }
  std::string out;
  std::string first = "sleep 1\n" + click(customLevels()) + click(newStructure) +
                      "xdotool key ctrl+a\nxdotool type Prova\nxdotool key Return\nsleep 0.8\n" + click(newChamber) +
                      "xdotool key Return\nsleep 0.8\n"
                      "xdotool key Escape\nsleep 0.5\nxdotool key Escape\nsleep 1\n";
  ASSERT_EQ(run(first, out), 0) << out;
  auto text = stored(vt::kEditorKey);
  ASSERT_TRUE(text) << out;
  auto list = vt::parseStructures(*text);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].name, "Prova");
  ASSERT_EQ((*list)[0].chambers.size(), 2u);
  EXPECT_EQ((*list)[0].chambers[1].width(), 20);
  EXPECT_EQ((*list)[0].chambers[1].height(), 20);
  {
    // Escape, Escape: the title with its sandbox again.
    xvfb::Png shot(dir / "shot.png");
    ASSERT_TRUE(shot.ok()) << out;
    EXPECT_TRUE(xvfb::lightGrey(shot.px(1250, 700))) << std::hex << shot.px(1250, 700);
  }

  // The next run finds the structure and PLAY STRUCTURE plays it: the
  // window shows the room (ended early here, in the middle of it).
  std::string toPlay = "sleep 1\n" + click(customLevels()) + click(row) + click(play);
  ASSERT_EQ(run(toPlay + "xdotool keydown d\nsleep 1\nxdotool keyup d\n", out), 0) << out;
  {
    xvfb::Png shot(dir / "shot.png");
    ASSERT_TRUE(shot.ok()) << out;
    EXPECT_NE(shot.px(280, 14), 0xffffffu);
    EXPECT_TRUE(xvfb::lightGrey(shot.px(640, 710))) << std::hex << shot.px(640, 710);
  }
  // Walking right through both rooms ends the run back on the structure's
  // screen.
  ASSERT_EQ(run(toPlay + "xdotool keydown d\nsleep 10\nxdotool keyup d\nsleep 2\n", out), 0) << out;
  xvfb::Png shot(dir / "shot.png");
  ASSERT_TRUE(shot.ok()) << out;
  // The editor's rule at the top of its column, and no sandbox or chamber.
  EXPECT_EQ(shot.px(280, 14), 0xffffffu) << std::hex << shot.px(280, 14);
  EXPECT_FALSE(xvfb::lightGrey(shot.px(1250, 700)));
  EXPECT_FALSE(xvfb::lightGrey(shot.px(640, 700)));
  // A test run counts nothing of the campaign.
  EXPECT_FALSE(stored("vitrello_frames").has_value() && *stored("vitrello_frames") != "0") << out;
}

TEST_F(EditorWindow, TheDemonstrationOptionOpensTheEditorOnItsView) {
  std::string out;
  std::string command = xvfb::program() + " --editor=structure --data-dir=" + (dir / "data").string() +
                        " --screenshot=" + (dir / "shot.png").string() + " --screenshot-frame=40 --quit-after-frames=41";
  xvfb::Outcome r = xvfb::inWindow(command, "", dir);
  ASSERT_EQ(r.status, 0) << r.output;
  xvfb::Png shot(dir / "shot.png");
  ASSERT_TRUE(shot.ok()) << r.output;
  EXPECT_EQ(shot.px(280, 14), 0xffffffu);  // over the intro: the editor has the window
  EXPECT_FALSE(stored(vt::kEditorKey).has_value());  // a demonstration writes nothing
}

}  // namespace
