/*
 * Immediate-mode drawing kit for the interface: each widget draws itself with cairo, reads a
 * per-id eased value from the shared Ui state, and appends a HitTarget that dispatchPointer later
 * tests newest first. beginFrame must run before a frame's widgets: it empties the target list,
 * resets the sheet transform and offset, and drops eased values whose ids went unused since the
 * last prune. Text is measured on one scratch context, so layout can be computed without a drawing
 * surface. beginSheet and endSheet wrap sheet contents in a scaled, faded group, and isHovered and
 * dispatchPointer undo that scale when they map the pointer.
 */
#include "ui/toolkit.h"

#include <algorithm>
#include <cmath>

#include "core/i18n.h"
#include "core/util.h"
#include "render/fonts.h"
#include "ui/icons.h"
#include "ui/screens.h"

namespace vt::ui {

// A function-local static gives one Ui per program, created on the first call.
Ui& ui() {
  static Ui u;
  return u;
}

void beginFrame(Game& g) {
  Ui& u = ui();
  // The list is refilled by this frame's widgets, so a press handled between frames hits what was
  // drawn last.
  u.targets.clear();
  u.sheetScale = 1;
  u.sheetAlpha = 1;
  u.wantPointerCursor = false;
  u.offsetX = 0;
  u.now = g.uiNow;
  u.coarse = g.coarse;
  u.pointer = g.play.mousePos;
  // While a sheet is open isHovered returns false for every widget, inside the sheet too, whether
  // the pointer or the focus ring is involved.
  u.hoverEnabled = !g.sheetOpen();
  // During the intro the table is left whole. Otherwise an id survives only if animValue touched
  // it since the last clear, so a widget skipped for a frame starts again at its target when it
  // returns.
  if (!g.intro) {
    for (auto it = u.anim.begin(); it != u.anim.end();) {
      if (u.used.count(it->first)) ++it;
      else it = u.anim.erase(it);
    }
    u.used.clear();
  }
  installSeams(g);
}

void setSurface(const gfx::SurfaceMetrics& m) {
  ui().W = m.w;
  ui().H = m.h;
}

// --- text --------------------------------------------------------------------------

void selectUiFont(cairo_t* cr, double size, int weight) {
  // Only the weight's boldness picks the face, so every weight maps to one of two faces.
  cairo_set_font_face(cr, gfx::uiFace(gfx::isBold(weight)));
  cairo_set_font_size(cr, size);
  cairo_set_font_options(cr, gfx::textOptions());
}

namespace {
// Measuring happens outside drawing too (layout arithmetic, tests): one
// scratch context serves it. Unhinted metrics scale linearly, so measuring
// at the size asked for gives the drawn width at any transform.
cairo_t* scratch() {
  // Runs once. cairo_create holds its own reference to the 1x1 surface, so destroying s here drops
  // only the local reference.
  static cairo_t* cr = [] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* c = cairo_create(s);
    cairo_surface_destroy(s);
    return c;
  }();
  return cr;
}
}  // namespace

double measureUiText(std::string_view text, double size, int weight) {
  // Empty text or a non-positive size measures 0 without touching cairo.
  if (text.empty() || size <= 0) return 0;
  cairo_t* cr = scratch();
  selectUiFont(cr, size, weight);
  return gfx::textAdvance(cr, text);
}

void drawUiText(cairo_t* cr, std::string_view text, double x, double y, double size, const Rgba& colour, Align align,
                int weight) {
  if (text.empty() || size <= 0 || colour.a <= 0) return;
  selectUiFont(cr, size, weight);
  gfx::placeText(cr, text, x, y, colour, align);
}

// Shrinks linearly to fit. For example, 200 px wide at size 15 with maxWidth 150 gives 15*150/200
// = 11.25, floored at minSize. A zero width returns size unchanged and so never divides by it.
double fitSize(std::string_view text, double size, double maxWidth, double minSize, int weight) {
  double w = measureUiText(text, size, weight);
  if (w <= maxWidth || w <= 0) return size;
  return std::max(minSize, size * maxWidth / w);
}

