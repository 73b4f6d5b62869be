// Telekinesis: press on a body, drag, release. A held body is pulled toward
// the pointer by a capped spring and floats free of gravity; on release it
// keeps its velocity, capped by its mass, so a fast drag throws it.
#include <algorithm>
#include <cmath>

#include "core/util.h"
#include "sim/sim.h"

namespace vt {
namespace {

constexpr double kPickRange = 300;
constexpr double kHoldRadius = 280;
constexpr double kBreakDistance = 392;

double dist(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// An inhibitor tile under a world point whose field is on (or has no record).
bool inhibitedAt(const World& w, double x, double y) {
  if (!(x >= 0 && x < 1e9) || !(y >= 0 && y < 1e9)) return false;
  int c = static_cast<int>(std::floor(x / 40)), r = static_cast<int>(std::floor(y / 40));
  if (w.tile(c, r) != 'n') return false;
  auto it = w.inhibitors.find('n');
  return it == w.inhibitors.end() || it->second.on;
}

double smoothstep(double u) { return u * u * (3 - 2 * u); }

int grabDistance(const Rules& r) { return clamp(r.grabAmt, 1, 3); }

}  // namespace

double liftMass(const Rules& r, const Body& b) {
  if (b.type == BodyType::Heavy || b.type == BodyType::Turret) return b.mass * r.liftFactor;
  return b.mass;
}

std::optional<Pick> pickAny(const World& w, double x, double y, bool touch) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  const double m = touch ? 20 : 6;
  const Body* best = nullptr;
  double bestD = 0;
  for (const Body& b : w.bodies) {
    if (b.isPlayer() || b.kin) continue;
    if (x < b.x - m || x > b.x + b.w + m || y < b.y - m || y > b.y + b.h + m) continue;
    double d = dist(b.cx(), b.cy(), x, y);
    if (!best || d < bestD) {  // on a tie the earlier body stays
      best = &b;
      bestD = d;
    }
  }
  if (!best) return std::nullopt;
  Pick p;
  p.body = best->id;
  const Body* s = w.player();
  if (!s) return p;  // no Subject to reach with: never ok
  p.inhib = inhibitedAt(w, best->cx(), best->cy()) || inhibitedAt(w, s->cx(), s->cy());
  p.ok = dist(best->cx(), best->cy(), s->cx(), s->cy()) <= kPickRange &&
         canSeeBody(w, Point{s->cx(), s->cy()}, *best) && !p.inhib;
  return p;
}

void startHold(Ctx& x, int pointerId, const Pick& pick, double px, double py, bool touch) {
  Body* b = x.w.body(pick.body);
  if (!b) return;
  if (!pick.ok) {
    x.play.outOfRange = OutOfRange{pick.body, x.w.t + 75, pick.inhib};
    return;
  }
  if (x.play.grab) return;  // one hold at a time
  Grab gr;
  gr.pointerId = pointerId;
  gr.body = pick.body;
  gr.tx = gr.ox = px;
  gr.ty = gr.oy = py;
  gr.touch = touch;
  gr.k = 0;
  x.play.grab = gr;
  b->held = true;
  b->stuck = 0;
  x.sound("grab");
  x.play.grabStart = Point{b->cx(), b->cy()};
}

double dragEase(const Rules& r, double d) {
  return smoothstep(clamp(d / std::max(1.0, grabDistance(r) * 40.0), 0.0, 1.0));
}

Point grabOffset(const Ctx& x, Point p) {
  const auto& gr = x.play.grab;
  int dir = x.rules.grabDir;
  if (!gr || !gr->touch || dir <= 0 || dir > 4 || gr->k == 0) return p;
  double ux = 0, uy = -1;  // straight up
  if (dir == 2) uy = 1;
  if ((dir == 3 || dir == 4) && x.w.player()) {
    const Body& s = *x.w.player();
    double dx = s.cx() - p.x, dy = s.cy() - p.y, d = std::hypot(dx, dy);
    if (d > 1) {
      double sign = dir == 3 ? 1 : -1;
      ux = sign * dx / d;
      uy = sign * dy / d;
    }
  }
  double len = grabDistance(x.rules) * 40.0 * gr->k;
  return Point{p.x + ux * len, p.y + uy * len};
}

void moveHoldTarget(Ctx& x, Point p) {
  if (!x.play.grab || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
  Grab& gr = *x.play.grab;
  gr.k = std::max(gr.k, dragEase(x.rules, dist(gr.ox, gr.oy, p.x, p.y)));
  Point t = grabOffset(x, p);
  gr.tx = t.x;
  gr.ty = t.y;
}

void tkSpring(Ctx& x) {
  World& w = x.w;
  if (!x.play.grab || !w.player()) return;
  Grab& gr = *x.play.grab;
  Body* held = w.body(gr.body);
  if (!held) return;
  Body& b = *held;
  const Body& s = *w.player();
  const double sx = s.cx(), sy = s.cy();
  const double cx = b.cx(), cy = b.cy();
  // The target stays within the hold radius around the Subject.
  double tx = gr.tx, ty = gr.ty;
  double reach = dist(tx, ty, sx, sy);
  if (reach > kHoldRadius) {
    tx = sx + (tx - sx) * kHoldRadius / reach;
    ty = sy + (ty - sy) * kHoldRadius / reach;
  }
  double dx = tx - cx, dy = ty - cy;
  double h = liftMass(x.rules, b);
  double f = h / b.mass;
  double k = 0.3 * std::pow(1 / f, 1.5);
  double wx = dx * k, wy = dy * k;
  double cap = 14 / std::sqrt(h);
  double wl = std::hypot(wx, wy);
  if (wl > cap) {
    wx *= cap / wl;
    wy *= cap / wl;
  }
  // Whether the body is held back is judged by how fast it still moves after
  // last tick's collisions: the spring's own wish is always fast when the gap
  // is wide, so it could never tell a pinned body from a free one.
  double carried = std::hypot(b.vx, b.vy);
  if (f > 1) {
    b.vx += 0.55 * (wx - b.vx);
    b.vy += 0.55 * (wy - b.vy);
  } else {
    b.vx = wx;
    b.vy = wy;
  }
  if (dist(cx, cy, x.play.grabStart.x, x.play.grabStart.y) > 60) x.emit(EventKind::Tutorial, 2);
  b.stuck = std::hypot(dx, dy) > 100 && carried < 1.2 ? b.stuck + 1 : 0;
  if (b.stuck > 30 || dist(cx, cy, sx, sy) > kBreakDistance) {
    release(x);
  } else if (inhibitedAt(w, cx, cy) || inhibitedAt(w, sx, sy)) {
    release(x);
    burst(w, cx, cy, 8, colours::kPink, 4);
    x.sound("fizzle");
  }
}

void release(Ctx& x) {
  if (!x.play.grab) return;
  int id = x.play.grab->body;
  x.play.grab.reset();
  Body* b = x.w.body(id);
  if (!b) return;
  b->held = false;
  double s = std::hypot(b->vx, b->vy);
  double cap = 16 / std::sqrt(b->mass);  // the plain mass, also for heavy bodies
  if (s > cap) {
    b->vx *= cap / s;
    b->vy *= cap / s;
  }
  x.sound("release", std::min(s, cap));
}

void hoverUpdate(Ctx& x) {
  PlayState& ps = x.play;
  if (x.rules.coarse || ps.mousePos.x == -1) return;
  if (ps.grab) {
    ps.hover.reset();
    return;
  }
  Point p = x.screen.world(ps.mousePos.x, ps.mousePos.y);
  ps.hover = pickAny(x.w, p.x, p.y, false);
}

}  // namespace vt
