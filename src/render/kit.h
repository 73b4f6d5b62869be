#pragma once
// The drawing kit every world layer is built from: colours, the per-tile
// hash, rounded rectangles, text, stripes, glows and dots. Everything draws
// into a cairo_t in whatever transform the caller has set.
//
// Drawing-state convention: the resting state is line width 1, butt caps,
// miter joins, no dash and OVER composition. A drawer that changes one of
// these puts it back before it returns; additive glows sit inside a
// save/restore.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vt::gfx {

// A colour with straight (not premultiplied) alpha, components 0..1.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
  constexpr Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

constexpr int hexDigit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
}
// "#rrggbb" -> colour.
constexpr Rgba hex(std::string_view h) {
  auto byte = [&](std::size_t i) { return (hexDigit(h[i]) * 16 + hexDigit(h[i + 1])) / 255.0; };
  return h.size() >= 7 ? Rgba{byte(1), byte(3), byte(5), 1} : Rgba{};
}
constexpr Rgba rgba(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

// "rgba(95,211,232," (a glow or particle prefix, alpha still to come) or
// "#rrggbb" or "rgba(r,g,b,a)" -> colour. Anything unreadable gives black.
Rgba parseColour(std::string_view text);

// Palette shared by every world drawer.
inline constexpr Rgba CYAN = hex("#5fd3e8");
inline constexpr Rgba ORANGE = hex("#ff8a3d");
inline constexpr Rgba LASER_RED = hex("#ff5a3c");
inline constexpr Rgba VIOLET = hex("#a78bfa");
inline constexpr Rgba GREEN = hex("#4ade80");
inline constexpr Rgba PINK = hex("#ff96aa");
inline constexpr Rgba HAZARD_YELLOW = hex("#e0b83a");
inline constexpr Rgba HAZARD_DARK = hex("#2b2e33");
inline constexpr Rgba MACHINE_DARK = hex("#22252a");
inline constexpr Rgba MACHINE_DARKER = hex("#1c1e22");
inline constexpr Rgba MACHINE_SCREEN = hex("#15171b");
inline constexpr Rgba MACHINE_FILL = hex("#3a3f47");
inline constexpr Rgba MACHINE_OUTLINE = hex("#5a606a");
inline constexpr Rgba MACHINE_SCREW = hex("#6a707a");

inline void setColour(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
inline void fillRect(cairo_t* cr, double x, double y, double w, double h, const Rgba& c) {
  setColour(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Gradients whose geometry is given in user space but which are laid out
// in device pixels, so that the same picture drawn at two whole-pixel
// offsets comes out identical pixel for pixel (a user-space gradient goes
// through a fixed-point inverse transform whose rounding depends on the
// offset). Fill with setSourceDevice, not cairo_set_source.
cairo_pattern_t* linearGradient(cairo_t* cr, double x0, double y0, double x1, double y1);
cairo_pattern_t* radialGradient(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1);
void setSourceDevice(cairo_t* cr, cairo_pattern_t* p);

// Deterministic hash of two integers into [0, 1): the source of every
// per-tile variation, so a chamber always looks the same. Inputs are
// truncated to 32-bit signed integers first.
double hash2(double a, double b);
double hash2(std::int64_t a, std::int64_t b);
inline double hash2(int a, int b) { return hash2(static_cast<std::int64_t>(a), static_cast<std::int64_t>(b)); }

// A new closed path of a rectangle with rounded corners; no fill or stroke.
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);

enum class Align { Left, Center, Right };
// Text in the monospace face at a pixel size and weight (400 or 700; 600
// and above draw bold), its vertical middle at y.
void drawText(cairo_t* cr, std::string_view text, double x, double y, double size, const Rgba& colour,
              Align align = Align::Left, int weight = 400);
// Width of the text as drawText would draw it.
double measureText(cairo_t* cr, std::string_view text, double size, int weight = 400);
// With a font already chosen on cr: the advance of the text, and the text
// drawn with its middle (half way between ascent and descent) on y.
double textAdvance(cairo_t* cr, std::string_view text);
void placeText(cairo_t* cr, std::string_view text, double x, double y, const Rgba& colour, Align align);

// Stripes of `period` leaning 45 degrees over a filled rectangle.
void hazardStripes(cairo_t* cr, double x, double y, double w, double h, double period,
                   const Rgba& background = HAZARD_DARK, const Rgba& stripe = HAZARD_YELLOW);

// A radial fade from `colour` at `alpha` in the centre to nothing at
// `radius`, over its bounding square, in the current composition.
void glow(cairo_t* cr, double x, double y, double radius, const Rgba& colour, double alpha);
// The same in additive composition, inside its own save/restore.
void glowAdd(cairo_t* cr, double x, double y, double radius, const Rgba& colour, double alpha);

void dot(cairo_t* cr, double x, double y, double radius, const Rgba& colour);

// The small wall-mounted box with a scanning screen and three lights, at
// (x, y) of the cell (col, row), animated by the tick t.
void controlBox(cairo_t* cr, double x, double y, int col, int row, int t);

}  // namespace vt::gfx