// Counts every byte that is not a continuation byte (10xxxxxx). For example, "a" followed by a
// two-byte "é" is 3 bytes and 2 code points.
std::size_t utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Stops at the lead byte of code point n+1, so the cut falls on a boundary, and an n past the end
// returns the whole string. For example, "aéb" with n=2 stops at index 3 and gives "aé".
std::string utf8Prefix(std::string_view s, std::size_t n) {
  std::size_t i = 0, count = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (count == n) break;
      ++count;
    }
  }
  return std::string(s.substr(0, i));
}

// Removes one code point at a time from the end and measures again with the suffix. If even one
// code point plus the suffix is too wide, that is returned anyway, so the result can exceed
// maxWidth.
std::string ellipsize(std::string_view text, double size, double maxWidth, int weight) {
  if (measureUiText(text, size, weight) <= maxWidth) return std::string(text);
  std::size_t n = utf8Length(text);
  while (n > 1) {
    --n;
    std::string cut = utf8Prefix(text, n) + "\xE2\x80\xA6";
    if (measureUiText(cut, size, weight) <= maxWidth) return cut;
  }
  return utf8Prefix(text, 1) + "\xE2\x80\xA6";
}

// There is one gap fewer than the code points. For example, "ABC" with spacing 2 measures the
// plain width plus 4.
double measureSpaced(std::string_view text, double size, double spacing, int weight) {
  std::size_t n = utf8Length(text);
  if (n == 0) return 0;
  return measureUiText(text, size, weight) + spacing * static_cast<double>(n - 1);
}

