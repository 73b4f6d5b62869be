// The fixtures wired into a chamber's logic, each showing its state: wall
// turrets, sweepers, levers and dispensers in the tile pass, then the
// pressure plates, the blast doors with their status bars and the laser
// beams in their own layers.
#include "render/fixtures.h"

#include <algorithm>
#include <cmath>

#include "core/util.h"
#include "render/layers_pending.h"
#include "render/paint.h"
#include "render/fixture_parts.h"

namespace vt::gfx {

namespace {

// These four lookups scan their lists for the first record at a cell and return nullptr when a
// tile has no record.
const WallTurret* turretAt(const World& w, int c, int r) {
  for (const WallTurret& t : w.turrets)
    if (t.c == c && t.r == r) return &t;
  return nullptr;
}
const Sweeper* sweeperAt(const World& w, int c, int r) {
  for (const Sweeper& s : w.sweepers)
    if (s.c == c && s.r == r) return &s;
  return nullptr;
}
const Lever* leverAt(const World& w, int c, int r) {
  for (const Lever& l : w.levers)
    if (l.c == c && l.r == r) return &l;
  return nullptr;
}
const Dispenser* dispenserAt(const World& w, int c, int r) {
  for (const Dispenser& d : w.dispensers)
    if (d.c == c && d.r == r) return &d;
  return nullptr;
}

}  // namespace

// --- wall turret ------------------------------------------------------------------

void drawWallTurretBase(cairo_t* cr, int d) {
  // The dark bands run across the top and bottom, and the shade falls on the facing edge; the
  // mounting plate sits on the opposite side.
  fillRect(cr, 0, 0, 40, 40, MACHINE_DARK);
  fillRect(cr, 0, 0, 40, 5, rgba(0, 0, 0, 0.35));
  fillRect(cr, 0, 35, 40, 5, rgba(0, 0, 0, 0.35));
  fillRect(cr, d > 0 ? 35 : 0, 0, 5, 40, rgba(0, 0, 0, 0.25));
  // The mounting plate sits on the wall side.
  double x = d > 0 ? 1 : 30;
  roundRectPath(cr, x, 4, 9, 32, 2);
  setColour(cr, MACHINE_FILL);
  cairo_fill_preserve(cr);
  setColour(cr, MACHINE_OUTLINE);
  cairo_stroke(cr);
  dot(cr, x + 4.5, 9, 1.4, MACHINE_SCREW);
  dot(cr, x + 4.5, 31, 1.4, MACHINE_SCREW);
  // This socket is where the turret head's arm starts, so the two functions must keep sx and sy
  // the same.
  double sx = d > 0 ? 6 : 34;
  dot(cr, sx, 27, 5, MACHINE_DARKER);
  dot(cr, sx, 27, 3, MACHINE_OUTLINE);
}

void drawWatcherEye(cairo_t* cr, double x, double y, double pupil, double core, double glintX, double glintY,
                    double glowR, bool alerted, int t) {
  // When alerted, the glow pulses between 0.4 and 0.7 every 3 ticks.
  if (alerted) glowAdd(cr, x, y, glowR, rgba(255, 60, 40), 0.4 + 0.3 * std::abs(std::sin(t / 3.0)));
  dot(cr, x, y, pupil, alerted ? hex("#ff3b2f") : hex("#8a3a34"));
  dot(cr, x, y, core, alerted ? hex("#ffd8d0") : hex("#c06a62"));
  dot(cr, x + glintX, y + glintY, 0.6, rgba(255, 255, 255, 0.9));
}

void drawAimLine(cairo_t* cr, double x0, double y0, const Point& aim, int alert) {
  Pen pen(cr, 1, false);
  // Past alert 40 the line is solid with a glow at the aim point; below that it is a faint dashed
  // line.
  if (alert > 40) {
    strokeLine(cr, x0, y0, aim.x, aim.y, rgba(255, 60, 40, 0.75));
    glowAdd(cr, aim.x, aim.y, 6, rgba(255, 60, 40), 0.6);
  } else {
    pen.dash(3, 5);
    strokeLine(cr, x0, y0, aim.x, aim.y, rgba(255, 60, 40, 0.28));
  }
}

void drawWallTurretHead(cairo_t* cr, int d, bool on, int alert, const std::optional<Point>& aimLocal, int shotT,
                        int c, int t) {
  // The head pivot sits 5 toward the facing side: (25, 19) when facing right.
  const double hx = 20 + 5 * d, hy = 19;
  double base = d > 0 ? 0 : PI;
  double a;
  // The head tracks the aim when there is one. When on with no aim, it sways ±0.18 rad, phased by
  // column so neighbouring turrets don't move in step. When off, it droops 0.55 rad downward.
  if (on && aimLocal) a = std::atan2(aimLocal->y - hy, aimLocal->x - hx);
  else if (on) a = base + d * 0.18 * std::sin(t / 40.0 + c);
  else a = base + 0.55 * d;
  // Alert 19 gives q = 0.5; the pods are fully open from alert 38 on.
  double q = on ? clamp(alert / 38.0, 0.0, 1.0) : 0;
  bool alerted = on && alert > 0;
  double sx = d > 0 ? 6 : 34, sy = 27;
  double ex = sx + 7 * d, ey = 14;
  // The arm joins the head 5 behind the pivot, on the line opposite the aim.
  double ax = hx - 5 * std::cos(a), ay = hy - 5 * std::sin(a);
  {
    // The same path is stroked 7 wide in dark and then 4.5 wide in light, which leaves an outlined
    // arm; stroke_preserve keeps the path for the second stroke.
    Pen pen(cr, 7);
    cairo_new_path(cr);
    cairo_move_to(cr, sx, sy);
    cairo_line_to(cr, ex, ey);
    cairo_line_to(cr, ax, ay);
    setColour(cr, hex("#2b2e33"));
    cairo_stroke_preserve(cr);
    pen.width(4.5);
    setColour(cr, hex("#f4f2ec"));
    cairo_stroke(cr);
  }
  dot(cr, sx, sy, 2.2, hex("#2b2e33"));
  dot(cr, ex, ey, 2, hex("#b4b2aa"));

  Rgba shell = on ? hex("#f4f2ec") : hex("#cfcdc5");
  cairo_save(cr);
  cairo_translate(cr, hx, hy);
  cairo_rotate(cr, a);
  // The pods open outward as the alert grows and show their guns past a quarter.
  for (int e : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, -3, e * (6 + 5 * q));
    cairo_rotate(cr, e * 0.4 * q);
    roundRectPath(cr, -9, -3, 15, 6, 3);
    setColour(cr, shell);
    cairo_fill_preserve(cr);
    setColour(cr, hex("#b4b2aa"));
    cairo_stroke(cr);
    if (q > 0.25) {
      Rgba hole = rgba(43, 46, 51, (q - 0.25) / 0.75);
      dot(cr, -5, 0, 1.3, hole);
      dot(cr, 1, 0, 1.3, hole);
    }
    cairo_restore(cr);
  }
  roundRectPath(cr, -12, -7, 26, 14, 7);
  setColour(cr, shell);
  cairo_fill_preserve(cr);
  setColour(cr, hex("#b4b2aa"));
  cairo_stroke_preserve(cr);
  cairo_save(cr);
  // Clipping to the body outline keeps the shading, highlight and seams inside the rounded shell.
  cairo_clip(cr);
  fillRect(cr, -12, 1, 26, 6, rgba(0, 0, 0, 0.07));
  fillEllipse(cr, -4, -4, 5, 1.6, rgba(255, 255, 255, 0.5));
  strokeLine(cr, -2, -7, -2, 7, hex("#d6d3ca"));
  strokeLine(cr, 3, -7, 3, 7, hex("#d6d3ca"));
  cairo_restore(cr);
  dot(cr, 8, 0, 5.5, MACHINE_DARKER);
  if (on) drawWatcherEye(cr, 8, 0, 2.8, 1.3, -1, -1.2, 12, alerted, t);
  else dot(cr, 8, 0, 2.4, hex("#3a2a2a"));
  // A muzzle flash fades over 4 ticks after a shot; callers with no turret pass shotT −1000 so no
  // flash shows.
  int since = t - shotT;
  if (since >= 0 && since < 4) glowAdd(cr, 14, 0, 9, rgba(255, 200, 120), 0.9 * (1 - since / 4.0));
  cairo_restore(cr);

