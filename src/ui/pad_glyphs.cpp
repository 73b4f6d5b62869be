#include "ui/pad_glyphs.h"

#include <cmath>

#include "render/kit.h"

namespace vt::ui {

namespace {

void circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

void strokeIn(cairo_t* cr, const Rgba& c, double w) {
  gfx::setColour(cr, c);
  cairo_set_line_width(cr, w);
  cairo_stroke(cr);
}

void fillIn(cairo_t* cr, const Rgba& c) {
  gfx::setColour(cr, c);
  cairo_fill(cr);
}

// A stick seen from above: its well, and the cap leaning the way it is
// pushed, with the side's letter cut into it.
void stick(cairo_t* cr, double cx, double cy, double s, const char* letter, Point tilt, const Rgba& ink,
           const Rgba& paper) {
  double lw = std::max(1.5, 0.07 * s);
  circle(cr, cx, cy, 0.46 * s);
  strokeIn(cr, ink, lw);
  double kx = cx + 0.17 * s * tilt.x, ky = cy + 0.17 * s * tilt.y;
  circle(cr, kx, ky, 0.29 * s);
  fillIn(cr, ink);
  drawUiText(cr, letter, kx, ky, 0.34 * s, paper, Align::Center);
}

// The cross of the d-pad; the arm pushed is filled.
void dpad(cairo_t* cr, double cx, double cy, double s, Point tilt, const Rgba& ink) {
  double a = 0.16 * s, L = 0.48 * s, lw = std::max(1.5, 0.07 * s);
  cairo_move_to(cr, cx - a, cy - L);
  cairo_line_to(cr, cx + a, cy - L);
  cairo_line_to(cr, cx + a, cy - a);
  cairo_line_to(cr, cx + L, cy - a);
  cairo_line_to(cr, cx + L, cy + a);
  cairo_line_to(cr, cx + a, cy + a);
  cairo_line_to(cr, cx + a, cy + L);
  cairo_line_to(cr, cx - a, cy + L);
  cairo_line_to(cr, cx - a, cy + a);
  cairo_line_to(cr, cx - L, cy + a);
  cairo_line_to(cr, cx - L, cy - a);
  cairo_line_to(cr, cx - a, cy - a);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  strokeIn(cr, ink, lw);
  auto arm = [&](double dx, double dy) {
    // From the centre square out to the arm's end.
    double x0 = dx != 0 ? cx + (dx > 0 ? a : -L) : cx - a;
    double y0 = dy != 0 ? cy + (dy > 0 ? a : -L) : cy - a;
    double w = dx != 0 ? L - a : 2 * a, h = dy != 0 ? L - a : 2 * a;
    cairo_rectangle(cr, x0, y0, w, h);
    fillIn(cr, ink);
  };
  if (tilt.x > 0.5) arm(1, 0);
  if (tilt.x < -0.5) arm(-1, 0);
  if (tilt.y > 0.5) arm(0, 1);
  if (tilt.y < -0.5) arm(0, -1);
}

// The four face buttons in a diamond; the one meant is filled.
void face(cairo_t* cr, double cx, double cy, double s, int which, const Rgba& ink) {
  static constexpr double at[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};  // south, east, west, north
  double d = 0.3 * s, r = 0.145 * s, lw = std::max(1.2, 0.06 * s);
  for (int i = 0; i < 4; ++i) {
    circle(cr, cx + at[i][0] * d, cy + at[i][1] * d, r);
    if (i == which) fillIn(cr, ink);
    else strokeIn(cr, ink, lw);
  }
}

// A shoulder is a flat bar, a trigger a taller tab rounded on top; both
// filled, with the side's letter cut out.
void shoulder(cairo_t* cr, double cx, double cy, double s, const char* letter, bool trigger, const Rgba& ink,
              const Rgba& paper) {
  if (trigger) {
    double w = 0.56 * s, h = 0.8 * s, x = cx - w / 2, y = cy - h / 2, r = w / 2;
    cairo_move_to(cr, x, y + h);
    cairo_line_to(cr, x, y + r);
    cairo_arc(cr, cx, y + r, r, M_PI, 2 * M_PI);
    cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
    fillIn(cr, ink);
    drawUiText(cr, letter, cx, cy + 0.1 * s, 0.36 * s, paper, Align::Center);
  } else {
    double w = 0.9 * s, h = 0.42 * s;
    fillRound(cr, cx - w / 2, cy - h / 2, w, h, 0.16 * s, ink);
    drawUiText(cr, letter, cx, cy, 0.32 * s, paper, Align::Center);
  }
}

// Start and Back: a small pill with an arrow pointing on or back.
void pill(cairo_t* cr, double cx, double cy, double s, bool forward, const Rgba& ink, const Rgba& paper) {
  double w = 0.78 * s, h = 0.42 * s;
  fillRound(cr, cx - w / 2, cy - h / 2, w, h, h / 2, ink);
  double t = 0.12 * s, dir = forward ? 1 : -1;
  cairo_move_to(cr, cx + dir * t, cy);
  cairo_line_to(cr, cx - dir * t, cy - t);
  cairo_line_to(cr, cx - dir * t, cy + t);
  cairo_close_path(cr);
  fillIn(cr, paper);
}

}  // namespace

void drawPadGlyph(cairo_t* cr, PadGlyph glyph, double cx, double cy, double size, const Rgba& ink,
                  const Rgba& paper, Point tilt) {
  cairo_save(cr);
  cairo_new_path(cr);
  switch (glyph) {
    case PadGlyph::LeftStick: stick(cr, cx, cy, size, "L", tilt, ink, paper); break;
    case PadGlyph::RightStick: stick(cr, cx, cy, size, "R", tilt, ink, paper); break;
    case PadGlyph::Dpad: dpad(cr, cx, cy, size, tilt, ink); break;
    case PadGlyph::South: face(cr, cx, cy, size, 0, ink); break;
    case PadGlyph::East: face(cr, cx, cy, size, 1, ink); break;
    case PadGlyph::West: face(cr, cx, cy, size, 2, ink); break;
    case PadGlyph::North: face(cr, cx, cy, size, 3, ink); break;
    case PadGlyph::LeftShoulder: shoulder(cr, cx, cy, size, "L", false, ink, paper); break;
    case PadGlyph::RightShoulder: shoulder(cr, cx, cy, size, "R", false, ink, paper); break;
    case PadGlyph::LeftTrigger: shoulder(cr, cx, cy, size, "L", true, ink, paper); break;
    case PadGlyph::RightTrigger: shoulder(cr, cx, cy, size, "R", true, ink, paper); break;
    case PadGlyph::Start: pill(cr, cx, cy, size, true, ink, paper); break;
    case PadGlyph::Back: pill(cr, cx, cy, size, false, ink, paper); break;
  }
  cairo_restore(cr);
}

}  // namespace vt::ui
