/*
 * Draws the editor layer's black-and-white pieces and controls with cairo and the ui toolkit. Each
 * interactive control reads eased hover or choice values from Controls::ease, keyed by a prefix
 * plus its id. It then draws and calls Controls::add with its rectangle, so what is seen and what
 * can be hit come from the same geometry in the same frame. Two pieces keep function-local static
 * caches of rendered surfaces: the dotted background, keyed by device size and pixel ratio, and
 * the small-button faces, keyed by icon, hover and ratio. Rows of keys are placed by layoutKeys
 * first, then drawn by drawKeys with staggered entrance timing from Motion::at.
 */
#include "editor/layer/look.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "core/i18n.h"
#include "ui/icons.h"

namespace vt::editor {

using ui::black;
using ui::white;

namespace {
// Runs from opaque white at 0 to opaque black at 1. It is the text and icon colour that inverts as
// a white fill fades in under it: at a hover of 1 the result is black on white.
Rgba grey(double toBlack) { return {1 - toBlack, 1 - toBlack, 1 - toBlack, 1}; }

// A linear search of the toolkit's line-icon names; smallFace uses it to choose between drawing an
// icon and drawing the string as text.
bool isLineIcon(const std::string& name) {
  const auto& n = ui::lineIconNames();
  return std::find(n.begin(), n.end(), name) != n.end();
}

// Scales what `draw` draws by s about the centre of r.
void scaledAbout(cairo_t* cr, const Rect& r, double s, const std::function<void()>& draw) {
  // At a scale of 1 the save and transform are skipped and draw runs directly.
  if (s == 1) {
    draw();
    return;
  }
  cairo_save(cr);
  // Moving to the centre, scaling and moving back keeps the centre fixed: with r = {0,0,40,40} and
  // s = 0.9, the content is drawn into 2..38.
  cairo_translate(cr, r.x + r.w / 2, r.y + r.h / 2);
  cairo_scale(cr, s, s);
  cairo_translate(cr, -(r.x + r.w / 2), -(r.y + r.h / 2));
  draw();
  cairo_restore(cr);
}
}  // namespace

// With reduced motion it returns 1 at once. Otherwise the time since start, less the delay, is
// divided by dur and passed to the toolkit's ease curve: now − start = 0.32, delay 0.16 and dur
// 0.32 give an input of 0.5.
double Motion::at(double delay, double dur) const {
  if (reduced) return 1;
  return ui::easeCurve((now - start - delay) / dur);
}

void entrance(cairo_t* cr, double t, double rise, const Rect& b, const std::function<void()>& draw) {
  // A nearly finished entrance draws plainly, skipping the alpha group and the offset.
  if (t >= 0.999) {
    draw();
    return;
  }
  cairo_save(cr);
  if (t <= 0.001) {
    // Not shown yet, but its controls already answer where they will be.
    cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
    draw();
    cairo_restore(cr);
    return;
  }
  // The offset shrinks as t grows: a rise of 10 at t = 0.25 draws 7.5 px lower.
  cairo_translate(cr, 0, rise * (1 - t));
  // The fade bounds are the part's rectangle grown by 4 on each side, so focus rings drawn 4 px
  // outside a control still fall inside them.
  ui::Bounds bounds{b.x - 4, b.y - 4, b.w + 8, b.h + 8};
  ui::withAlpha(cr, t, draw, &bounds);
  cairo_restore(cr);
}

// Short surfaces (height ≤ 430) get 20. Otherwise the size is 4.4% of the width, clamped to
// 22..34: W = 600 gives 26.4, and W = 1000 gives 34.
double titleSize(double W, double H) {
  if (H <= 430) return 20;
  return std::min(34.0, std::max(22.0, 0.044 * W));
}

void layerBackground(cairo_t* cr, double W, double H) {
  // The dotted black is the same every frame for a surface size: drawn once
  // at device resolution, then copied.
  static cairo_surface_t* cached = nullptr;
  static int cw = 0, ch = 0;
  static double cratio = 0;
  double rx = 1, ry = 0;
  // The device length of a unit x vector is the pixel ratio, e.g. 2 on a doubled display. The
  // cache is rebuilt whenever the ratio or the rounded-up device size differs from the last one.
  cairo_user_to_device_distance(cr, &rx, &ry);
  double ratio = std::hypot(rx, ry);
  int dw = static_cast<int>(std::ceil(W * ratio)), dh = static_cast<int>(std::ceil(H * ratio));
  if (!cached || dw != cw || dh != ch || ratio != cratio) {
    if (cached) cairo_surface_destroy(cached);
    // RGB24 because the background is opaque; max(1, …) keeps the surface at least one pixel
    // across when the size is zero.
    cached = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, dw), std::max(1, dh));
    cw = dw;
    ch = dh;
    cratio = ratio;
    cairo_t* t = cairo_create(cached);
    cairo_set_source_rgb(t, 0, 0, 0);
    cairo_paint(t);
    // Dots are placed in user units after scaling by the ratio, so the grid lands in the same
    // places at any ratio. The W + 1 bound keeps a dot that falls exactly on the edge: W = 100
    // gives columns at 20, 60 and 100.
    cairo_scale(t, ratio, ratio);
    cairo_set_source_rgba(t, 1, 1, 1, 0.12);
    for (double x = 20; x < W + 1; x += 40)
      for (double y = 20; y < H + 1; y += 40) {
        // Each dot starts its own sub-path, so a single fill covers them all.
        cairo_new_sub_path(t);
        cairo_arc(t, x, y, 1, 0, 2 * M_PI);
      }
    cairo_fill(t);
    cairo_destroy(t);
  }
  cairo_save(cr);
  // With the identity matrix, the device-resolution image is copied one to one from the device
  // origin, whatever transform is current.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, cached, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void rule(cairo_t* cr, double x, double y, double width) { ui::fillRound(cr, x, y, width, 6, 1, white()); }

