// Sharing in the editor layer: the transmission sheet's QR picture, saving
// it, and reading it back through the reception sheet (dropped, chosen with
// the desktop's chooser or the editor's own), and every way a reception
// fails without storing anything.
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "editor/layer/qr_image.h"
#include "editor/layer_fixture.h"
#include "editor/level_code.h"
#include "support/xvfb.h"

namespace vt::testing {
namespace {

using editor::ModalKind;
using editor::Screen;
using ui::EdKey;
namespace fs = std::filesystem;

// A chamber whose inside is noise: it compresses badly, so a few of them
// make a code too long for one symbol.
CustomChamber noisy(int seed) {
  // Each seed gets its own chamber name, so the twelve chambers built from seeds 0 to 11 never
  // share one.
  CustomChamber c = blank(20, 20, "Rumore " + std::to_string(seed));
  const std::string tiles = "#.GcCmTt123456789LlrsABDQUWYHIJK@()fbn<>^v|:ZzOox~F";
  // Seed 0 still starts from 1. Each seed starts the generator from its own state, so the same
  // seed always gives the same chamber.
  std::uint32_t x = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
  // Rows and columns 1 to 18 only: the outer ring of the 20 by 20 chamber keeps what blank gave
  // it.
  for (int r = 1; r < 19; ++r)
    for (int col = 1; col < 19; ++col) {
      // This is the same step as the one codeOfLength in the QR tests uses. The tile is picked
      // from bits 16 and up, because the low bits of this kind of generator repeat with a short
      // period.
      x = x * 1103515245u + 12345u;
      // paint returns the changed chamber, so the result has to be assigned back each time.
      c = paint(c, col, r, tiles[(x >> 16) % tiles.size()]);
    }
  return c;
}

// Adds a pictures folder inside the fixture's folder. It also adds helpers that open the reception
// sheet, wait for a desktop chooser and write a level code as a PNG.
class Sharing : public EditorLayer {
 protected:
  void SetUp() override {
    EditorLayer::SetUp();
    pictures = dir / "Pictures";
    fs::create_directories(pictures);
    // The lambda captures this, so it reads pictures each time the editor asks, not once when it
    // is set.
    ed().picturesFolder = [this] { return pictures.string(); };
    // No desktop chooser unless a test brings its own.
    ed().chooserProgram = (dir / "no-chooser").string();
  }
  // Opens the editor, taps the scan key and checks that the sheet it opens is a Receiver, the
  // state most reception tests start from.
  void openReceiver() {
    ed().open();
    settle();
    ASSERT_TRUE(click("key:scan"));
    ASSERT_TRUE(ed().st.modal);
    ASSERT_EQ(ed().st.modal->kind, ModalKind::Receiver);
  }
  // With no sheet open this returns "(no sheet)" instead of reaching into an empty modal. That
  // keeps the failure messages that print it readable.
  std::string message() { return ed().st.modal ? ed().st.modal->message : "(no sheet)"; }
  // Frames until the desktop chooser has come back (it runs beside them).
  void waitForChooser() {
    // The 30 second limit ends the wait even if the chooser never comes back. The checks that
    // follow then fail instead of the test hanging.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ed().choosing() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // Each frame gives the editor a turn to notice that the chooser running beside it has
      // finished.
      frame();
    }
  }
  // A level code's picture as a PNG file.
  std::string codeImage(const std::string& code, const std::string& name) {
    // Only the EXPECT reports a text too long for a symbol; the code below still uses the result.
    std::optional<QrMatrix> q = makeQr(code);
    EXPECT_TRUE(q);
    std::string path = (dir / name).string();
    // The surface belongs to this helper and is destroyed once it has been written as a PNG at
    // dir/name. The caption passed in is "x".
    cairo_surface_t* s = editor::savedQrImage(*q, "x");
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    return path;
  }
  fs::path pictures;
};

// The whole road: a structure's image saved from the transmission sheet,
// then received from that file and from its light-on-dark copy.
TEST_F(Sharing, AStructureSavedAsAQrPictureComesBackFromItAndFromItsInvertedCopy) {
  // The name's "ò", space and "#" all become "_" in the saved file's name, which gives
  // vitrello-Pr_va_1.png below.
  std::string id = addStructure({blank(20, 20, "Uno"), blank(24, 12, "Due"), blank(30, 10, "Tre")}, "Pròva #1");
  ed().open();
  settle();
  ASSERT_TRUE(click("row:" + id + ":share"));
  ASSERT_TRUE(ed().st.modal && ed().st.modal->qr);
  EXPECT_EQ(editor::qrMessage(*ed().st.modal),
            "On the other device: Custom levels › Scan QR, then frame this code.");
  ASSERT_TRUE(click("qr:save"));
  fs::path saved = pictures / "vitrello-Pr_va_1.png";
  // warning starts as true, so the check below shows that qrMessage sets it to false for a
  // successful save.
  bool warning = true;
  EXPECT_EQ(editor::qrMessage(*ed().st.modal, &warning), "Image saved to " + saved.string());
  EXPECT_FALSE(warning);
  xvfb::Png png(saved);
  ASSERT_TRUE(png.ok());
  // The picture is taller than it is wide: the extra height holds the caption checked at (450,
  // 920).
  EXPECT_EQ(png.w(), 900);
  EXPECT_EQ(png.h(), 1010);
  EXPECT_EQ(png.px(20, 20), 0xffffffu);   // white paper around the code
  EXPECT_EQ(png.px(72, 72), 0x000000u);   // its first finder pattern starts at (70, 70)
  EXPECT_NE(png.px(450, 920), 0xffffffu); // a caption under it
  EXPECT_TRUE(fs::directory_iterator(pictures) != fs::directory_iterator());
  // The pictures folder holds exactly one entry, the saved image.
  EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator()), 1);  // nothing left beside it

  // The light-on-dark copy.
  fs::path dark = dir / "dark.png";
  {
    cairo_surface_t* s = cairo_image_surface_create_from_png(saved.c_str());
    cairo_t* c = cairo_create(s);
    // DIFFERENCE with white as the source turns each channel c into 1 - c. White paper becomes
    // black and black modules become white.
    cairo_set_operator(c, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(c, 1, 1, 1);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_write_to_png(s, dark.c_str());
    cairo_surface_destroy(s);
  }

  ASSERT_TRUE(click("sheet:right"));  // CLOSE
  ASSERT_TRUE(click("key:scan"));
  // The first reception adds all three chambers as a new shared structure that points back to the
  // original by sourceID.
  ASSERT_TRUE(ed().dropFile(saved.string()));
  frame();
  ASSERT_TRUE(ed().st.modal);
  ASSERT_EQ(ed().st.modal->kind, ModalKind::Received) << message();
  EXPECT_EQ(ed().st.modal->name, "Pròva #1");
  EXPECT_EQ(ed().st.modal->added, 3);
  EXPECT_EQ(ed().st.modal->updated, 0);
  EXPECT_EQ(ed().st.tab, editor::Tab::Shared);
  auto list = stored();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[1].shared);
  EXPECT_EQ(list[1].sourceID, id);
  EXPECT_EQ(list[1].chambers, list[0].chambers);

  // On the Received sheet the left key closes and the right key opens. On the transmission sheet
  // the right key closes.
  ASSERT_TRUE(click("sheet:left"));  // CLOSE: the list stays on the shared tab
  EXPECT_EQ(ed().st.tab, editor::Tab::Shared);
  ASSERT_TRUE(click("key:scan"));
  ASSERT_TRUE(ed().dropFile(dark.string()));
  frame();
  // The inverted picture carries the same code. The three chambers are counted as updated, not
  // added, and the store still holds two structures.
  ASSERT_EQ(ed().st.modal->kind, ModalKind::Received) << message();
  EXPECT_EQ(ed().st.modal->added, 0);
  EXPECT_EQ(ed().st.modal->updated, 3);
  EXPECT_EQ(stored().size(), 2u);
  ASSERT_TRUE(click("sheet:right"));  // OPEN
  EXPECT_EQ(ed().st.screen, Screen::Structure);
  // OPEN goes to the received copy, list[1], not to the original.
  EXPECT_EQ(ed().st.openID, list[1].id);
}