  // The aim line starts 13 along the barrel, just ahead of the eye.
  if (on && aimLocal) drawAimLine(cr, hx + 13 * std::cos(a), hy + 13 * std::sin(a), *aimLocal, alert);
}

void drawWallTurretTile(DrawCtx& ctx, int c, int r) {
  const World& w = *ctx.w;
  const WallTurret* tr = turretAt(w, c, r);
  // With no turret record, the direction comes from the tile letter ('z' faces right, anything
  // else left), and the head is drawn switched off.
  int d = tr ? tr->dir : (w.tile(c, r) == 'z' ? 1 : -1);
  drawWallTurretBase(ctx.cr, d);
  if (!tr) {
    drawWallTurretHead(ctx.cr, d, false, 0, std::nullopt, -1000, c, ctx.t);
    return;
  }
  std::optional<Point> aim;
  // The aim point is moved from world units to this cell's local units by subtracting the cell's
  // origin.
  if (tr->aim) aim = Point{tr->aim->x - c * 40.0, tr->aim->y - r * 40.0};
  drawWallTurretHead(ctx.cr, d, tr->on, tr->alert, aim, tr->shotT, c, ctx.t);
}

// --- sweeper ------------------------------------------------------------------------

void drawSweeperBase(cairo_t* cr, int d) {
  fillRect(cr, 0, 0, 40, 40, MACHINE_DARKER);
  hazardStripes(cr, 1, 1, 38, 4, 4);
  hazardStripes(cr, 1, 35, 38, 4, 4);
  roundRectPath(cr, 3, 6, 34, 28, 3);
  setColour(cr, HAZARD_DARK);
  cairo_fill_preserve(cr);
  setColour(cr, hex("#4a4f57"));
  cairo_stroke(cr);
  // The aperture: a round socket with a slot open to the facing side.
  double px = 20 + 8 * d;
  setColour(cr, hex("#0e0f11"));
  circlePath(cr, px, 20, 11);
  cairo_fill(cr);
  if (d > 0) cairo_rectangle(cr, px, 9, 37 - px, 22);
  else cairo_rectangle(cr, 3, 9, px - 3, 22);
  cairo_fill(cr);
  double bx = d > 0 ? 6 : 34;
  dot(cr, bx, 10, 1.5, MACHINE_SCREW);
  dot(cr, bx, 30, 1.5, MACHINE_SCREW);
}

