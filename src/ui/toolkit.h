#pragma once
// The drawn interface's shared toolkit: immediate-mode widgets that draw
// themselves and register the rectangle they answer to, per-id eased values,
// text in the interface face, and the sheet layer with its scaled pointer
// mapping. Everything is rebuilt every frame; nothing here keeps state
// beyond the eased values and the last frame's targets.
#include <cairo.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/game.h"
#include "render/kit.h"
#include "render/view.h"

namespace vt::ui {

using gfx::Align;
using gfx::Rgba;

inline Rgba white(double a = 1) { return {1, 1, 1, a}; }
inline Rgba black(double a = 1) { return {0, 0, 0, a}; }
inline constexpr Rgba INK = gfx::hex("#22252a");

struct HitTarget {
  double x = 0, y = 0, w = 0, h = 0;
  std::function<void()> action;
};

// The toolkit's per-program state.
struct Ui {
  std::vector<HitTarget> targets;  // last frame drawn (filled while drawing)
  std::unordered_map<std::string, double> anim;
  std::unordered_set<std::string> used;  // ids used in the current frame
  bool hoverEnabled = true;
  bool wantPointerCursor = false;
  double offsetX = 0;  // drawing offset of the sliding title panel
  double sheetCx = 0, sheetCy = 0, sheetScale = 1;
  double sheetAlpha = 1;
  double now = 0;  // UI clock of this frame
  bool coarse = false;
  Point pointer{-1, -1};  // fine pointer; x < 0 until it moved over the window
  double W = 1280, H = 720;
  // The focus ring (ui/focus.h): its place in the reading order of the
  // targets, and the rectangle it stood on in the last frame drawn.
  bool focusShown = false;
  int focusIndex = 0;
  int focusScreen = -1;  // the screen it belongs to; another one drops it
  HitTarget focusRect;
};
Ui& ui();

// Frame start: targets emptied, sheet scale 1, cursor wish cleared, offset
// 0, eased values not used last frame dropped; also installs the pointer
// seams on the game (press dispatch, intro press, tutorial reset).
void beginFrame(Game& g);
void setSurface(const gfx::SurfaceMetrics& m);

// --- text --------------------------------------------------------------------
void selectUiFont(cairo_t* cr, double size, int weight = 700);
double measureUiText(std::string_view text, double size, int weight = 700);
void drawUiText(cairo_t* cr, std::string_view text, double x, double y, double size, const Rgba& colour,
                Align align = Align::Left, int weight = 700);
double fitSize(std::string_view text, double size, double maxWidth, double minSize = 8, int weight = 700);
std::string ellipsize(std::string_view text, double size, double maxWidth, int weight = 700);
std::vector<std::string> wrapText(std::string_view text, double size, int weight, double maxWidth);
// Text with letter spacing: `spacing` pixels after every character but the
// last. The editor layer's labels and titles are set this way.
double measureSpaced(std::string_view text, double size, double spacing, int weight = 700);
void drawSpaced(cairo_t* cr, std::string_view text, double x, double y, double size, const Rgba& colour,
                double spacing, Align align = Align::Left, int weight = 700);
std::string ellipsizeSpaced(std::string_view text, double size, double spacing, double maxWidth, int weight = 700);
// Code points of UTF-8 text, and its first n code points.
std::size_t utf8Length(std::string_view s);
std::string utf8Prefix(std::string_view s, std::size_t n);

// --- animation ---------------------------------------------------------------
double easeOut(double t);
double easeCurve(double t);
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
// Draws `draw` at opacity a. A faded group costs a surface as large as the
// clip; callers that know where they draw pass that rectangle (user space) so
// the group is only that large.
struct Bounds {
  double x, y, w, h;
};
void withAlpha(cairo_t* cr, double a, const std::function<void()>& draw, const Bounds* within = nullptr);
double animValue(const std::string& id, double target, double rate = 0.25);
double hoverValue(const std::string& id, double x, double y, double w, double h);

// --- targets and hover ---------------------------------------------------------
void addTarget(double x, double y, double w, double h, std::function<void()> action);
void addTouchTarget(double x, double y, double w, double h, std::function<void()> action, double minSize = 52);
bool isHovered(double x, double y, double w, double h);
bool dispatchPointer(double x, double y);

// --- shapes --------------------------------------------------------------------
void fillRound(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& c);
void strokeRound(cairo_t* cr, double x, double y, double w, double h, double r, double lineWidth = 2,
                 const Rgba& c = white());
void dottedBackground(cairo_t* cr, double x, double width);
void line(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Rgba& c);

// --- sheet layer -----------------------------------------------------------------
double sheetProgress(const Game& g);
void dimBackdrop(cairo_t* cr, Game& g);
void beginSheet(cairo_t* cr, const Game& g, double height);
void endSheet(cairo_t* cr);
void sheetPanel(cairo_t* cr, double x, double y, double w, double h);

// --- widgets -------------------------------------------------------------------
void iconButton(cairo_t* cr, double x, double y, const std::string& icon, std::function<void()> action);
void wideButton(cairo_t* cr, double x, double y, double w, double h, const std::string& label, bool primary,
                std::function<void()> action, const std::string& icon = "");
// An empty `action` draws the row as one that cannot be chosen now.
void menuRow(cairo_t* cr, double x, double y, double w, double h, int number, const std::string& label, bool primary,
             std::function<void()> action);
void switchRow(cairo_t* cr, double x, double y, double w, const std::string& label, bool on,
               std::function<void()> action);
void chip(cairo_t* cr, double x, double y, double w, double h, const std::string& label, bool on, bool dimmed,
          std::function<void()> action);
double sheetHeader(cairo_t* cr, double x, double y, double w, const std::string& title, const std::string& right);
double sectionLabel(cairo_t* cr, double x, double y, const std::string& number, const std::string& label);
void stars(cairo_t* cr, double cx, double y, double size, int count, const Rgba& on, const Rgba& off);
// A white plate with black text (the title's and select's headers).
double plate(cairo_t* cr, double x, double y, double h, double size, const std::string& text, Align align = Align::Left);

// Two digits with a leading zero ("07").
std::string twoDigits(long long n);

}  // namespace vt::ui
