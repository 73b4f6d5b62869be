/*
 * Small drawing helpers shared by the renderer: colour parsing, a deterministic hash for per-cell
 * variation, device-space gradients, rounded rectangles, monospace text, hazard stripes, glows and
 * the machine control box. Gradients are built from the current transform's device coordinates and
 * must be set with setSourceDevice. That function installs the source under an identity matrix, so
 * cairo does not apply the transform a second time. The text helpers select the embedded monospace
 * face and the shared options before they measure or draw.
 */
#include "render/kit.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "render/fonts.h"

namespace vt::gfx {

namespace {
// Reads up to four comma-separated numbers after "rgba(" / "rgb(".
int readNumbers(std::string_view s, double out[4]) {
  // Spaces and commas both separate the numbers. A character that cannot start a number, or a
  // closing parenthesis, ends the scan.
  int n = 0;
  std::size_t i = 0;
  while (i < s.size() && n < 4) {
    while (i < s.size() && (s[i] == ' ' || s[i] == ',')) ++i;
    if (i >= s.size() || s[i] == ')') break;
    std::string num;
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' || s[i] == '-')) num += s[i++];
    if (num.empty()) break;
    out[n++] = std::strtod(num.c_str(), nullptr);
  }
  return n;
}
}  // namespace

Rgba parseColour(std::string_view text) {
  // A leading '#' goes to hex.
  if (!text.empty() && text[0] == '#') return hex(text);
  std::size_t open = text.find('(');
  // Without a parenthesis the result is a default-constructed Rgba; the same holds for fewer than
  // three numbers.
  if (open == std::string_view::npos) return {};
  double v[4] = {0, 0, 0, 1};
  int n = readNumbers(text.substr(open + 1), v);
  if (n < 3) return {};
  // Example: "rgba(255,128,0,0.5)" gives (1, 0.502, 0, 0.5). The channels are divided by 255 and
  // the alpha is taken as written, with no clamping.
  return {v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, n >= 4 ? v[3] : 1.0};
}

namespace {
// ECMAScript ToInt32 on the unsigned 32-bit pattern: truncate, wrap.
std::uint32_t toU32(std::int64_t v) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)); }
// Non-finite input gives 0. Example: -1 truncates to -1 and wraps to 4294967295, and 2^32 + 5
// becomes 5.
std::uint32_t toU32(double v) {
  if (!std::isfinite(v)) return 0;
  double t = std::fmod(std::trunc(v), 4294967296.0);
  if (t < 0) t += 4294967296.0;
  return static_cast<std::uint32_t>(t);
}
double hashBits(std::uint32_t a, std::uint32_t b) {
  std::uint32_t v = a * 374761393u + b * 668265263u;
  v = (v ^ (v >> 13)) * 1274126177u;
  v = v ^ (v >> 16);
  // v is below 2^32, so the result always lies in [0, 1).
  return static_cast<double>(v) / 4294967296.0;
}
}  // namespace

cairo_pattern_t* linearGradient(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  return cairo_pattern_create_linear(x0, y0, x1, y1);
}

cairo_pattern_t* radialGradient(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The radius scale is the square root of the matrix determinant. Example: under a uniform scale
  // of 2, a radius of 10 becomes 20. Under an uneven scale the gradient stays circular in device
  // space.
  double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
  cairo_user_to_device(cr, &cx0, &cy0);
  cairo_user_to_device(cr, &cx1, &cy1);
  return cairo_pattern_create_radial(cx0, cy0, r0 * scale, cx1, cy1, r1 * scale);
}

void setSourceDevice(cairo_t* cr, cairo_pattern_t* p) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_identity_matrix(cr);
  cairo_set_source(cr, p);
  // The matrix is restored afterwards, so later paths still use the caller's transform.
  cairo_set_matrix(cr, &m);
}

