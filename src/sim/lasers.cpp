// Laser beams: static emitters traced along the grid and turned by mirror
// cubes, and the swinging sweepers. Both kill the Subject, burn sentinels
// and leave their visible segments in `beams`.
#include <cmath>
#include <numbers>

#include "sim/sim.h"

namespace vt {
namespace {

constexpr double kBeamStart = 19;   // from the emitter tile's centre
constexpr int kBeamReach = 90;      // tiles per straight segment
constexpr int kMaxBounces = 8;
constexpr double kSwing = 0.95;     // radians each side of the facing direction
constexpr double kSweepPeriod = 360;
constexpr double kSweepStart = 21;  // from the sweeper tile's centre
constexpr int kSweepSteps = 90;
constexpr double kSweepStep = 4;
constexpr int kBurnLimit = 30;

bool solidPoint(const World& w, double x, double y) {
  return solidAt(w, static_cast<int>(std::floor(x / 40)), static_cast<int>(std::floor(y / 40)));
}

// A live sentinel in a beam heats up and is wrecked once it has burned for
// longer than the limit, across every exposure.
void burnSentinel(Ctx& x, Body& b, double px, double py) {
  World& w = x.w;
  b.burn += 1;
  if (w.t % 4 == 0) {
    burst(w, px, py, 1, colours::kBurn, 3);
    x.sound("sizzle");
  }
  if (b.burn > kBurnLimit) wreckSentinel(x, b);
}

bool liveSentinel(const Body& b) { return b.type == BodyType::Turret && !b.dead; }

}  // namespace

void traceLasers(Ctx& x) {
  World& w = x.w;
  w.beams.clear();
  for (Receiver& r : w.receivers) r.on = false;
  for (std::size_t i = 0; i < w.emitters.size(); ++i) {
    const Emitter e = w.emitters[i];
    traceBeam(x, 40.0 * e.c + 20 + kBeamStart * e.dx, 40.0 * e.r + 20 + kBeamStart * e.dy, e.dx, e.dy, nullptr, 0);
  }
}

void staticLasers(Ctx& x) {
  traceLasers(x);
  // The controls are evaluated afresh right after the static beams.
  x.w.active.fill(false);
}

// Nothing a trace does adds or removes a body, so pointers into `bodies`
// stay good through it.
void traceBeam(Ctx& cx, double x, double y, int dx, int dy, const Body* ignored, int depth) {
  World& w = cx.w;
  // 1. Walk the grid to the first solid tile.
  int c = static_cast<int>(std::floor(x / 40)), r = static_cast<int>(std::floor(y / 40));
  double ex = x, ey = y;
  Receiver* target = nullptr;
  for (int step = 0; step < kBeamReach; ++step) {
    int nc = c + dx, nr = r + dy;
    if (solidAt(w, nc, nr)) {
      if (dx > 0) ex = 40.0 * nc;
      if (dx < 0) ex = 40.0 * nc + 40;
      if (dy > 0) ey = 40.0 * nr;
      if (dy < 0) ey = 40.0 * nr + 40;
      char ch = tileAt(w, nc, nr);
      if (ch == 'r' || ch == 's')
        for (Receiver& rc : w.receivers)
          if (rc.c == nc && rc.r == nr) target = &rc;
      break;
    }
    c = nc;
    r = nr;
    if (dx != 0) ex = 40.0 * c + 20;
    else ey = 40.0 * r + 20;
  }
  // 2. The nearest body across the beam before that point.
  const bool horizontal = dx != 0;
  double reach = horizontal ? std::abs(ex - x) : std::abs(ey - y);
  Body* hit = nullptr;
  double best = reach;
  for (Body& b : w.bodies) {
    if (&b == ignored || (w.dead && b.isPlayer())) continue;
    double d;
    if (horizontal) {
      if (y < b.y || y > b.y + b.h) continue;
      d = dx > 0 ? b.x - x : x - (b.x + b.w);
    } else {
      if (x < b.x || x > b.x + b.w) continue;
      d = dy > 0 ? b.y - y : y - (b.y + b.h);
    }
    if (d > 0 && d < best) {
      best = d;
      hit = &b;
    }
  }
  // 3.
  if (hit) {
    if (horizontal) ex = x + best * dx;
    else ey = y + best * dy;
  }
  // 4. The Subject dies in the beam, which then runs on past the body.
  if (hit && hit->isPlayer()) {
    die(cx, "beam", ex, ey, dx, dy);
    if (w.dead) {
      traceBeam(cx, x, y, dx, dy, ignored, depth);
      return;
    }
  }
  // 5.
  w.beams.push_back({x, y, ex, ey});
  if (hit) {
    if (hit->type == BodyType::Mirror && depth < kMaxBounces) {
      // Every mirror runs from its lower left to its upper right corner.
      traceBeam(cx, hit->cx(), hit->cy(), -dy, -dx, hit, depth + 1);
    } else if (liveSentinel(*hit)) {
      burnSentinel(cx, *hit, ex, ey);
    }
    return;
  }
  if (target && !w.dead) target->on = true;
}

void sweepBeam(Ctx& x, Sweeper& s) {
  World& w = x.w;
  double base = s.dir > 0 ? 0 : std::numbers::pi;
  // The angle follows the clock even while the sweeper is off.
  s.ang = base + s.dir * kSwing * std::sin(2 * std::numbers::pi * w.t / kSweepPeriod + (s.c + s.r));
  if (!s.on) return;
  double x0 = 40.0 * s.c + 20 + kSweepStart * s.dir, y0 = 40.0 * s.r + 20;
  double ux = std::cos(s.ang), uy = std::sin(s.ang);
  double px = x0, py = y0;
  Body* hit = nullptr;
  for (int i = 1; i <= kSweepSteps; ++i) {
    px = x0 + ux * kSweepStep * i;
    py = y0 + uy * kSweepStep * i;
    if (solidPoint(w, px, py)) break;
    Body* found = nullptr;
    for (Body& b : w.bodies) {
      if (w.dead && b.isPlayer()) continue;
      if (px >= b.x && px <= b.x + b.w && py >= b.y && py <= b.y + b.h) {
        found = &b;
        break;
      }
    }
    if (!found) continue;
    if (found->isPlayer()) {
      die(x, "sweep", px, py, ux, uy);
      if (w.dead) continue;  // the beam sweeps on through the fallen Subject
    }
    hit = found;
    break;
  }
  w.beams.push_back({x0, y0, px, py});
  if (!hit || hit->isPlayer()) return;
  if (liveSentinel(*hit)) burnSentinel(x, *hit, px, py);
  else if (w.t % 3 == 0) burst(w, px, py, 1, colours::kBurn, 2);
}

void sweepersPhase(Ctx& x) {
  World& w = x.w;
  for (Sweeper& s : w.sweepers) sweepBeam(x, s);
}

}  // namespace vt