void drawSweeperHead(cairo_t* cr, int d, bool on, double ang, int t) {
  double px = 20 + 8 * d, py = 20;
  cairo_save(cr);
  cairo_translate(cr, px, py);
  cairo_rotate(cr, ang);
  roundRectPath(cr, -6, -5, 16, 10, 2);
  setColour(cr, MACHINE_FILL);
  cairo_fill(cr);
  fillRect(cr, 2, -3, 8, 6, MACHINE_SCREEN);
  if (on) {
    glowAdd(cr, 9, 0, 12, LASER_RED, 0.5 + 0.2 * std::sin(t / 4.0));
    dot(cr, 9, 0, 3.5, LASER_RED);
    dot(cr, 9, 0, 1.6, hex("#ffd0c0"));
  } else {
    dot(cr, 9, 0, 3, hex("#4a2a26"));
  }
  cairo_restore(cr);
  dot(cr, px, py, 4, MACHINE_DARKER);
  dot(cr, px, py, 2, MACHINE_OUTLINE);
  double lx = d > 0 ? 6 : 34;
  Rgba light = ORANGE;
  // When on, the lamp blinks every 15 ticks; floor keeps the blink steady for negative t.
  if (on) light = (static_cast<long long>(std::floor(t / 15.0)) % 2 == 0) ? LASER_RED : hex("#5a2a26");
  dot(cr, lx, 20, 1.8, light);
}

void drawSweeperTile(DrawCtx& ctx, int c, int r) {
  const Sweeper* s = sweeperAt(*ctx.w, c, r);
  int d = s ? s->dir : (ctx.w->tile(c, r) == 'o' ? 1 : -1);
  drawSweeperBase(ctx.cr, d);
  // With no record, the sweeper is off and points straight along its facing.
  drawSweeperHead(ctx.cr, d, s && s->on, s ? s->ang : (d > 0 ? 0 : PI), ctx.t);
}

