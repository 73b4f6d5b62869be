// Sharing in real windows under Xvfb: a level code made by the command-line
// tool is typed into the reception sheet of the real program, received,
// opened and played; and an image of a code dropped onto the window (SDL's
// own drop event, pushed into SDL's queue of a real window) is read by the
// reception sheet and received.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/shell_editor.h"
#include "core/store.h"
#include "editor/layer/layer.h"
#include "editor/layer/qr_image.h"
#include "editor/level_code.h"
#include "render/frame.h"
#include "support/xvfb.h"
#include "ui/editor_places.h"
#include "ui/screens.h"

namespace {

namespace fs = std::filesystem;
using vt::editor::editor;
using vt::testing::Places;

std::string click(const std::string& at) {
  return "xdotool mousemove --window $wid " + at + "\nsleep 0.2\nxdotool click 1\nsleep 0.8\n";
}

std::string customLevels() {
  vt::ui::TitleLayout L = vt::ui::titleLayout(1280, 720, false, false, false);
  return std::to_string(static_cast<int>(L.bx + 40)) + " " +
         std::to_string(static_cast<int>(L.rowsY + 2 * (L.rowH + L.gap) + L.rowH / 2));
}

class SharingWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb::available()) GTEST_SKIP() << "Xvfb and xdotool are needed";
    dir = xvfb::scratch("sharewin", ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(SharingWindow, APastedCodeFromTheToolIsReceivedOpenedAndPlayed) {
  // The code, as the command-line tool makes it from a payload.
  vt::Payload p;
  p.id = "DA-FUORI-1";
  p.name = "Da fuori";
  p.chambers = {vt::blank(20, 12, "Corridoio")};
  std::ofstream(dir / "payload.json") << vt::payloadJson(p).dump();
  xvfb::Outcome enc = xvfb::runScript(std::string(VITRELLO_BINARY_DIR) + "/vitrello-cli code encode < " +
                                          (dir / "payload.json").string() + "\n",
                                      dir);
  ASSERT_EQ(enc.status, 0) << enc.output;
  std::string code = enc.output.substr(0, enc.output.find('\n'));
  ASSERT_EQ(code.rfind("VTLV1:", 0), 0u) << enc.output;

  std::string scan, paste, read, open, play;
  {
    Places at(dir / "places");
    editor().open();
    scan = at.at("key:scan");
    at.press("key:scan");
    paste = at.at("recv:paste");
    at.press("recv:paste");
    read = at.at("recv:read");
    ASSERT_TRUE(editor().tryReceive(code));
    open = at.at("sheet:right");
    at.press("sheet:right");
    ASSERT_EQ(editor().st.screen, vt::editor::Screen::Structure);
    play = at.at("key:play");
  }
  std::string actions = "sleep 1\n" + click(customLevels()) + click(scan) + click(paste) +
                        "xdotool type --delay 2 '" + code + "'\nsleep 0.5\n" + click(read) + click(open) +
                        click(play) + "xdotool keydown d\nsleep 1\nxdotool keyup d\n";
  std::string command = xvfb::program() + " --locallevels=1 --nointro=1 --data-dir=" + (dir / "data").string() +
                        " --screenshot=" + (dir / "shot.png").string();
  xvfb::Outcome r = xvfb::inWindow(command, actions + "kill -TERM $pid 2>/dev/null\n", dir);
  ASSERT_EQ(r.status, 0) << r.output;

  vt::Store st((dir / "data" / "store.sqlite3").string());
  auto text = st.get(vt::kEditorKey);
  ASSERT_TRUE(text) << r.output;
  auto list = vt::parseStructures(*text);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_TRUE((*list)[0].shared);
  EXPECT_EQ((*list)[0].sourceID, "DA-FUORI-1");
  EXPECT_EQ((*list)[0].name, "Da fuori");
  ASSERT_EQ((*list)[0].chambers.size(), 1u);
  EXPECT_EQ((*list)[0].chambers[0], p.chambers[0]);
  // The window shows the 20 x 12 chamber being played: its concrete floor
  // under the Subject, in the middle of the window.
  xvfb::Png shot(dir / "shot.png");
  ASSERT_TRUE(shot.ok()) << r.output;
  EXPECT_TRUE(xvfb::lightGrey(shot.px(640, 665))) << std::hex << shot.px(640, 665);
  EXPECT_NE(shot.px(280, 14), 0xffffffu);  // the editor's rule is gone: this is play
}

// The drop itself runs in a process of its own with a display: SDL's queue
// belongs to the window that process opens.
TEST_F(SharingWindow, AnImageDroppedOntoTheWindowIsReceived) {
  fs::path self = fs::read_symlink("/proc/self/exe");
  xvfb::Outcome r = xvfb::runScript("VITRELLO_DROP_DIR='" + dir.string() + "' sh " +
                                        std::string(VITRELLO_SOURCE_DIR) + "/scripts/with-xvfb.sh 1280x720x24 '" +
                                        self.string() + "' --gtest_filter=DroppedInAWindow.*\n",
                                    dir);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

// Inside that process.
TEST(DroppedInAWindow, ReadByTheReceptionSheetOnly) {
  const char* where = std::getenv("VITRELLO_DROP_DIR");
  if (!where) GTEST_SKIP() << "run by SharingWindow.AnImageDroppedOntoTheWindowIsReceived";
  fs::path dir = where;
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* win = SDL_CreateWindow("Vitrello", 0, 0, 1280, 720, SDL_WINDOW_SHOWN);
  ASSERT_TRUE(win) << SDL_GetError();
  {
    vt::Game g;
    vt::StartOptions so;
    so.dataDir = (dir / "data").string();
    so.systemLanguages = {"en"};
    vt::startUp(g, vt::parseParams({"--locallevels=1", "--nointro=1"}), so);
    vt::installEditor(g);
    editor().open();
    // A structure of someone else's, as its saved picture.
    vt::Structure s;
    s.id = "ALTROVE-7";
    s.name = "Altrove";
    s.chambers = {vt::blank(20, 20, "Uno"), vt::blank(30, 10, "Due")};
    std::optional<vt::QrMatrix> q = vt::makeQr(*vt::encode(vt::payload(s)));
    ASSERT_TRUE(q);
    fs::path png = dir / "Altrove code.png";
    cairo_surface_t* pic = vt::editor::savedQrImage(*q, s.name);
    ASSERT_EQ(cairo_surface_write_to_png(pic, png.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(pic);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 720);
    cairo_t* cr = cairo_create(surface);
    vt::gfx::FrameState fs;
    double t = 0;
    auto drop = [&] {
      SDL_Event e{};
      e.type = SDL_DROPFILE;
      e.drop.file = SDL_strdup(png.c_str());
      e.drop.windowID = SDL_GetWindowID(win);
      EXPECT_EQ(SDL_PushEvent(&e), 1) << "drops must be let into the queue";
      for (int i = 0; i < 20; ++i) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) vt::editorTakes(g, ev, 1280, 720);
        t += 0.05;
        vt::gfx::drawFrame(cr, g, vt::gfx::makeMetrics(1280, 720, 1), t, nullptr, fs);
      }
    };
    // On the list a drop does nothing.
    drop();
    EXPECT_TRUE(vt::shelf().structs().empty());
    EXPECT_FALSE(editor().st.modal);
    // With the reception sheet open it is read at once.
    editor().receiverSheet();
    drop();
    ASSERT_TRUE(editor().st.modal);
    EXPECT_EQ(editor().st.modal->kind, vt::editor::ModalKind::Received) << editor().st.modal->message;
    EXPECT_EQ(editor().st.modal->added, 2);
    ASSERT_EQ(vt::shelf().structs().size(), 1u);
    EXPECT_EQ(vt::shelf().structs()[0].sourceID, "ALTROVE-7");
    cairo_surface_write_to_png(surface, (dir / "received.png").c_str());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    vt::editor::editor() = vt::editor::Editor{};
    vt::shelf() = vt::StructureShelf{};
    vt::closeStore();
  }
  vt::Store st((dir / "data" / "store.sqlite3").string());
  auto text = st.get(vt::kEditorKey);
  ASSERT_TRUE(text);
  EXPECT_EQ(vt::parseStructures(*text)->size(), 1u);
  SDL_DestroyWindow(win);
  SDL_Quit();
}

}  // namespace