// Lit is a filled 9×9 white square; unlit is the same square outlined 2 wide.
void lamp(cairo_t* cr, double x, double y, bool lit) {
  if (lit) ui::fillRound(cr, x, y, 9, 9, 2, white());
  else ui::strokeRound(cr, x, y, 9, 9, 2, 2, white());
}

// Draws the spaced label centred 6 below y and reports a fixed 12 for the caller to advance by.
double etch(cairo_t* cr, const std::string& text, double x, double y) {
  ui::drawSpaced(cr, text, x, y + 6, 10, white(0.6), 1.6);
  return 12;
}

// With draw false the note is only measured, so a layout can be sized before painting. Each line
// is centred in a 14 px band: three wrapped lines return 42.
double note(cairo_t* cr, const std::string& text, double x, double y, double w, bool draw) {
  auto lines = ui::wrapText(text, 10, 400, w);
  const double lh = 14;
  if (draw)
    for (std::size_t i = 0; i < lines.size(); ++i)
      ui::drawUiText(cr, lines[i], x, y + lh * (static_cast<double>(i) + 0.5), 10, white(0.5), gfx::Align::Left, 400);
  return lh * static_cast<double>(lines.size());
}

// The line sits 12 below y, while the reported height is 28.
double groove(cairo_t* cr, double x, double y, double w) {
  gfx::fillRect(cr, x, y + 12, w, 2, white(0.3));
  return 28;
}

void status(cairo_t* cr, const std::string& text, double x, double y, double size, bool warning, double maxW) {
  int weight = warning ? 700 : 400;
  // The text is shortened to maxW at the same weight that draws it, so the measurement matches
  // what is shown.
  std::string t = ui::ellipsize(text, size, maxW, weight);
  ui::drawUiText(cr, t, x, y, size, warning ? white() : white(0.7), gfx::Align::Left, weight);
}

double sheetHead(cairo_t* cr, double x, double y, double w, const std::string& title) {
  // The plate is the title's spaced width plus 10 of padding on each side.
  double pw = ui::measureSpaced(title, 12, 1.2) + 20;
  ui::fillRound(cr, x, y, pw, 26, 5, white());
  ui::drawSpaced(cr, title, x + 10, y + 13, 12, black(), 1.2);
  // The groove runs from 10 past the plate to 10 before the lamp at the right edge. It is left out
  // when a narrow w leaves no room.
  double x0 = x + pw + 10, x1 = x + w - 9 - 10;
  if (x1 > x0) gfx::fillRect(cr, x0, y + 12, x1 - x0, 2, white(0.3));
  lamp(cr, x + w - 9, y + 8.5, true);
  return 26;
}

