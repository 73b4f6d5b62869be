// The particles each death throws at the moment it happens. They come from
// the effects generator and feed nothing but the picture; every draw is
// taken in a statement of its own so the order of draws is the written one.
#include "sim/death_bursts.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/util.h"
#include "sim/sim.h"

namespace vt {

namespace {

struct Kick {
  std::string_view cause;
  double kick;
};
constexpr Kick kKicks[] = {{"beam", 4},  {"sweep", 4},    {"spikes", 6},   {"acid", 3},  {"shot", 6},
                           {"turret", 8}, {"door", 9}, {"platform", 10}, {"object", 10}};

constexpr Rgb DUST = colours::kDust;

void beamBurst(World& w, const Body& p, const DeathFx& f) {
  for (int i = 0; i < 5; ++i) {
    // The declarators of one declaration are initialised in written order, so a, b, c and d still
    // take their draws in sequence.
    double a = w.random(), b = w.random(), c = w.random(), d = w.random();
    double vx = -f.dx * (1 + 2 * a) + 3 * (b - 0.5);
    double vy = -f.dy * (1 + 2 * c) + 3 * (d - 0.5);
    double life = 8 + 8 * w.random();
    double size = 1.5 + w.random();
    makeParticle(w, f.x, f.y, vx, vy, life, colours::kSpark, size, 0.05);
  }
  for (int i = 0; i < 7; ++i) {
    double x = p.cx() + 0.8 * p.w * (w.random() - 0.5);
    double y = p.y + 0.8 * p.h * w.random();
    double vx = 1.6 * (w.random() - 0.5);
    double vy = -0.6 - 1.4 * w.random();
    double life = 24 + 28 * w.random();
    double size = 1.4 + 1.2 * w.random();
    makeParticle(w, x, y, vx, vy, life, colours::kBurn, size, 0.02, true);
  }
  for (int i = 0; i < 16; ++i) {
    double x = p.cx() + p.w * (w.random() - 0.5);
    double y = p.y + 0.1 * p.h + 0.6 * p.h * w.random();
    double vx = 0.8 * (w.random() - 0.5);
    double vy = -0.4 - 0.8 * w.random();
    double life = 30 + 25 * w.random();
    double size = 1.5 + 1.5 * w.random();
    makeParticle(w, x, y, vx, vy, life, colours::kSmoke, size, 0.05, true);
  }
}

// Twenty-four burn or ember flecks are spread up to 9 units either way along the beam's direction
// from the hit point. Each is thrown forward or back along that direction at speed v, pushed
// sideways by q along the perpendicular (-dy, dx), and given an extra -0.8 in vy. For dx 0.8, dy
// 0.6 and o = 9, the start is offset by (7.2, 5.4).
void sweepBurst(World& w, const DeathFx& f) {
  for (int i = 0; i < 24; ++i) {
    double o = 18 * (w.random() - 0.5);
    // Each fleck picks its direction along the beam with equal odds.
    double s = w.random() < 0.5 ? -1 : 1;
    double v = 1.5 + 4.5 * w.random();
    double q = 1.6 * (w.random() - 0.5);
    double life = 18 + 26 * w.random();
    double size = 1 + 1.8 * w.random();
    // About three in five flecks are burn-coloured; the rest are embers.
    Rgb col = w.random() < 0.6 ? colours::kBurn : colours::kEmber;
    makeParticle(w, f.x + o * f.dx, f.y + o * f.dy, f.dx * s * v - f.dy * q, f.dy * s * v + f.dx * q - 0.8, life, col,
                 size, 0.12);
  }
}

// (ex, ey) is the perpendicular to (f.dx, f.dy), the line the spikes lie along. Shards spread up
// to ±13 units on that line and fly back against (f.dx, f.dy). For upward spikes (dx 0, dy 1), ex
// = -1 and ey = 0, so the spread is horizontal and vy = -v points up.
void spikesBurst(World& w, const DeathFx& f) {
  double ex = -f.dy, ey = f.dx;
  for (int i = 0; i < 14; ++i) {
    double o = 26 * (w.random() - 0.5);
    double v = 1.4 + 2.6 * w.random();
    double q = 2.6 * (w.random() - 0.5);
    double life = 14 + 22 * w.random();
    double size = 1.1 + 1.4 * w.random();
    // Indices 0, 3, 6, 9 and 12 take the darker grey, 5 of the 14 shards.
    Rgb col = i % 3 == 0 ? Rgb{143, 141, 134} : Rgb{216, 214, 207};
    makeParticle(w, f.x + o * ex, f.y + o * ey, -v * f.dx + q * ex, -v * f.dy + q * ey, life, col, size);
  }
  // Eight slower, longer-lived grey puffs spread wider (±15) along the same line.
  for (int i = 0; i < 8; ++i) {
    double o = 30 * (w.random() - 0.5);
    double v = 0.3 + 0.7 * w.random();
    double q = 1.6 * (w.random() - 0.5);
    double life = 26 + 28 * w.random();
    double size = 1.8 + 1.8 * w.random();
    makeParticle(w, f.x + o * ex, f.y + o * ey, -v * f.dx + q * ex, -v * f.dy + q * ey, life, Rgb{170, 166, 156},
                 size, 0.01, true);
  }
}

// Acid death in three layers, all near the surface point f.y: fourteen droplets thrown up from one
// unit above it, ten pale bubbles, and twelve larger vapour puffs starting 2 to 12 units above it.
void acidBurst(World& w, const DeathFx& f) {
  for (int i = 0; i < 14; ++i) {
    double x = f.x + 12 * (w.random() - 0.5);
    double vx = 5 * (w.random() - 0.5);
    double vy = -2 - 4 * w.random();
    double life = 18 + 16 * w.random();
    double size = 1.6 + 2 * w.random();
    // Odd and even droplets alternate between the two greens.
    makeParticle(w, x, f.y - 1, vx, vy, life, i % 2 ? Rgb{220, 247, 112} : Rgb{185, 224, 76}, size, std::nullopt,
                 true);
  }
  for (int i = 0; i < 10; ++i) {
    double x = f.x + 18 * (w.random() - 0.5);
    double y = f.y - 2 * w.random();
    double vx = 0.3 * (w.random() - 0.5);
    double vy = -0.3 - 0.6 * w.random();
    double life = 20 + 25 * w.random();
    double size = 2 + 2.5 * w.random();
    makeParticle(w, x, y, vx, vy, life, Rgb{235, 255, 180}, size, -0.01, true);
  }
  for (int i = 0; i < 12; ++i) {
    double x = f.x + 16 * (w.random() - 0.5);
    double y = f.y - 2 - 10 * w.random();
    double vx = 0.6 * (w.random() - 0.5);
    double vy = -0.6 - 0.8 * w.random();
    double life = 34 + 20 * w.random();
    double size = 3 + 3 * w.random();
    makeParticle(w, x, y, vx, vy, life, Rgb{200, 235, 150}, size, -0.02, true);
  }
}

// Twelve sparks leave the hit point along the bullet's own direction. Their vy term 4 * (d - 0.7)
// ranges from -2.8 to 1.2, so most lean upward. Six embers follow, thrown back against dx and
// likewise biased upward by 3.5 * (c - 0.8).
void shotBurst(World& w, const DeathFx& f) {
  for (int i = 0; i < 12; ++i) {
    double a = w.random(), b = w.random(), c = w.random(), d = w.random();
    double vx = f.dx * (1.5 + 4 * a) + 2.5 * (b - 0.5);
    double vy = f.dy * (1.5 + 4 * c) + 4 * (d - 0.7);
    double life = 14 + 22 * w.random();
    double size = 1.5 + 2 * w.random();
    makeParticle(w, f.x, f.y, vx, vy, life, colours::kSpark, size);
  }
  for (int i = 0; i < 6; ++i) {
    double a = w.random(), b = w.random(), c = w.random();
    double vx = -f.dx * (1 + 2.5 * a) + 2 * (b - 0.5);
    double vy = 3.5 * (c - 0.8);
    double life = 10 + 16 * w.random();
    double size = 1.2 + 1.6 * w.random();
    makeParticle(w, f.x, f.y, vx, vy, life, colours::kEmber, size);
  }
}

// t is the horizontal sign of the shot's travel. When the hit is nearly vertical (|dx| ≤ 0.2), t
// is instead the opposite of the body's facing. Three jets follow: jet k starts H[k] ticks before
// the hit, at a height offset O[k] from f.y and a horizontal offset set by P[k].
void turretBurst(World& w, const Body& p, const DeathFx& f) {
  double t = std::abs(f.dx) > 0.2 ? (f.dx > 0 ? 1 : -1) : -(p.face < 0 ? -1 : 1);
  static constexpr int H[3] = {0, 3, 6};
  static constexpr double O[3] = {0, -6, 5}, P[3] = {0, 2.5, 4.5};
  static constexpr Rgb cols[3] = {colours::kSpark, colours::kEmber, colours::kBurn};
  for (int k = 0; k < 3; ++k) {
    // The jet height is kept from 6 below the body's top down to 8 above its feet, so every jet
    // starts on the body.
    double hy = clamp(f.y + O[k], p.y + 6, p.y + p.h - 8);
    double hx = k == 0 ? p.cx() - 5 * t : p.cx() - 3 * t + t * P[k];
    // Jet 0 throws 9 sparks and jets 1 and 2 throw 7 each, 23 in all; colours cycle through cols
    // by index.
    int n = k == 0 ? 9 : 7;
    for (int i = 0; i < n; ++i) {
      double r1 = w.random(), r2 = w.random(), r3 = w.random(), r4 = w.random();
      double vx, vy;
      if (k == 0) {
        // Jet 0 fans ±0.7 rad around atan2(-0.45, -t), which points up and against t. For t = 1
        // both cos and sin are negative, so these sparks go left and up.
        double a = std::atan2(-0.45, -t) + 1.4 * (r1 - 0.5), v = 2.4 + 3 * r2;
        vx = std::cos(a) * v;
        vy = std::sin(a) * v;
      } else {
        vx = -t * (0.3 + 0.9 * r1);
        vy = -(2.6 + 2.2 * r2);
      }
      // Wound back by the hit's delay, so the spark passes the hit point
      // with this velocity exactly when the hit lands.
      double x = hx, y = hy;
      for (int s = 0; s < H[k]; ++s) {
        vx /= 0.96;
        vy -= 0.16;
        x -= vx;
        y -= vy;
      }
      // Life is lengthened by H[k] to cover the rewound ticks, so every jet shows the same span
      // after the hit.
      makeParticle(w, x, y, vx, vy, 13 + 13 * r3 + H[k], cols[i % 3], 1.5 + 1.5 * r4, 0.16);
    }
  }
}

// Resets the World's death memory to this record, dropping any door or crusher from an earlier
// death. Then it captures the first door open between 0.7 and 0.85 whose 40-unit tiles overlap the
// body by more than 6 on both axes.
void doorBurst(World& w, const Body& p, const DeathFx& f) {
  w.deathMemory = DeathMemory{f, std::nullopt, std::nullopt};
  for (const auto& [id, d] : w.doors) {
    if (!(d.open >= 0.7 && d.open < 0.85)) continue;
    bool hit = false;
    for (const Cell& c : d.tiles) {
      // Example: a body from x 100 to 124 against tile column 3 (120 to 160) gives ox = 124 - 120
      // = 4, too little to count.
      double ox = std::min(p.x + p.w, c.c * 40.0 + 40) - std::max(p.x, c.c * 40.0);
      double oy = std::min(p.y + p.h, c.r * 40.0 + 40) - std::max(p.y, c.r * 40.0);
      if (ox > 6 && oy > 6) hit = true;
    }
    if (hit) {
      w.deathMemory->door = CapturedDoor{d.tiles, d.open};
      break;
    }
  }
  // When the hit is mainly horizontal, dust squeezes out to the left and right of the hit point.
  // Otherwise it goes up and down. Sides alternate by index, giving 11 dust puffs and 4 burn
  // flecks on each side.
  bool squeeze = std::abs(f.dx) >= std::abs(f.dy);
  double hw = p.w / 2, hh = p.h / 2;
  for (int i = 0; i < 22; ++i) {
    double side = i % 2 ? 1 : -1;
    double r1 = w.random(), r2 = w.random(), r3 = w.random(), r4 = w.random(), r5 = w.random();
    double life = 30 + 24 * r4, size = 2.5 + 3.5 * r5;
    if (squeeze)
      makeParticle(w, f.x + side * (7 + 3 * r1), f.y + 2.1 * (r2 - 0.5) * hh, side * (0.5 + 1.5 * r3),
                   1.6 * (r2 - 0.5), life, DUST, size, -0.02, true);
    else
      makeParticle(w, f.x + 2.4 * (r1 - 0.5) * hw, f.y + 2 * side, 2.4 * (r3 - 0.5), side * (0.6 + 1.2 * r2), life,
                   DUST, size, -0.02 * side, true);
  }
  for (int i = 0; i < 8; ++i) {
    double side = i % 2 ? 1 : -1;
    double r1 = w.random(), r2 = w.random(), r3 = w.random(), r4 = w.random();
    double life = 14 + 16 * r4, size = 1.5 + 1.5 * r4;
    if (squeeze)
      makeParticle(w, f.x + 9 * side, f.y - 12 - 10 * r1, side * (1.5 + 3 * r2), -1 - 2.5 * r3, life,
                   colours::kBurn, size, 0.25);
    else
      makeParticle(w, f.x + 2.4 * (r1 - 0.5) * hw, f.y + 2 * side, 3 * (r3 - 0.5), side * (3 + 3.5 * r2), life,
                   colours::kBurn, size, 0.25);
  }
}

// A mostly vertical crush sends dust and rubble sideways from the feet and returns early. A mostly
// horizontal crush instead throws them from the contact side, at f.x.
void platformBurst(World& w, const Body& p, const DeathFx& f) {
  double feet = p.y + p.h, x = p.cx();
  if (std::abs(f.dy) >= std::abs(f.dx)) {
    for (int i = 0; i < 14; ++i) {
      double side = i % 2 ? -1 : 1;
      double px = x + side * (4 + 8 * w.random());
      double py = feet - 2 - 3 * w.random();
      double vx = side * (1.2 + 2.8 * w.random());
      double vy = -0.2 - 0.7 * w.random();
      double life = 30 + 22 * w.random();
      double size = 4 + 4 * w.random();
      makeParticle(w, px, py, vx, vy, life, DUST, size, -0.012, true);
    }
    for (int i = 0; i < 10; ++i) {
      double side = i % 2 ? -1 : 1;
      double px = x + side * 8 * w.random();
      double vx = side * (0.8 + 3 * w.random());
      double vy = -1.5 - 3 * w.random();
      double life = 22 + 22 * w.random();
      double size = 1.5 + 1.8 * w.random();
      makeParticle(w, px, feet - 4, vx, vy, life, colours::kRubble, size);
    }
    return;
  }
  // wd is the sign opposite the hit direction, so dust starts 2 to 5 units to that side of f.x and
  // drifts that way.
  double wd = -f.dx;
  for (int i = 0; i < 14; ++i) {
    double side = i % 2 ? -1 : 1;
    double px = f.x - wd * (2 + 3 * w.random());
    double py = p.cy() + side * (6 + 12 * w.random());
    double vx = -wd * (0.2 + 0.8 * w.random());
    double vy = side * (0.8 + 2.2 * w.random());
    double life = 30 + 22 * w.random();
    double size = 4 + 4 * w.random();
    makeParticle(w, px, py, vx, vy, life, DUST, size, -0.012, true);
  }
  for (int i = 0; i < 10; ++i) {
    // Rubble rises from the body's height less 6 units at top and bottom.
    double py = p.y + 6 + w.random() * (p.h - 12);
    double vx = 3 * (w.random() - 0.5);
    double vy = -1.5 - 3.5 * w.random();
    double life = 22 + 22 * w.random();
    double size = 1.5 + 1.8 * w.random();
    makeParticle(w, f.x - 2 * wd, py, vx, vy, life, colours::kRubble, size);
  }
}

// Resets the death memory to this record. Then it looks for the crusher: the fastest body that is
// not the player, not held, falling with vy above 10, with its top above the player's centre and
// overlapping the player horizontally.
void objectBurst(World& w, const Body& p, const DeathFx& f) {
  w.deathMemory = DeathMemory{f, std::nullopt, std::nullopt};
  const Body* best = nullptr;
  for (const Body& b : w.bodies) {
    if (&b == &p || b.held || b.vy <= 10) continue;
    if (b.y >= p.cy()) continue;
    if (b.x + b.w <= p.x || b.x >= p.x + p.w) continue;
    if (!best || b.vy > best->vy) best = &b;
  }
  // L and R_ are the crusher's left and right edges relative to f.x; with no crusher they default
  // to ±20.
  double L = -20, R_ = 20;
  if (best) {
    // The crusher's horizontal span is kept so the death animation can draw it after this moment.
    w.deathMemory->crusher = Crusher{best->x, best->x + best->w};
    L = best->x - f.x;
    R_ = best->x + best->w - f.x;
  }
  double feet = p.y + p.h;
  // Dust alternates sides, starting at the matching edge and spreading up to 6 units outward, so
  // it puffs from under the crusher's edges.
  for (int i = 0; i < 24; ++i) {
    double side = i % 2 ? 1 : -1;
    double E = side > 0 ? R_ : L;
    double px = f.x + E + side * 6 * w.random();
    double py = feet - 1 - 3 * w.random();
    double vx = side * (1.2 + 3.2 * w.random());
    double vy = -0.25 * w.random();
    double life = 26 + 24 * w.random();
    double size = 2.5 + 3.5 * w.random();
    makeParticle(w, px, py, vx, vy, life, DUST, size, 0.012, true);
  }
  for (int i = 0; i < 8; ++i) {
    double side = i % 2 ? 1 : -1;
    double E = side > 0 ? R_ : L;
    double px = f.x + E + side * 10 * w.random();
    double py = feet - 2 - 4 * w.random();
    double vx = side * (0.3 + 0.9 * w.random());
    double vy = -(0.15 + 0.3 * w.random());
    double life = 34 + 16 * w.random();
    double size = 4 + 3 * w.random();
    makeParticle(w, px, py, vx, vy, life, DUST, size, -0.004, true);
  }
}

}  // namespace

// Linear search by exact key; an unknown cause yields 0.
double deathKick(const std::string& cause) {
  for (const Kick& k : kKicks)
    if (k.cause == cause) return k.kick;
  return 0;
}

double deathBurst(World& w, const DeathFx& fx) {
  double kick = deathKick(fx.cause);
  // A known cause with no player still returns its kick but throws nothing. The branches below
  // must cover every key in kKicks, or that cause shakes without particles.
  if (kick == 0 || !w.player()) return kick;
  const Body& p = *w.player();
  const std::string& c = fx.cause;
  if (c == "beam") beamBurst(w, p, fx);
  else if (c == "sweep") sweepBurst(w, fx);
  else if (c == "spikes") spikesBurst(w, fx);
  else if (c == "acid") acidBurst(w, fx);
  else if (c == "shot") shotBurst(w, fx);
  else if (c == "turret") turretBurst(w, p, fx);
  else if (c == "door") doorBurst(w, p, fx);
  else if (c == "platform") platformBurst(w, p, fx);
  else if (c == "object") objectBurst(w, p, fx);
  return kick;
}

// Only door and object bursts reset the memory, so one from an earlier death can linger. It is
// rejected here unless cause, point and direction all equal this record exactly. The values are
// copied rather than recomputed, so exact floating-point comparison holds for the same death.
const DeathMemory* memoryFor(const World* w, const std::optional<DeathFx>& fx) {
  if (!w || !fx || !w->deathMemory) return nullptr;
  const DeathFx& a = w->deathMemory->fx;
  bool same = a.cause == fx->cause && a.x == fx->x && a.y == fx->y && a.dx == fx->dx && a.dy == fx->dy;
  return same ? &*w->deathMemory : nullptr;
}

}  // namespace vt