void drawSpaced(cairo_t* cr, std::string_view text, double x, double y, double size, const Rgba& colour,
                double spacing, Align align, int weight) {
  if (text.empty() || size <= 0 || colour.a <= 0) return;
  // Zero spacing goes through placeText. Any other spacing lays out the glyphs here.
  if (spacing == 0) {
    drawUiText(cr, text, x, y, size, colour, align, weight);
    return;
  }
  selectUiFont(cr, size, weight);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  double w = measureSpaced(text, size, spacing, weight);
  double left = align == Align::Left ? x : align == Align::Center ? x - w / 2 : x - w;
  // y is the vertical middle of the text, so the baseline sits half of (ascent - descent) below
  // it.
  double baseline = y + (fe.ascent - fe.descent) / 2;
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_scaled_font_t* sf = cairo_get_scaled_font(cr);
  if (cairo_scaled_font_text_to_glyphs(sf, left, baseline, text.data(), static_cast<int>(text.size()), &glyphs, &count,
                                       nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
    // If glyph conversion fails, the text is drawn unspaced, left-aligned at the computed left
    // edge.
    gfx::placeText(cr, text, left, y, colour, Align::Left);
    return;
  }
  // Without shaping every character is one glyph: each moves by the spacing
  // of all the characters before it.
  for (int i = 0; i < count; ++i) glyphs[i].x += spacing * i;
  gfx::setColour(cr, colour);
  cairo_show_glyphs(cr, glyphs, count);
  // The glyph array is allocated by cairo and is released with cairo_glyph_free.
  cairo_glyph_free(glyphs);
  cairo_new_path(cr);
}

// Same search as ellipsize, but the suffix also counts as one spaced character.
std::string ellipsizeSpaced(std::string_view text, double size, double spacing, double maxWidth, int weight) {
  if (measureSpaced(text, size, spacing, weight) <= maxWidth) return std::string(text);
  std::size_t n = utf8Length(text);
  while (n > 1) {
    --n;
    std::string cut = utf8Prefix(text, n) + "\xE2\x80\xA6";
    if (measureSpaced(cut, size, spacing, weight) <= maxWidth) return cut;
  }
  return utf8Prefix(text, 1) + "\xE2\x80\xA6";
}

// Greedy wrapping at single spaces: a word joins the current line while the joined line fits. A
// word wider than maxWidth gets its own line and is not broken.
std::vector<std::string> wrapText(std::string_view text, double size, int weight, double maxWidth) {
  std::vector<std::string> lines;
  std::string cur;
  std::size_t i = 0;
  // The <= also handles the text after the last space. With no space left, j = size and i becomes
  // size+1, which ends the loop.
  while (i <= text.size()) {
    std::size_t j = text.find(' ', i);
    if (j == std::string_view::npos) j = text.size();
    std::string word(text.substr(i, j - i));
    if (cur.empty()) {
      cur = word;
    } else if (measureUiText(cur + " " + word, size, weight) <= maxWidth) {
      cur += " " + word;
    } else {
      lines.push_back(cur);
      cur = word;
    }
    i = j + 1;
  }
  if (!cur.empty() || lines.empty()) lines.push_back(cur);
  // An empty input gives one empty line here, which is returned as an empty vector.
  if (lines.size() == 1 && lines[0].empty()) lines.clear();
  return lines;
}

// --- animation -----------------------------------------------------------------------

double easeOut(double t) {
  // Cubic ease-out: t=0.5 gives 1-0.125 = 0.875.
  t = clamp(t, 0.0, 1.0);
  return 1 - std::pow(1 - t, 3);
}

double easeCurve(double t) {
  t = clamp(t, 0.0, 1.0);
  if (t == 0 || t == 1) return t;
  // Cubic Bezier from (0,0) to (1,1) with control points (0.2, 0.8) and (0.2, 1).
  auto bez = [](double p1, double p2, double s) {
    double m = 1 - s;
    return 3 * m * m * s * p1 + 3 * m * s * s * p2 + s * s * s;
  };
  // x(s) rises monotonically, so bisection finds the s where x(s)≈t. Thirty halvings narrow the
  // interval to 2^-30, and the result is y at that s.
  double lo = 0, hi = 1, s = 0.5;
  for (int i = 0; i < 30; ++i) {
    s = (lo + hi) / 2;
    if (bez(0.2, 0.2, s) < t) lo = s;
    else hi = s;
  }
  return bez(0.8, 1.0, s);
}

void withAlpha(cairo_t* cr, double a, const std::function<void()>& draw, const Bounds* within) {
  a = clamp(a, 0.0, 1.0);
  // Near-opaque drawing skips the offscreen group entirely.
  if (a >= 0.999) {
    draw();
    return;
  }
  // Clipping before push_group limits the group surface to the given rectangle.
  if (within) {
    cairo_save(cr);
    cairo_rectangle(cr, within->x, within->y, within->w, within->h);
    cairo_clip(cr);
  }
  cairo_push_group(cr);
  draw();
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, a);
  if (within) cairo_restore(cr);
  // The group pattern stays the source after the paint, so the source is reset to black.
  cairo_set_source_rgb(cr, 0, 0, 0);
}

// A new id returns its target at once, with no easing in. After that, each call covers the
// fraction rate of the remaining gap, per frame rather than per second: with rate 0.25 from 0 to 1
// the values are 0.25, 0.4375, 0.578…, and the value snaps to the target within 0.003.
double animValue(const std::string& id, double target, double rate) {
  Ui& u = ui();
  u.used.insert(id);
  auto it = u.anim.find(id);
  if (it == u.anim.end()) {
    u.anim.emplace(id, target);
    return target;
  }
  double v = it->second + rate * (target - it->second);
  if (std::abs(target - v) < 0.003) v = target;
  it->second = v;
  return v;
}

double hoverValue(const std::string& id, double x, double y, double w, double h) {
  // The "h:" prefix keeps hover ids apart from other ids that share a label.
  return animValue("h:" + id, isHovered(x, y, w, h) ? 1 : 0, 0.3);
}

// --- targets ---------------------------------------------------------------------------

void addTarget(double x, double y, double w, double h, std::function<void()> action) {
  // offsetX is added so targets are stored in screen space. isHovered subtracts it from the
  // pointer instead.
  ui().targets.push_back({x + ui().offsetX, y, w, h, std::move(action)});
}