// --- lever ----------------------------------------------------------------------------

void drawLever(cairo_t* cr, bool on, int flipT, int t) {
  // Switching on swings the handle over 8 ticks; switching off snaps it back.
  double l = on ? clamp((t - flipT) / 8.0, 0.0, 1.0) : 0;
  // l runs from 0 to 1 and swings the handle from −0.9 to +0.9 rad off vertical; 4 ticks after the
  // flip, l = 0.5 and the handle stands upright.
  double g = 1.8 * l - 0.9;
  const double cx = 20, cy = 26;
  roundRectPath(cr, 8, 6, 24, 30, 3);
  setColour(cr, hex("#1f2226"));
  cairo_fill(cr);
  roundRectPath(cr, 10, 8, 20, 26, 2);
  setColour(cr, MACHINE_FILL);
  cairo_fill(cr);
  hazardStripes(cr, 11, 30, 18, 3, 3);
  double kx = cx + 13 * std::sin(g), ky = cy - 13 * std::cos(g);
  {
    Pen pen(cr, 3);
    cairo_new_path(cr);
    // The track arc spans the same ±0.9 rad as the handle.
    cairo_arc(cr, cx, cy, 9, -PI / 2 - 0.9, -PI / 2 + 0.9);
    setColour(cr, MACHINE_SCREEN);
    cairo_stroke(cr);
    strokeLine(cr, cx, cy, kx, ky, hex("#8a919b"));
  }
  dot(cr, cx, cy, 3, HAZARD_DARK);
  dot(cr, kx, ky, 3.5, on ? CYAN : hex("#c9c7bf"));
  if (on) glowAdd(cr, kx, ky, 10, CYAN, 0.35 + 0.15 * (1 - l));
  dot(cr, 20, 11, 1.8, on ? CYAN : ORANGE);
  // A flash at the pivot fades out as the swing completes.
  if (on && l < 1) glowAdd(cr, cx, cy, 22, CYAN, 0.5 * (1 - l));
}

void drawLeverTile(DrawCtx& ctx, int c, int r) {
  const Lever* l = leverAt(*ctx.w, c, r);
  drawLever(ctx.cr, l && l->on, l ? l->flipT : -1000, ctx.t);
}

// --- dispenser ------------------------------------------------------------------------

void drawDispenserBase(cairo_t* cr) {
  fillRect(cr, 0, 0, 40, 40, MACHINE_DARK);
  roundRectPath(cr, 3, 3, 34, 34, 4);
  setColour(cr, MACHINE_FILL);
  cairo_fill_preserve(cr);
  setColour(cr, MACHINE_OUTLINE);
  cairo_stroke(cr);
  for (double x : {7.0, 33.0})
    for (double y : {7.0, 33.0}) dot(cr, x, y, 1.6, MACHINE_SCREW);
  roundRectPath(cr, 7, 28, 26, 8, 2);
  setColour(cr, MACHINE_SCREEN);
  cairo_fill(cr);
  fillRect(cr, 9, 37, 22, 3, MACHINE_DARKER);
}

void drawDispenserTile(DrawCtx& ctx, int c, int r) {
  cairo_t* cr = ctx.cr;
  const Dispenser* d = dispenserAt(*ctx.w, c, r);
  drawDispenserBase(cr);
  if (!d) return;
  if (d->charge > 0) {
    // The next cube grows up out of the slot.
    double k = clamp(d->charge / 45.0, 0.0, 1.0);
    roundRectPath(cr, 12, 28 + 6 * (1 - k), 16, 6 * k + 2, 1.5);
    setColour(cr, hex("#c3c7ca"));
    cairo_fill(cr);
  }
  dot(cr, 20, 12, 2, d->on ? CYAN : ORANGE);
  if (d->on) glowAdd(cr, 20, 12, 9, CYAN, 0.3);
  int since = ctx.t - d->dropT;
  // After a drop, a glow at the slot fades over 14 ticks.
  if (since >= 0 && since < 14) glowAdd(cr, 20, 40, 24, CYAN, 0.5 * (1 - since / 14.0));
}

