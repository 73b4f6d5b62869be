/*
 * Draws the map's single-cell fixtures and special tiles, each in a 40-unit cell whose origin
 * AtCell sets for the drawer and restores afterwards. Most drawers take a part mask: the STILL bit
 * draws what does not change with the tick, and the LIVE bit draws what animates with the World's
 * t, so a caller can draw the two apart. Fragile blocks and inhibitors pick their pass by their
 * state. Drawers look up their record in the World by cell and fall back to a default look when
 * none matches, and hash2 of the cell fixes each per-tile variation.
 */
#include "render/tiles.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "render/kit.h"

namespace vt::gfx {

namespace {
// World units per cell; each drawer's origin is (c * T, r * T).
constexpr double T = 40;

// Cell origin for the duration of a drawer.
struct AtCell {
  cairo_t* cr;
  // It saves before translating, so the destructor's restore undoes the translation and any other
  // state set in between, on every return path of the drawer.
  AtCell(cairo_t* c, double x, double y) : cr(c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
  }
  ~AtCell() { cairo_restore(cr); }
};

void circlePath(cairo_t* cr, double x, double y, double radius) {
  cairo_new_path(cr);
  cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
}

// Quadratic curve from the current point, as cairo only draws cubics.
void quadTo(cairo_t* cr, double cx, double cy, double x, double y) {
  double x0, y0;
  cairo_get_current_point(cr, &x0, &y0);
  // Each cubic control lies two thirds of the way from an end point toward the quadratic control.
  // From (0, 0) with control (9, -4) to (12, 4), the cubic controls are (6, -2.67) and (10,
  // -1.33).
  cairo_curve_to(cr, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y),
                 x, y);
}

// Adds the segment to whatever path is current and strokes all of it with the source and dash
// already set. Unlike paint.h's strokeLine, it neither clears the path nor sets a colour.
void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// A dark cell, a rounded plate outlined at the current line width, and a screw near each corner at
// 8 and 32.
void machineHousing(cairo_t* cr) {
  fillRect(cr, 0, 0, 40, 40, MACHINE_DARK);
  roundRectPath(cr, 4, 4, 32, 32, 4);
  setColour(cr, MACHINE_FILL);
  cairo_fill_preserve(cr);
  setColour(cr, MACHINE_OUTLINE);
  cairo_stroke(cr);
  for (double x : {8.0, 32.0})
    for (double y : {8.0, 32.0}) dot(cr, x, y, 1.6, MACHINE_SCREW);
}

// A rounded cap with a status light (gates and dissolution fields).
void cap(cairo_t* cr, double x, double y, double w, double h, const Rgba& light, double lx, double ly) {
  roundRectPath(cr, x, y, w, h, 2);
  setColour(cr, MACHINE_FILL);
  cairo_fill(cr);
  dot(cr, lx, ly, 1.8, light);
}

void dashedLine(cairo_t* cr, double x0, double y0, double x1, double y1, double on, double off, const Rgba& c) {
  // The dash holds only for this stroke and is cleared afterwards, back to the resting solid line.
  double dash[2] = {on, off};
  cairo_set_dash(cr, dash, 2, 0);
  setColour(cr, c);
  strokeLine(cr, x0, y0, x1, y1);
  cairo_set_dash(cr, nullptr, 0, 0);
}
}  // namespace

bool spikeSolid(const World& w, int c, int r) {
  // Cells outside the map count as solid, so spikes at the edge mount on the border.
  if (c < 0 || r < 0 || c >= w.cols || r >= w.rows) return true;
  static constexpr std::string_view set = "#GFxfb<>^vrsZzOo@{}wk";
  char ch = w.tile(c, r);
  return ch != '\0' && set.find(ch) != std::string_view::npos;
}

double spikeRotation(const World& w, int c, int r) {
  // Above wins over below, and left over right; spikes with two opposite walls or none keep
  // rotation 0. Rotation 0 puts the base at the top with the points down, pi flips it so a floor
  // below points them up, and -pi/2 turns the base to the left.
  bool a = spikeSolid(w, c, r - 1), b = spikeSolid(w, c, r + 1);
  bool l = spikeSolid(w, c - 1, r), rt = spikeSolid(w, c + 1, r);
  if (a && !b) return 0;
  if (b && !a) return M_PI;
  if (l && !rt) return -M_PI / 2;
  if (rt && !l) return M_PI / 2;
  return 0;
}