TEST_F(Sharing, OneChamberTravelsAloneUnderItsStructuresName) {
  std::string id = addStructure({blank(20, 20, "Uno"), blank(24, 12, "Due")}, "Casa");
  ed().open();
  settle();
  ASSERT_TRUE(click("row:" + id + ":open"));
  // Shares chamber 1, the second one ("Due"). The payload holds only that chamber but keeps the
  // structure's name "Casa".
  ASSERT_TRUE(click("chamber:1:share"));
  ASSERT_TRUE(ed().st.modal && ed().st.modal->code);
  Decoded d = decode(*ed().st.modal->code);
  ASSERT_TRUE(d);
  ASSERT_EQ(d.payload->chambers.size(), 1u);
  EXPECT_EQ(d.payload->chambers[0].name, "Due");
  EXPECT_EQ(d.payload->name, "Casa");
  ASSERT_TRUE(ed().st.modal->qr);
  // The symbol offered on the sheet, drawn as a picture, reads back as the exact code on the same
  // sheet.
  GrayImage pic = qrPicture(*ed().st.modal->qr);
  EXPECT_EQ(readQr(pic), *ed().st.modal->code);
}

TEST_F(Sharing, ACodeTooLongForOneSymbolIsOfferedAsTextOnly) {
  std::vector<CustomChamber> many;
  // Twelve noisy 20 by 20 chambers make a code longer than kQrMaxBytes. Then no symbol and no save
  // key are offered, while copying the text still works.
  for (int i = 0; i < 12; ++i) many.push_back(noisy(i));
  std::string id = addStructure(many, "Grande");
  ed().open();
  settle();
  ASSERT_TRUE(click("row:" + id + ":share"));
  ASSERT_TRUE(ed().st.modal->code);
  ASSERT_GT(ed().st.modal->code->size(), kQrMaxBytes);
  EXPECT_FALSE(ed().st.modal->qr);
  EXPECT_FALSE(has("qr:save"));
  ASSERT_TRUE(click("qr:copy"));
  EXPECT_EQ(clipboard, ed().st.modal->code);
  EXPECT_EQ(ed().st.modal->copyLabel, "CODE COPIED");
  bool warning = false;
  EXPECT_EQ(editor::qrMessage(*ed().st.modal, &warning),
            "Too much for a single QR code. Share the chambers one at a time.");
  EXPECT_TRUE(warning);
  // When the host's clipboard write reports failure, the copy label says so instead of claiming
  // success.
  ed().controls.host.writeClipboard = [](const std::string&) { return false; };
  ASSERT_TRUE(click("qr:copy"));
  EXPECT_EQ(ed().st.modal->copyLabel, "COPY FAILED");
}

