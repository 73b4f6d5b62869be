#pragma once
// Ordinary controls for the editor layer, drawn with the toolkit on the
// same surface: controls registered while a frame is drawn (with an id, so
// they keep hover, press and focus across frames), clicks that act on
// release, text fields fed by typed text from the shell, vertically
// scrolling areas (wheel, drag, a scroll bar on hover), tooltips after a
// short hover, and keyboard focus moved with Tab.
//
// Nothing here talks to the platform: the shell forwards pointer, wheel,
// key and text events, and lends the clipboard and text input through
// ControlsHost.
#include <cairo.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/kit.h"
#include "ui/text_edit.h"

namespace vt::ui {

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  bool contains(double px, double py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
  Rect intersect(const Rect& o) const;
};

// Keys the controls and the editor understand, by their meaning on the
// player's keyboard layout.
enum class EdKey { Other, Escape, Enter, Tab, Backspace, Delete, Left, Right, Up, Down, Home, End, PageUp, PageDown,
                   Space, A, C, V, X, Y, Z,
                   D, F, H, L, Num1, Num2, Num3, Num4, Num5, Plus, Minus };
struct KeyPress {
  EdKey key = EdKey::Other;
  bool ctrl = false;  // Ctrl, or Cmd where that is the shortcut key
  bool shift = false;
  bool alt = false;
  bool repeat = false;
};

// What the platform lends the controls.
struct ControlsHost {
  std::function<std::optional<std::string>()> readClipboard;
  std::function<bool(const std::string&)> writeClipboard;
  // Text input on (with the caret's rectangle, for an input method's
  // window) or off.
  std::function<void(bool on, const Rect& caret)> textInput;
};

struct FieldOptions {
  std::size_t maxChars = 60;
  bool multiline = false;
  int rows = 1;                        // visible lines of a multi-line field
  std::function<void()> onEnter;       // one-line fields: Enter
  std::function<void()> onEscape;      // Escape while focused (nothing when empty)
};

class Controls {
 public:
  ControlsHost host;

  // --- frame ---------------------------------------------------------------
  // Starts building this frame's controls; the last frame's stay in force for
  // events until endFrame.
  void beginFrame(double now, double w, double h, bool coarse);
  void endFrame();
  double now() const { return now_; }
  // Whether the frame is drawn for a touch screen.
  bool coarse() const { return coarse_; }

  // --- registration while drawing ----------------------------------------------
  // A control answering to r (within the current clip). `action` runs on a
  // click (press and release on it).
  void add(const std::string& id, const Rect& r, std::function<void()> action, const std::string& tooltip = "",
           bool focusable = true);
  // Everything registered so far stops answering (a sheet opened over it).
  void block();
  // What has been registered so far, and a return to it: a part drawn only
  // to be measured registers nothing.
  std::pair<std::size_t, std::size_t> mark() const { return {building_.size(), buildingAreas_.size()}; }
  void rewind(std::pair<std::size_t, std::size_t> m);
  void pushClip(const Rect& r);
  void popClip();
  Rect clip() const;

  // --- state read while drawing --------------------------------------------------
  bool hovered(const std::string& id) const { return !hot_.empty() && hot_ == id && hoverOn_; }
  bool pressed(const std::string& id) const { return !active_.empty() && active_ == id && hot_ == id; }
  bool focused(const std::string& id) const { return focus_ == id; }
  // A value eased linearly toward target over `seconds` (per id, by time).
  double ease(const std::string& id, double target, double seconds);
  // Whether the pointer is inside r (and the current clip), for decoration.
  bool pointerIn(const Rect& r) const;

  // --- text fields ---------------------------------------------------------------------
  // The field's model (made from `initial` when the id is new). Draws it in
  // the editor's look and registers it.
  TextEdit& textField(cairo_t* cr, const std::string& id, const Rect& r, const std::string& initial,
                      const FieldOptions& o);
  TextEdit* field(const std::string& id);
  // A field made anew with this text (caret at its end) ahead of its first
  // drawing, so typing that comes before the next frame lands in it.
  void setField(const std::string& id, const std::string& text, const FieldOptions& o);
  void focus(const std::string& id);
  // No control has the keyboard; typed text is turned off at once (the
  // layer may not draw again before the game takes the keys).
  void blur();
  const std::string& focusId() const { return focus_; }
  // Whether a text field has the keyboard (the game's keys are then ignored).
  bool typing() const;
  // Field height for a number of rows.
  static double fieldHeight(int rows);