void badge(cairo_t* cr, double x, double y, int number, double inv) {
  // inv fills the plate white by that amount while grey(inv) turns the digits from white to black,
  // so at 1 the badge is inverted.
  ui::fillRound(cr, x, y, 32, 28, 6, white(inv));
  ui::strokeRound(cr, x, y, 32, 28, 6, 2, white());
  ui::drawUiText(cr, ui::twoDigits(number), x + 16, y + 14, 12, grey(inv), gfx::Align::Center);
}

// --- controls --------------------------------------------------------------------------

double buttonWidth(const std::string& label, const std::string& icon) {
  // The spaced label plus 36 of padding, plus 24 for a 16 px icon and its 8 px gap. button uses
  // the same numbers when it fits the label.
  return ui::measureSpaced(label, 12, 1.2) + 36 + (icon.empty() ? 0 : 16 + 8);
}

void button(ui::Controls& c, cairo_t* cr, const std::string& id, const Rect& r, const std::string& label, bool primary,
            std::function<void()> action, const std::string& icon, const std::string& tooltip) {
  double hv = c.ease("bh:" + id, c.hovered(id) ? 1 : 0, 0.15);
  // A pressed button draws at 96% about its centre.
  scaledAbout(cr, r, c.pressed(id) ? 0.96 : 1, [&] {
    if (primary) {
      ui::fillRound(cr, r.x, r.y, r.w, r.h, 8, white());
      // Hovered: a black ring just inside the white edge.
      if (hv > 0) ui::strokeRound(cr, r.x + 2, r.y + 2, r.w - 4, r.h - 4, 6, 2, black(hv));
    } else {
      // Secondary buttons are a black plate with white at hv over it; grey(hv) darkens the text so
      // it stays readable as the plate whitens.
      ui::fillRound(cr, r.x, r.y, r.w, r.h, 8, black());
      ui::fillRound(cr, r.x, r.y, r.w, r.h, 8, white(hv));
      ui::strokeRound(cr, r.x, r.y, r.w, r.h, 8, 2, white());
    }
    Rgba tc = primary ? black() : grey(hv);
    double tw = ui::measureSpaced(label, 12, 1.2);
    // The room for the label is the width less the same 36 (and 24 with an icon) that buttonWidth
    // adds. The label is shortened only when it overflows by more than half a pixel, and never to
    // less than 10.
    double maxT = r.w - 36 - (icon.empty() ? 0 : 24);
    std::string shown = tw > maxT + 0.5 ? ui::ellipsizeSpaced(label, 12, 1.2, std::max(10.0, maxT)) : label;
    tw = ui::measureSpaced(shown, 12, 1.2);
    // The icon and text are centred as one group; with an empty label only the icon's 16 counts,
    // without the gap.
    double group = tw + (icon.empty() ? 0 : shown.empty() ? 16 : 24);
    double gx = r.x + r.w / 2 - group / 2;
    if (!icon.empty()) {
      ui::drawLineIcon(cr, icon, gx, r.y + r.h / 2 - 8, 16, tc);
      gx += 24;
    }
    ui::drawSpaced(cr, shown, gx, r.y + r.h / 2, 12, tc, 1.2);
    // The focus ring is inside the scaled drawing, so it shrinks with a press.
    if (c.focused(id)) ui::strokeRound(cr, r.x - 4, r.y - 4, r.w + 8, r.h + 8, 11, 2, white(0.55));
  });
  // The control is registered with the unscaled rectangle, so its hit area does not shrink while
  // pressed.
  c.add(id, r, std::move(action), tooltip);
}