TEST_F(Sharing, TheTransmissionSheetOfAStructureThatIsGoneIsNotShown) {
  std::string id = addStructure({blank(20, 20, "Uno")}, "Casa");
  ed().open();
  settle();
  // Sharing an id that is not on the shelf shows no sheet.
  ed().share("no-such-structure", std::nullopt);
  frame();
  EXPECT_FALSE(ed().st.modal);
  ed().share(id, std::nullopt);
  // The structure is deleted after share but before the next frame, and the sheet is still not
  // shown.
  shelf().deleteStructure(id);
  frame();
  EXPECT_FALSE(ed().st.modal);
}

TEST_F(Sharing, AnImageThatCannotBeSavedSaysSoAndLeavesNothing) {
  std::string id = addStructure({blank(20, 20, "Uno")}, "Casa");
  std::ofstream(dir / "a-file") << "x";
  // Three folders are tried: an empty path, a path that is a plain file, and a path that does not
  // exist. The editor is reopened for each one.
  for (std::string folder : {std::string(), (dir / "a-file").string(), (dir / "gone").string()}) {
    ed().picturesFolder = [folder] { return folder; };
    ed().open();
    settle();
    ASSERT_TRUE(click("row:" + id + ":share"));
    ASSERT_TRUE(click("qr:save"));
    EXPECT_EQ(message(), "The image could not be saved.") << folder;
    EXPECT_FALSE(ed().st.modal->messageOk);
  }
  // A failed save does not create the missing folder.
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(Sharing, AnImageWithoutACodeOrANonImageSaysSoAndStoresNothing) {
  std::string id = addStructure({blank(20, 20, "Uno")}, "Casa");
  // This is a snapshot of the stored editor data. The check at the end compares it to show that no
  // failed reception wrote anything.
  std::string before = *store().get(kEditorKey);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 300);
  cairo_t* c = cairo_create(s);
  cairo_set_source_rgb(c, 1, 1, 1);
  cairo_paint(c);
  cairo_set_source_rgb(c, 0, 0, 0);
  cairo_rectangle(c, 100, 100, 50, 50);
  cairo_fill(c);
  cairo_destroy(c);
  cairo_surface_write_to_png(s, (dir / "plain.png").c_str());
  cairo_surface_destroy(s);
  // The text starts like a level code but is no image, so it fails the same way as the plain
  // picture and the missing file.
  std::ofstream(dir / "text.png") << "VTLV1:not an image";
  // A QR symbol, but not of a level code.
  std::string foreign = codeImage("https://example.invalid/vitrello", "foreign.png");
  openReceiver();
  struct Case {
    std::string file, message;
  } cases[] = {
      {(dir / "plain.png").string(), "No level code found in that image."},
      {(dir / "text.png").string(), "No level code found in that image."},
      {(dir / "missing.png").string(), "No level code found in that image."},
      {foreign, "This code does not contain Vitrello levels."},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(ed().dropFile(k.file));
    frame();
    ASSERT_TRUE(ed().st.modal);
    // After each failure the sheet stays a Receiver, so the next drop in the loop is taken as
    // well.
    EXPECT_EQ(ed().st.modal->kind, ModalKind::Receiver) << k.file;
    EXPECT_EQ(message(), k.message) << k.file;
  }
  EXPECT_EQ(*store().get(kEditorKey), before);
  EXPECT_EQ(shelf().structs().size(), 1u);
  (void)id;
}

