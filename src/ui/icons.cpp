/*
 * Draws the interface's vector art with cairo, each piece laid out in a 100-unit box that is
 * scaled to the requested size. Stick figures are Poses of 11 points from a static table; they can
 * be blended from one pose to another and are stroked by drawFigure, and many scenes reuse the
 * cube from drawPictoCube. drawIcon draws still symbols, while drawPictogram draws looping scenes
 * whose phase comes from the time argument. pictogramTile frames a pictogram in a rounded tile,
 * clips it inside the border and insets it.
 */
#include "ui/icons.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/util.h"

namespace vt::ui {

namespace {

// Reads the numbers in pairs, x then y, into the pose's points in order; each list in poses()
// holds 22 numbers, two for each of 11 points.
Pose makePose(std::initializer_list<double> v) {
  Pose p{};
  auto it = v.begin();
  for (auto& pt : p) {
    pt.x = *it++;
    pt.y = *it++;
  }
  return p;
}

// Built once on first use. The points follow the order drawFigure reads: the head, the point the
// arms hang from, the hip, then the middle and end of each arm and of each leg. Standing feet sit
// at y 91, the top of floorBar.
const std::map<std::string, Pose>& poses() {
  static const std::map<std::string, Pose> m = {
      {"stand", makePose({50, 17, 50, 33, 50, 58, 42, 45, 38, 58, 58, 45, 62, 58, 46, 75, 44, 91, 54, 75, 56, 91})},
      {"run1", makePose({57, 18, 54, 33, 47, 56, 42, 42, 32, 47, 62, 43, 71, 36, 57, 70, 66, 85, 40, 72, 29, 79})},
      {"run2", makePose({57, 18, 54, 33, 47, 56, 60, 43, 68, 52, 44, 42, 37, 32, 40, 72, 36, 90, 55, 70, 62, 82})},
      {"lift", makePose({30, 34, 31, 49, 34, 72, 42, 40, 53, 31, 26, 60, 25, 72, 30, 84, 26, 95, 38, 84, 42, 95})},
      {"air", makePose({50, 13, 50, 29, 50, 52, 40, 20, 34, 8, 60, 20, 66, 8, 42, 64, 38, 78, 58, 64, 62, 78})},
      {"crouch", makePose({50, 38, 50, 53, 50, 72, 40, 62, 34, 72, 60, 62, 66, 72, 40, 82, 42, 92, 60, 82, 58, 92})},
      {"hit", makePose({68, 24, 59, 36, 45, 57, 49, 25, 42, 14, 66, 47, 77, 50, 36, 73, 27, 87, 50, 74, 47, 92})},
      {"hit2", makePose({71, 26, 61, 38, 46, 58, 51, 27, 45, 15, 68, 49, 79, 53, 37, 74, 28, 88, 51, 75, 48, 92})},
      {"crushed", makePose({50, 46, 50, 59, 50, 77, 38, 52, 35, 40, 62, 52, 65, 40, 38, 86, 32, 93, 62, 86, 68, 93})},
      {"sink", makePose({50, 36, 50, 51, 50, 76, 36, 40, 29, 26, 64, 40, 71, 26, 45, 88, 44, 98, 55, 88, 56, 98})},
      {"lying", makePose({14, 82, 28, 86, 54, 86, 36, 76, 46, 72, 38, 93, 48, 93, 70, 80, 86, 84, 70, 90, 86, 92})},
  };
  return m;
}

// Strokes the points as one open line at the given width in the current source colour; the width
// stays set for whatever is drawn next.
void polyline(cairo_t* cr, std::initializer_list<Point> pts, double width) {
  bool first = true;
  for (const Point& p : pts) {
    if (first) cairo_move_to(cr, p.x, p.y);
    else cairo_line_to(cr, p.x, p.y);
    first = false;
  }
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// An 88 by 6 strip from x 6 to 94; its top at y 91 is where standing feet rest.
void floorBar(cairo_t* cr, const Rgba& fg) { gfx::fillRect(cr, 6, 91, 88, 6, fg); }

// The figure shifted by (dx, dy) in the box.
void figureAt(cairo_t* cr, const Pose& p, double dx, double dy, const Rgba& c) {
  cairo_save(cr);
  cairo_translate(cr, dx, dy);
  drawFigure(cr, p, c);
  cairo_restore(cr);
}

// Draws a sentinel: three legs whose feet shift by legFlicker, a body that is an 11 by 18 ellipse
// made by scaling a unit circle, two arms that spread 6 units further at open 1, and an eye dot in
// the background colour. The matrix is restored before the fill, so the ellipse keeps its shape
// and the later arm strokes are not scaled.
void sentinel(cairo_t* cr, double cx, double cy, double open, double legFlicker, const Rgba& fg, const Rgba& bg) {
  gfx::setColour(cr, fg);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (double lx : {-12.0, 0.0, 12.0}) polyline(cr, {{cx + lx * 0.4, cy + 10}, {cx + lx + legFlicker, cy + 30}}, 4);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 11, 18);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);
  gfx::setColour(cr, fg);
  polyline(cr, {{cx - 10, cy - 4}, {cx - 14 - 6 * open, cy + 2}}, 4);
  polyline(cr, {{cx + 10, cy - 4}, {cx + 14 + 6 * open, cy + 2}}, 4);
  gfx::dot(cr, cx + 3, cy - 6, 3.5, bg);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// Returns the fractional part, which lies in [0, 1) for negative inputs too: fract(-0.25) is 0.75.
// The scenes use it as a looping phase.
double fract(double v) { return v - std::floor(v); }

}  // namespace

// Unknown names fall back to the stand pose. The returned reference points into the static table,
// so it stays valid.
const Pose& pose(const std::string& name) {
  auto it = poses().find(name);
  return it == poses().end() ? poses().at("stand") : it->second;
}

// Blends linearly, point by point: t 0 gives a and t 1 gives b. For example, the head's y goes
// from 17 in stand to 46 in crushed, so at t 0.5 it is 31.5.
Pose blend(const Pose& a, const Pose& b, double t) {
  Pose r{};
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = {lerp(a[i].x, b[i].x, t), lerp(a[i].y, b[i].y, t)};
  return r;
}

void drawFigure(cairo_t* cr, const Pose& p, const Rgba& c) {
  gfx::setColour(cr, c);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  polyline(cr, {p[1], p[2]}, 11);
  polyline(cr, {p[1], p[3], p[4]}, 8);
  polyline(cr, {p[1], p[5], p[6]}, 8);
  polyline(cr, {p[2], p[7], p[8]}, 8);
  polyline(cr, {p[2], p[9], p[10]}, 8);
  cairo_arc(cr, p[0].x, p[0].y, 8, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_width(cr, 1);
}

// Draws the cube in its own 36-unit square, rotated by tilt radians round (cx, cy) and scaled by
// side / 36, so a side of 30 scales it by 5/6. The inner square, the corner crosses at ±14, the
// ring and the centre dot use the background colour.
void drawPictoCube(cairo_t* cr, double cx, double cy, double side, double tilt, const Rgba& fg, const Rgba& bg) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, tilt);
  double k = side / 36;
  cairo_scale(cr, k, k);
  fillRound(cr, -18, -18, 36, 36, 5, fg);
  gfx::setColour(cr, bg);
  cairo_set_line_width(cr, 2);
  cairo_rectangle(cr, -10.5, -10.5, 21, 21);
  cairo_stroke(cr);
  for (double sx : {-14.0, 14.0})
    for (double sy : {-14.0, 14.0}) {
      cairo_move_to(cr, sx - 2, sy);
      cairo_line_to(cr, sx + 2, sy);
      cairo_move_to(cr, sx, sy - 2);
      cairo_line_to(cr, sx, sy + 2);
    }
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, 5, 0, 2 * M_PI);
  cairo_stroke(cr);
  gfx::dot(cr, 0, 0, 1.8, bg);
  cairo_set_line_width(cr, 1);
  cairo_restore(cr);
}

