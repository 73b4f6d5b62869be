#pragma once
// The editor layer: over the whole window in scene "editor", the list of
// structures, one structure, and one chamber's screen, with their sheets.
// It is rebuilt from one state record (`st`) and drawn every frame with the
// drawn-UI toolkit on the game's own surface; entrance motions play only
// when the screen or the sheet changes. Test play goes through the frame's
// test run and comes back to the screen it left.
#include <cairo.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game.h"
#include "core/i18n.h"
#include "editor/desktop_helpers.h"
#include "editor/map_tools.h"
#include "editor/qr_code.h"
#include "editor/structures.h"
#include "ui/controls.h"

namespace vt::editor {

enum class Screen { List, Structure, Chamber };
const char* screenName(Screen s);  // "list", "structure", "chamber"
enum class Tab { Personal, Shared };

enum class ModalKind {
  NewStructure, NewChamber, RenameStructure, RenameChamber,  // the name sheet
  Confirm,
  Options, Props, Legend,    // the chamber screen's sheets
  Qr, Receiver, Received     // sharing
};
const char* modalName(ModalKind k);  // "newStructure", "confirm", ...
bool isNameSheet(ModalKind k);

// The editor's own image chooser, inside the reception sheet, for a
// desktop without a chooser of its own: one folder at a time, its folders
// and image files.
struct ImageChooser {
  std::string dir;                   // the folder shown (absolute)
  std::vector<FolderEntry> entries;  // folders first, then images
  int sel = 0;                       // the entry Enter opens
  bool unreadable = false;           // the folder could not be listed
};

// The open sheet and what it needs.
struct Modal {
  ModalKind kind = ModalKind::Confirm;
  std::string text;               // the name typed so far, or the question asked
  int cols = 20, rows = 20;       // newChamber: the room's size
  std::function<void()> act;      // confirm: what ELIMINA does
  char tile = 0;                  // props: the element
  std::string id;                 // qr and received: the structure
  std::optional<int> ci;          // qr: one chamber of it
  bool camera = false, paste = false;  // receiver: what is open
  std::string name;               // received: the structure's name
  int added = 0, updated = 0;     // received: what the code brought
  std::string message;            // qr and receiver: the one-line message
  bool messageOk = false;         // qr: the message reports something done, not a warning
  std::optional<std::string> code;  // qr: the level code, made once when the sheet opens
  std::optional<QrMatrix> qr;     // qr: its picture, when the code fits one
  std::string copyLabel;          // qr: what the copy button says after a copy
  std::optional<ImageChooser> chooser;  // receiver: the drawn image chooser, while open
};

// The transmission sheet's message line: what to do with the picture, what
// a save did, or why there is no picture; `warning` tells its style.
std::string qrMessage(const Modal& m, bool* warning = nullptr);

// The editor state, with its defaults.
struct State {
  Screen screen = Screen::List;
  Tab tab = Tab::Personal;
  std::optional<std::string> openID;  // the open structure
  int ci = 0;                         // its open chamber
  std::optional<CustomChamber> draft; // working copy of that chamber
  std::vector<std::vector<std::string>> history;  // earlier maps, newest first, at most 30
  std::string mode = "draw";          // "draw", "link" or "pan"
  char tool = '#';
  int group = 0;
  std::optional<char> linkFrom;
  double zoom = 22;
  std::optional<double> panX;         // none: fit on the next layout
  double panY = 0;
  std::optional<std::pair<int, int>> cursor;
  std::optional<Modal> modal;
  double kb = 0;                      // window height hidden by an on-screen keyboard
  bool walls = true;                  // resizing moves the outer wall
  char sideW = 'R', sideH = 'T';
};

// A structure's ready chambers in the played form, and where each chamber
// index landed in that list.
struct Playable {
  std::vector<ChamberDef> defs;
  std::map<int, int> pos;
};
Playable playable(const Structure& s);

class Editor {
 public:
  State st;
  ui::Controls controls;
  bool reducedMotion = false;

  void attach(Game& g) { game_ = &g; }
  Game* game() const { return game_; }

  // --- the layer's life ----------------------------------------------------------
  // Loads the structure list and takes the window (scene "editor").
  void open();
  // Back to the title with its sandbox.
  void close();
  // The next drawn frame plays the screen's entrance again.
  void forgetScreen() { lastKey_.clear(); }
  // Leaves the layer for a test run of `defs` from `from`; its end brings
  // back `back`. Nothing happens with no definitions.
  void testPlay(std::vector<ChamberDef> defs, int from, Screen back);
  // The demonstration for the start-up option `editor` (nothing is saved).
  void demo(const std::string& view);

