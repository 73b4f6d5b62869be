// The editor layer in the game: opening from the title, the screens and
// their sheets, what is stored, test play and the way back, and the
// demonstration.
#include "editor/layer_fixture.h"

#include "editor/level_code.h"
#include "editor/json_read.h"
#include "sim/sim.h"
#include "ui/screens.h"

namespace vt::testing {
namespace {

using editor::ModalKind;
using editor::Screen;
using ui::EdKey;

// Used wherever a chamber must fail faults(): its play and test buttons do nothing, and playable()
// leaves it out of runs.
CustomChamber faulty(const std::string& name) {
  CustomChamber c = blank(20, 20, name);
  return paint(c, 2, 18, '.');  // no start
}

TEST_F(EditorLayer, CustomLevelsOnTheTitleOpensTheListAndEscapeWalksBack) {
  draw(0);
  draw(5);
  ui::TitleLayout L = ui::titleLayout(m.w, m.h, false, false, false);
  // Presses the title's third row (index 2) at its vertical centre, rowsY + 2 × (rowH + gap) +
  // rowH / 2, 40 px in from the left edge of the buttons.
  ASSERT_TRUE(press(L.bx + 40, L.rowsY + 2 * (L.rowH + L.gap) + L.rowH / 2));
  EXPECT_EQ(g.scene, Scene::Editor);
  EXPECT_EQ(ed().st.screen, Screen::List);
  // Entering the editor removes the sandbox world. The end of the test checks that leaving it
  // restores both.
  EXPECT_FALSE(g.world);
  EXPECT_FALSE(g.sandboxActive);
  settle();
  // The game's own keys do nothing here.
  keyDown(g, Key::Enter, false);
  keyDown(g, Key::L, false);
  EXPECT_EQ(g.scene, Scene::Editor);

  std::string id = addStructure({blank(20, 20, "Level 1")});
  // Control ids follow the "row:<structure id>:<action>" and "chamber:<index>:<action>" patterns;
  // click() returns false when no such control was drawn.
  ASSERT_TRUE(click("row:" + id + ":open"));
  EXPECT_EQ(ed().st.screen, Screen::Structure);
  ASSERT_TRUE(click("chamber:0:open"));
  EXPECT_EQ(ed().st.screen, Screen::Chamber);
  // Each Escape steps back one level: Chamber to Structure, Structure to List, and List to the
  // title.
  key(EdKey::Escape);
  EXPECT_EQ(ed().st.screen, Screen::Structure);
  key(EdKey::Escape);
  EXPECT_EQ(ed().st.screen, Screen::List);
  key(EdKey::Escape);
  EXPECT_EQ(g.scene, Scene::Title);
  EXPECT_TRUE(g.sandboxActive);
  EXPECT_TRUE(g.world);
}

TEST_F(EditorLayer, ANewStructureIsNamedCreatedStoredAndOpenedAndGetsTwentyByTwentyChambers) {
  ed().open();
  settle();
  ASSERT_TRUE(click("key:new"));
  ASSERT_TRUE(ed().st.modal);
  EXPECT_EQ(ed().st.modal->kind, ModalKind::NewStructure);
  EXPECT_EQ(ed().controls.field(ed().fieldId(ModalKind::NewStructure))->text, "Structure 1");
  EXPECT_TRUE(ed().typing());
  // Ctrl+A selects the proposed name, so the typed text replaces it instead of being appended.
  key(EdKey::A, true);
  type("Prova");
  key(EdKey::Enter);
  EXPECT_FALSE(ed().st.modal);
  EXPECT_FALSE(ed().typing());
  EXPECT_EQ(ed().st.screen, Screen::Structure);
  auto list = stored();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Prova");
  EXPECT_EQ(ed().st.openID, list[0].id);
  // A new structure is stored already holding one chamber.
  ASSERT_EQ(list[0].chambers.size(), 1u);

  // NEW CHAMBER, confirmed as it opens: a 20 x 20 room, ready to play.
  ASSERT_TRUE(click("key:newChamber"));
  // The proposed chamber name counts on from the chambers already there: the second chamber is
  // offered as "Level 2".
  EXPECT_EQ(ed().controls.field(ed().fieldId(ModalKind::NewChamber))->text, "Level 2");
  key(EdKey::Enter);
  list = stored();
  ASSERT_EQ(list[0].chambers.size(), 2u);
  EXPECT_EQ(list[0].chambers[1].name, "Level 2");
  EXPECT_EQ(list[0].chambers[1].width(), 20);
  EXPECT_EQ(list[0].chambers[1].height(), 20);
  EXPECT_TRUE(faults(list[0].chambers[1]).empty());

  // The size steppers stop at the largest chamber of the campaign.
  ASSERT_TRUE(click("key:newChamber"));
  // The modal state is set next to the limits, then stepped twice each way. Columns go 111 → 112 →
  // 112 and rows go 9 → 8 → 8, so 112 and 8 are where the steppers stop.
  ed().st.modal->cols = 111;
  ed().st.modal->rows = 9;
  ASSERT_TRUE(click("step:cols:1"));
  ASSERT_TRUE(click("step:cols:1"));
  ASSERT_TRUE(click("step:rows:-1"));
  ASSERT_TRUE(click("step:rows:-1"));
  EXPECT_EQ(ed().st.modal->cols, 112);
  EXPECT_EQ(ed().st.modal->rows, 8);
  // sheet:right is the sheet's confirming button; here it creates the chamber with the stepped
  // size.
  ASSERT_TRUE(click("sheet:right"));
  list = stored();
  ASSERT_EQ(list[0].chambers.size(), 3u);
  EXPECT_EQ(list[0].chambers[2].width(), 112);
  EXPECT_EQ(list[0].chambers[2].height(), 8);
}

TEST_F(EditorLayer, EscapeInAFieldBelongsToTheField) {
  std::string id = addStructure({blank(20, 20, "Level 1")});
  ed().open();
  ed().showStructure(id);
  settle();
  // The name sheet's field: Escape closes the sheet (and only the sheet).
  ed().renameStructureSheet();
  frame();
  key(EdKey::Escape);
  EXPECT_FALSE(ed().st.modal);
  EXPECT_EQ(ed().st.screen, Screen::Structure);
  // The paste field: Escape does nothing at all.
  ed().receiverSheet();
  // Pressing the paste area focuses its field, as typing() confirms.
  ASSERT_TRUE(click("recv:paste"));
  EXPECT_TRUE(ed().typing());
  key(EdKey::Escape);
  ASSERT_TRUE(ed().st.modal);
  EXPECT_EQ(ed().st.modal->kind, ModalKind::Receiver);
  EXPECT_EQ(ed().st.screen, Screen::Structure);
  // Without a focused field Escape closes the sheet, then leaves the screen.
  ASSERT_TRUE(click("sheet:close"));
  EXPECT_FALSE(ed().st.modal);
  key(EdKey::Escape);
  EXPECT_EQ(ed().st.screen, Screen::List);
}

TEST_F(EditorLayer, TypedTextSurvivesRedrawsAndTheSwitchToTheCompactLayout) {
  std::string id = addStructure({blank(20, 20, "Level 1")});
  ed().open();
  ed().showStructure(id);
  settle();
  ASSERT_TRUE(click("key:rename"));
  const std::string fid = ed().fieldId(ModalKind::RenameStructure);
  // End moves the caret past the default name "S", so " bis" is appended to it.
  key(EdKey::End);
  type(" bis");
  settle();
  auto full = *ed().controls.find(fid);
  auto fullButton = *ed().controls.find("sheet:right");
  EXPECT_GT(fullButton.y, full.y + full.h);  // the pair sits below the field
  // An on-screen keyboard covering more than 120 px: one row, field and button.
  ed().setKeyboardHeight(200);
  settle();
  auto compact = *ed().controls.find(fid);
  auto button = *ed().controls.find("sheet:right");
  EXPECT_NEAR(compact.y + compact.h / 2, button.y + button.h / 2, 3);
  EXPECT_LT(compact.x + compact.w, button.x);
  // The text typed before the switch is still in the field, and the field keeps focus.
  EXPECT_EQ(ed().controls.field(fid)->text, "S bis");
  EXPECT_TRUE(ed().typing());
  type("!");
  key(EdKey::Enter);
  EXPECT_EQ(stored()[0].name, "S bis!");
}

TEST_F(EditorLayer, PlayingFromTheThirdChamberSkipsAFaultySecondAndComesBack) {
  std::string id = addStructure({blank(20, 20, "A"), faulty("B"), blank(24, 12, "C")});
  ed().open();
  ed().showStructure(id);
  settle();
  // Copied so the end of the test can prove that a test run records no progress.
  Progress before = g.progress;
  ASSERT_TRUE(click("chamber:2:play"));
  ASSERT_TRUE(g.inTestRun());
  EXPECT_EQ(g.scene, Scene::Play);
  // Only playable chambers enter the run: the faulty B is dropped, so defs holds A and C, and
  // chamber 2 becomes index 1.
  EXPECT_EQ(g.testRun->defs.size(), 2u);
  EXPECT_EQ(g.testRun->idx, 1);
  EXPECT_EQ(g.testRun->defs[1].name, "C");
  // The faulty chamber's play button is dimmed and does nothing.
  endTestRun(g);
  EXPECT_EQ(g.scene, Scene::Editor);
  EXPECT_EQ(ed().st.screen, Screen::Structure);
  ASSERT_TRUE(click("chamber:1:play"));
  EXPECT_FALSE(g.inTestRun());
  // PLAY STRUCTURE: every ready chamber from the first; a run counts nothing.
  ASSERT_TRUE(click("key:play"));
  ASSERT_TRUE(g.inTestRun());
  EXPECT_EQ(g.testRun->idx, 0);
  // 120 simulation steps and a restart happen inside the run, yet progress must match the copy
  // taken before it.
  for (int i = 0; i < 120; ++i) step(g);
  restartChamber(g);
  endTestRun(g);
  EXPECT_EQ(g.progress, before);
  EXPECT_EQ(ed().st.screen, Screen::Structure);
}

TEST_F(EditorLayer, AStructureWithOnlyFaultyChambersOffersNothingToPlay) {
  std::string id = addStructure({faulty("A"), faulty("B")});
  ed().open();
  settle();
  // With no playable chamber, neither the row's play nor PLAY STRUCTURE starts a run.
  EXPECT_TRUE(editor::playable(*shelf().find(id)).defs.empty());
  ASSERT_TRUE(click("row:" + id + ":play"));
  EXPECT_FALSE(g.inTestRun());
  EXPECT_EQ(g.scene, Scene::Editor);
  ed().showStructure(id);
  ASSERT_TRUE(click("key:play"));
  EXPECT_FALSE(g.inTestRun());
}

TEST_F(EditorLayer, ASharedStructureIsPlayedAsItCameAndOffersNoEditing) {
  std::string id = addStructure({blank(20, 20, "A"), blank(20, 20, "B")}, "Sent");
  // Round trip through payload, JSON and sanitize, then received by the shelf as a shared copy
  // whose id is r.id.
  Reception r = shelf().receive(sanitize(payloadJson(payload(*shelf().find(id)))));
  ed().open();
  ed().chooseTab(editor::Tab::Shared);
  settle();
  ASSERT_TRUE(click("row:" + r.id + ":open"));
  EXPECT_EQ(ed().st.screen, Screen::Structure);
  settle();
  for (const char* b : {"play", "share"}) EXPECT_TRUE(has(std::string("chamber:1:") + b)) << b;
  for (const char* b : {"up", "down", "dup", "delete"}) EXPECT_FALSE(has(std::string("chamber:1:") + b)) << b;
  EXPECT_FALSE(has("key:newChamber"));
  EXPECT_FALSE(has("key:rename"));
  // Pressing a chamber's row plays it.
  ASSERT_TRUE(click("chamber:1:open"));
  ASSERT_TRUE(g.inTestRun());
  EXPECT_EQ(g.testRun->idx, 1);
  endTestRun(g);
  EXPECT_EQ(ed().st.screen, Screen::Structure);
  // COPY TO CUSTOM: a personal copy, opened.
  ASSERT_TRUE(click("key:copy"));
  EXPECT_EQ(ed().st.tab, editor::Tab::Personal);
  ASSERT_TRUE(ed().openStructure());
  EXPECT_FALSE(ed().openStructure()->shared);
  // Three stored structures: the personal original, its shared copy and the new personal copy.
  EXPECT_EQ(stored().size(), 3u);
}

TEST_F(EditorLayer, DeletingAsksFirstAndAPressOutsideTheSheetCancels) {
  std::string id = addStructure({blank(20, 20, "A")});
  ed().open();
  settle();
  ASSERT_TRUE(click("row:" + id + ":delete"));
  ASSERT_TRUE(ed().st.modal);
  EXPECT_EQ(ed().st.modal->kind, ModalKind::Confirm);
  // A press on the sheet itself keeps it; one on the dimmed area closes it.
  ASSERT_TRUE(click("sheet:panel"));
  EXPECT_TRUE(ed().st.modal);
  // The corner at (5, 5) lies outside the sheet's panel. A press there closes the sheet without
  // deleting anything.
  ed().pointerDown(5, 5);
  ed().pointerUp(5, 5);
  frame();
  EXPECT_FALSE(ed().st.modal);
  EXPECT_EQ(stored().size(), 1u);
  ASSERT_TRUE(click("row:" + id + ":delete"));
  // Confirming removes the structure from both the store and the in-memory shelf.
  ASSERT_TRUE(click("sheet:right"));
  EXPECT_TRUE(stored().empty());
  EXPECT_TRUE(shelf().structs().empty());
}

TEST_F(EditorLayer, TheChamberScreenRenamesTestsAndStoresItsDraft) {
  std::string id = addStructure({blank(20, 20, "A"), faulty("B")});
  ed().open();
  ed().showStructure(id);
  settle();
  ASSERT_TRUE(click("chamber:0:open"));
  ASSERT_TRUE(ed().st.draft);
  ASSERT_TRUE(click("bar:name"));
  key(EdKey::A, true);
  type("Atrio");
  key(EdKey::Enter);
  EXPECT_EQ(ed().st.draft->name, "Atrio");
  EXPECT_EQ(stored()[0].chambers[0].name, "Atrio");
  // TEST plays the draft alone and comes back to it.
  ed().st.draft = paint(*ed().st.draft, 5, 18, 'c');
  ASSERT_TRUE(click("bar:test"));
  ASSERT_TRUE(g.inTestRun());
  EXPECT_EQ(g.testRun->defs.size(), 1u);
  EXPECT_EQ(stored()[0].chambers[0].rows[18][5], 'c');  // stored before the run
  endTestRun(g);
  EXPECT_EQ(ed().st.screen, Screen::Chamber);
  ASSERT_TRUE(ed().st.draft);
  // A chamber with faults is not tested.
  key(EdKey::Escape);
  ASSERT_TRUE(click("chamber:1:open"));
  ASSERT_TRUE(click("bar:test"));
  EXPECT_FALSE(g.inTestRun());
  // The options sheet's switch is kept in the store.
  ASSERT_TRUE(click("bar:options"));
  // One click turns the switch off: the state reads false, and the store holds "0" under its own
  // key.
  ASSERT_TRUE(click("walls"));
  EXPECT_EQ(store().get(kEditorWallsKey), "0");
  EXPECT_FALSE(ed().st.walls);
}

TEST_F(EditorLayer, ClosingAndOpeningAgainReloadsTheListFromTheStore) {
  ed().open();
  settle();
  ASSERT_TRUE(click("key:new"));
  key(EdKey::Enter);
  EXPECT_EQ(ed().st.screen, Screen::Structure);
  key(EdKey::Escape);
  key(EdKey::Escape);
  EXPECT_EQ(g.scene, Scene::Title);
  // Changed behind the editor's back, as another run of the program would.
  Structure other = newStructure({}, "Altrove", 1);
  store().set(kEditorKey, dumpCompact(structuresJson({other})));
  openEditor(g);
  EXPECT_EQ(ed().st.screen, Screen::List);
  ASSERT_EQ(shelf().structs().size(), 1u);
  EXPECT_EQ(shelf().structs()[0].name, "Altrove");
  EXPECT_TRUE(has("row:" + other.id + ":open"));
}

TEST_F(EditorLayer, APastedCodeIsReceivedIntoTheSharedTabAndABadOneSaysWhy) {
  std::string id = addStructure({blank(20, 20, "A")}, "Da fuori");
  std::string code = *encode(payload(*shelf().find(id)));
  ed().open();
  settle();
  ASSERT_TRUE(click("key:scan"));
  ASSERT_TRUE(click("recv:paste"));
  // "hello" has no prefix, so reading it fails with the English refusal and stores nothing.
  type("hello");
  ASSERT_TRUE(click("recv:read"));
  ASSERT_TRUE(ed().st.modal);
  EXPECT_EQ(ed().st.modal->message, "This code does not contain Vitrello levels.");
  EXPECT_EQ(stored().size(), 1u);
  // The field is focused and all its text selected, so the paste replaces "hello". The spaces and
  // newline around the code exercise decode's trimming.
  ASSERT_TRUE(click(ed().fieldId(ModalKind::Receiver)));
  key(EdKey::A, true);
  clipboard = "  " + code + "\n";
  key(EdKey::V, true);
  ASSERT_TRUE(click("recv:read"));
  ASSERT_TRUE(ed().st.modal);
  EXPECT_EQ(ed().st.modal->kind, ModalKind::Received);
  // One chamber was added, and the list switches to the Shared tab, where the new structure lives.
  EXPECT_EQ(ed().st.modal->added, 1);
  EXPECT_EQ(ed().st.tab, editor::Tab::Shared);
  ASSERT_TRUE(click("sheet:right"));
  EXPECT_EQ(ed().st.screen, Screen::Structure);
  ASSERT_TRUE(ed().openStructure());
  EXPECT_TRUE(ed().openStructure()->shared);
  EXPECT_EQ(stored().size(), 2u);
}

TEST_F(EditorLayer, TheShareSheetCopiesTheLevelCode) {
  std::string id = addStructure({blank(20, 20, "A")});
  ed().open();
  settle();
  ASSERT_TRUE(click("row:" + id + ":share"));
  // The copy goes through the host's writeClipboard into the fixture's clipboard, and the button's
  // label changes to confirm it.
  ASSERT_TRUE(click("qr:copy"));
  ASSERT_TRUE(clipboard);
  Decoded d = decode(*clipboard);
  ASSERT_TRUE(d);
  EXPECT_EQ(d.payload->chambers.size(), 1u);
  EXPECT_EQ(ed().st.modal->copyLabel, "CODE COPIED");
}

TEST_F(EditorLayer, TheDemonstrationShowsEveryViewAndWritesNothing) {
  struct Case {
    const char* view;
    Screen screen;
    std::optional<ModalKind> sheet;
  } cases[] = {
      {"list", Screen::List, std::nullopt},          {"shared", Screen::List, std::nullopt},
      {"structure", Screen::Structure, std::nullopt}, {"chamber", Screen::Chamber, std::nullopt},
      {"wire", Screen::Chamber, std::nullopt},        {"props", Screen::Chamber, ModalKind::Props},
      {"legend", Screen::Chamber, ModalKind::Legend}, {"options", Screen::Chamber, ModalKind::Options},
      {"qr", Screen::List, ModalKind::Qr},            {"receiver", Screen::List, ModalKind::Receiver},
  };
  for (const Case& c : cases) {
    // Each view starts from a fresh Editor installed with an empty host, so no state carries over
    // between cases.
    ed() = editor::Editor{};
    editor::install(g, {});
    ed().demo(c.view);
    settle();
    EXPECT_EQ(g.scene, Scene::Editor) << c.view;
    EXPECT_EQ(ed().st.screen, c.screen) << c.view;
    EXPECT_EQ(ed().st.modal ? std::optional<ModalKind>(ed().st.modal->kind) : std::nullopt, c.sheet) << c.view;
  }
  // These read the state left by the last case, the receiver view.
  EXPECT_EQ(ed().st.tab, editor::Tab::Personal);
  EXPECT_TRUE(ed().typing());  // the receiver's paste field is open and focused
  // A personal structure and its shared copy; the first chamber as described.
  const auto& list = shelf().structs();
  ASSERT_GE(list.size(), 2u);
  EXPECT_FALSE(list[0].shared);
  EXPECT_TRUE(list[1].shared);
  // The demo's first chamber is 34 wide, with an 'A' at (18, 6) and an 'r' at (28, 7), and has no
  // faults.
  const CustomChamber& c1 = list[0].chambers[0];
  EXPECT_EQ(c1.width(), 34);
  EXPECT_EQ(tileAt(c1, 18, 6), 'A');
  EXPECT_EQ(tileAt(c1, 28, 7), 'r');
  EXPECT_TRUE(faults(c1).empty());
  // No editor key in the store: the demonstration kept everything in memory.
  EXPECT_FALSE(store().get(kEditorKey));
}

TEST_F(EditorLayer, TheDemonstrationOpensOnTheViewAskedFor) {
  ed().demo("shared");
  EXPECT_EQ(ed().st.tab, editor::Tab::Shared);
  ed().demo("wire");
  // The wire view starts link mode from the tile 'A'.
  EXPECT_EQ(ed().st.mode, "link");
  EXPECT_EQ(ed().st.linkFrom, 'A');
}

}  // namespace
}  // namespace vt::testing