// --- pressure plates (layer 8) ---------------------------------------------------------

void drawPlate(cairo_t* cr, const Plate& p, int t) {
  // Cyan when on, orange under a partial load, grey when empty.
  Rgba ind = p.on ? CYAN : (p.amt > 0 ? ORANGE : hex("#9aa0a8"));
  // The cap sinks from 5 to 2 as the load grows, and to 1 when the plate is on.
  double l = p.on ? 1 : 5 - 3 * p.amt;
  fillRect(cr, 2, 31, 36, 9, HAZARD_DARK);
  hazardStripes(cr, 2, 37, 36, 3, 3);
  roundRectPath(cr, 5, 31 - l, 30, 7, 2);
  setColour(cr, hex("#5b616a"));
  cairo_fill(cr);
  fillRect(cr, 6, 31 - l, 28, 1.5, rgba(255, 255, 255, 0.25));
  fillRect(cr, 9, 33 - l, 22, 2, ind);
  if (p.heavy) {
    fillRect(cr, 2, 31, 36, 2, MACHINE_DARKER);
    drawText(cr, "\u00d73", 20, 23, 8, p.on ? CYAN : ORANGE, Align::Center, 700);
  }
  if (p.timed > 0) {
    Pen pen(cr, 2, false);
    circlePath(cr, 20, 20, 5.5);
    setColour(cr, rgba(255, 255, 255, 0.18));
    cairo_stroke(cr);
    // The remaining timer is drawn clockwise from the top, cyan while the plate is fully loaded.
    double f = p.timer > 0 ? clamp(p.timer / p.timed, 0.0, 1.0) : 0;
    if (f > 0) {
      cairo_new_path(cr);
      cairo_arc(cr, 20, 20, 5.5, -PI / 2, -PI / 2 + 2 * PI * f);
      setColour(cr, p.amt >= 1 ? CYAN : ORANGE);
      cairo_stroke(cr);
    }
    dot(cr, 20, 20, 1.5, f > 0 ? hex("#f2f0ea") : rgba(255, 255, 255, 0.3));
  }
  if (p.on) {
    fillRect(cr, 3, 8, 34, 23, rgba(95, 211, 232, 0.12));
    for (int k = 0; k < 3; ++k) {
      // Three lines rise 22 and fade out. Each cycle takes 30 ticks, and the lines are spaced 10
      // ticks apart.
      double a = std::fmod(0.8 * t + 8 * k, 24.0) / 24;
      fillRect(cr, 7, 30 - 22 * a, 26, 1.5, CYAN.withAlpha(0.55 * (1 - a)));
    }
  }
}

void drawPlates(DrawCtx& ctx) {
  for (const Plate& p : ctx.w->plates) {
    cairo_save(ctx.cr);
    // Each plate is drawn in cell-local units at its own cell.
    cairo_translate(ctx.cr, p.c * 40.0, p.r * 40.0);
    drawPlate(ctx.cr, p, ctx.t);
    cairo_restore(ctx.cr);
  }
}

// --- blast doors (layer 10) ------------------------------------------------------------

void drawDoorTile(cairo_t* cr, double open) {
  fillRect(cr, 0, 0, 40, 40, hex("#1d2025"));
  fillRect(cr, 0, 0, 3, 40, MACHINE_FILL);
  fillRect(cr, 37, 0, 3, 40, MACHINE_FILL);
  // A fully open door shows only the frame posts.
  if (open >= 1) return;  // both leaves are inside the frame posts
  // Each leaf slides s outward; open 0.5 moves each leaf 10. The clip hides whatever slides past
  // the posts.
  double s = 20 * open;
  cairo_save(cr);
  cairo_rectangle(cr, 3, 0, 34, 40);
  cairo_clip(cr);
  Rgba leaf = hex("#c9c7bf"), panel = hex("#b4b2aa"), edge = hex("#8f8d86");
  fillRect(cr, -s, 0, 20, 40, leaf);
  fillRect(cr, 4 - s, 4, 10, 32, panel);
  hazardStripes(cr, 14 - s, 0, 6, 40, 5);
  fillRect(cr, 12 - s, 0, 2, 40, edge);
  fillRect(cr, 20 + s, 0, 20, 40, leaf);
  fillRect(cr, 26 + s, 4, 10, 32, panel);
  hazardStripes(cr, 20 + s, 0, 6, 40, 5);
  fillRect(cr, 26 + s, 0, 2, 40, edge);
  cairo_restore(cr);
}