void addTouchTarget(double x, double y, double w, double h, std::function<void()> action, double minSize) {
  // For a coarse pointer each side grows to minSize around the same centre. For example, 44x44
  // with 56 becomes 56x56 moved by -6,-6.
  if (ui().coarse) {
    double nw = std::max(w, minSize), nh = std::max(h, minSize);
    x -= (nw - w) / 2;
    y -= (nh - h) / 2;
    w = nw;
    h = nh;
  }
  addTarget(x, y, w, h, std::move(action));
}

bool isHovered(double x, double y, double w, double h) {
  Ui& u = ui();
  // The focus ring's target looks hovered, whatever the pointer does.
  if (u.hoverEnabled && u.focusShown) {
    const HitTarget& f = u.focusRect;
    // Compared within 1 px, with offsetX applied as in the stored targets.
    if (std::abs(f.x - (x + u.offsetX)) < 1 && std::abs(f.y - y) < 1 && std::abs(f.w - w) < 1 && std::abs(f.h - h) < 1)
      return true;
  }
  // There is no pointer hover for a coarse pointer, or before the pointer has entered the window.
  if (!u.hoverEnabled || u.coarse || u.pointer.x < 0) return false;
  // Inverse of beginSheet's scale about the sheet centre. With scale 0.5, centre 640 and pointer
  // 740, px is 640+100/0.5 = 840. Scale 1 leaves the pointer unchanged.
  double px = u.sheetCx + (u.pointer.x - u.sheetCx) / u.sheetScale - u.offsetX;
  double py = u.sheetCy + (u.pointer.y - u.sheetCy) / u.sheetScale;
  bool in = px >= x && px <= x + w && py >= y && py <= y + h;
  if (in) u.wantPointerCursor = true;
  return in;
}

bool dispatchPointer(double x, double y) {
  Ui& u = ui();
  double px = u.sheetCx + (x - u.sheetCx) / u.sheetScale;
  double py = u.sheetCy + (y - u.sheetCy) / u.sheetScale;
  // Newest first, so later-drawn widgets win. The backdrop added by dimBackdrop loses to every
  // sheet widget drawn after it.
  for (auto it = u.targets.rbegin(); it != u.targets.rend(); ++it) {
    if (px >= it->x && px <= it->x + it->w && py >= it->y && py <= it->y + it->h) {
      // The action may change what is drawn next; it runs on its own copy.
      std::function<void()> act = it->action;
      // A hit with an empty action still counts as handled and returns true.
      if (act) act();
      return true;
    }
  }
  return false;
}

// --- shapes ------------------------------------------------------------------------------

void fillRound(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& c) {
  if (w <= 0 || h <= 0 || c.a <= 0) return;
  // The radius is clamped to half the smaller side and never goes below 0.
  gfx::roundRectPath(cr, x, y, w, h, std::max(0.0, std::min({r, w / 2, h / 2})));
  gfx::setColour(cr, c);
  cairo_fill(cr);
}

void strokeRound(cairo_t* cr, double x, double y, double w, double h, double r, double lw, const Rgba& c) {
  // The path is inset by half the line width so the stroke stays inside the rectangle. For
  // example, 44x44 with lw 2 strokes a 42x42 path at x+1, with the radius reduced by 1.
  double i = lw / 2;
  double iw = w - lw, ih = h - lw;
  if (iw <= 0 || ih <= 0 || c.a <= 0) return;
  double rr = std::max(0.0, std::min({r - i, iw / 2, ih / 2}));
  gfx::roundRectPath(cr, x + i, y + i, iw, ih, rr);
  gfx::setColour(cr, c);
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
  // The width is left at 1, not at its earlier value.
  cairo_set_line_width(cr, 1);
}

void line(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Rgba& c) {
  gfx::setColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1);
}

void dottedBackground(cairo_t* cr, double x, double width) {
  double H = ui().H;
  gfx::fillRect(cr, x, 0, width, H, black());
  gfx::setColour(cr, white(0.1));
  // A 40 px grid starting at 20, drawn as 2x2 squares, all filled by one call.
  for (double dx = 20; dx < width; dx += 40)
    for (double dy = 20; dy < H; dy += 40) cairo_rectangle(cr, x + dx - 1, dy - 1, 2, 2);
  cairo_fill(cr);
}

