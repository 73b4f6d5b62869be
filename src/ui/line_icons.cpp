// The editor layer's small line icons, drawn in a 16 x 16 box with round
// caps and strokes of about 1.3.
#include <array>
#include <cmath>

#include "ui/icons.h"

namespace vt::ui {

namespace {

// Adds a separate line to the current path without stroking it, so an icon can gather several
// lines and stroke them all at once.
void seg(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

void rect(cairo_t* cr, double x, double y, double w, double h, double r) { gfx::roundRectPath(cr, x, y, w, h, r); }

// Starting a new sub-path stops cairo_arc from joining the circle to the current point with a
// line, for example after the zoom icon's handle or another shape.
void circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

// One of the three corner squares of the QR icon.
void finder(cairo_t* cr, double x, double y) {
  // The 5 x 5 outline is stroked and a 1.2 square is filled at its centre: 1.9 + 0.6 = 2.5, half
  // of 5.
  rect(cr, x, y, 5, 5, 0.8);
  cairo_stroke(cr);
  cairo_rectangle(cr, x + 1.9, y + 1.9, 1.2, 1.2);
  cairo_fill(cr);
}

}  // namespace

// Built once on first call. The order matches the list in the header, and drawLineIcon does not
// read this list.
const std::vector<std::string>& lineIconNames() {
  static const std::vector<std::string> n = {"play", "trash", "qr",     "copy", "dup",  "undo", "fit",   "zoomin",
                                             "zoomout", "pencil", "link", "hand", "scan", "image", "camera", "paste",
                                             "save", "lock", "check", "back", "up", "down"};
  return n;
}

void drawLineIcon(cairo_t* cr, const std::string& name, double x, double y, double size, const Rgba& c) {
  // Returns before cairo_save, so nothing changes. A zero size would also give a zero scale below.
  if (size <= 0 || c.a <= 0) return;
  // Paired with the restore at the end, which undoes the translate, scale, colour, caps, joins and
  // widths set by any branch, including the flip done for "down".
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Maps the 16-unit box onto the requested size. Line widths scale too: at size 24 the factor is
  // 1.5, so a 1.3 stroke is 1.95 pixels wide.
  cairo_scale(cr, size / 16, size / 16);
  gfx::setColour(cr, c);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 1.3);
  if (name == "play") {
    cairo_move_to(cr, 4.5, 2.8);
    cairo_line_to(cr, 13, 8);
    cairo_line_to(cr, 4.5, 13.2);
    cairo_close_path(cr);
    cairo_stroke(cr);
  } else if (name == "trash") {
    seg(cr, 2.5, 4, 13.5, 4);
    seg(cr, 6, 4, 6.5, 2.2);
    seg(cr, 6.5, 2.2, 9.5, 2.2);
    seg(cr, 9.5, 2.2, 10, 4);
    cairo_move_to(cr, 3.8, 4);
    cairo_line_to(cr, 4.6, 14);
    cairo_line_to(cr, 11.4, 14);
    cairo_line_to(cr, 12.2, 4);
    seg(cr, 6.6, 6.5, 6.8, 11.5);
    seg(cr, 9.4, 6.5, 9.2, 11.5);
    cairo_stroke(cr);
  } else if (name == "qr") {
    // The finders stroke at this narrower width. The seven 1.5 squares of the data corner are
    // added to one path and filled together.
    cairo_set_line_width(cr, 1.2);
    finder(cr, 1.5, 1.5);
    finder(cr, 9.5, 1.5);
    finder(cr, 1.5, 9.5);
    for (auto [px, py] : {std::pair{9.5, 9.5}, {12.5, 9.5}, {11, 11}, {9.5, 12.5}, {12.5, 12.5}, {11, 14}, {14, 14}})
      cairo_rectangle(cr, px, py, 1.5, 1.5);
    cairo_fill(cr);
  } else if (name == "copy") {
    rect(cr, 5.5, 5.5, 8.5, 8.5, 1.5);
    cairo_stroke(cr);
    // The back sheet is drawn only along its top and left edges, with rounded corners traced
    // anticlockwise. It stops at 3.5, which leaves a gap of 2 before the front sheet's edge at
    // 5.5.
    cairo_move_to(cr, 10.5, 3.5);
    cairo_line_to(cr, 10.5, 2.5);
    cairo_arc_negative(cr, 9.5, 2.5, 1, 0, -M_PI / 2);
    cairo_line_to(cr, 3, 1.5);
    cairo_arc_negative(cr, 3, 3, 1.5, -M_PI / 2, -M_PI);
    cairo_line_to(cr, 1.5, 9.5);
    cairo_arc_negative(cr, 2.5, 9.5, 1, M_PI, M_PI / 2);
    cairo_line_to(cr, 3.5, 10.5);
    cairo_stroke(cr);
  } else if (name == "dup") {
    rect(cr, 1.8, 1.8, 9, 9, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 13.2, 5.5);
    cairo_line_to(cr, 14.2, 5.5);
    cairo_line_to(cr, 14.2, 14.2);
    cairo_line_to(cr, 5.5, 14.2);
    cairo_line_to(cr, 5.5, 13.2);
    cairo_stroke(cr);
    // The plus is centred at 6.3, the centre of the front square (1.8 + 4.5). The L-shaped back
    // edge sits 1 unit clear of it.
    seg(cr, 6.3, 4, 6.3, 8.6);
    seg(cr, 4, 6.3, 8.6, 6.3);
    cairo_stroke(cr);
  } else if (name == "undo") {
    // Clockwise from the top of the circle round to 135 degrees. The chevron's tip at (6.3, 4)
    // lies on the arc's starting height, so it reads as the arrowhead.
    cairo_arc(cr, 8.5, 9, 5, -M_PI / 2, M_PI * 0.75);
    cairo_stroke(cr);
    cairo_move_to(cr, 8.7, 1.6);
    cairo_line_to(cr, 6.3, 4);
    cairo_line_to(cr, 8.7, 6.4);
    cairo_stroke(cr);
  } else if (name == "fit") {
    // Each entry is a corner and the signs pointing inward. For example, {14, 2, -1, 1} runs from
    // (14, 5.5) to (14, 2) to (10.5, 2). Each move_to starts its own sub-path, so a single stroke
    // draws all four.
    for (auto [cx, cy, dx, dy] :
         {std::array<double, 4>{2, 2, 1, 1}, {14, 2, -1, 1}, {2, 14, 1, -1}, {14, 14, -1, -1}}) {
      cairo_move_to(cr, cx, cy + 3.5 * dy);
      cairo_line_to(cr, cx, cy);
      cairo_line_to(cr, cx + 3.5 * dx, cy);
    }
    cairo_stroke(cr);
    rect(cr, 5.5, 5.5, 5, 5, 1);
    cairo_stroke(cr);
  } else if (name == "zoomin" || name == "zoomout") {
    // The handle starts at 10.2, just outside the rim (6.8 + 4.6 / √2 ≈ 10.05). The bar spans 6.8
    // ± 2.2, and "zoomin" adds the upright one.
    circle(cr, 6.8, 6.8, 4.6);
    seg(cr, 10.2, 10.2, 14.2, 14.2);
    seg(cr, 4.6, 6.8, 9, 6.8);
    if (name == "zoomin") seg(cr, 6.8, 4.6, 6.8, 9);
    cairo_stroke(cr);
  } else if (name == "pencil") {
    cairo_move_to(cr, 2.2, 13.8);
    cairo_line_to(cr, 2.8, 10.6);
    cairo_line_to(cr, 10.8, 2.6);
    cairo_line_to(cr, 13.4, 5.2);
    cairo_line_to(cr, 5.4, 13.2);
    cairo_close_path(cr);
    seg(cr, 9.2, 4.2, 11.8, 6.8);
    cairo_stroke(cr);
  } else if (name == "link") {
    // The path is built in the rotated space, but the stroke comes after the restore. The two
    // stadiums overlap by 0.8 units, and the radius is half the height, which makes the ends
    // round.
    cairo_save(cr);
    cairo_translate(cr, 8, 8);
    cairo_rotate(cr, -M_PI / 4);
    rect(cr, -7, -2.6, 7.4, 5.2, 2.6);
    rect(cr, -0.4, -2.6, 7.4, 5.2, 2.6);
    cairo_restore(cr);
    cairo_stroke(cr);
  } else if (name == "hand") {
    // Each finger goes up a line and over an arc of radius 1, with tips at heights 3.2, 2.2, 3 and
    // 5. The curves then trace the palm and thumb back to the first finger.
    cairo_move_to(cr, 5, 8.5);
    cairo_line_to(cr, 5, 3.2);
    cairo_arc(cr, 6, 3.2, 1, M_PI, 0);
    cairo_line_to(cr, 7, 7.5);
    cairo_line_to(cr, 7, 2.2);
    cairo_arc(cr, 8, 2.2, 1, M_PI, 0);
    cairo_line_to(cr, 9, 7.5);
    cairo_line_to(cr, 9, 3);
    cairo_arc(cr, 10, 3, 1, M_PI, 0);
    cairo_line_to(cr, 11, 8);
    cairo_line_to(cr, 11, 5);
    cairo_arc(cr, 12, 5, 1, M_PI, 0);
    cairo_line_to(cr, 13, 10);
    cairo_curve_to(cr, 13, 12.8, 11.2, 14.5, 8.6, 14.5);
    cairo_curve_to(cr, 6.6, 14.5, 5.6, 13.6, 4.6, 12.2);
    cairo_line_to(cr, 2.6, 9.4);
    cairo_curve_to(cr, 2, 8.6, 3.2, 7.6, 4, 8.2);
    cairo_line_to(cr, 5, 9.2);
    cairo_stroke(cr);
  } else if (name == "scan") {
    for (auto [cx, cy, dx, dy] :
         {std::array<double, 4>{1.8, 1.8, 1, 1}, {14.2, 1.8, -1, 1}, {1.8, 14.2, 1, -1}, {14.2, 14.2, -1, -1}}) {
      // Like "fit", but both control points sit on the corner, which rounds it over 1 unit. The
      // line at y = 8 is the scan line.
      cairo_move_to(cr, cx, cy + 3.8 * dy);
      cairo_line_to(cr, cx, cy + 1 * dy);
      cairo_curve_to(cr, cx, cy, cx, cy, cx + 1 * dx, cy);
      cairo_line_to(cr, cx + 3.8 * dx, cy);
    }
    seg(cr, 1.5, 8, 14.5, 8);
    cairo_stroke(cr);
  } else if (name == "image") {
    rect(cr, 1.8, 2.8, 12.4, 10.4, 1.5);
    cairo_stroke(cr);
    circle(cr, 5.4, 6.2, 1.3);
    cairo_stroke(cr);
    cairo_move_to(cr, 2.4, 12.2);
    cairo_line_to(cr, 6.6, 8.4);
    cairo_line_to(cr, 9, 10.6);
    cairo_line_to(cr, 11, 8.8);
    cairo_line_to(cr, 13.8, 11.4);
    cairo_stroke(cr);
  } else if (name == "camera") {
    cairo_move_to(cr, 1.8, 5.6);
    cairo_line_to(cr, 1.8, 12.8);
    cairo_line_to(cr, 14.2, 12.8);
    cairo_line_to(cr, 14.2, 5.6);
    cairo_line_to(cr, 11.2, 5.6);
    cairo_line_to(cr, 10, 3.6);
    cairo_line_to(cr, 6, 3.6);
    cairo_line_to(cr, 4.8, 5.6);
    cairo_close_path(cr);
    cairo_stroke(cr);
    circle(cr, 8, 9, 2.4);
    cairo_stroke(cr);
  } else if (name == "paste") {
    rect(cr, 2.8, 3, 10.4, 11.6, 1.5);
    cairo_stroke(cr);
    // The clip is filled solid, overlapping the board's top edge at y = 3.
    rect(cr, 5.6, 1.6, 4.8, 2.8, 0.8);
    cairo_fill(cr);
    seg(cr, 5.4, 8, 10.6, 8);
    seg(cr, 5.4, 11, 9, 11);
    cairo_stroke(cr);
  } else if (name == "save") {
    seg(cr, 8, 1.8, 8, 10);
    cairo_move_to(cr, 4.6, 6.8);
    cairo_line_to(cr, 8, 10.2);
    cairo_line_to(cr, 11.4, 6.8);
    cairo_move_to(cr, 2, 10.5);
    cairo_line_to(cr, 2, 14);
    cairo_line_to(cr, 14, 14);
    cairo_line_to(cr, 14, 10.5);
    cairo_stroke(cr);
  } else if (name == "lock") {
    rect(cr, 2.8, 7, 10.4, 7.4, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 5.2, 7);
    cairo_line_to(cr, 5.2, 5);
    cairo_arc(cr, 8, 5, 2.8, M_PI, 0);
    cairo_line_to(cr, 10.8, 7);
    cairo_stroke(cr);
    seg(cr, 8, 9.8, 8, 11.6);
    cairo_stroke(cr);
  } else if (name == "check") {
    cairo_move_to(cr, 2.6, 8.6);
    cairo_line_to(cr, 6.2, 12);
    cairo_line_to(cr, 13.4, 4);
    // Set after the path is built, since cairo reads the width at stroke time.
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
  } else if (name == "back") {
    cairo_move_to(cr, 10, 2.8);
    cairo_line_to(cr, 5, 8);
    cairo_line_to(cr, 10, 13.2);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
  } else if (name == "up" || name == "down") {
    // Reflects about y = 8, mapping y to 16 − y. The apex at 4.2 becomes 11.8 and the base at 11.4
    // becomes 4.6.
    if (name == "down") {
      cairo_translate(cr, 8, 8);
      cairo_scale(cr, 1, -1);
      cairo_translate(cr, -8, -8);
    }
    cairo_move_to(cr, 8, 4.2);
    cairo_line_to(cr, 13, 11.4);
    cairo_line_to(cr, 3, 11.4);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // Clears any path left over, since cairo_restore does not reset the path.
  cairo_new_path(cr);
  cairo_restore(cr);
}

}  // namespace vt::ui