  // --- state ---------------------------------------------------------------------------
  const Structure* openStructure() const;
  void chooseTab(Tab t);
  void showStructure(const std::string& id);
  void openChamber(int index);
  void storeDraft();
  void leaveChamber();
  void undo();
  // Ctrl+Y or Ctrl+Shift+Z: the map an undo took back.
  void redo();
  bool canRedo() const { return !future_.empty(); }
  void openModal(Modal m);
  void closeModal();
  void confirmName();
  void setKeyboardHeight(double px);
  void setWalls(bool on);
  // The actions behind the screens' buttons.
  void playList(const std::string& id);                // a list row's play
  void playChamber(int index);                         // a structure row's play
  void playStructure();                                // PLAY STRUCTURE
  void testDraft();                                    // the chamber screen's TEST
  void copyStructure(const std::string& id, bool openCopy);
  void askDeleteStructure(const std::string& id);
  void askDeleteChamber(int index);
  void newStructureSheet();
  void newChamberSheet();
  void renameStructureSheet();
  void renameChamberSheet();
  void share(const std::string& id, std::optional<int> ci);
  void receiverSheet();
  void readPastedCode();
  // The text of a code (pasted, or read from an image: empty when the image
  // held none) received into the shared structures; on failure the
  // reception sheet says why and nothing is stored.
  bool tryReceive(const std::string& text);
  // An image file read for a code and received.
  void receiveImageFile(const std::string& path);
  // A file dropped onto the window: read at once while the reception sheet
  // is open; false (and nothing done) otherwise.
  bool dropFile(const std::string& path);
  // FROM IMAGE: the desktop's file chooser, or the editor's own when there
  // is none.
  void fromImage();
  void openChooser(const std::string& dir);
  void chooserOpenEntry(int index);
  void chooserParent();
  void closeChooser();
  // The QR sheet's buttons.
  void copyCode();
  void saveQrImage();
  // --- the chamber screen's tools ---------------------------------------------------
  // "draw", "link" or "pan"; leaving link mode lets go of the selection.
  void setMode(const std::string& mode);
  // A palette key: the tile strokes paint, in draw mode.
  void chooseTool(char tile);
  void chooseGroup(int group);
  // The current map onto the undo history (newest first, at most 30).
  void pushHistory();
  void fitMap();
  // Zoom by d about a window point, or about the map's centre.
  void zoomAt(double d, double x, double y);
  void zoomStep(double d);
  // One step of the options sheet's size steppers.
  void resizeStep(int dw, int dh);
  void propsSheet(char tile);
  void optionsSheet();
  void legendSheet();
  // The map view as it stands (fitted first when due).
  MapView mapView();
  // The map's view in the window, as laid out for the last frame.
  const ui::Rect& mapRect() const { return mapRect_; }
  // Pointers on the map, by id (0 is the mouse), in window coordinates;
  // button 1 left, 2 middle, 3 right. A press the map does not take
  // returns false.
  bool mapDown(int id, double x, double y, int button = 1);
  void mapMove(int id, double x, double y);
  void mapUp(int id, double x, double y, bool cancel = false);
  // A touch finger (SDL's finger events): the map takes it when the
  // finger lands on it or a gesture on it is under way.
  bool fingerDown(long id, double x, double y);
  bool fingerMove(long id, double x, double y);
  bool fingerUp(long id, double x, double y, bool cancel = false);
  bool onMap(double x, double y) const;
  // Whether the mouse is over the map (the pointer becomes a crosshair).
  bool crosshair() const { return onMap(mouseX_, mouseY_); }

  // Finishes work that runs beside the frames (the desktop's chooser).
  void poll();
  // Whether the desktop's chooser is open and not yet answered.
  bool choosing() const { return chooserRun_ && chooserRun_->running(); }

  // Where SAVE IMAGE writes and the chooser starts; the desktop's pictures
  // folder unless a test says otherwise.
  std::function<std::string()> picturesFolder = vt::picturesFolder;
  // The desktop's file chooser, run as a program (found on PATH).
  std::string chooserProgram = "zenity";