// --- sheet layer ------------------------------------------------------------------------

double sheetProgress(const Game& g) { return easeOut((ui().now - g.sheetOpenT) / 0.22); }

// The backdrop fades to 0.74 alpha as the sheet opens. Its full-screen target is added before the
// sheet's widgets, so a press no widget claims closes the sheets.
void dimBackdrop(cairo_t* cr, Game& g) {
  double p = sheetProgress(g);
  gfx::fillRect(cr, 0, 0, ui().W, ui().H, black(0.74 * p));
  // The target keeps a pointer to g, so the game must outlive the target list.
  Game* gp = &g;
  addTarget(0, 0, ui().W, ui().H, [gp] { closeSheets(*gp); });
}

void beginSheet(cairo_t* cr, const Game& g, double height) {
  Ui& u = ui();
  double p = sheetProgress(g);
  // A sheet taller than H-24 is shrunk to fit. For example, a height of 800 with H 720 gives
  // 696/800 = 0.87.
  double f = height > u.H - 24 ? (u.H - 24) / height : 1;
  u.sheetCx = u.W / 2;
  u.sheetCy = u.H / 2;
  // The scale grows from 0.95f to f as the sheet opens, and the same value drives pointer mapping.
  u.sheetScale = f * (0.95 + 0.05 * p);
  u.sheetAlpha = p;
  // This opens a group that only endSheet closes, so each beginSheet needs a matching endSheet.
  cairo_push_group(cr);
  cairo_translate(cr, u.sheetCx, u.sheetCy);
  cairo_scale(cr, u.sheetScale, u.sheetScale);
  cairo_translate(cr, -u.sheetCx, -u.sheetCy);
}

void endSheet(cairo_t* cr) {
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, clamp(ui().sheetAlpha, 0.0, 1.0));
  cairo_set_source_rgb(cr, 0, 0, 0);
}

void sheetPanel(cairo_t* cr, double x, double y, double w, double h) {
  fillRound(cr, x, y, w, h, 14, black());
  strokeRound(cr, x, y, w, h, 14, 3, white());
}

// --- widgets -------------------------------------------------------------------------------

namespace {
std::string at(double x, double y) {
  // Coordinates truncated to integers make ids unique per position, so same-labelled widgets ease
  // independently.
  return std::to_string(static_cast<long long>(x)) + "," + std::to_string(static_cast<long long>(y));
}
}  // namespace

void iconButton(cairo_t* cr, double x, double y, const std::string& icon, std::function<void()> action) {
  double hv = hoverValue("i" + icon + at(x, y), x, y, 44, 44);
  fillRound(cr, x, y, 44, 44, 9, black(0.82));
  fillRound(cr, x, y, 44, 44, 9, white(hv));
  strokeRound(cr, x, y, 44, 44, 9, 2, white());
  // The icon grows from 22 to 24 with hover and stays centred in the 44 box.
  double s = 22 + 2 * hv;
  drawIcon(cr, icon, x + 22 - s / 2, y + 22 - s / 2, s, hv > 0.5 ? black() : white());
  addTouchTarget(x, y, 44, 44, std::move(action), 56);
}

void wideButton(cairo_t* cr, double x, double y, double w, double h, const std::string& label, bool primary,
                std::function<void()> action, const std::string& icon) {
  double hv = hoverValue("b" + label + at(x, y), x, y, w, h);
  if (primary) {
    fillRound(cr, x, y, w, h, 8, white());
    // The primary button shows hover as an inset ring that darkens with hv.
    if (hv > 0) strokeRound(cr, x + 4, y + 4, w - 8, h - 8, 5, 2, black(hv));
  } else {
    fillRound(cr, x, y, w, h, 8, black());
    fillRound(cr, x, y, w, h, 8, white(hv));
    strokeRound(cr, x, y, w, h, 8, 2, white());
  }
  // The text turns black once the hover fill is more than half white.
  Rgba tc = primary || hv > 0.5 ? black() : white();
  // Leaves 24 px of padding, and when there is an icon, a square slot of side h.
  double avail = w - 24 - (icon.empty() ? 0 : h);
  double size = std::max(9.0, fitSize(label, std::min(15.0, 0.36 * h), avail, 9));
  double cy = y + h / 2;
  if (!icon.empty()) {
    double is = 0.36 * h;
    double tw = measureUiText(label, size);
    // Icon, 10 px gap and label are centred as one group.
    double gx = x + w / 2 - (is + 10 + tw) / 2;
    drawIcon(cr, icon, gx + 3 * hv, cy - is / 2, is, tc);
    drawUiText(cr, label, gx + is + 10, cy, size, tc);
  } else {
    drawUiText(cr, label, x + w / 2, cy, size, tc, Align::Center);
  }
  addTarget(x, y, w, h, std::move(action));
}

