// Bodies in the order of the World's list: cubes of every kind, sentinels
// live and wrecked, moving platforms with their droplets, and the Subject,
// which the list keeps last so that it is drawn over everything else.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/util.h"
#include "render/figure.h"
#include "render/fixture_parts.h"
#include "render/fixtures.h"
#include "render/layers_pending.h"
#include "render/paint.h"
#include "sim/sim.h"

namespace vt::gfx {

namespace {

// Draws a flat ellipse with radii rx and 2.5 at 20% black. It is drawn before the body so the body
// covers its upper half.
void floorShadow(cairo_t* cr, double x, double y, double rx) { fillEllipse(cr, x, y, rx, 2.5, rgba(0, 0, 0, 0.2)); }

// Both bars are added to one path and filled in a single call, so their overlap is painted only
// once.
void cornerCross(cairo_t* cr, double x, double y, const Rgba& c) {
  setColour(cr, c);
  cairo_rectangle(cr, x - 3.5, y - 1.5, 7, 3);
  cairo_rectangle(cr, x - 1.5, y - 3.5, 3, 7);
  cairo_fill(cr);
}

// Everything below is drawn in a frame centred on the body and rotated by tilt, so coordinates are
// relative to the middle of a 36 by 36 face. Mirror cubes stop after their glass and never get the
// emblem; heavy cubes add hazard stripes and a raised emblem.
void drawCube(cairo_t* cr, const Game& g, const Body& b, int t) {
  bool heavy = b.type == BodyType::Heavy, mirror = b.type == BodyType::Mirror;
  floorShadow(cr, b.cx(), b.y + b.h + 1, 16);
  cairo_save(cr);
  // A held cube bobs gently.
  cairo_translate(cr, b.cx(), b.cy() + (b.held ? 1.5 * std::sin(t / 8.0 + b.id) : 0));
  cairo_rotate(cr, b.tilt);
  cairo_pattern_t* grad = linearGradient(cr, -18, -18, 18, 18);
  // Heavy cubes take one pair of gradient colours and every other type takes the other pair.
  Rgba c0 = heavy ? hex("#6b727c") : hex("#eceeed"), c1 = heavy ? hex("#464b53") : hex("#bfc3c6");
  cairo_pattern_add_color_stop_rgb(grad, 0, c0.r, c0.g, c0.b);
  cairo_pattern_add_color_stop_rgb(grad, 1, c1.r, c1.g, c1.b);
  roundRectPath(cr, -18, -18, 36, 36, 5);
  setSourceDevice(cr, grad);
  cairo_fill(cr);
  // The gradient is released as soon as it has been used; each later fill sets its own source.
  cairo_pattern_destroy(grad);
  {
    Pen pen(cr, 1.5, false);
    roundRectPath(cr, -17.5, -17.5, 35, 35, 4.5);
    setColour(cr, heavy ? hex("#33373d") : hex("#9aa0a8"));
    cairo_stroke(cr);
  }
  fillRect(cr, -15, -16, 30, 2, rgba(255, 255, 255, 0.3));
  fillRect(cr, -15, 14, 30, 2, rgba(0, 0, 0, 0.15));
  roundRectPath(cr, -15, -15, 7, 3, 1.5);
  setColour(cr, rgba(255, 255, 255, 0.35));
  cairo_fill(cr);
  {
    Pen pen(cr, 1.2, false);
    roundRectPath(cr, -18, -18, 36, 36, 5);
    setColour(cr, rgba(20, 22, 26, 0.5));
    cairo_stroke(cr);
  }
  roundRectPath(cr, -12, -12, 24, 24, 3);
  setColour(cr, heavy ? hex("#464b53") : hex("#c3c7ca"));
  cairo_fill(cr);
  Rgba cross = heavy ? HAZARD_DARK : hex("#7a8088");
  // One cross sits at each corner, ±15 on both axes.
  for (double x : {-15.0, 15.0})
    for (double y : {-15.0, 15.0}) cornerCross(cr, x, y, cross);
  // Mirror cubes restore the context themselves because they return before the shared restore at
  // the end.
  if (mirror) {
    roundRectPath(cr, -12, -12, 24, 24, 3);
    setColour(cr, rgba(150, 220, 245, 0.5));
    cairo_fill(cr);
    Pen pen(cr, 6);
    strokeLine(cr, -11, 11, 11, -11, rgba(95, 211, 232, 0.7));
    pen.width(3);
    strokeLine(cr, -11, 11, 11, -11, hex("#ffffff"));
    fillRect(cr, -10, -10, 5, 5, rgba(255, 255, 255, 0.35));
    cairo_restore(cr);
    return;
  }
  if (heavy) hazardStripes(cr, -12, 7, 24, 5, 4);
  // The heavy emblem is lifted by 2 so its ring, reaching from y -9 to 5, stays clear of the
  // stripes at y 7 to 12.
  double ey = heavy ? -2 : 0;
  Rgba emblem = heavy ? ORANGE : CYAN;
  {
    Pen pen(cr, 2, false);
    circlePath(cr, 0, ey, 7);
    setColour(cr, emblem);
    cairo_stroke(cr);
  }
  dot(cr, 0, ey, 3, emblem);
  // Only a held cube glows: heavy cubes use orange, the others the current power colour.
  if (b.held) glowAdd(cr, 0, ey, 16, heavy ? ORANGE : powerColour(g), 0.45);
  if (heavy) {
    fillRect(cr, -4, -3, 8, 2, HAZARD_DARK);
  } else {
    fillRect(cr, -9, -10, 6, 1.5, hex("#7a8088"));
    fillRect(cr, -9, -7, 4, 1.5, hex("#7a8088"));
  }
  cairo_restore(cr);
}

// A wreck is drawn turned a quarter turn about a point 12 above its floor and returns early. A
// live sentinel spreads its legs, aims or sweeps its shell, and adds a tint while burn is above
// zero.
void drawSentinel(cairo_t* cr, const Body& b, int t) {
  double c = b.cx(), top = b.y, bottom = b.y + b.h;
  floorShadow(cr, c, bottom + 1, b.w / 2 + 2);
  Rgba leg = HAZARD_DARK;
  if (b.dead) {
    // A wreck lies on its side.
    cairo_save(cr);
    cairo_translate(cr, c, bottom - 12);
    cairo_rotate(cr, PI / 2);
    {
      Pen pen(cr, 2);
      strokeLine(cr, 0, 12, -10, 26, leg);
      strokeLine(cr, 0, 12, 9, 25, leg);
      strokeLine(cr, 0, 12, 3, 27, leg);
    }
    drawSentinelShell(cr, 1, true, false, 0, t);
    cairo_restore(cr);
    // The double modulo keeps a negative t within 0 to 49. A spark shows for the first 18 ticks of
    // every 50, fading from full to zero alpha.
    int m = ((t % 50) + 50) % 50;
    if (m < 18) dot(cr, c + 2 * std::sin(t / 4.0), top + 3, 1.4, rgba(255, 180, 90, 1 - m / 18.0));
    return;
  }
  // While held, k swings the feet with a period of 2π × 2, about 12.6 ticks.
  double k = b.held ? 2.5 * std::sin(t / 2.0) : 0;
  {
    Pen pen(cr, 2);
    strokeLine(cr, c - 2, top + 26, c - 13 + k, bottom - 1, leg);
    strokeLine(cr, c + 2, top + 26, c + 13 - k, bottom - 1, leg);
    strokeLine(cr, c, top + 27, c + 0.6 * k, bottom - 1, leg);
  }
  fillRect(cr, c - 14.5 + k, bottom - 2, 4, 2, MACHINE_DARKER);
  fillRect(cr, c + 10.5 - k, bottom - 2, 4, 2, MACHINE_DARKER);
  double e = top + 12;
  double g;
  // With a target, the gaze points at it from eye height (top + 12). Otherwise it sweeps up to 0.5
  // radians about the facing direction, mirrored through PI when dir is not positive.
  if (b.aim) {
    g = std::atan2(b.aim->y - e, b.aim->x - c);
  } else {
    double s = 0.5 * std::sin(t / 45.0 + b.id);
    g = b.dir > 0 ? s : PI - s;
  }
  cairo_save(cr);
  cairo_translate(cr, c, top + 14);
  // alert / 38, clamped to 0..1, sets how far the shell opens: alert 19 gives 0.5.
  drawSentinelShell(cr, clamp(b.alert / 38.0, 0.0, 1.0), false, b.alert > 0, g, t);
  cairo_restore(cr);
  // The aim line starts 6 units out from the eye along the gaze.
  if (b.aim) drawAimLine(cr, c + 6 * std::cos(g), e + 6 * std::sin(g), *b.aim, b.alert);
  if (b.burn > 0) {
    roundRectPath(cr, b.x, b.y, b.w, b.h, 8);
    // The tint fades linearly with burn: burn 30 gives alpha 0.5, burn 15 gives 0.25.
    setColour(cr, rgba(255, 140, 80, 0.5 * b.burn / 30.0));
    cairo_fill(cr);
  }
}

// Droplets are made once per tick, however often the World is drawn: a
// frozen World (a sheet open) must not pile them up.
bool dropletDue(const Body& b, int t) {
  // Records the last tick on which each body id made a droplet. The map is emptied once it holds
  // more than 256 ids, which bounds its size.
  static std::unordered_map<int, int> last;
  if (last.size() > 256) last.clear();
  auto it = last.find(b.id);
  if (it != last.end() && it->second == t) return false;
  last[b.id] = t;
  return true;
}

void drawPlatform(cairo_t* cr, World& w, const Body& b, int t) {
  // ax, ay is the platform's centre at its starting position. The dashed track runs from there by
  // dx, dy, with a mount drawn at each end.
  double ax = b.x0 + b.w / 2, ay = b.y0 + b.h / 2;
  {
    Pen pen(cr, 1, false);
    pen.dash(3, 7);
    strokeLine(cr, ax, ay, ax + b.dx, ay + b.dy, rgba(255, 255, 255, 0.10));
  }
  for (int end = 0; end < 2; ++end) {
    double x = ax + end * b.dx, y = ay + end * b.dy;
    roundRectPath(cr, x - 5, y - 5, 10, 10, 2);
    setColour(cr, MACHINE_FILL);
    cairo_fill(cr);
    dot(cr, x, y, 1.8, hex("#8a919b"));
  }
  double bottom = b.y + b.h;
  fillEllipse(cr, b.x + b.w / 2, bottom + 2, 18, 2.5, rgba(0, 0, 0, 0.2));
  roundRectPath(cr, b.x, b.y, b.w, b.h, 2);
  setColour(cr, HAZARD_DARK);
  cairo_fill(cr);
  fillRect(cr, b.x + 1, b.y + 1, b.w - 2, 3, hex("#c9c7bf"));
  fillRect(cr, b.x + 1, b.y + 4, b.w - 2, 1.5, hex("#8f8d86"));
  hazardStripes(cr, b.x + 2, b.y + b.h - 4, b.w - 4, 3, 3);
  // A platform counts as moving when |vx| + |vy| exceeds 0.05; only then are its lights lit and
  // droplets made.
  bool moving = std::abs(b.vx) + std::abs(b.vy) > 0.05;
  Rgba light = moving ? CYAN : hex("#3d5a60");
  dot(cr, b.x + 4, b.y + b.h / 2 + 1, 1.5, light);
  dot(cr, b.x + b.w - 4, b.y + b.h / 2 + 1, 1.5, light);
  // Droplets are made on even ticks only, and dropletDue limits repeated draws within one tick to
  // one droplet per platform.
  if (moving && t % 2 == 0 && dropletDue(b, t)) {
    double r1 = fxRandom(), r2 = fxRandom(), r3 = fxRandom();
    Particle p;
    // Droplets spawn along the underside, 6 units in from each end: for w 40, x runs from b.x + 6
    // to b.x + 34.
    p.x = b.x + 6 + r1 * (b.w - 12);
    p.y = bottom;
    p.vx = 0;
    p.vy = 0.6 + 0.6 * r2;
    p.life = 8 + 6 * r3;
    p.fade = 14;
    p.col = colours::kCyan;
    p.s = 1.2;
    p.g = 0.0;
    p.round = true;
    w.parts.push_back(std::move(p));
  }
}

}  // namespace

// Builds a throwaway 36 by 36 body at (2, 2) and draws it at tick 0, keeping the Body defaults for
// every other field.
void drawCubeSample(cairo_t* cr, const Game& g, BodyType type) {
  Body b;
  b.type = type;
  b.x = 2;
  b.y = 2;
  b.w = 36;
  b.h = 36;
  drawCube(cr, g, b, 0);
}

// Draws around the current origin. q from 0 to 1 pushes the side panels from 8 to 16 units out and
// turns them by up to 0.3 radians. The holes fade in between q 0.25 and 1. The eye sits 1.2 units
// from (0, -2) along gaze.
void drawSentinelShell(cairo_t* cr, double q, bool dead, bool alerted, double gaze, int t) {
  Rgba body = dead ? hex("#cfcdc5") : hex("#f4f2ec");
  Rgba rim = hex("#b4b2aa");
  for (int e : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, e * (8 + 8 * q), 3);
    cairo_rotate(cr, e * 0.3 * q);
    roundRectPath(cr, -4.5, -13, 9, 26, 4.5);
    setColour(cr, body);
    // Fill and stroke keep the path so it can then clip the shading to the panel outline.
    cairo_fill_preserve(cr);
    setColour(cr, rim);
    cairo_stroke_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    fillRect(cr, -4.5, -13, 4, 26, rgba(0, 0, 0, 0.05));
    cairo_restore(cr);
    if (q > 0.25) {
      Rgba hole = rgba(43, 46, 51, (q - 0.25) / 0.75);
      for (double y : {-6.0, 0.0, 6.0}) dot(cr, 0, y, 1.5, hole);
    }
    cairo_restore(cr);
  }
  ellipsePath(cr, 0, 0, 11, 17);
  setColour(cr, body);
  cairo_fill_preserve(cr);
  setColour(cr, rim);
  cairo_stroke_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  fillRect(cr, -11, -17, 6, 34, rgba(0, 0, 0, 0.07));
  fillEllipse(cr, 4, -8, 3, 6, rgba(255, 255, 255, 0.5));
  Rgba seam = hex("#d6d3ca");
  for (double x : {-3.5, 3.5}) {
    strokeLine(cr, x, -17, x, -8, seam);
    strokeLine(cr, x, 4, x, 17, seam);
  }
  cairo_restore(cr);
  roundRectPath(cr, -4, -8, 8, 12, 3);
  setColour(cr, MACHINE_DARKER);
  cairo_fill(cr);
  double ex = 1.2 * std::cos(gaze), ey = -2 + 1.2 * std::sin(gaze);
  // A wreck shows a plain dot instead of the watcher eye.
  if (dead) dot(cr, ex, ey, 2.6, hex("#3a2a2a"));
  else drawWatcherEye(cr, ex, ey, 3, 1.4, -1, -1.2, 13, alerted, t);
}