TEST_F(Sharing, PastedTextsThatAreNoCodeSayWhyAndStoreNothing) {
  addStructure({blank(20, 20, "Uno")}, "Casa");
  std::string good = *encode(payload(shelf().structs()[0]));
  std::string before = *store().get(kEditorKey);
  openReceiver();
  ASSERT_TRUE(click("recv:paste"));
  // The cases are: plain words, a real code whose first six characters are lowercased, bad
  // characters after the prefix, the first half of a real code, and only spaces. Each one gets the
  // not-a-level-code message.
  for (std::string text : {std::string("hello"), std::string("vtlv1:") + good.substr(6), std::string("VTLV1:!!!"),
                           good.substr(0, good.size() / 2), std::string("   ")}) {
    // A and then V, both sent with the flag set, replace the field's text with the clipboard set
    // between them.
    ASSERT_TRUE(click(ed().fieldId(ModalKind::Receiver)));
    key(EdKey::A, true);
    clipboard = text;
    key(EdKey::V, true);
    ASSERT_TRUE(click("recv:read"));
    EXPECT_EQ(message(), "This code does not contain Vitrello levels.") << text;
  }
  // An empty field is read as an image with nothing in it would be.
  ASSERT_TRUE(click(ed().fieldId(ModalKind::Receiver)));
  key(EdKey::A, true);
  key(EdKey::Backspace);
  ASSERT_TRUE(click("recv:read"));
  EXPECT_EQ(message(), "No level code found in that image.");
  EXPECT_EQ(*store().get(kEditorKey), before);
}