void menuRow(cairo_t* cr, double x, double y, double w, double h, int number, const std::string& label, bool primary,
             std::function<void()> action) {
  // A row without an action is shown but offers nothing: it never lights up
  // under the pointer, and a press on it is taken and does nothing.
  double hv = action ? hoverValue("m" + label, x, y, w, h) : 0;
  if (primary) {
    fillRound(cr, x, y, w, h, 9, white());
  } else {
    fillRound(cr, x, y, w, h, 9, black());
    fillRound(cr, x, y, w, h, 9, white(hv));
    strokeRound(cr, x, y, w, h, 9, 2, white());
  }
  bool hi = primary || hv > 0.5;
  Rgba content = hi ? black() : white();
  double side = h - 14;
  // The number badge is a square of side h-14, inset 7.
  if (hi) fillRound(cr, x + 7, y + 7, side, side, 6, black());
  else strokeRound(cr, x + 7, y + 7, side, side, 6, 2, white(0.8));
  // The number stays white: on a highlighted row the badge is filled black, and otherwise it sits
  // on the black row.
  drawUiText(cr, twoDigits(number), x + 7 + side / 2, y + 7 + side / 2, std::min(14.0, 0.44 * side), white(),
             Align::Center);
  double lx = x + 7 + side + 16 + 4 * hv;
  // Leaves room for the badge and the arrow.
  double size = std::max(10.0, fitSize(label, std::min(18.0, 0.38 * h), w - side - 90, 10));
  drawUiText(cr, label, lx, y + h / 2, size, content);
  double as = 0.34 * h;
  // The arrow slides 6 px with hover, and a primary row's arrow bobs ±2 px over time.
  double ax = x + w - 16 - as + 6 * hv + (primary ? 2 * std::sin(4 * ui().now) : 0);
  drawIcon(cr, "right", ax, y + h / 2 - as / 2, as, content);
  addTarget(x, y, w, h, std::move(action));
}

void switchRow(cairo_t* cr, double x, double y, double w, const std::string& label, bool on,
               std::function<void()> action) {
  double hv = hoverValue("t" + label, x, y, w, 46);
  if (hv > 0) fillRound(cr, x - 8, y + 3, w + 16, 40, 7, white(0.08 * hv));
  drawUiText(cr, label, x + 2, y + 23, 14, white(on ? 1 : 0.5));
  double tv = animValue("tg:" + label, on ? 1 : 0, 0.28);
  // The 60x28 switch sits 2 px inside the right edge. Its knob slides from tx+4 to tx+32 as tv
  // goes from 0 to 1.
  double tx = x + w - 2 - 60, ty = y + 9;
  fillRound(cr, tx, ty, 60, 28, 6, black());
  fillRound(cr, tx, ty, 60, 28, 6, white(tv));
  strokeRound(cr, tx, ty, 60, 28, 6, 2, white());
  double kx = lerp(tx + 4, tx + 60 - 4 - 24, tv);
  fillRound(cr, kx, ty + 4, 24, 20, 3, tv > 0.5 ? black() : white());
  if (on) drawUiText(cr, "ON", tx + 15, ty + 14, 10, black(), Align::Center);
  else drawUiText(cr, translate("OFF"), tx + 45, ty + 14, 10, white(0.8), Align::Center);
  addTarget(x, y, w, 46, std::move(action));
}