  // --- input from the shell ---------------------------------------------------------------
  void key(const ui::KeyPress& k);
  void text(std::string_view typed) { controls.text(typed); }
  void editing(std::string_view composition) { controls.editing(composition); }
  // button: 1 left, 2 middle, 3 right.
  void pointerDown(double x, double y, int button = 1, int clicks = 1);
  void pointerMove(double x, double y);
  void pointerUp(double x, double y, int button = 1);
  void pointerLeave() {
    mouseX_ = mouseY_ = -1e9;
    if (pointers_.empty()) st.cursor.reset();
    controls.pointerLeave();
  }
  void wheel(double dy);
  // Whether a text field has the keyboard.
  bool typing() const { return controls.typing(); }

  // --- drawing --------------------------------------------------------------------------------
  void draw(cairo_t* cr, double W, double H, double now, bool coarse);
  // Entrance motions as if long finished (pictures of the layer).
  void settle();
  // The id of the name sheet's field and the others, for tests and tools.
  static std::string fieldId(ModalKind k);
  // The faults of chamber `index` of a structure on the shelf, worked out
  // once per change of the list: the list screen asks for every chamber of
  // every structure each frame.
  const std::vector<std::string>& faultsOf(const Structure& s, std::size_t index);

 private:
  std::string screenKey() const;
  void drawList(cairo_t* cr, double W, double H);
  void drawStructure(cairo_t* cr, double W, double H);
  void drawChamber(cairo_t* cr, double W, double H);
  void drawStrip(cairo_t* cr, const ui::Rect& r);
  void drawRail(cairo_t* cr, const ui::Rect& r);
  void drawMapPanel(cairo_t* cr, const ui::Rect& panel);
  void drawPalette(cairo_t* cr, const ui::Rect& r);
  double propsBody(cairo_t* cr, double x, double y, double w);
  double optionsBody(cairo_t* cr, double x, double y, double w, bool compact);
  void layoutChamber(double W, double H);
  void paintAt(int column, int row);
  void endGesture();
  void drawSheet(cairo_t* cr, double W, double H);
  // Draws the open sheet's content at (x, y) in width w; returns its height.
  double sheetBody(cairo_t* cr, double x, double y, double w, bool compact);
  double qrBody(cairo_t* cr, double x, double y, double w);
  double receiverBody(cairo_t* cr, double x, double y, double w);
  double chooserBody(cairo_t* cr, double x, double y, double w);
  double receivedBody(cairo_t* cr, double x, double y, double w);
  bool chooserKey(const ui::KeyPress& k);

  std::map<std::pair<std::string, std::size_t>, std::vector<std::string>> checked_;  // by structure and index
  std::uint64_t checkedRevision_ = 0;
  Lang checkedLang_ = Lang::It;
  Game* game_ = nullptr;
  std::string lastKey_;
  double screenStart_ = 0;
  std::optional<ModalKind> lastSheet_;
  double sheetStart_ = 0;
  bool settled_ = false;
  double now_ = 0, W_ = 1280, H_ = 720;
  // The chamber screen.
  std::vector<std::vector<std::string>> future_;  // maps undo took back, newest first
  ui::Rect mapRect_{80, 100, 1120, 500};          // the map's view in the window
  struct MapPointer {
    int id;
    double x, y;
  };
  std::vector<MapPointer> pointers_;   // on the map now
  std::string pressMode_;              // "draw", "link" or "pan" while one pointer presses; "" none
  double pressX_ = 0, pressY_ = 0, pressPanX_ = 0, pressPanY_ = 0;
  std::pair<int, int> strokeLast_{0, 0};  // the stroke's last painted tile, or the link tile
  bool pinching_ = false;
  double pinchX_ = 0, pinchY_ = 0, pinchDist_ = 1, pinchPanX_ = 0, pinchPanY_ = 0, pinchZoom_ = 22;
  std::map<long, int> fingers_;        // touch fingers on the map and their pointer ids
  int nextFinger_ = 1;
  double mouseX_ = -1, mouseY_ = -1;
  double paletteScroll_ = 0;           // the key row's sideways offset
  ui::Rect paletteRow_;
  std::shared_ptr<void> mapCache_;     // the map drawn last, and what it showed
  std::shared_ptr<Helper> chooserRun_;        // the desktop's chooser while it is open
  std::shared_ptr<cairo_surface_t> qrImage_;  // the QR sheet's picture, made once per code
  std::string qrImageFor_;
};

// The program's editor layer.
Editor& editor();

// Puts the editor layer into the game: "CUSTOM LEVELS" opens it, and the
// frame composition draws it while the scene is "editor".
void install(Game& g, const ui::ControlsHost& host);

}  // namespace vt::editor