TEST_F(Sharing, ADroppedFileIsTakenOnlyByAnOpenReceptionSheet) {
  std::string id = addStructure({blank(20, 20, "Uno")}, "Casa");
  std::string png = codeImage(*encode(payload(*shelf().find(id))), "code.png");
  ed().open();
  settle();
  // No sheet is open, so the drop is refused and nothing is stored.
  EXPECT_FALSE(ed().dropFile(png));
  ASSERT_TRUE(click("row:" + id + ":share"));
  EXPECT_FALSE(ed().dropFile(png));  // the transmission sheet is not a receiver
  EXPECT_EQ(shelf().structs().size(), 1u);
  ASSERT_TRUE(click("sheet:right"));
  ASSERT_TRUE(click("key:scan"));
  EXPECT_TRUE(ed().dropFile(png));
  EXPECT_EQ(ed().st.modal->kind, ModalKind::Received);
  // Only the drop on the reception sheet stored anything: the original plus one received copy.
  EXPECT_EQ(shelf().structs().size(), 2u);
}

TEST_F(Sharing, TheDesktopChooserIsRunWithArgumentsAndItsAnswerIsRead) {
  std::string id = addStructure({blank(20, 20, "Uno"), blank(20, 20, "Due")}, "Casa");
  // A name a shell would take apart: the chooser's answer is used as it is.
  std::string png = codeImage(*encode(payload(*shelf().find(id))), "my code $(touch pwned); `id`.png");
  fs::path chooser = dir / "chooser", args = dir / "args.txt";
  // The script writes each argument it gets on a line of its own into args.txt, then prints the
  // PNG's path as the chosen file.
  std::ofstream(chooser) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << args.string()
                         << "'\nprintf '%s\\n' '" << png << "'\n";
  ::chmod(chooser.c_str(), 0755);
  ed().chooserProgram = chooser.string();
  openReceiver();
  ASSERT_TRUE(click("recv:image"));
  waitForChooser();
  ASSERT_TRUE(ed().st.modal);
  ASSERT_EQ(ed().st.modal->kind, ModalKind::Received) << message();
  EXPECT_EQ(ed().st.modal->added, 2);
  // No file named pwned exists in the working folder or in dir. The $(...) and the backticks in
  // the file name were never run, and the printed path was opened as it stands.
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  std::ifstream in(args);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // The arguments are checked: first the selection flag, then the title, and last the start
  // folder, which is the pictures folder with a trailing slash.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "--file-selection");
  EXPECT_EQ(lines[1], "--title=Choose an image");
  EXPECT_EQ(lines.back(), "--filename=" + pictures.string() + "/");
}

TEST_F(Sharing, CancellingTheDesktopChooserChangesNothing) {
  fs::path chooser = dir / "chooser";
  // The chooser exits with status 1 and prints nothing. The editor treats this as a cancel: the
  // sheet stays a Receiver with no message and no inner chooser, and the shelf stays empty.
  std::ofstream(chooser) << "#!/bin/sh\nexit 1\n";
  ::chmod(chooser.c_str(), 0755);
  ed().chooserProgram = chooser.string();
  openReceiver();
  ASSERT_TRUE(click("recv:image"));
  waitForChooser();
  EXPECT_FALSE(ed().choosing());
  ASSERT_TRUE(ed().st.modal);
  EXPECT_EQ(ed().st.modal->kind, ModalKind::Receiver);
  EXPECT_FALSE(ed().st.modal->chooser);
  EXPECT_EQ(message(), "");
  EXPECT_TRUE(shelf().structs().empty());
}