// Draws a still icon in a 100-unit box at (x, y), scaled to size. Nothing is drawn for a zero or
// negative size, a fully transparent colour or a name that is not listed.
void drawIcon(cairo_t* cr, const std::string& name, double x, double y, double size, const Rgba& c) {
  if (size <= 0 || c.a <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size / 100, size / 100);
  gfx::setColour(cr, c);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (name == "menu") {
    for (double yy : {26.0, 50.0, 74.0}) polyline(cr, {{18, yy}, {82, yy}}, 10);
  } else if (name == "gear") {
    for (int i = 0; i < 8; ++i) {
      cairo_save(cr);
      cairo_translate(cr, 50, 50);
      cairo_rotate(cr, i * M_PI / 4);
      gfx::roundRectPath(cr, -8, -44, 16, 20, 4);
      cairo_fill(cr);
      cairo_restore(cr);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 50, 22, 0, 2 * M_PI);
    cairo_set_line_width(cr, 14);
    cairo_stroke(cr);
  } else if (name == "restart") {
    cairo_arc(cr, 50, 52, 30, -M_PI / 2, 207 * M_PI / 180);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    cairo_move_to(cr, 36, 22);
    cairo_line_to(cr, 56, 8);
    cairo_line_to(cr, 56, 36);
    cairo_close_path(cr);
    cairo_fill(cr);
  } else if (name == "help") {
    // help leaves the box: the restore drops the scaling so the text is placed in the caller's
    // units at the box centre, and the new save keeps the final restore balanced.
    cairo_restore(cr);
    cairo_save(cr);
    drawUiText(cr, "?", x + size / 2, y + size / 2, size * 0.9, c, Align::Center);
  } else if (name == "play") {
    cairo_move_to(cr, 28, 16);
    cairo_line_to(cr, 84, 50);
    cairo_line_to(cr, 28, 84);
    cairo_close_path(cr);
    cairo_fill(cr);
  } else if (name == "right" || name == "left") {
    // left is right mirrored about x 50.
    if (name == "left") {
      cairo_translate(cr, 100, 0);
      cairo_scale(cr, -1, 1);
    }
    cairo_move_to(cr, 12, 38);
    cairo_line_to(cr, 52, 38);
    cairo_line_to(cr, 52, 16);
    cairo_line_to(cr, 90, 50);
    cairo_line_to(cr, 52, 84);
    cairo_line_to(cr, 52, 62);
    cairo_line_to(cr, 12, 62);
    cairo_close_path(cr);
    cairo_fill(cr);
  } else if (name == "grid") {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) fillRound(cr, 12 + i * 28, 12 + j * 28, 20, 20, 4, c);
  } else if (name == "lock") {
    cairo_arc(cr, 50, 40, 20, M_PI, 2 * M_PI);
    cairo_line_to(cr, 70, 50);
    cairo_move_to(cr, 30, 50);
    cairo_line_to(cr, 30, 40);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    fillRound(cr, 18, 46, 64, 46, 8, c);
  } else if (name == "voice") {
    cairo_move_to(cr, 10, 38);
    cairo_line_to(cr, 28, 38);
    cairo_line_to(cr, 50, 18);
    cairo_line_to(cr, 50, 82);
    cairo_line_to(cr, 28, 62);
    cairo_line_to(cr, 10, 62);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 8);
    cairo_arc(cr, 52, 50, 18, -M_PI / 4, M_PI / 4);
    cairo_stroke(cr);
    cairo_arc(cr, 52, 50, 34, -M_PI / 4, M_PI / 4);
    cairo_stroke(cr);
  } else if (name == "check") {
    polyline(cr, {{16, 52}, {40, 76}, {86, 24}}, 14);
  }
  cairo_restore(cr);
}