namespace {
// The face of a small button: its plate, border and icon (or glyph), at a
// hover of 0 or 1.
void smallFace(cairo_t* cr, double x, double y, const std::string& icon, double hv) {
  // The same layering as a secondary button, with the border brightening from 0.8 to 1 as hover
  // rises.
  ui::fillRound(cr, x, y, kSmallW, kSmallH, 7, black());
  ui::fillRound(cr, x, y, kSmallW, kSmallH, 7, white(hv));
  ui::strokeRound(cr, x, y, kSmallW, kSmallH, 7, 2, white(0.8 + 0.2 * hv));
  Rgba ic = grey(hv);
  // Line icons are 15 px, centred in the face; any other string is drawn as 15 px centred text.
  if (isLineIcon(icon)) ui::drawLineIcon(cr, icon, x + (kSmallW - 15) / 2, y + (kSmallH - 15) / 2, 15, ic);
  else ui::drawUiText(cr, icon, x + kSmallW / 2, y + kSmallH / 2, 15, ic, gfx::Align::Center);
}

// Rows carry up to six small buttons each: their faces at rest are drawn
// once per icon, hover and pixel ratio and then copied, on whole device
// pixels.
void paintSmallFace(cairo_t* cr, double x, double y, const std::string& icon, bool hovered, double alpha) {
  double rx = 1, ry = 0;
  cairo_user_to_device_distance(cr, &rx, &ry);
  // The ratio is part of the key, so a face drawn at one ratio is never reused at another.
  double ratio = std::hypot(rx, ry);
  struct Key {
    std::string icon;
    bool hovered;
    double ratio;
    bool operator<(const Key& o) const {
      return std::tie(icon, hovered, ratio) < std::tie(o.icon, o.hovered, o.ratio);
    }
  };
  static std::map<Key, cairo_surface_t*> faces;
  // operator[] inserts a null entry for a new key, so the reference is filled in place on first
  // use.
  cairo_surface_t*& face = faces[Key{icon, hovered, ratio}];
  if (!face) {
    // The size is rounded up to whole device pixels: 36×32 at a ratio of 1.5 gives 54×48.
    int w = static_cast<int>(std::ceil(kSmallW * ratio)), h = static_cast<int>(std::ceil(kSmallH * ratio));
    face = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* t = cairo_create(face);
    cairo_scale(t, ratio, ratio);
    smallFace(t, 0, 0, icon, hovered ? 1 : 0);
    cairo_destroy(t);
  }
  double dx = x, dy = y;
  // The target corner is converted to device space and rounded, so the cached pixels land on whole
  // device pixels without resampling.
  cairo_user_to_device(cr, &dx, &dy);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, face, std::round(dx), std::round(dy));
  if (alpha >= 1) cairo_paint(cr);
  else cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}
}  // namespace

void smallButton(ui::Controls& c, cairo_t* cr, const std::string& id, double x, double y, const std::string& icon,
                 const std::string& tooltip, std::function<void()> action, bool dimmed) {
  Rect r{x, y, kSmallW, kSmallH};
  // Dimmed buttons take no hover or press, and their ease is not advanced.
  double hv = dimmed ? 0 : c.ease("sh:" + id, c.hovered(id) ? 1 : 0, 0.15);
  bool pressed = !dimmed && c.pressed(id);
  double rx = 1, ry = 0;
  cairo_user_to_device_distance(cr, &rx, &ry);
  // Only at a steady pixel ratio (not in a sheet that is still popping up,
  // whose every frame has a scale of its own) and without rotation.
  bool plain = std::abs(ry) < 1e-9 && std::abs(rx * 4 - std::round(rx * 4)) < 1e-6;
  // The cached path needs a hover of exactly 0 or 1 and no press. Faces that are fading, pressed
  // or transformed are drawn directly, so a ratio such as 1.3 always takes the direct path.
  if (!pressed && (hv == 0 || hv == 1) && plain) {
    paintSmallFace(cr, x, y, icon, hv == 1, dimmed ? 0.25 : 1);
  } else {
    // A pressed face shrinks to 90% about its centre.
    scaledAbout(cr, r, pressed ? 0.9 : 1, [&] { smallFace(cr, x, y, icon, hv); });
  }
  if (c.focused(id)) ui::strokeRound(cr, x - 4, y - 4, kSmallW + 8, kSmallH + 8, 10, 2, white(0.55));
  // A dimmed button still explains itself, but does nothing.
  c.add(id, r, dimmed ? std::function<void()>() : std::move(action), tooltip, !dimmed);
}