void drawBody(DrawCtx& ctx, Body& b) {
  cairo_t* cr = ctx.cr;
  switch (b.type) {
    // The Subject is drawn from a FigureCtx filled from the World and the Game. The hand position
    // worked out by the figure is then copied into w.hand.
    case BodyType::Player: {
      Game& g = *ctx.g;
      World& w = *ctx.w;
      FigureCtx f;
      f.t = ctx.t;
      f.dead = w.dead;
      f.deadT = w.deadT;
      f.deathFx = w.deathFx;
      f.world = &w;
      // The held body is looked up only while a grab exists.
      if (g.play.grab) f.held = w.body(g.play.grab->body);
      f.power = powerColour(g);
      f.portalMode = portalModeOf(g);
      drawSubject(cr, b, f);
      w.hand = f.hand;
      return;
    }
    case BodyType::Turret: drawSentinel(cr, b, ctx.t); return;
    case BodyType::Plat: drawPlatform(cr, *ctx.w, b, ctx.t); return;
    default: drawCube(cr, *ctx.g, b, ctx.t); return;
  }
}

// Bodies are drawn in list order, so later ones cover earlier ones.
void drawBodies(DrawCtx& ctx) {
  for (Body& b : ctx.w->bodies) drawBody(ctx, b);
}

}  // namespace vt::gfx