// Without a chooser of the desktop's, the editor's own opens in the
// pictures folder and is walked with keys and the mouse.
TEST_F(Sharing, TheEditorsOwnChooserWalksFoldersAndOpensAnImage) {
  std::string id = addStructure({blank(20, 20, "Uno")}, "Casa");
  std::string code = *encode(payload(*shelf().find(id)));
  // zz and Vacanze are both folders and are listed before the file b.JPG. notes.txt is left out of
  // the list.
  fs::create_directories(pictures / "Vacanze");
  fs::create_directories(pictures / "zz");
  fs::copy_file(codeImage(code, "code.png"), pictures / "Vacanze" / "code.png");
  std::ofstream(pictures / "notes.txt") << "x";
  std::ofstream(pictures / "b.JPG") << "x";
  openReceiver();
  ASSERT_TRUE(click("recv:image"));
  ASSERT_TRUE(ed().st.modal->chooser);
  // The pointer is taken again after each step that opens or leaves a folder, instead of reusing
  // the old one.
  const editor::ImageChooser* c = &*ed().st.modal->chooser;
  EXPECT_EQ(c->dir, pictures.string());
  ASSERT_EQ(c->entries.size(), 3u);  // Vacanze/, zz/, b.JPG; no notes.txt
  EXPECT_EQ(c->entries[0].name, "Vacanze");
  EXPECT_EQ(c->entries[2].name, "b.JPG");
  EXPECT_TRUE(has("chooser:2"));
  EXPECT_FALSE(ed().typing());

  // Down and then Up bring the selection back to entry 0, so Enter opens Vacanze.
  key(EdKey::Down);
  key(EdKey::Up);
  key(EdKey::Enter);  // into Vacanze
  c = &*ed().st.modal->chooser;
  EXPECT_EQ(c->dir, (pictures / "Vacanze").string());
  // Backspace goes back up to the parent folder and selects the folder it just left, which is
  // entry 0.
  key(EdKey::Backspace);  // back up, with Vacanze chosen
  c = &*ed().st.modal->chooser;
  EXPECT_EQ(c->dir, pictures.string());
  EXPECT_EQ(c->sel, 0);
  key(EdKey::End);
  EXPECT_EQ(ed().st.modal->chooser->sel, 2);
  // b.JPG holds only "x", so it fails to decode. The inner chooser closes and the failure is shown
  // on the reception sheet.
  key(EdKey::Enter);  // b.JPG is no picture: the sheet says so
  EXPECT_FALSE(ed().st.modal->chooser);
  EXPECT_EQ(message(), "No level code found in that image.");

  ASSERT_TRUE(click("recv:image"));
  // In the pictures folder, entry 0 is Vacanze.
  ASSERT_TRUE(click("chooser:0"));  // a click on a folder opens it
  ASSERT_EQ(ed().st.modal->chooser->dir, (pictures / "Vacanze").string());
  key(EdKey::Escape);  // Escape leaves the chooser, not the sheet
  ASSERT_TRUE(ed().st.modal);
  EXPECT_EQ(ed().st.modal->kind, ModalKind::Receiver);
  EXPECT_FALSE(ed().st.modal->chooser);

  ASSERT_TRUE(click("recv:image"));
  ASSERT_TRUE(click("chooser:0"));
  // Inside Vacanze, entry 0 is code.png, and a click on a file opens it at once.
  ASSERT_TRUE(click("chooser:0"));  // code.png
  ASSERT_EQ(ed().st.modal->kind, ModalKind::Received) << message();
  EXPECT_EQ(ed().st.modal->added, 1);
}

TEST_F(Sharing, TheOwnChooserSaysWhenAFolderCannotBeReadOrHasNoImages) {
  fs::create_directories(pictures / "empty");
  openReceiver();
  // An empty folder gives no entries and no chooser:0 key, and it does not count as unreadable.
  ed().openChooser((pictures / "empty").string());
  EXPECT_TRUE(ed().st.modal->chooser->entries.empty());
  EXPECT_FALSE(ed().st.modal->chooser->unreadable);
  EXPECT_FALSE(has("chooser:0"));
  // A folder that does not exist is marked unreadable. Enter then has nothing to open and leaves
  // the chooser open.
  ed().openChooser((pictures / "nowhere").string());
  EXPECT_TRUE(ed().st.modal->chooser->unreadable);
  key(EdKey::Enter);  // nothing to open
  EXPECT_TRUE(ed().st.modal->chooser);
  // Cancel closes only the inner chooser, and the reception sheet stays open.
  ASSERT_TRUE(click("chooser:cancel"));
  EXPECT_FALSE(ed().st.modal->chooser);
}

}  // namespace
}  // namespace vt::testing