namespace {

// Only the ids "r" and "s" count as receivers and get a lamp on the bar.
bool isReceiverId(const std::string& id) { return id == "r" || id == "s"; }

void drawDoorBar(cairo_t* cr, const World& w, const Door& d, double cx, double cy, int t) {
  int n = 0;
  for (const auto& id : d.trig) n += isReceiverId(id) ? 1 : 0;
  // The bar is 16 wide plus 9 for each lamp; two receivers make it 34.
  double b = 16 + 9.0 * n;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  roundRectPath(cr, -b / 2, -3, b, 6, 1.5);
  setColour(cr, MACHINE_DARKER);
  cairo_fill(cr);
  // The status light turns cyan once the door is open past 0.85.
  fillRect(cr, -b / 2 + 2, -1.5, 12, 3, d.open > 0.85 ? CYAN : ORANGE);
  int k = 0;
  for (const auto& id : d.trig) {
    if (!isReceiverId(id)) continue;
    double x0 = -b / 2 + 16 + 9.0 * k++;
    bool lit = w.isActive(id);
    {
      Pen pen(cr, 1.5, false);
      strokeLine(cr, x0, 0, x0 + 3.5, 0, lit ? LASER_RED : hex("#5a423e"));
    }
    dot(cr, x0 + 5.5, 0, 1.8, lit ? hex("#ffd0c0") : hex("#5a423e"));
    if (lit) glowAdd(cr, x0 + 5.5, 0, 7, LASER_RED, 0.45);
  }
  if (d.inv) {
    dot(cr, -(b / 2 + 4), 0, 2.5, VIOLET);
    dot(cr, b / 2 + 4, 0, 2.5, VIOLET);
  }
  // The bar pulses orange while the door is moving.
  if (d.open > 0 && d.open < 1) glowAdd(cr, 0, 0, 18, ORANGE, 0.5 * std::abs(std::sin(t / 3.0)));
  cairo_restore(cr);
}

}  // namespace

void drawDoors(DrawCtx& ctx) {
  cairo_t* cr = ctx.cr;
  for (const auto& [id, d] : ctx.w->doors) {
    if (d.tiles.empty()) continue;
    // The topmost tile is found during the tile loop, and the bar is centred 5 above it.
    const Cell* top = &d.tiles.front();
    for (const Cell& c : d.tiles) {
      if (c.r < top->r) top = &c;
      cairo_save(cr);
      cairo_translate(cr, c.c * 40.0, c.r * 40.0);
      // Clamping the opening makes out-of-range values draw as fully shut or fully open.
      drawDoorTile(cr, clamp(d.open, 0.0, 1.0));
      cairo_restore(cr);
    }
    drawDoorBar(cr, *ctx.w, d, top->c * 40.0 + 20, top->r * 40.0 - 5, ctx.t);
  }
}

// --- laser beams (layer 11) -----------------------------------------------------------------

void drawBeamSegment(cairo_t* cr, const BeamSeg& b, int t) {
  {
    Pen pen(cr, 10);
    strokeLine(cr, b.x1, b.y1, b.x2, b.y2, rgba(255, 90, 60, 0.2));
    pen.width(3);
    strokeLine(cr, b.x1, b.y1, b.x2, b.y2, LASER_RED);
    pen.width(1);
    strokeLine(cr, b.x1, b.y1, b.x2, b.y2, hex("#ffe4dc"));
  }
  // The end point gets a glow and a dot whose radius flickers between 2 and 4.
  glow(cr, b.x2, b.y2, 12, rgba(255, 120, 80), 0.5);
  dot(cr, b.x2, b.y2, 3 + std::sin(t / 3.0), hex("#ffd0c0"));
}

void drawBeams(DrawCtx& ctx) {
  for (const BeamSeg& b : ctx.w->beams) drawBeamSegment(ctx.cr, b, ctx.t);
}

}  // namespace vt::gfx