void drawGlass(cairo_t* cr, const World& w, int c, int r) {
  AtCell at(cr, c * T, r * T);
  fillRect(cr, 0, 0, 40, 40, rgba(140, 205, 235, 0.20));
  cairo_save(cr);
  cairo_rectangle(cr, 1, 1, 38, 38);
  cairo_clip(cr);
  setColour(cr, rgba(220, 245, 255, 0.14));
  // Hatching on both diagonals every 8 units, stroked as one path and kept inside the 1-unit
  // border by the clip.
  for (double k = -40; k <= 80; k += 8) {
    cairo_move_to(cr, k, 0);
    cairo_line_to(cr, k + 40, 40);
    cairo_move_to(cr, k, 0);
    cairo_line_to(cr, k - 40, 40);
  }
  cairo_stroke(cr);
  cairo_move_to(cr, 4, 36);
  cairo_line_to(cr, 24, 4);
  cairo_line_to(cr, 36, 4);
  cairo_line_to(cr, 16, 36);
  cairo_close_path(cr);
  setColour(cr, rgba(255, 255, 255, 0.16));
  cairo_fill(cr);
  cairo_restore(cr);
  const Rgba frame = hex("#8fa6b0");
  // A frame edge is drawn only where the neighbour is not glass, so a block of glass reads as one
  // pane.
  if (w.tile(c, r - 1) != 'G') fillRect(cr, 0, 0, 40, 3, frame);
  if (w.tile(c + 1, r) != 'G') fillRect(cr, 37, 0, 3, 40, frame);
  if (w.tile(c, r + 1) != 'G') fillRect(cr, 0, 37, 40, 3, frame);
  if (w.tile(c - 1, r) != 'G') fillRect(cr, 0, 0, 3, 40, frame);
  setColour(cr, rgba(230, 250, 255, 0.5));
  cairo_rectangle(cr, 3.5, 3.5, 33, 33);
  cairo_stroke(cr);
  // About three cells in ten carry the small label, the same ones every frame, since hash2 depends
  // only on the cell.
  if (hash2(c, r) > 0.7) {
    fillRect(cr, 6, 28, 12, 6, rgba(255, 255, 255, 0.75));
    fillRect(cr, 7, 29, 4, 4, hex("#c9453a"));
    fillRect(cr, 12, 30, 5, 1, hex("#8a8a8a"));
    fillRect(cr, 12, 32, 5, 1, hex("#8a8a8a"));
  }
}

void drawEmitter(cairo_t* cr, const World& w, int c, int r, int part) {
  int dx = 0, dy = 0;
  // The direction comes from the emitter record at this cell, else from the arrows <, >, ^ and v,
  // else (0, 0).
  auto it = std::find_if(w.emitters.begin(), w.emitters.end(), [&](const Emitter& e) { return e.c == c && e.r == r; });
  if (it != w.emitters.end()) {
    dx = it->dx;
    dy = it->dy;
  } else {
    char ch = w.tile(c, r);
    dx = ch == '<' ? -1 : ch == '>' ? 1 : 0;
    dy = ch == '^' ? -1 : ch == 'v' ? 1 : 0;
  }
  AtCell at(cr, c * T, r * T);
  if (part & STILL) machineHousing(cr);
  cairo_save(cr);
  cairo_translate(cr, 20, 20);
  // Local +x is the firing direction: '^' gives dy = -1 and a turn of -pi/2, and (0, 0) gives
  // atan2 = 0, facing right.
  cairo_rotate(cr, std::atan2(dy, dx));
  if (part & STILL) {
    roundRectPath(cr, -2, -7, 21, 14, 3);
    setColour(cr, MACHINE_DARKER);
    cairo_fill(cr);
    fillRect(cr, 3, -5, 3, 10, hex("#4a4f57"));
    fillRect(cr, 9, -5, 3, 10, hex("#4a4f57"));
  }
  if (part & LIVE) {
    // The glow alpha swings between 0.09 and 0.45 with a period of about 31 ticks.
    glow(cr, 16, 0, 15, LASER_RED, 0.45 * (0.6 + 0.4 * std::sin(w.t / 5.0)));
    dot(cr, 16, 0, 4.5, LASER_RED);
    dot(cr, 16, 0, 2, hex("#ffd0c0"));
  }
  cairo_restore(cr);
  // The status light lies clear of the pulsing glow: it stays with the still part.
  if (part & STILL) dot(cr, 8, 32, 1.6, GREEN);
}