// Draws a looping scene in a 100-unit box. Most scenes take a phase q = fract(time / period), so
// each repeats every period units of time. Names that are not listed draw the standing figure on
// the floor.
void drawPictogram(cairo_t* cr, const std::string& name, double x, double y, double size, double time, const Rgba& fg,
                   const Rgba& bg) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size / 100, size / 100);
  gfx::setColour(cr, fg);
  const double t = time;
  // Drop, repeating every 1.8. The cube falls from y 30 to y 73 during the first half, on a square
  // curve so it speeds up, and its lower edge lands at 91 on the floor. Impact marks show from 0.5
  // to 0.65, and the cube fades out from 0.85.
  if (name == "drop") {
    double q = fract(t / 1.8);
    fillRound(cr, 30, 4, 40, 16, 3, fg);
    // The dispenser's marker shows for half of every 0.5 units of time.
    if (fract(t * 2) < 0.5) {
      gfx::setColour(cr, bg);
      cairo_move_to(cr, 44, 8);
      cairo_line_to(cr, 56, 8);
      cairo_line_to(cr, 50, 16);
      cairo_fill(cr);
    }
    double fall = std::min(1.0, q / 0.5);
    double cy = 30 + 43 * fall * fall;
    double a = q > 0.85 ? (1 - q) / 0.15 : 1;
    withAlpha(cr, a, [&] { drawPictoCube(cr, 50, cy, 36, 0, fg, bg); });
    if (q >= 0.5 && q < 0.65) {
      gfx::setColour(cr, fg);
      polyline(cr, {{22, 86}, {14, 80}}, 3);
      polyline(cr, {{78, 86}, {86, 80}}, 3);
    }
    floorBar(cr, fg);
  } else if (name == "crush") {
    double q = fract(t / 2.4);
    double fade = std::min({1.0, q / 0.08, (1 - q) / 0.1});
    withAlpha(cr, fade, [&] {
      double fall = std::min(1.0, q / 0.4);
      double b = clamp((q - 0.4) / 0.12, 0.0, 1.0);
      Pose p = blend(pose("stand"), pose("crushed"), b);
      drawFigure(cr, p, fg);
      double headTop = p[0].y - 8;
      drawPictoCube(cr, 50, lerp(-20, headTop - 18, fall * fall), 36, 0, fg, bg);
      if (q >= 0.4) {
        double r = 20 + 30 * clamp((q - 0.4) / 0.2, 0.0, 1.0);
        gfx::setColour(cr, fg);
        for (int i = 0; i < 6; ++i) {
          double a = M_PI + i * M_PI / 5;
          polyline(cr, {{50 + r * 0.6 * std::cos(a), headTop + r * 0.6 * std::sin(a)},
                        {50 + r * std::cos(a), headTop + r * std::sin(a)}},
                   3);
        }
      }
    });
    floorBar(cr, fg);
  } else if (name == "turret") {
    sentinel(cr, 22, 50, 0.5 + 0.5 * std::sin(t * 6), std::sin(t * 30) * 1.5, fg, bg);
    gfx::setColour(cr, fg);
    // The tracer offset d cycles from 0 to 20 three times per unit of time; the second dash, at 58
    // + d, shows only while d is below 8.
    double d = fract(t * 3) * 20;
    for (double sx = 38 + d; sx < 66; sx += 20) polyline(cr, {{sx, 46}, {sx + 8, 46}}, 3);
    // The hit pose swaps every eighth of a unit of time.
    figureAt(cr, fract(t * 4) < 0.5 ? pose("hit") : pose("hit2"), 20, 0, fg);
    floorBar(cr, fg);
  } else if (name == "laser") {
    fillRound(cr, 36, 4, 28, 16, 3, fg);
    // The beam flickers between 60% and 100% of the colour's alpha. Seven sparks spread over the
    // upper half around its foot, each on its own phase.
    double fl = 0.6 + 0.4 * std::abs(std::sin(t * 23));
    gfx::setColour(cr, fg.withAlpha(fg.a * fl));
    polyline(cr, {{50, 20}, {50, 90}}, 5);
    gfx::setColour(cr, fg);
    for (int i = 0; i < 7; ++i) {
      double a = M_PI + (i + 0.5) * M_PI / 7;
      double r = 6 + 14 * fract(t * 2 + i * 0.37);
      gfx::dot(cr, 50 + r * std::cos(a), 90 + r * std::sin(a), 2, fg);
    }
    floorBar(cr, fg);
  } else if (name == "jump") {
    // Jump, repeating every 1.3: a crouch up to 0.25, then airborne from 0.25 to 0.85 on a half
    // sine, then the landing.
    double q = fract(t / 1.3);
    double air = q < 0.25 ? 0 : q < 0.85 ? std::sin((q - 0.25) / 0.6 * M_PI) : 0;
    Pose p = q < 0.25 ? blend(pose("stand"), pose("crouch"), q / 0.25)
                      : blend(pose("crouch"), pose("air"), std::min(1.0, air * 2));
    // The pad gives under the crouch and springs back at the take-off and
    // again at the landing.
    double squeeze = q < 0.25    ? 4 * q / 0.25
                     : q < 0.32  ? 4 * (1 - (q - 0.25) / 0.07)
                     : q >= 0.85 ? 3 * std::sin((q - 0.85) / 0.15 * M_PI)
                                 : 0;
    double padY = 80 + squeeze;
    gfx::setColour(cr, fg);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (double sx : {38.0, 62.0}) {
      cairo_move_to(cr, sx, 91);
      // Each spring zigzags 5 units either way, from the floor up to 5 below the pad; the factor
      // (i < 4) brings its last point back to the centre line.
      for (int i = 1; i <= 4; ++i) cairo_line_to(cr, sx + (i % 2 ? 5 : -5) * (i < 4), 91 - (91 - padY - 5) * i / 4.0);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
    fillRound(cr, 28, padY, 44, 6, 2, fg);
    // Feet on the pad; the air pose itself lifts the feet, and the leap adds
    // just enough to keep the raised hands inside the tile.
    figureAt(cr, p, 0, padY - 91 - 6 * air, fg);
    floorBar(cr, fg);
  } else if (name == "grab") {
    // The cube bobs by up to 4 and rocks by up to 0.12 rad, while three arcs open towards it and
    // grow by 4 on a loop.
    figureAt(cr, pose("lift"), -6, -2, fg);
    double bob = 4 * std::sin(t * 2.4);
    drawPictoCube(cr, 72, 30 + bob, 30, 0.12 * std::sin(t * 1.7), fg, bg);
    gfx::setColour(cr, fg);
    for (int i = 0; i < 3; ++i) {
      double r = 8 + 6 * i + 4 * fract(t * 1.5);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 50, 34 + bob / 2, r, -0.7, 0.7);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
    floorBar(cr, fg);
  } else if (name == "acid") {
    // The sinking figure bobs by up to 2. Three wavy lines in the background colour run across the
    // pool, each shifted in phase.
    figureAt(cr, pose("sink"), 0, 2 * std::sin(t * 2), fg);
    fillRound(cr, 6, 76, 88, 22, 3, fg);
    gfx::setColour(cr, bg);
    for (int i = 0; i < 3; ++i) {
      double yy = 82 + i * 5;
      for (double xx = 10; xx < 90; xx += 2) {
        double wy = yy + 1.5 * std::sin(xx * 0.25 + t * 4 + i);
        if (xx == 10) cairo_move_to(cr, xx, wy);
        else cairo_line_to(cr, xx, wy);
      }
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  } else if (name == "spikes") {
    // Four spikes at x 18, 39, 60 and 81 are filled as one path; above them, an arrow bobs down by
    // up to 6.
    for (int i = 0; i < 4; ++i) {
      double sx = 18 + i * 21;
      cairo_move_to(cr, sx - 9, 88);
      cairo_line_to(cr, sx, 62);
      cairo_line_to(cr, sx + 9, 88);
      cairo_close_path(cr);
    }
    cairo_fill(cr);
    double b = 6 * std::abs(std::sin(t * 3));
    cairo_save(cr);
    cairo_translate(cr, 0, b);
    cairo_move_to(cr, 42, 14);
    cairo_line_to(cr, 58, 14);
    cairo_line_to(cr, 58, 30);
    cairo_line_to(cr, 68, 30);
    cairo_line_to(cr, 50, 48);
    cairo_line_to(cr, 32, 30);
    cairo_line_to(cr, 42, 30);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    floorBar(cr, fg);
  } else if (name == "glass") {
    // Glass, repeating every 2.2. The cube crosses from x 8 to x 110, turning q * 3 rad. The pane
    // at x 62 to 70 stands until q 0.42, when the cube's centre is near 50.8 and its 30-unit body
    // has reached the pane. After that, five shards drift right and fall by k² * 60.
    double q = fract(t / 2.2);
    double cx = lerp(8, 110, q);
    gfx::setColour(cr, fg);
    if (q < 0.42) {
      cairo_rectangle(cr, 62, 20, 8, 70);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    } else {
      double k = (q - 0.42) / 0.58;
      for (int i = 0; i < 5; ++i) {
        double sx = 66 + k * (10 + i * 8), sy = 30 + i * 12 + k * k * 60;
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, sx + 6, sy + 4);
        cairo_line_to(cr, sx + 1, sy + 9);
        cairo_close_path(cr);
      }
      cairo_fill(cr);
    }
    for (int i = 0; i < 3; ++i) polyline(cr, {{cx - 40 - i * 4, 42 + i * 8.0}, {cx - 24 - i * 4, 42 + i * 8.0}}, 3);
    drawPictoCube(cr, cx, 50, 30, q * 3, fg, bg);
    floorBar(cr, fg);
  } else if (name == "plate") {
    // Plate, repeating every 2.6. The cube lands by 0.3, and the plate and cube sink 3 while it
    // rests. The door opens from 0.3 to 0.45 and closes from 0.85 to 0.95. The cube fades out from
    // 0.75 to 0.85, before the door shuts.
    double q = fract(t / 2.6);
    double land = std::min(1.0, q / 0.3);
    double sink = q >= 0.3 && q < 0.85 ? 3 : 0;
    double open = q < 0.3 ? 0 : q < 0.45 ? (q - 0.3) / 0.15 : q < 0.85 ? 1 : std::max(0.0, 1 - (q - 0.85) / 0.1);
    double a = q < 0.75 ? 1 : std::max(0.0, 1 - (q - 0.75) / 0.1);
    withAlpha(cr, a, [&] { drawPictoCube(cr, 30, lerp(10, 64 + sink, land * land), 30, 0, fg, bg); });
    fillRound(cr, 12, 82 + sink, 36, 6, 2, fg);
    gfx::setColour(cr, fg);
    // Each leaf is 12 wide when shut and shrinks to nothing as open reaches 1.
    double leaf = 12 * (1 - open);
    cairo_rectangle(cr, 62, 24, leaf, 66);
    cairo_rectangle(cr, 88 - leaf, 24, leaf, 66);
    cairo_fill(cr);
    cairo_rectangle(cr, 60, 22, 30, 70);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    floorBar(cr, fg);
  } else if (name == "fan") {
    fillRound(cr, 14, 74, 72, 18, 3, fg);
    gfx::setColour(cr, bg);
    // The grille slots scroll 12 units three times per unit of time, and three arrows each rise 40
    // units, a third of a cycle apart.
    double off = fract(t * 3) * 12;
    for (double sx = 18 + off; sx < 84; sx += 12) polyline(cr, {{sx, 78}, {sx, 88}}, 3);
    gfx::setColour(cr, fg);
    for (int i = 0; i < 3; ++i) {
      double ay = 60 - 40 * fract(t * 0.8 + i / 3.0);
      double ax = 30 + i * 20;
      polyline(cr, {{ax, ay + 14}, {ax, ay}}, 4);
      polyline(cr, {{ax - 6, ay + 6}, {ax, ay}, {ax + 6, ay + 6}}, 4);
    }
  } else if (name == "field") {
    // Field, repeating every 2.2. The cube slides into the beam by mid-loop, then breaks into ten
    // squares that spread to radius 30, rise 10 and fade. The dash is cleared after the beam so
    // that later strokes are solid.
    double q = fract(t / 2.2);
    fillRound(cr, 58, 8, 24, 10, 2, fg);
    fillRound(cr, 58, 82, 24, 10, 2, fg);
    gfx::setColour(cr, fg.withAlpha(fg.a * 0.6));
    double dash[] = {6, 6};
    cairo_set_dash(cr, dash, 2, -t * 20);
    polyline(cr, {{70, 18}, {70, 82}}, 3);
    cairo_set_dash(cr, nullptr, 0, 0);
    if (q < 0.5) {
      drawPictoCube(cr, lerp(10, 62, q / 0.5), 64, 30, 0, fg, bg);
    } else {
      double k = (q - 0.5) / 0.5;
      for (int i = 0; i < 10; ++i) {
        double a = i * 0.63;
        double r = 30 * k;
        gfx::setColour(cr, fg.withAlpha(fg.a * (1 - k)));
        cairo_rectangle(cr, 62 + r * std::cos(a), 64 + r * std::sin(a) - 10 * k, 5, 5);
        cairo_fill(cr);
      }
    }
    floorBar(cr, fg);
  } else if (name == "exit") {
    // Exit, repeating every 2. The runner's centre moves from x -10 to 46, and the clip at x 76
    // hides it as it enters the door frame at 62 to 90; it fades over the last 20% of the loop.
    double q = fract(t / 2);
    gfx::setColour(cr, fg);
    cairo_rectangle(cr, 62, 26, 28, 64);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    double fx = lerp(-10, 46, q);
    double a = q < 0.8 ? 1 : (1 - q) / 0.2;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 76, 100);
    cairo_clip(cr);
    withAlpha(cr, a, [&] { figureAt(cr, fract(t * 4) < 0.5 ? pose("run1") : pose("run2"), fx - 50, 0, fg); });
    cairo_restore(cr);
    floorBar(cr, fg);
  } else if (name == "move") {
    // The figure's centre swings 16 either side of 50 on a sine. dir, the sign of the cosine,
    // follows the direction of that swing, so the 0.8-scale mirror flips exactly when the motion
    // reverses. The matching arrow is drawn at full alpha and the other at 30%.
    double ph = std::sin(t * 1.6);
    int dir = std::cos(t * 1.6) >= 0 ? 1 : -1;
    cairo_save(cr);
    cairo_translate(cr, 50 + 16 * ph, 0);
    cairo_scale(cr, dir * 0.8, 0.8);
    cairo_translate(cr, -50, -6);
    drawFigure(cr, fract(t * 4) < 0.5 ? pose("run1") : pose("run2"), fg);
    cairo_restore(cr);
    drawIcon(cr, "left", 12, 76, 24, fg.withAlpha(fg.a * (dir < 0 ? 1 : 0.3)));
    drawIcon(cr, "right", 64, 76, 24, fg.withAlpha(fg.a * (dir > 0 ? 1 : 0.3)));
  } else if (name == "down") {
    drawFigure(cr, pose("lying"), fg);
    floorBar(cr, fg);
  } else if (name == "free") {
    // Eight rays turn with time around the sun, the ground is a fill with a sine-shaped edge, and
    // the runner is drawn at 0.42 scale.
    double rot = t * 0.6;
    gfx::dot(cr, 74, 24, 9, fg);
    gfx::setColour(cr, fg);
    for (int i = 0; i < 8; ++i) {
      double a = rot + i * M_PI / 4;
      polyline(cr, {{74 + 13 * std::cos(a), 24 + 13 * std::sin(a)}, {74 + 19 * std::cos(a), 24 + 19 * std::sin(a)}}, 3);
    }
    cairo_move_to(cr, 0, 100);
    for (double xx = 0; xx <= 100; xx += 4) cairo_line_to(cr, xx, 84 + 5 * std::sin(xx * 0.05 + t));
    cairo_line_to(cr, 100, 100);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 32, 42);
    cairo_scale(cr, 0.42, 0.42);
    drawFigure(cr, fract(t * 3) < 0.5 ? pose("run1") : pose("run2"), fg);
    cairo_restore(cr);
  } else {
    drawFigure(cr, pose("stand"), fg);
    floorBar(cr, fg);
  }
  cairo_set_line_width(cr, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_restore(cr);
}