double hash2(double a, double b) { return hashBits(toU32(a), toU32(b)); }
double hash2(std::int64_t a, std::int64_t b) { return hashBits(toU32(a), toU32(b)); }

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // The radius is clamped to between 0 and half the shorter side. Example: a 40 x 10 box with
  // radius 8 gets radius 5.
  double r = std::max(0.0, std::min(radius, std::min(w, h) / 2));
  // Any earlier path is dropped, so the rectangle cannot be appended to one.
  cairo_new_path(cr);
  if (r <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  const double pi = M_PI;
  cairo_move_to(cr, x + r, y);
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

namespace {
void selectMono(cairo_t* cr, double size, int weight) {
  cairo_set_font_face(cr, monoFace(isBold(weight)));
  cairo_set_font_size(cr, size);
  cairo_set_font_options(cr, textOptions());
}
}  // namespace

double textAdvance(cairo_t* cr, std::string_view text) {
  std::string s(text);
  cairo_text_extents_t te;
  cairo_text_extents(cr, s.c_str(), &te);
  return te.x_advance;
}

void placeText(cairo_t* cr, std::string_view text, double x, double y, const Rgba& colour, Align align) {
  std::string s(text);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  double dx = 0;
  if (align != Align::Left) {
    double adv = textAdvance(cr, s);
    // Center moves the start left by half the advance, Right by the whole advance.
    dx = align == Align::Center ? -adv / 2 : -adv;
  }
  // The middle of the text sits on y: half the way between ascent and descent.
  double baseline = y + (fe.ascent - fe.descent) / 2;
  setColour(cr, colour);
  cairo_move_to(cr, x + dx, baseline);
  cairo_show_text(cr, s.c_str());
  cairo_new_path(cr);
}

double measureText(cairo_t* cr, std::string_view text, double size, int weight) {
  selectMono(cr, size, weight);
  return textAdvance(cr, text);
}

void drawText(cairo_t* cr, std::string_view text, double x, double y, double size, const Rgba& colour, Align align,
              int weight) {
  // Empty text or a non-positive size returns before the font is changed.
  if (text.empty() || size <= 0) return;
  selectMono(cr, size, weight);
  placeText(cr, text, x, y, colour, align);
}

void hazardStripes(cairo_t* cr, double x, double y, double w, double h, double period, const Rgba& background,
                   const Rgba& stripe) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  fillRect(cr, x, y, w, h, background);
  setColour(cr, stripe);
  if (period > 0) {
    // Each stripe is a parallelogram one period wide, slanted back by h. Starting k at -h lets the
    // first slant reach the left edge, and a step of 2 * period leaves an equal gap between
    // stripes. Example: for w 48, h 5 and period 3, k runs -5, 1, 7 … 49. The clip trims the
    // overhang.
    for (double k = -h; k < w + h; k += 2 * period) {
      cairo_move_to(cr, x + k, y);
      cairo_line_to(cr, x + k + period, y);
      cairo_line_to(cr, x + k + period - h, y + h);
      cairo_line_to(cr, x + k - h, y + h);
      cairo_close_path(cr);
    }
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void glow(cairo_t* cr, double x, double y, double radius, const Rgba& colour, double alpha) {
  if (radius <= 0) return;
  cairo_pattern_t* p = radialGradient(cr, x, y, 0, x, y, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
  setSourceDevice(cr, p);
  // Only the bounding square is filled. The gradient reaches zero alpha at the radius, so the
  // corners add nothing.
  cairo_rectangle(cr, x - radius, y - radius, 2 * radius, 2 * radius);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void glowAdd(cairo_t* cr, double x, double y, double radius, const Rgba& colour, double alpha) {
  cairo_save(cr);
  // ADD brightens what is already there instead of covering it; save and restore keep the operator
  // change local.
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  glow(cr, x, y, radius, colour, alpha);
  cairo_restore(cr);
}

void dot(cairo_t* cr, double x, double y, double radius, const Rgba& colour) {
  if (radius <= 0) return;
  setColour(cr, colour);
  cairo_new_path(cr);
  cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
  cairo_fill(cr);
}

void controlBox(cairo_t* cr, double x, double y, int col, int row, int t) {
  roundRectPath(cr, x, y, 14, 22, 2);
  setColour(cr, hex("#1f2226"));
  cairo_fill(cr);
  roundRectPath(cr, x + 1, y + 1, 12, 20, 1.5);
  setColour(cr, MACHINE_FILL);
  cairo_fill(cr);
  fillRect(cr, x + 3, y + 3, 8, 6, MACHINE_SCREEN);
  // The scan line steps one pixel every 6 ticks.
  double k = std::floor(std::fmod(t / 6.0 + col, 4.0));
  fillRect(cr, x + 4, y + 4 + k, 6, 1, rgba(95, 211, 232, 0.7));
  // The hash is fixed per cell, so each box's blink rate, with a sine divisor between 14 and 34,
  // and its orange light vary from box to box but stay the same from frame to frame.
  double h = hash2(13 * col, 7 * row);
  dot(cr, x + 4, y + 14, 1.3, std::sin(t / (14 + 20 * h) + col) > 0 ? GREEN : hex("#1f5a30"));
  dot(cr, x + 7, y + 14, 1.3, GREEN);
  dot(cr, x + 10, y + 14, 1.3, h > 0.5 ? ORANGE : hex("#3d2a1a"));
  fillRect(cr, x + 3, y + 18, 8, 1.5, MACHINE_OUTLINE);
}

}  // namespace vt::gfx