void drawReceiver(cairo_t* cr, const World& w, int c, int r, int part) {
  auto it = std::find_if(w.receivers.begin(), w.receivers.end(), [&](const Receiver& e) { return e.c == c && e.r == r; });
  // Off unless a record at this cell says on.
  bool on = it != w.receivers.end() && it->on;
  AtCell at(cr, c * T, r * T);
  if (part & STILL) machineHousing(cr);
  if (!(part & LIVE)) return;
  cairo_set_line_width(cr, 3);
  setColour(cr, on ? CYAN : MACHINE_OUTLINE);
  circlePath(cr, 20, 20, 10);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1);
  dot(cr, 20, 20, 5.5, on ? CYAN : MACHINE_DARKER);
  if (on) {
    glow(cr, 20, 20, 18, CYAN, 0.3);
    // A ripple every 36 ticks grows from radius 10 to 19 as it fades; at t = 18 it is at 14.5 with
    // alpha 0.4.
    double p = std::fmod(w.t, 36) / 36;
    setColour(cr, CYAN.withAlpha(0.8 * (1 - p)));
    circlePath(cr, 20, 20, 10 + 9 * p);
    cairo_stroke(cr);
  }
  dot(cr, 8, 32, 1.6, on ? GREEN : ORANGE);
}

void drawFan(cairo_t* cr, const World& w, int c, int r, int part) {
  AtCell at(cr, c * T, r * T);
  if (part & STILL) {
    fillRect(cr, 0, 0, 40, 40, MACHINE_DARK);
    roundRectPath(cr, 3, 3, 34, 34, 4);
    setColour(cr, MACHINE_FILL);
    cairo_fill_preserve(cr);
    setColour(cr, MACHINE_OUTLINE);
    cairo_stroke(cr);
    dot(cr, 20, 20, 13, MACHINE_SCREEN);
    // The lights lie clear of the rotor and the guard.
    dot(cr, 7, 7, 1.6, CYAN);
    dot(cr, 33, 7, 1.6, CYAN);
  }
  if (!(part & LIVE)) return;
  // The blades stay inside the rotor's circle of radius 13 (their points and
  // control points all do), so they need no clip to it.
  cairo_save(cr);
  cairo_translate(cr, 20, 20);
  setColour(cr, hex("#8a919b"));
  // All three blades join one path and are filled once, turning 0.35 radian per tick, about one
  // turn in 18 ticks.
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, 0.35 * w.t + i * 2 * M_PI / 3);
    cairo_move_to(cr, 0, 0);
    quadTo(cr, 9, -4, 12, 4);
    quadTo(cr, 6, 6, 0, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
  }
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_set_line_width(cr, 2);
  setColour(cr, MACHINE_OUTLINE);
  for (double y : {10.0, 15.0, 20.0, 25.0, 30.0}) {
    cairo_move_to(cr, 7, y);
    cairo_line_to(cr, 33, y);
  }
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1);
  // The air column above the fan.
  auto it = std::find_if(w.fans.begin(), w.fans.end(), [&](const Fan& f) { return f.c == c && f.r == r; });
  if (it == w.fans.end()) return;
  // The column reaches from the fan's cell up to its top row, drawn at negative local y: a fan at
  // row 8 with top 3 gets 200 units.
  double h = (r - it->top) * T;
  if (h <= 0) return;
  fillRect(cr, 3, -h, 34, h, rgba(95, 211, 232, 0.035));
  dashedLine(cr, 3, 0, 3, -h, 2, 6, rgba(95, 211, 232, 0.10));
  dashedLine(cr, 37, 0, 37, -h, 2, 6, rgba(95, 211, 232, 0.10));
  // Five streaks per fan, each with a cycle of 26 to 46 ticks and an offset fixed by hash2. The
  // alpha 0.28 (1 - q) min(1, 6q) fades in over the first sixth of the rise and out over the rest,
  // e.g. 0.14 half way.
  for (int k = 0; k < 5; ++k) {
    double hk = hash2(7 * c + k, 3 * r);
    double q = std::fmod(w.t / (26 + 20 * hk) + hk, 1.0);
    double y = -q * h;
    fillRect(cr, 6 + 26 * hk, y - 6, 1.5, 10, rgba(200, 235, 245, 0.28 * (1 - q) * std::min(1.0, 6 * q)));
  }
}