void segmented(ui::Controls& c, cairo_t* cr, const std::string& id, const Rect& r,
               const std::vector<std::string>& labels, int chosen, const std::function<void(int)>& choose) {
  std::size_t n = labels.size();
  // An empty label list draws nothing and registers no segments.
  if (n == 0) return;
  ui::fillRound(cr, r.x, r.y, r.w, r.h, 8, black());
  // The inner width (2 less on each side), less a 2 px divider between neighbours, is split
  // evenly: r.w = 304 and n = 3 give (300 − 4) / 3 ≈ 98.7.
  double segW = (r.w - 4 - 2 * static_cast<double>(n - 1)) / static_cast<double>(n);
  cairo_save(cr);
  gfx::roundRectPath(cr, r.x + 2, r.y + 2, r.w - 4, r.h - 4, 6);
  // Clipping to the inner rounded shape makes the end segments' fills follow the corners.
  cairo_clip(cr);
  for (std::size_t i = 0; i < n; ++i) {
    // Each segment is its own control, keyed by id, ":" and its index, so hover and focus are per
    // segment.
    std::string sid = id + ":" + std::to_string(i);
    Rect s{r.x + 2 + static_cast<double>(i) * (segW + 2), r.y + 2, segW, r.h - 4};
    double on = c.ease("so:" + sid, static_cast<int>(i) == chosen ? 1 : 0, 0.15);
    double hv = c.ease("sg:" + sid, c.hovered(sid) ? 1 : 0, 0.15);
    // The fill is the larger of the choice ease and a faint 0.16 hover tint, so hover never dims
    // the chosen segment.
    gfx::fillRect(cr, s.x, s.y, s.w, s.h, white(std::max(on, 0.16 * hv)));
    if (i > 0) gfx::fillRect(cr, s.x - 2, r.y, 2, r.h, white());
    std::string label = ui::ellipsizeSpaced(labels[i], 11, 1.2, s.w - 16);
    ui::drawSpaced(cr, label, s.x + s.w / 2, s.y + s.h / 2, 11, grey(on), 1.2, gfx::Align::Center);
    // The focus ring is black on a mostly chosen (white) segment and white otherwise.
    if (c.focused(sid)) ui::strokeRound(cr, s.x + 3, s.y + 3, s.w - 6, s.h - 6, 5, 1.5, on > 0.5 ? black(0.6) : white(0.6));
    int idx = static_cast<int>(i);
    // choose and the index are captured by value, so the action does not depend on the caller's
    // references after drawing.
    c.add(sid, s, [choose, idx] { choose(idx); });
  }
  cairo_restore(cr);
  // The outer border is drawn after the clip is removed, so it is not cut.
  ui::strokeRound(cr, r.x, r.y, r.w, r.h, 8, 2, white());
}

void stepper(ui::Controls& c, cairo_t* cr, const std::string& id, double x, double y, double w, const StepperSpec& s) {
  etch(cr, s.label, x, y + 2);
  ui::drawUiText(cr, s.value, x, y + 28, 15, white());
  struct B {
    const char* glyph;
    int d;
  };
  std::vector<B> bs;
  // ±5 buttons are added only with fives, outermost on each side.
  if (s.fives) bs.push_back({"\xE2\x88\x92" "5", -5});
  bs.push_back({"\xE2\x88\x92", -1});
  bs.push_back({"+", 1});
  if (s.fives) bs.push_back({"+5", 5});
  // Buttons are packed toward the right edge, each taking kSmallW + 6, with the last gap given
  // back: four buttons start at x + w − 162 and end at x + w.
  double bx = x + w - static_cast<double>(bs.size()) * (kSmallW + 6) + 6;
  for (const B& b : bs) {
    // Down buttons are dimmed without canDown, and up buttons without canUp; dimmed buttons
    // register no action.
    bool ok = b.d < 0 ? s.canDown : s.canUp;
    auto step = s.step;
    int d = b.d;
    // Each button's id carries its step, e.g. ":-1", so its hover state stays its own.
    smallButton(c, cr, id + ":" + std::to_string(b.d), bx, y + (kStepperH - kSmallH) / 2, b.glyph, "",
                [step, d] {
                  // An empty step function is skipped.
                  if (step) step(d);
                },
                !ok);
    bx += kSmallW + 6;
  }
}

