#pragma once
// The editor layer's look: black and white only, letter-spaced labels,
// and the controls it is built from (buttons, small icon buttons, segmented
// controls, lamps, steppers, switches, sheet heads), each drawn with the
// toolkit and registered with the layer's controls under an id.
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/toolkit.h"

namespace vt::editor {

using ui::Rect;
using gfx::Rgba;

// Entrance motions: a screen or sheet that appears eases its parts in with
// the toolkit's curve after their delays; with reduced motion everything is
// simply there.
struct Motion {
  double start = 0;  // UI clock when the screen (or sheet) appeared
  double now = 0;
  bool reduced = false;
  // 0..1 progress of a part that starts `delay` seconds in and takes `dur`.
  double at(double delay, double dur) const;
};

// Draws `draw` faded in by t (0..1) and risen by rise × (1 − t) pixels,
// limited to `bounds` (the part's own rectangle, for a cheap fade).
void entrance(cairo_t* cr, double t, double rise, const Rect& bounds, const std::function<void()>& draw);

// --- sizes of the look ---------------------------------------------------------------
inline constexpr double kMarginX = 16, kMarginY = 12;
inline constexpr double kBodyMax = 760;
inline constexpr double kButtonH = 40, kSmallW = 36, kSmallH = 32;
inline constexpr double kRowH = 52;
inline constexpr double kPlatePadX = 14, kPlatePadY = 4;
double titleSize(double W, double H);

// --- pieces --------------------------------------------------------------------------------
void layerBackground(cairo_t* cr, double W, double H);
void rule(cairo_t* cr, double x, double y, double width);
void lamp(cairo_t* cr, double x, double y, bool lit);
// The "etch" label; returns its height.
double etch(cairo_t* cr, const std::string& text, double x, double y);
// Wrapped note (10 px, white at 0.5, line height 1.4); returns its height.
double note(cairo_t* cr, const std::string& text, double x, double y, double w, bool draw = true);
double groove(cairo_t* cr, double x, double y, double w);
// A status text: ok (white at 0.7) or warning (white, bold).
void status(cairo_t* cr, const std::string& text, double x, double y, double size, bool warning, double maxW);
// The sheet head: a white plate with the title, a rule and a lit lamp.
double sheetHead(cairo_t* cr, double x, double y, double w, const std::string& title);
// Number badge of a row (two digits), inverted when lit.
void badge(cairo_t* cr, double x, double y, int number, double inverted);

// --- controls ---------------------------------------------------------------------------------
double buttonWidth(const std::string& label, const std::string& icon = "");
void button(ui::Controls& c, cairo_t* cr, const std::string& id, const Rect& r, const std::string& label, bool primary,
            std::function<void()> action, const std::string& icon = "", const std::string& tooltip = "");
// 36 x 32 with a line icon, or a short text (a glyph such as "−" or "?")
// when `icon` is not one of the line icons. Dimmed: faint and without action.
void smallButton(ui::Controls& c, cairo_t* cr, const std::string& id, double x, double y, const std::string& icon,
                 const std::string& tooltip, std::function<void()> action, bool dimmed = false);
void segmented(ui::Controls& c, cairo_t* cr, const std::string& id, const Rect& r,
               const std::vector<std::string>& labels, int chosen, const std::function<void(int)>& choose);
// Label and value at the left, small − / + buttons (and ±5 when asked) at
// the right; 40 high.
struct StepperSpec {
  std::string label, value;
  std::function<void(int)> step;  // called with −5, −1, +1 or +5
  bool fives = false;
  bool canDown = true, canUp = true;
};
void stepper(ui::Controls& c, cairo_t* cr, const std::string& id, double x, double y, double w, const StepperSpec& s);
inline constexpr double kStepperH = 40;
// A full-width switch row, 40 high.
void switchRow(ui::Controls& c, cairo_t* cr, const std::string& id, double x, double y, double w,
               const std::string& label, bool on, std::function<void()> toggle);
inline constexpr double kSwitchH = 40;

// A row of keys (buttons) that wraps, 10 apart; its layout first, then the
// drawing with the keys' entrance.
struct KeySpec {
  std::string id, label;
  bool primary = false;
  std::function<void()> action;
  std::string icon, tooltip;
  bool small = false;  // a small icon button
  KeySpec(std::string i, std::string l, bool p, std::function<void()> a, std::string ic = "", std::string tip = "",
          bool sm = false)
      : id(std::move(i)), label(std::move(l)), primary(p), action(std::move(a)), icon(std::move(ic)),
        tooltip(std::move(tip)), small(sm) {}
};
struct KeyPlace {
  Rect r;
};
std::vector<KeyPlace> layoutKeys(const std::vector<KeySpec>& keys, double x, double y, double w, double& height);
void drawKeys(ui::Controls& c, cairo_t* cr, const std::vector<KeySpec>& keys, const std::vector<KeyPlace>& at,
              const Motion& mo);

}  // namespace vt::editor