void chip(cairo_t* cr, double x, double y, double w, double h, const std::string& label, bool on, bool dimmed,
          std::function<void()> action) {
  // A dimmed chip never lights up, yet its target (below) still takes presses.
  double hv = dimmed ? 0 : hoverValue("c" + label + at(x, y), x, y, w, h);
  // The on-state id uses the label and y only, so chips with one label on one row share it.
  double ov = animValue("on:" + label + std::to_string(static_cast<long long>(y)), on ? 1 : 0, 0.3);
  fillRound(cr, x, y, w, h, 7, black());
  // Once the on fill shows, the hover fill is skipped.
  if (ov > 0.01) fillRound(cr, x, y, w, h, 7, white(ov * (dimmed ? 0.3 : 1)));
  else fillRound(cr, x, y, w, h, 7, white(0.15 * hv));
  strokeRound(cr, x, y, w, h, 7, 2, white(dimmed ? 0.2 : on ? 1 : 0.55 + 0.45 * hv));
  double size = std::max(8.0, fitSize(label, std::min(12.0, 0.36 * h), w - 12, 8));
  Rgba tc = on && !dimmed ? black() : white(dimmed ? 0.3 : 0.92);
  drawUiText(cr, label, x + w / 2, y + h / 2, size, tc, Align::Center);
  addTarget(x, y, w, h, std::move(action));
}

double plate(cairo_t* cr, double x, double y, double h, double size, const std::string& text, Align align) {
  // 10 px of padding on each side. Right alignment makes x the right edge, and the width is
  // returned for layout.
  double pw = measureUiText(text, size) + 20;
  double px = align == Align::Right ? x - pw : x;
  fillRound(cr, px, y, pw, h, 5, white());
  drawUiText(cr, text, px + 10, y + h / 2, size, black());
  return pw;
}

double sheetHeader(cairo_t* cr, double x, double y, double w, const std::string& title, const std::string& right) {
  double pw = plate(cr, x, y, 26, 12, title);
  double rw = right.empty() ? 0 : measureUiText(right, 11) + 10;
  double x1 = x + w - rw;
  // The rule between title and right text is drawn only when more than 10 px is free. The header
  // is always 26 tall.
  if (x1 > x + pw + 10) gfx::fillRect(cr, x + pw + 10, y + 12, x1 - (x + pw + 10), 2, white(0.3));
  if (!right.empty()) drawUiText(cr, right, x + w, y + 13, 11, white(0.55), Align::Right);
  return 26;
}

double sectionLabel(cairo_t* cr, double x, double y, const std::string& number, const std::string& label) {
  strokeRound(cr, x, y, 28, 22, 5, 2, white(0.85));
  drawUiText(cr, number, x + 14, y + 11, 10, white(), Align::Center);
  drawUiText(cr, label, x + 38, y + 11, 11, white(0.65));
  return 22;
}

void stars(cairo_t* cr, double cx, double y, double size, int count, const Rgba& on, const Rgba& off) {
  // Always three stars, with the first count filled with on: a count ≤0 shows all off and a count
  // ≥3 all on. Each is ten points alternating radii of 0.5 and 0.225 size, starting at the top,
  // spaced 1.05 size around cx.
  for (int k = 0; k < 3; ++k) {
    double sx = cx + (k - 1) * 1.05 * size;
    for (int i = 0; i < 10; ++i) {
      double r = (i % 2 == 0 ? 0.5 : 0.225) * size;
      double a = -M_PI / 2 + i * M_PI / 5;
      double px = sx + r * std::cos(a), py = y + r * std::sin(a);
      if (i == 0) cairo_move_to(cr, px, py);
      else cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
    gfx::setColour(cr, k < count ? on : off);
    cairo_fill(cr);
  }
}

std::string twoDigits(long long n) {
  std::string s = std::to_string(n);
  // Only 0–9 are padded: 7 gives "07", while 12 and -3 are returned as they are.
  return n >= 0 && n < 10 ? "0" + s : s;
}

}  // namespace vt::ui