void pictogramTile(cairo_t* cr, double x, double y, double size, const std::string& name, double time,
                   const TileOptions& o) {
  // Tiles at or below 0.001 alpha are skipped. The border b is 5% of the size, at least 1.5; for a
  // 46 px tile b is 2.3, the corner radius is about 6, and the pictogram box, inset 15% on each
  // side, is 32.2. Inverted tiles are white with a black outline set 1.2 b inward; other tiles are
  // black with a white outline that is faint when dim. The pictogram is clipped to the inside of
  // the border and drawn at 20% when dim.
  if (o.a <= 0.001) return;
  const double b = std::max(1.5, 0.05 * size);
  const Bounds tile{x - b, y - b, size + 2 * b, size + 2 * b};
  withAlpha(
      cr, o.a,
      [&] {
    double r = std::max(3.0, 0.13 * size);
    if (o.inv) {
      fillRound(cr, x, y, size, size, r, white());
      strokeRound(cr, x + 1.2 * b, y + 1.2 * b, size - 2.4 * b, size - 2.4 * b, r - 1.2 * b, b, black());
    } else {
      fillRound(cr, x, y, size, size, r, black());
      strokeRound(cr, x, y, size, size, r, b, white(o.dim ? 0.28 : 1));
    }
    cairo_save(cr);
    gfx::roundRectPath(cr, x + b, y + b, size - 2 * b, size - 2 * b, std::max(0.0, r - b));
    cairo_clip(cr);
    Rgba fg = o.inv ? black() : white(), bg = o.inv ? white() : black();
    double in = 0.15 * size;
    withAlpha(cr, o.dim ? 0.2 : 1, [&] { drawPictogram(cr, name, x + in, y + in, size - 2 * in, time, fg, bg); });
    cairo_restore(cr);
      },
      &tile);
}

}  // namespace vt::ui
