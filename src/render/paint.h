#pragma once
// Small drawing helpers shared by the fixture, body, figure, particle and
// death drawers: paths, pens that put the resting line state back, groups
// drawn at an opacity, and the colour tables of telekinesis and portals.
#include <cairo.h>

#include <cmath>
#include <string>
#include <string_view>

#include "app/game.h"
#include "render/kit.h"

namespace vt::gfx {

inline constexpr double PI = M_PI;

inline void circlePath(cairo_t* cr, double x, double y, double radius) {
  cairo_new_path(cr);
  if (radius > 0) cairo_arc(cr, x, y, radius, 0, 2 * PI);
}

// A new closed path of an ellipse turned by `rot`; nothing when a radius is
// not positive.
inline void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry, double rot = 0) {
  cairo_new_path(cr);
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);  // the path survives the restore; the transform does not
  cairo_translate(cr, x, y);
  if (rot != 0) cairo_rotate(cr, rot);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
  cairo_restore(cr);
  cairo_close_path(cr);
}

inline void fillEllipse(cairo_t* cr, double x, double y, double rx, double ry, const Rgba& c, double rot = 0) {
  ellipsePath(cr, x, y, rx, ry, rot);
  setColour(cr, c);
  cairo_fill(cr);
}

inline void linePath(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// Sets a line width with round or butt caps and joins; the destructor puts
// the resting state back (width 1, butt caps, miter joins, no dash).
struct Pen {
  cairo_t* cr;
  Pen(cairo_t* c, double width, bool round = true) : cr(c) {
    cairo_set_line_width(cr, width);
    if (round) {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
  }
  void width(double w) { cairo_set_line_width(cr, w); }
  void dash(double on, double off, double offset = 0) {
    double d[2] = {on, off};
    cairo_set_dash(cr, d, 2, offset);
  }
  void solid() { cairo_set_dash(cr, nullptr, 0, 0); }
  ~Pen() {
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
};

inline void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgba& c) {
  linePath(cr, x0, y0, x1, y1);
  setColour(cr, c);
  cairo_stroke(cr);
}

// Everything drawn between begin and end lands at `alpha` as one layer, in
// normal or additive composition.
struct Layer {
  cairo_t* cr;
  double alpha;
  bool add;
  Layer(cairo_t* c, double a, bool additive = false) : cr(c), alpha(a), add(additive) { cairo_push_group(cr); }
  ~Layer() {
    cairo_pop_group_to_source(cr);
    cairo_save(cr);
    if (add) cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    // The group's pattern stays the source until the next colour; drop it.
    cairo_set_source_rgb(cr, 0, 0, 0);
  }
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
};

// The seven colours the player picks from for telekinesis and portals.
Rgba powerTableColour(int index);
// The portal campaign, or the title sandbox in its portal layout.
bool portalModeOf(const Game& g);
// Colour of portal slot 0 or 1 (the chosen pair).
Rgba portalColour(const Game& g, int slot);
// The colour telekinesis is shown in: the chosen power colour, or in portal
// mode the colour of the portal the next shot opens.
Rgba powerColour(const Game& g);
// The colour moved a fraction f of the way to white.
inline Rgba lighten(const Rgba& c, double f) {
  return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
}

}  // namespace vt::gfx