void drawTrampoline(cairo_t* cr, const World& w, int c, int r, int part) {
  double k = 0;
  // Bounce times are keyed 1000 * r + c, e.g. row 3, column 7 gives 3007.
  auto it = w.padT.find(1000 * r + c);
  // k is 1 on the bounce tick and falls linearly to 0 over 8 ticks; a stored time later than now
  // leaves it 0.
  if (it != w.padT.end() && w.t - it->second < 8 && w.t >= it->second) k = 1 - (w.t - it->second) / 8.0;
  AtCell at(cr, c * T, r * T);
  if (part & STILL) fillRect(cr, 2, 32, 36, 8, MACHINE_DARK);
  if (!(part & LIVE)) return;
  // The top of the pad rests at 3 and is pushed down to 15 at k = 1.
  double p = 3 + 12 * k;
  cairo_set_line_width(cr, 2.5);
  setColour(cr, hex("#8a919b"));
  for (int s = 0; s < 2; ++s) {
    double a = s == 0 ? 11 : 29, b = s == 0 ? 29 : 11;
    cairo_move_to(cr, a, 32);
    // Each spring zigzags in five segments from y 32 up to 6 below the pad; at rest that spans 23
    // units, 4.6 per segment.
    for (int i = 0; i < 5; ++i) cairo_line_to(cr, i % 2 == 0 ? b : a, 32 - (32 - p - 6) * (i + 1) / 5);
    cairo_stroke(cr);
  }
  cairo_set_line_width(cr, 1);
  roundRectPath(cr, 3, p, 34, 7, 2);
  setColour(cr, HAZARD_DARK);
  cairo_fill(cr);
  fillRect(cr, 6, p + 1.5, 28, 2, CYAN);
  hazardStripes(cr, 3, p + 4, 34, 3, 3);
  if (k > 0) glowAdd(cr, 20, p, 22, CYAN, 0.4 * k);
}

bool fragileStill(const World& w, int c, int r) {
  auto it = std::find_if(w.frag.begin(), w.frag.end(), [&](const Fragile& f) { return f.c == c && f.r == r; });
  // A block with no record, or whose crk is not above 0, counts as still.
  return it == w.frag.end() || it->crk <= 0;
}