  // --- scrolling areas ------------------------------------------------------------------
  // The offset of the area (clamped to its content) and the area registered
  // for the wheel and dragging.
  double scrollArea(const std::string& id, const Rect& view, double contentH);
  void scrollTo(const std::string& id, double offset);
  double scrollOffset(const std::string& id) const;
  // The thin bar at the right of the area while the pointer is over it.
  void drawScrollBar(cairo_t* cr, const std::string& id);

  // --- tooltips ----------------------------------------------------------------------------
  // Drawn last: the tip of the control hovered for a short while.
  void drawTooltip(cairo_t* cr);

  // --- events (between frames, against the last frame's controls) -------------------------------
  void pointerDown(double x, double y, int clicks = 1);
  void pointerMove(double x, double y);
  void pointerUp(double x, double y);
  void pointerLeave();
  void wheel(double dy);  // notches, positive away from the player (scrolls up)
  // True when the key was taken (a focused field takes every key but Tab).
  bool key(const KeyPress& k);
  void text(std::string_view typed);
  void editing(std::string_view composition);
  // Tab: the next (or previous) focusable control of the top layer.
  void focusNext(bool back);
  // Arrows, as on the menus: the next (Down, Right) or previous (Up, Left)
  // control in reading order, rows from the top and left to right within a
  // row. The first arrow lands on the first (or last) control.
  void focusStep(bool back);

  // The control's rectangle in the last frame drawn (tests and tools).
  std::optional<Rect> find(const std::string& id) const;
  std::vector<std::string> ids() const;

  static constexpr double kTooltipDelay = 0.5;

 private:
  struct Item {
    std::string id;
    Rect r, clip;
    std::function<void()> action;
    std::string tooltip;
    bool focusable = false;
    bool field = false;
  };
  struct Area {
    std::string id;
    Rect view;
    double content = 0;
  };
  struct Scroll {
    double offset = 0;
    double content = 0, view = 0;
  };
  struct FieldState {
    TextEdit edit;
    FieldOptions opts;
    Rect box;             // the text's box inside the padding
    bool used = false;    // drawn this frame
  };
  struct Eased {
    double value = 0, at = 0;
    bool used = false;
  };
  struct Drag {
    std::string area;
    double startY = 0, startOffset = 0;
    bool moving = false, thumb = false;
  };

  const Item* hit(double x, double y) const;
  const Area* areaAt(double x, double y) const;
  void updateHot();
  std::size_t fieldPos(const FieldState& f, double x, double y) const;
  void drawField(cairo_t* cr, FieldState& f, const std::string& id, const Rect& r);
  bool fieldKey(FieldState& f, const Item* item, const KeyPress& k);
  void touched(FieldState& f) { f.edit.blinkFrom = now_; }

  std::vector<Item> items_, building_;
  std::vector<Area> areas_, buildingAreas_;
  std::size_t live_ = 0, buildingLive_ = 0;  // first index that answers (after the last block)
  std::size_t liveAreas_ = 0, buildingLiveAreas_ = 0;
  std::vector<Rect> clips_;
  std::map<std::string, Scroll> scroll_;
  std::map<std::string, FieldState> fields_;
  std::map<std::string, Eased> eased_;
  std::string hot_, active_, focus_;
  double hotSince_ = 0;
  bool hoverOn_ = true;
  double px_ = -1, py_ = -1;
  bool pointerKnown_ = false;
  bool coarse_ = false;
  std::optional<Drag> drag_;
  double now_ = 0, W_ = 1280, H_ = 720;
  bool textOn_ = false;
  Rect textRect_, lastTextRect_;
};

// Width of a text-field box's text (the field's padding taken off).
inline constexpr double kFieldPadX = 11, kFieldPadY = 9, kFieldFont = 14;

}  // namespace vt::ui
