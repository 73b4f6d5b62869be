/*
 * The editor layer's shared machinery: the name tables for screens and sheets, the play list built
 * from a structure's chambers, the layer's opening and closing, and moves between the list, one
 * structure and one chamber. Sheets go through openModal and closeModal, which end any map gesture
 * and hand the keyboard to the right text field. Undo and redo swap whole maps between
 * `st.history` and `future_`, storing the draft each time. Keys, mouse and wheel reach the map
 * first and the drawn controls after. `install` ties the single `editor()` instance to the game's
 * scene and frame drawing.
 */
#include "editor/layer/layer.h"

#include <algorithm>

#include "core/audio_hooks.h"
#include "core/i18n.h"
#include "editor/level_code.h"
#include "render/frame.h"
#include "sim/sim.h"

namespace vt::editor {

// Any value outside the three cases falls back to "list".
const char* screenName(Screen s) {
  switch (s) {
    case Screen::List: return "list";
    case Screen::Structure: return "structure";
    case Screen::Chamber: return "chamber";
  }
  return "list";
}

// Any value outside the listed kinds falls back to "confirm".
const char* modalName(ModalKind k) {
  switch (k) {
    case ModalKind::NewStructure: return "newStructure";
    case ModalKind::NewChamber: return "newChamber";
    case ModalKind::RenameStructure: return "renameStructure";
    case ModalKind::RenameChamber: return "renameChamber";
    case ModalKind::Confirm: return "confirm";
    case ModalKind::Options: return "options";
    case ModalKind::Props: return "props";
    case ModalKind::Legend: return "legend";
    case ModalKind::Qr: return "qr";
    case ModalKind::Receiver: return "receiver";
    case ModalKind::Received: return "received";
  }
  return "confirm";
}

// These four kinds share one typed name field, which openModal sets up and confirmName reads back.
bool isNameSheet(ModalKind k) {
  return k == ModalKind::NewStructure || k == ModalKind::NewChamber || k == ModalKind::RenameStructure ||
         k == ModalKind::RenameChamber;
}

// Chambers with faults are left out, and `pos` maps each kept chamber's index to its place in
// `defs`: with chambers 0, 1, 2 and only 1 faulty, defs has two entries and pos is {0→0, 2→1}.
Playable playable(const Structure& s) {
  Playable p;
  for (std::size_t i = 0; i < s.chambers.size(); ++i) {
    if (!faults(s.chambers[i]).empty()) continue;
    p.pos[static_cast<int>(i)] = static_cast<int>(p.defs.size());
    p.defs.push_back(toLevel(s.chambers[i]));
  }
  return p;
}

// A function-local static, so the one editor is built on the first call and every caller shares
// it.
Editor& editor() {
  static Editor e;
  return e;
}

// Name sheets give "name:" plus the sheet's name (e.g. "name:renameChamber"), the receiver gives
// "paste", and any other kind gives "field:" plus its name (e.g. "field:qr").
std::string Editor::fieldId(ModalKind k) {
  if (isNameSheet(k)) return std::string("name:") + modalName(k);
  if (k == ModalKind::Receiver) return "paste";
  return std::string("field:") + modalName(k);
}

const std::vector<std::string>& Editor::faultsOf(const Structure& s, std::size_t index) {
  // A change of shelf revision or language empties the whole cache, so every entry was worked out
  // for the current list and language.
  if (checkedRevision_ != shelf().revision() || checkedLang_ != currentLang()) {
    checked_.clear();
    checkedRevision_ = shelf().revision();
    checkedLang_ = currentLang();
  }
  // try_emplace adds an empty list for a new key; faults are computed only for a new key with an
  // index in range, so an out-of-range index caches an empty list.
  auto [it, fresh] = checked_.try_emplace({s.id, index});
  if (fresh && index < s.chambers.size()) it->second = faults(s.chambers[index]);
  // The reference points into a std::map node and stays valid until the next clear.
  return it->second;
}

// --- life of the layer ---------------------------------------------------------

void Editor::open() {
  // The wall setting is read back from the shelf, so it comes from what the shelf stores on every
  // open.
  shelf().load();
  st.walls = shelf().walls();
  audio().humOff();
  // Only an attached game is changed; without one, only the editor's own state is reset below.
  if (game_) {
    Game& g = *game_;
    dropInput(g);
    closeSheets(g);
    g.world.reset();
    g.sandboxActive = false;
    g.scene = Scene::Editor;
  }
  st.screen = Screen::List;
  st.openID.reset();
  st.draft.reset();
  st.modal.reset();
  controls.blur();
  // The list's entrance plays on the next frame.
  forgetScreen();
}

void Editor::close() {
  forgetScreen();
  controls.blur();
  if (game_) closeEditor(*game_);
}

void Editor::testPlay(std::vector<ChamberDef> defs, int from, Screen back) {
  // With no definitions or no attached game, nothing changes, not even the open sheet.
  if (defs.empty() || !game_) return;
  st.modal.reset();
  controls.blur();
  forgetScreen();
  audio().resume();
  // The callback keeps `back` by value, so the return screen is the one chosen at launch, whatever
  // happens in between.
  startTestRun(*game_, std::move(defs), from, [this, back] {
    // The run is over: the scene is the editor's again, on the screen it left.
    st.screen = back;
    forgetScreen();
  });
}

void Editor::settle() {
  // Clearing the last key along with setting settled_ makes the next frame take its screen afresh.
  settled_ = true;
  lastKey_.clear();
}

// --- state -----------------------------------------------------------------------

const Structure* Editor::openStructure() const { return st.openID ? shelf().find(*st.openID) : nullptr; }

void Editor::chooseTab(Tab t) { st.tab = t; }

void Editor::showStructure(const std::string& id) {
  // An id the shelf doesn't know leaves the screen as it was.
  if (!shelf().find(id)) return;
  st.openID = id;
  st.screen = Screen::Structure;
}

void Editor::openChamber(int index) {
  const Structure* s = openStructure();
  // Shared structures and indices outside the chamber list are refused, so only personal chambers
  // are edited.
  if (!s || s->shared || index < 0 || index >= static_cast<int>(s->chambers.size())) return;
  st.ci = index;
  // The draft is the working copy; the shelf sees it only through storeDraft.
  st.draft = s->chambers[static_cast<std::size_t>(index)];
  st.history.clear();
  st.mode = "draw";
  st.tool = '#';
  st.group = 0;
  st.linkFrom.reset();
  // Everything below belongs to one chamber: view (an empty panX fits the new map), undo and redo
  // stacks, pointers, fingers and any pinch start afresh.
  st.panX.reset();
  st.cursor.reset();
  future_.clear();
  pointers_.clear();
  fingers_.clear();
  pressMode_.clear();
  pinching_ = false;
  paletteScroll_ = 0;
  st.screen = Screen::Chamber;
}

void Editor::storeDraft() {
  // Both a draft and an open structure are needed; the draft is written back at position `st.ci`.
  if (st.draft && st.openID) shelf().storeBack(*st.openID, static_cast<std::size_t>(st.ci), *st.draft);
}

void Editor::leaveChamber() {
  // Storing before the reset keeps the last edits that had not been stored yet.
  storeDraft();
  st.draft.reset();
  st.screen = Screen::Structure;
}

void Editor::undo() {
  if (!st.draft || st.history.empty()) return;
  CustomChamber c = *st.draft;
  // The current map goes to the front of the redo list before the older map replaces it.
  future_.insert(future_.begin(), c.rows);
  // A size change shows as a different row count or a different first-row length: undoing a step
  // that grew a 20×20 map to 22 rows gives 20 rows against 22, so the view is refitted.
  bool resized = c.rows.size() != st.history.front().size() ||
                 (!c.rows.empty() && c.width() != rowLength(st.history.front().front()));
  c.rows = st.history.front();
  st.history.erase(st.history.begin());
  st.draft = c;
  // Each undo is stored at once, so the shelf follows the draft step by step.
  storeDraft();
  // A map of another size is seen whole again.
  if (resized) st.panX.reset();
}

void Editor::redo() {
  if (!st.draft || future_.empty()) return;
  CustomChamber c = *st.draft;
  // The current map goes back onto the undo history; past the cap of 30 the oldest map (at the
  // back) is dropped.
  st.history.insert(st.history.begin(), c.rows);
  if (st.history.size() > 30) st.history.pop_back();
  // Same size test as undo, against the map about to be restored.
  bool resized = c.rows.size() != future_.front().size() ||
                 (!c.rows.empty() && c.width() != rowLength(future_.front().front()));
  c.rows = future_.front();
  future_.erase(future_.begin());
  st.draft = c;
  storeDraft();
  if (resized) st.panX.reset();
}

void Editor::openModal(Modal m) {
  // Closing the gesture first means a sheet opened mid-stroke leaves the map with no pointers
  // held.
  endGesture();  // a sheet over the map ends whatever was being drawn on it
  ModalKind k = m.kind;
  // Kind and text are copied before `m` is moved into the state.
  std::string text = m.text;
  st.modal = std::move(m);
  if (isNameSheet(k)) {
    // Name sheets get a field capped at kMaxNameChars, prefilled with the proposed name and
    // focused; other sheets take the keyboard away from every field.
    ui::FieldOptions o;
    o.maxChars = kMaxNameChars;
    controls.setField(fieldId(k), text, o);
    controls.focus(fieldId(k));
  } else {
    controls.blur();
  }
}

void Editor::closeModal() {
  if (!st.modal) return;
  // The options and props sheets store the draft when they close.
  if (st.modal->kind == ModalKind::Options || st.modal->kind == ModalKind::Props) storeDraft();
  // A desktop chooser still open for this sheet has nothing to give anymore.
  if (chooserRun_) chooserRun_->stop();
  chooserRun_.reset();
  st.modal.reset();
  controls.blur();
}

void Editor::confirmName() {
  if (!st.modal || !isNameSheet(st.modal->kind)) return;
  Modal m = *st.modal;
  // Without the field, the text given when the sheet opened is used as it stands.
  if (const ui::TextEdit* f = controls.field(fieldId(m.kind))) m.text = f->text;
  switch (m.kind) {
    case ModalKind::NewStructure: {
      // A new structure is personal, so the personal tab is shown before the new structure is
      // opened.
      std::string id = shelf().create(m.text);
      st.tab = Tab::Personal;
      showStructure(id);
      break;
    }
    case ModalKind::NewChamber:
      if (st.openID) shelf().addChamber(*st.openID, m.cols, m.rows, m.text);
      break;
    case ModalKind::RenameStructure:
      if (st.openID) shelf().renameStructure(*st.openID, m.text);
      break;
    case ModalKind::RenameChamber:
      if (st.draft) {
        st.draft = renameChamber(*st.draft, m.text);
        storeDraft();
      }
      break;
    default: break;
  }
  // Every name sheet closes here, even when a case above did nothing because no structure or draft
  // was open.
  controls.blur();
  st.modal.reset();
}

// Negative heights are taken as 0.
void Editor::setKeyboardHeight(double px) { st.kb = std::max(0.0, px); }

void Editor::setWalls(bool on) {
  st.walls = on;
  // The shelf keeps the setting, which open() reads back next time.
  shelf().setWalls(on);
}

// --- the buttons' actions -----------------------------------------------------------

void Editor::playList(const std::string& id) {
  // A structure with no ready chamber gives no definitions, and testPlay then does nothing.
  const Structure* s = shelf().find(id);
  if (!s) return;
  testPlay(playable(*s).defs, 0, Screen::List);
}

void Editor::playChamber(int index) {
  const Structure* s = openStructure();
  if (!s) return;
  Playable p = playable(*s);
  auto it = p.pos.find(index);
  // The run starts at this chamber's place among the ready ones: with chamber 1 faulty, chamber 2
  // starts at definition 1 and later ready chambers follow it.
  if (it == p.pos.end()) return;  // a chamber with faults is not played
  testPlay(std::move(p.defs), it->second, Screen::Structure);
}

void Editor::playStructure() {
  const Structure* s = openStructure();
  if (!s) return;
  testPlay(playable(*s).defs, 0, Screen::Structure);
}

void Editor::testDraft() {
  // Only a draft without faults is played; it is stored first and runs alone, coming back to the
  // chamber screen.
  if (!st.draft || !faults(*st.draft).empty()) return;
  storeDraft();
  testPlay({toLevel(*st.draft)}, 0, Screen::Chamber);
}

void Editor::copyStructure(const std::string& id, bool openCopy) {
  // Nothing changes when no copy is made; otherwise the personal tab shows the copy, which is
  // opened only on request.
  std::optional<Structure> copy = shelf().copyToPersonal(id);
  if (!copy) return;
  st.tab = Tab::Personal;
  if (openCopy) showStructure(copy->id);
}

void Editor::askDeleteStructure(const std::string& id) {
  Modal m;
  m.kind = ModalKind::Confirm;
  m.text = translate("Eliminare questa struttura e tutte le sue camere? Non si torna indietro.");
  // The deletion waits in `act` for the confirm button; if the deleted structure is the open one,
  // nothing stays open.
  m.act = [this, id] {
    shelf().deleteStructure(id);
    if (st.openID == id) st.openID.reset();
  };
  openModal(std::move(m));
}

void Editor::askDeleteChamber(int index) {
  if (!st.openID) return;
  std::string id = *st.openID;
  Modal m;
  m.kind = ModalKind::Confirm;
  m.text = translate("Eliminare questa camera? Non si torna indietro.");
  // Structure id and index are taken when the question is asked, not when it is answered.
  m.act = [id, index] { shelf().deleteChamber(id, static_cast<std::size_t>(index)); };
  openModal(std::move(m));
}

void Editor::newStructureSheet() {
  std::size_t personal = 0;
  // The proposed name numbers personal structures only: with two personal and any number of
  // shared, it gets the number 3.
  for (const Structure& s : shelf().structs()) personal += s.shared ? 0 : 1;
  Modal m;
  m.kind = ModalKind::NewStructure;
  m.text = fmt("Struttura %1", personal + 1);
  openModal(std::move(m));
}

void Editor::newChamberSheet() {
  const Structure* s = openStructure();
  if (!s) return;
  Modal m;
  m.kind = ModalKind::NewChamber;
  // The proposed name numbers the chambers in the open structure plus one; the proposed size is
  // 20×20.
  m.text = fmt("Livello %1", s->chambers.size() + 1);
  m.cols = 20;
  m.rows = 20;
  openModal(std::move(m));
}

void Editor::renameStructureSheet() {
  const Structure* s = openStructure();
  if (!s) return;
  Modal m;
  m.kind = ModalKind::RenameStructure;
  // The sheet opens with the current name to edit.
  m.text = s->name;
  openModal(std::move(m));
}

void Editor::renameChamberSheet() {
  if (!st.draft) return;
  Modal m;
  m.kind = ModalKind::RenameChamber;
  // The sheet opens with the draft's current name.
  m.text = st.draft->name;
  openModal(std::move(m));
}

// --- input -------------------------------------------------------------------------------

void Editor::key(const ui::KeyPress& k) {
  // Order matters: the focused control, then the drawn image chooser, see each key before the
  // editor's shortcuts.
  if (controls.key(k)) return;
  if (chooserKey(k)) return;
  // The arrows move the focus ring as they do on the game's menus; Enter
  // (taken above) presses what it is on.
  if (!k.ctrl && !k.alt && (k.key == ui::EdKey::Up || k.key == ui::EdKey::Down || k.key == ui::EdKey::Left ||
                            k.key == ui::EdKey::Right)) {
    // Up and Left pass true, Down and Right false.
    controls.focusStep(k.key == ui::EdKey::Up || k.key == ui::EdKey::Left);
    return;
  }
  // Held-down repeats are ignored, so one press goes back exactly one step: first the sheet, then
  // chamber to structure, structure to list, and from the list out of the layer.
  if (k.key == ui::EdKey::Escape && !k.repeat) {
    if (st.modal) {
      closeModal();
      return;
    }
    switch (st.screen) {
      case Screen::Chamber: leaveChamber(); break;
      case Screen::Structure: st.screen = Screen::List; break;
      case Screen::List: close(); break;
    }
    return;
  }
  // The shortcuts below work only on the chamber screen, with no sheet open and Alt not held.
  if (st.screen != Screen::Chamber || st.modal || k.alt) return;
  using ui::EdKey;
  if (k.ctrl) {
    // Ctrl+Z undoes, Ctrl+Shift+Z or Ctrl+Y redoes; any other Ctrl combination does nothing.
    if (k.key == EdKey::Z && !k.shift) undo();
    else if ((k.key == EdKey::Z && k.shift) || k.key == EdKey::Y) redo();
    return;
  }
  // The chamber screen's own keys: the three modes, the five palette
  // groups, fit and zoom.
  switch (k.key) {
    case EdKey::D: setMode("draw"); break;
    case EdKey::L: setMode("link"); break;
    case EdKey::H: setMode("pan"); break;
    case EdKey::Num1: chooseGroup(0); break;
    case EdKey::Num2: chooseGroup(1); break;
    case EdKey::Num3: chooseGroup(2); break;
    case EdKey::Num4: chooseGroup(3); break;
    case EdKey::Num5: chooseGroup(4); break;
    case EdKey::F: fitMap(); break;
    // Plus and Minus zoom by 4 about the map's centre.
    case EdKey::Plus: zoomStep(4); break;
    case EdKey::Minus: zoomStep(-4); break;
    default: break;
  }
}

void Editor::pointerDown(double x, double y, int button, int clicks) {
  // The last mouse position is kept for the wheel and the crosshair.
  mouseX_ = x;
  mouseY_ = y;
  // The map takes every button of the mouse; a held mouse keeps it.
  if (mapDown(0, x, y, button)) return;
  // Only the left button reaches the drawn controls.
  if (button != 1) return;
  controls.pointerDown(x, y, clicks);
}

void Editor::pointerMove(double x, double y) {
  mouseX_ = x;
  mouseY_ = y;
  mapMove(0, x, y);
  controls.pointerMove(x, y);
}

void Editor::pointerUp(double x, double y, int button) {
  bool mapHad = false;
  // The mouse is pointer 0; when the map holds it, the release goes only to the map, whatever the
  // button.
  for (const MapPointer& p : pointers_) mapHad = mapHad || p.id == 0;
  if (mapHad) {
    mapUp(0, x, y);
    return;
  }
  if (button != 1) return;
  controls.pointerUp(x, y);
}

void Editor::wheel(double dy) {
  if (st.screen == Screen::Chamber && !st.modal && dy != 0) {
    if (onMap(mouseX_, mouseY_)) {
      // Over the map, each wheel event zooms by 2 in its direction about the mouse.
      zoomAt(dy > 0 ? 2 : -2, mouseX_, mouseY_);
      return;
    }
    if (paletteRow_.contains(mouseX_, mouseY_)) {
      // Over the palette row, one wheel unit scrolls 48 pixels, never below 0: dy = −1 from 0
      // gives 48, dy = 1 from 30 gives 0.
      paletteScroll_ = std::max(0.0, paletteScroll_ - dy * 48);
      return;
    }
  }
  controls.wheel(dy);
}

// --- demonstration --------------------------------------------------------------------------

void Editor::demo(const std::string& view) {
  // The shelf is made ephemeral before open() loads it, so nothing the demonstration builds is
  // saved.
  shelf().setEphemeral();
  open();
  CustomChamber c1 = blank(34, 14, fmt("Livello %1", 1));
  c1.intro = translate("Niente qui dentro è mio.");
  for (int col : {8, 9, 10}) c1 = paint(c1, col, 12, 'x');
  c1 = paint(c1, 6, 12, '1');
  c1 = paint(c1, 4, 12, 'c');
  c1 = paint(c1, 14, 12, 'C');
  for (int row = 6; row <= 12; ++row) c1 = paint(c1, 18, row, 'A');
  c1 = paint(c1, 1, 7, '>');
  c1 = paint(c1, 28, 7, 'r');
  c1 = paint(c1, 23, 9, 'H');
  c1 = paint(c1, 12, 4, '@');
  c1 = paint(c1, 25, 12, 'b');
  c1.doors = {WiredEntry{"A", {"1"}, false}};
  c1.plates = {PlateEntry{"1", false, 120}};
  c1.movers = {MoverEntry{"H", 0, -4, 1.2, 0, 2}};
  CustomChamber c2 = blank(24, 12, fmt("Livello %1", 2));
  Structure s;
  s.id = newId();
  s.name = fmt("Struttura %1", 1);
  s.created = 1;
  s.chambers = {c1, c2};
  shelf().append(s);
  // The same structure is also sent through the level code and received, so a copy of it appears
  // among the shared structures.
  shelf().receive(sanitize(payloadJson(payload(s))));
  st.openID = s.id;
  // Each chamber view opens chamber 0 first; "wire" leaves link mode with 'A' selected, and the
  // others open their sheet over the map.
  if (view == "chamber" || view == "wire" || view == "props" || view == "legend" || view == "options") {
    openChamber(0);
    if (view == "wire") {
      st.mode = "link";
      st.linkFrom = 'A';
    } else if (view == "props") {
      Modal m;
      m.kind = ModalKind::Props;
      m.tile = 'A';
      openModal(std::move(m));
    } else if (view == "legend") {
      Modal m;
      m.kind = ModalKind::Legend;
      openModal(std::move(m));
    } else if (view == "options") {
      Modal m;
      m.kind = ModalKind::Options;
      openModal(std::move(m));
    }
  } else if (view == "structure") {
    st.screen = Screen::Structure;
  } else {
    st.openID.reset();
    st.screen = Screen::List;
    if (view == "shared") {
      st.tab = Tab::Shared;
    } else if (view == "qr") {
      share(s.id, std::nullopt);
    } else if (view == "receiver") {
      receiverSheet();
      st.modal->paste = true;
      ui::FieldOptions o;
      o.maxChars = 1u << 20;
      o.multiline = true;
      controls.setField(fieldId(ModalKind::Receiver), "", o);
      controls.focus(fieldId(ModalKind::Receiver));
    }
  }
}

// --- installation -----------------------------------------------------------------------------

void install(Game& g, const ui::ControlsHost& host) {
  // The editor is attached now, and again on every opening and frame, so it always points at the
  // game in use.
  Editor& e = editor();
  e.attach(g);
  e.controls.host = host;
  Game* gp = &g;
  g.onOpenEditor = [gp] {
    editor().attach(*gp);
    editor().open();
  };
  // Each frame attaches the game it is given and copies its reduced-motion setting before drawing.
  gfx::setEditorLayer([](cairo_t* cr, Game& game, const gfx::SurfaceMetrics& m, double now) {
    Editor& ed = editor();
    ed.attach(game);
    ed.reducedMotion = game.settings.reducedMotion;
    ed.draw(cr, m.w, m.h, now, game.coarse);
  });
}

}  // namespace vt::editor