void drawFragile(cairo_t* cr, const World& w, int c, int r, int part) {
  // A whole tile: still while it is not cracking, live once it is.
  if (part != WHOLE && (part == STILL) != fragileStill(w, c, r)) return;
  auto it = std::find_if(w.frag.begin(), w.frag.end(), [&](const Fragile& f) { return f.c == c && f.r == r; });
  int crk = it == w.frag.end() ? 0 : it->crk;
  // The block shakes sideways while crk is 1 to 21, with amplitude crk / 6 capped at 2; adding c
  // puts neighbouring cells out of phase.
  double shift = crk > 0 && crk < 22 ? std::sin(3.0 * w.t + c) * std::min(2.0, crk / 6.0) : 0;
  AtCell at(cr, c * T + shift, r * T);
  fillRect(cr, 0, 0, 40, 40, hex("#9c9990"));
  fillRect(cr, 1, 1, 38, 38, hex("#cfccc3"));
  fillRect(cr, 1, 1, 38, 2, rgba(255, 255, 255, 0.5));
  fillRect(cr, 1, 37, 38, 2, rgba(0, 0, 0, 0.14));
  double h = hash2(c, r);
  setColour(cr, rgba(60, 55, 50, 0.55));
  cairo_move_to(cr, 4, 36);
  cairo_line_to(cr, 12 + 6 * h, 22);
  cairo_line_to(cr, 18, 8 + 6 * h);
  cairo_line_to(cr, 34, 3);
  cairo_move_to(cr, 12 + 6 * h, 22);
  cairo_line_to(cr, 32, 30);
  cairo_stroke(cr);
  if (crk > 0) {
    cairo_set_line_width(cr, 1.5);
    setColour(cr, rgba(40, 36, 32, 0.8));
    // The crack count is min(6, 1 + crk / 4), compared as a double: crk = 5 gives 2.25, so i runs
    // 0, 1, 2 and three cracks show. Even cracks run to the bottom edge, odd ones to the top.
    double n = std::min(6.0, 1 + crk / 4.0);
    for (int i = 0; i < n; ++i) {
      double hi = hash2(5 * c + i, 9 * r);
      cairo_move_to(cr, 20 + 10 * (hi - 0.5), 20);
      cairo_line_to(cr, 40 * hi, i % 2 == 1 ? 0 : 40);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
  }
  cairo_move_to(cr, 15, 14);
  cairo_line_to(cr, 25, 14);
  cairo_line_to(cr, 20, 22);
  cairo_close_path(cr);
  setColour(cr, HAZARD_DARK);
  cairo_fill(cr);
  hazardStripes(cr, 2, 34, 36, 3, 3);
}

void drawSpikes(cairo_t* cr, const World& w, int c, int r) {
  // A tile with any solid neighbour gets a dark mounting block behind the spikes.
  bool any = spikeSolid(w, c, r - 1) || spikeSolid(w, c, r + 1) || spikeSolid(w, c - 1, r) || spikeSolid(w, c + 1, r);
  AtCell at(cr, c * T, r * T);
  if (any) {
    fillRect(cr, 0, 0, 40, 40, MACHINE_DARKER);
    fillRect(cr, 2, 2, 36, 36, hex("#24272c"));
  } else {
    // Free-standing: hangs from a rod down from the first solid cell above.
    int top = r - 1;
    while (top >= 0 && !spikeSolid(w, c, top)) --top;
    // The search upward stops at the first solid cell, or at -1 when there is none, and the rod
    // then starts at the map's top edge. E.g. spikes at row 5 under a solid row 2: rodTop = 120 -
    // 200 = -80, and the rod is 82 long, ending 2 units into the cell.
    double rodTop = (top + 1) * T - r * T;  // tile-local, <= 0
    double len = -rodTop + 2;
    fillRect(cr, 18.5, rodTop, 3, len, HAZARD_DARK);
    fillRect(cr, 19.5, rodTop, 1, len, hex("#4a4f57"));
    fillRect(cr, 15, rodTop, 10, 3, MACHINE_DARKER);
  }
  cairo_translate(cr, 20, 20);
  // A free-standing spike has no solid neighbour, so its rotation is 0 and the base faces up to
  // the rod; AtCell undoes this translate and rotate.
  cairo_rotate(cr, spikeRotation(w, c, r));
  fillRect(cr, -19, -20, 38, 7, MACHINE_DARKER);
  fillRect(cr, -19, -14, 38, 1.5, MACHINE_FILL);
  dot(cr, -13, -16.5, 1.5, hex("#6a6f77"));
  dot(cr, 13, -16.5, 1.5, hex("#6a6f77"));
  // Each of the three spikes is filled whole, then its left half is filled again in a lighter
  // shade.
  for (double x : {-12.0, 0.0, 12.0}) {
    cairo_move_to(cr, x - 5, -13);
    cairo_line_to(cr, x + 5, -13);
    cairo_line_to(cr, x, 17);
    cairo_close_path(cr);
    setColour(cr, hex("#8f8d86"));
    cairo_fill(cr);
    cairo_move_to(cr, x - 5, -13);
    cairo_line_to(cr, x, -13);
    cairo_line_to(cr, x, 17);
    cairo_close_path(cr);
    setColour(cr, hex("#d8d6cf"));
    cairo_fill(cr);
  }
}

void drawAcid(cairo_t* cr, const World& w, int c, int r, int part) {
  double x = c * T;
  AtCell at(cr, x, r * T);
  if (part & STILL) {
    // The gradient runs from the surface at y 12 to the bottom, laid out in device pixels through
    // linearGradient and setSourceDevice, and is destroyed once filled.
    cairo_pattern_t* p = linearGradient(cr, 0, 12, 0, 40);
    Rgba a = hex("#b9e04c"), b = hex("#4f7a16");
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    setSourceDevice(cr, p);
    cairo_rectangle(cr, 0, 12, 40, 28);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  if (!(part & LIVE)) return;
  setColour(cr, hex("#dcf770"));
  // Ten surface blocks 4 wide take their phase from the world x, c * T + a4, so the ripple runs on
  // unbroken across neighbouring acid cells.
  for (int a4 = 0; a4 <= 36; a4 += 4) cairo_rectangle(cr, a4, 12 + 2 * std::sin((x + a4) / 14 + w.t / 12.0), 4, 3);
  cairo_fill(cr);
  // Three bubbles per cell rise from y 38 to 16 over 50 to 90 ticks, fading as they go.
  for (int k = 0; k < 3; ++k) {
    double hk = hash2(3 * c + k, 5 * r + k);
    double q = std::fmod(w.t / (50 + 40 * hk) + hk, 1.0);
    dot(cr, 4 + 32 * hk, 38 - 22 * q, 1.2 + 1.8 * hk, rgba(235, 255, 180, 0.8 * (1 - q)));
  }
  glowAdd(cr, 20, 13, 28, rgba(180, 240, 80), 0.12);
}

void drawGate(cairo_t* cr, const World& w, int c, int r, int part) {
  char ch = w.tile(c, r);
  // '(' points the chevrons left; any other character points them right.
  int d = ch == '(' ? -1 : 1;
  // Gate cells stacked in a column join: caps and the 7-unit insets appear only at the ends of the
  // run.
  bool above = w.tile(c, r - 1) == ch, below = w.tile(c, r + 1) == ch;
  AtCell at(cr, c * T, r * T);
  double y0 = above ? 0 : 7, y1 = below ? 40 : 33;
  if (part & STILL) {
    if (!above) cap(cr, 12, 0, 16, 7, GREEN, 20, 3.5);
    if (!below) cap(cr, 12, 33, 16, 7, GREEN, 20, 36.5);
    fillRect(cr, 13, y0, 14, y1 - y0, rgba(74, 222, 128, 0.13));
    fillRect(cr, 19, y0, 2, y1 - y0, rgba(74, 222, 128, 0.35));
  }
  if (!(part & LIVE)) return;
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, rgba(200, 255, 215, 0.8));
  // Chevrons 12 units apart march down 0.6 units per tick, so the pattern repeats every 20 ticks.
  for (double yy = y0 + 4 + std::fmod(0.6 * w.t, 12.0); yy < y1 - 3; yy += 12) {
    cairo_move_to(cr, 20 - 3 * d, yy - 3);
    cairo_line_to(cr, 20 + 3 * d, yy);
    cairo_line_to(cr, 20 - 3 * d, yy + 3);
  }
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_width(cr, 1);
  glowAdd(cr, 20, (y0 + y1) / 2, 16, rgba(74, 222, 128), 0.12);
}

void drawTubeMouth(cairo_t* cr, double x, double y, int lastT, bool intake, int t, int part) {
  AtCell at(cr, x, y);
  if (part & STILL) {
    dot(cr, 20, 20, 17, MACHINE_DARKER);
    dot(cr, 20, 20, 15, MACHINE_FILL);
    for (int k = 0; k < 6; ++k) {
      double a = 0.3 + k * M_PI / 3;
      dot(cr, 20 + 13 * std::cos(a), 20 + 13 * std::sin(a), 1.3, MACHINE_SCREW);
    }
    dot(cr, 20, 20, 10.5, hex("#0b0c0e"));
  }
  if (!(part & LIVE)) return;
  cairo_save(cr);
  circlePath(cr, 20, 20, 10.5);
  cairo_clip(cr);
  cairo_set_line_width(cr, 1.2);
  for (int k = 0; k < 4; ++k) {
    // Four rings a quarter cycle apart on a 40-tick cycle. The radius 1 + 9.5 (1 - p) shrinks as p
    // grows, so rings close in on an intake, and with p reversed they spread out of an outlet.
    double p = std::fmod(t / 40.0 + k / 4.0, 1.0);
    if (!intake) p = 1 - p;
    setColour(cr, CYAN.withAlpha(0.25 + 0.35 * p));
    circlePath(cr, 20, 20, 1 + 9.5 * (1 - p));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  glowAdd(cr, 20, 20, 14, CYAN, 0.16);
  // A 16-tick flash after lastT, fading from 0.6; a lastT in the future shows none.
  int since = t - lastT;
  if (since >= 0 && since < 16) glowAdd(cr, 20, 20, 30, CYAN, 0.6 * (1 - since / 16.0));
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, rgba(180, 240, 255, 0.85));
  // The chevron under the mouth points down for an intake and up for an outlet.
  if (intake) {
    cairo_move_to(cr, 16, 33);
    cairo_line_to(cr, 20, 36);
    cairo_line_to(cr, 24, 33);
  } else {
    cairo_move_to(cr, 16, 36);
    cairo_line_to(cr, 20, 33);
    cairo_line_to(cr, 24, 36);
  }
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_width(cr, 1);
}

void drawTubeCell(cairo_t* cr, const World& w, int c, int r, bool intake, int part) {
  // The default of -1000 keeps the flash off for every tick from -984 on.
  int lastT = -1000;
  char ch = w.tile(c, r);
  if (intake) {
    // An intake takes lastT from the tube at its cell, the last match if there are several.
    for (const Tube& tb : w.tubes)
      if (tb.c == c && tb.r == r) lastT = tb.lastT;
  } else {
    // An outlet flashes with the intake that feeds it.
    for (const Tube& tb : w.tubes)
      if (tb.out == ch) {
        lastT = tb.lastT;
        break;
      }
  }
  drawTubeMouth(cr, c * T, r * T, lastT, intake, w.t, part);
}

void drawInhibitor(cairo_t* cr, const World& w, int c, int r, int part) {
  // All inhibitor cells share the one record keyed 'n'; with no record they are drawn active.
  auto it = w.inhibitors.find('n');
  bool active = it == w.inhibitors.end() || it->second.on;
  // Edges are drawn only where the neighbour is not 'n', so a block of cells gets one outline.
  bool top = w.tile(c, r - 1) != 'n', right = w.tile(c + 1, r) != 'n';
  bool bottom = w.tile(c, r + 1) != 'n', left = w.tile(c - 1, r) != 'n';
  AtCell at(cr, c * T, r * T);
  // The field's state is part of the still picture's key; only the scan band
  // moves. Kept with the still picture, the outline lies under the band.
  if (!active) {
    // An inactive inhibitor draws only a faint dashed outline in the STILL pass and nothing live.
    if (!(part & STILL)) return;
    double dash[2] = {3, 6};
    cairo_set_dash(cr, dash, 2, 0);
    setColour(cr, rgba(255, 150, 170, 0.18));
    if (top) strokeLine(cr, 0, 0.5, 40, 0.5);
    if (right) strokeLine(cr, 39.5, 0, 39.5, 40);
    if (bottom) strokeLine(cr, 0, 39.5, 40, 39.5);
    if (left) strokeLine(cr, 0.5, 0, 0.5, 40);
    cairo_set_dash(cr, nullptr, 0, 0);
    return;
  }
  if (part & STILL) {
    fillRect(cr, 0, 0, 40, 40, rgba(255, 150, 170, 0.07));
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 40, 40);
    cairo_clip(cr);
    setColour(cr, rgba(255, 150, 170, 0.10));
    for (double k = -40; k < 40; k += 10) {
      cairo_move_to(cr, k, 0);
      cairo_line_to(cr, k + 40, 40);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  auto band = [&] {
    // One sweep down each block of six rows every 480 ticks, kept to the cell.
    double y = 240.0 * (r / 6) + std::fmod(0.5 * w.t, 240.0) - r * T;
    double y0 = std::max(0.0, y - 1.5), y1 = std::min(40.0, y + 1.5);
    if (y1 > y0) fillRect(cr, 0, y0, 40, y1 - y0, rgba(255, 190, 200, 0.25));
  };
  // Drawn whole, the band goes under the outline; in a split draw, the LIVE pass draws it alone.
  if (part == WHOLE) band();
  if (part & STILL) {
    cairo_set_line_width(cr, 2);
    setColour(cr, rgba(255, 150, 170, 0.45));
    if (top) strokeLine(cr, 0, 1, 40, 1);
    if (right) strokeLine(cr, 39, 0, 39, 40);
    if (bottom) strokeLine(cr, 0, 39, 40, 39);
    if (left) strokeLine(cr, 1, 0, 1, 40);
    cairo_set_line_width(cr, 1);
    if (top && left) {
      dot(cr, 6, 6, 2.2, PINK);
      glowAdd(cr, 6, 6, 10, rgba(255, 150, 170), 0.3);
    }
  }
  if (part == LIVE) band();
}

void drawConveyor(cairo_t* cr, double x, double y, int d, int t, bool leftEnd, bool rightEnd, int part) {
  AtCell at(cr, x, y);
  if (part & STILL) {
    fillRect(cr, 0, 0, 40, 40, MACHINE_DARK);
    roundRectPath(cr, 2, 14, 36, 24, 3);
    setColour(cr, MACHINE_FILL);
    cairo_fill(cr);
    dot(cr, 8, 32, 1.6, MACHINE_SCREW);
    dot(cr, 32, 32, 1.6, MACHINE_SCREW);
    hazardStripes(cr, 3, 16, 34, 3, 3);
  }
  if (!(part & LIVE)) return;
  fillRect(cr, 0, 2, 40, 12, MACHINE_SCREEN);
  cairo_save(cr);
  cairo_rectangle(cr, 0, 2, 40, 12);
  cairo_clip(cr);
  // Belt plates move 2 units per tick with a 10-unit repeat. For d = 1 and t = 3, rem = 6 and
  // plates start at -4, 6, 16 and on. For d = -1, rem = -6 and they start at -16, -6, 4 and on, so
  // starting from -10 + rem always covers the cell.
  double rem = std::fmod(2.0 * t * d, 10.0);  // keeps the sign of 2 t d
  setColour(cr, hex("#4a4f57"));
  for (double k = -10 + rem; k < 50; k += 10) cairo_rectangle(cr, k, 3, 4, 10);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, rgba(95, 211, 232, 0.75));
  for (double k = -10 + rem; k < 50; k += 10) {
    cairo_move_to(cr, k - 2 * d, 5);
    cairo_line_to(cr, k + 2 * d, 8);
    cairo_line_to(cr, k - 2 * d, 11);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  fillRect(cr, 0, 2, 40, 1.5, rgba(255, 255, 255, 0.12));
  if (leftEnd) {
    dot(cr, 6, 8, 5, hex("#8a919b"));
    dot(cr, 6, 8, 2, HAZARD_DARK);
  }
  if (rightEnd) {
    dot(cr, 34, 8, 5, hex("#8a919b"));
    dot(cr, 34, 8, 2, HAZARD_DARK);
  }
}

void drawConveyorCell(cairo_t* cr, const World& w, int c, int r, int part) {
  char ch = w.tile(c, r);
  // '{' runs left and any other character runs right. A roller shows where the neighbour differs,
  // so a run of the same character has rollers only at its two ends.
  drawConveyor(cr, c * T, r * T, ch == '{' ? -1 : 1, w.t, w.tile(c - 1, r) != ch, w.tile(c + 1, r) != ch, part);
}

void drawGrills(cairo_t* cr, const World& w) {
  for (const Grill& g : w.grills) {
    AtCell at(cr, g.c * T, g.r * T);
    roundRectPath(cr, 13, 0, 14, 5, 2);
    setColour(cr, MACHINE_FILL);
    cairo_fill(cr);
    roundRectPath(cr, 13, 35, 14, 5, 2);
    cairo_fill(cr);
    if (g.on) {
      fillRect(cr, 15, 5, 10, 30, rgba(170, 225, 255, 0.16));
      setColour(cr, rgba(225, 245, 255, 0.55));
      // Six bars 5 units apart slide down 0.8 units per tick, wrapping within the 30 units between
      // the caps.
      for (int k = 0; k <= 25; k += 5) cairo_rectangle(cr, 15, 5 + std::fmod(k + 0.8 * w.t, 30.0), 10, 1);
      cairo_fill(cr);
      glowAdd(cr, 20, 20, 18, rgba(170, 225, 255), 0.2);
    } else {
      dashedLine(cr, 20, 5, 20, 35, 3, 5, rgba(170, 225, 255, 0.22));
    }
  }
}

void drawFields(cairo_t* cr, const World& w) {
  for (const Field& f : w.fields) {
    AtCell at(cr, f.c * T, f.r * T);
    // The cap lights are violet when on and a dim violet when off.
    Rgba light = f.on ? VIOLET : hex("#3d2f5a");
    cap(cr, 12, 0, 16, 7, light, 20, 3.5);
    cap(cr, 12, 33, 16, 7, light, 20, 36.5);
    if (f.on) {
      fillRect(cr, 13, 7, 14, 26, rgba(167, 139, 250, 0.2));
      fillRect(cr, 18.5, 7, 3, 26, rgba(220, 210, 255, 0.3));
      setColour(cr, rgba(230, 222, 255, 0.7));
      // Five bars slide down 1.5 units per tick, wrapping within the 26 units between the caps.
      for (int k = 0; k <= 32; k += 8) cairo_rectangle(cr, 16, 7 + std::fmod(k + 1.5 * w.t, 26.0), 8, 2);
      cairo_fill(cr);
      glowAdd(cr, 20, 20, 20, rgba(167, 139, 250), 0.18);
    } else {
      dashedLine(cr, 20, 7, 20, 33, 3, 5, rgba(167, 139, 250, 0.22));
    }
  }
}

}  // namespace vt::gfx