void switchRow(ui::Controls& c, cairo_t* cr, const std::string& id, double x, double y, double w,
               const std::string& label, bool on, std::function<void()> toggle) {
  Rect r{x, y, w, kSwitchH};
  double hv = c.ease("wh:" + id, c.hovered(id) ? 1 : 0, 0.15);
  // A faint hover band reaches 6 past each side of the row; the hit area is the whole row.
  if (hv > 0) ui::fillRound(cr, x - 6, y, w + 12, kSwitchH, 7, white(0.08 * hv));
  double t = c.ease("wt:" + id, on ? 1 : 0, 0.2);
  ui::drawUiText(cr, label, x, y + kSwitchH / 2, 13, white(on ? 1 : 0.45));
  // A 52×26 track sits at the right, vertically centred; the lamp and a translated state word sit
  // to its left, right-aligned.
  double tx = x + w - 52, ty = y + (kSwitchH - 26) / 2;
  lamp(cr, tx - 12 - 9, y + kSwitchH / 2 - 4.5, on);
  ui::drawSpaced(cr, translate(on ? "ATTIVO" : "ESCLUSO"), tx - 12 - 9 - 8, y + kSwitchH / 2, 10, white(0.55), 1.2,
                 gfx::Align::Right);
  ui::fillRound(cr, tx, ty, 52, 26, 6, white(t));
  ui::strokeRound(cr, tx, ty, 52, 26, 6, 2, white());
  // The knob slides from 4 to 26 inside the track as t goes from 0 to 1, and grey(t) turns it
  // black against the filled track.
  double kx = tx + 2 + ui::lerp(2, 24, t);
  ui::fillRound(cr, kx, ty + 4, 22, 18, 3, grey(t));
  if (c.focused(id)) ui::strokeRound(cr, x - 8, y - 2, w + 16, kSwitchH + 4, 9, 2, white(0.55));
  c.add(id, r, std::move(toggle));
}

// Places keys left to right, 10 apart. height is set through the reference to the bottom of the
// last row less y, or 0 when there are no keys: two rows give 40 + 10 + 40 = 90.
std::vector<KeyPlace> layoutKeys(const std::vector<KeySpec>& keys, double x, double y, double w, double& height) {
  std::vector<KeyPlace> out;
  double cx = x, cy = y;
  for (const KeySpec& k : keys) {
    double kw = k.small ? kSmallW : buttonWidth(k.label, k.icon);
    // A key wider than the row is clamped to w.
    kw = std::min(kw, w);
    // A key wraps only when it is not first on its line, so an oversized key still gets placed.
    if (cx > x && cx + kw > x + w) {
      cx = x;
      cy += kButtonH + 10;
    }
    out.push_back({Rect{cx, cy, kw, kButtonH}});
    cx += kw + 10;
  }
  height = keys.empty() ? 0 : cy + kButtonH - y;
  return out;
}

void drawKeys(ui::Controls& c, cairo_t* cr, const std::vector<KeySpec>& keys, const std::vector<KeyPlace>& at,
              const Motion& mo) {
  // Keys and places are walked together, up to the shorter of the two.
  for (std::size_t i = 0; i < keys.size() && i < at.size(); ++i) {
    const KeySpec& k = keys[i];
    const Rect& r = at[i].r;
    // Each key starts 0.04 s after the one before, from 0.16, capped at 0.28, so every key from
    // the fourth on starts together; each takes 0.32 and rises 10 px.
    double t = mo.at(std::min(0.16 + 0.04 * static_cast<double>(i), 0.28), 0.32);
    entrance(cr, t, 10, r, [&] {
      // Small keys are centred vertically in the kButtonH row.
      if (k.small) smallButton(c, cr, k.id, r.x, r.y + (kButtonH - kSmallH) / 2, k.icon, k.tooltip, k.action);
      else button(c, cr, k.id, r, k.label, k.primary, k.action, k.icon, k.tooltip);
    });
  }
}

}  // namespace vt::editor
