// The deaths by acid, by shots and by crushing: dissolved, shot by a
// sentinel, shot three times by a wall turret, caught by a closing door,
// crushed by a moving platform, flattened by a falling body.
#include <algorithm>
#include <cmath>

#include "render/death_anim.h"
#include "sim/death_bursts.h"

namespace vt::gfx::death {

namespace {

// Copies the listed values into a zero-initialised StickNumbers, so any entry not listed stays
// zero.
StickNumbers pose(std::initializer_list<double> v) {
  StickNumbers out{};
  std::copy(v.begin(), v.end(), out.begin());
  return out;
}

// Local poses in the stick's joint order.
const StickNumbers DOOR_PIN = pose({0, -19, 0, -37, 0, -31, 0, -43.1, 4, -10, 2.5, 0, -4.5, -10, -5, 0, 10, -40, 10.5,
                                    -55, -10, -40, -10.5, -55});
// Each pose holds 24 numbers: an x,y pair per joint, in the order of the J enum below. For
// example, DOOR_LIE's hip is at (0, -5).
const StickNumbers DOOR_LIE = pose({0, -5, -18, -5, -14, -5, -24.1, -7.5, 9.5, -8.5, 19, -9, 9.5, -1.5, 19.5, 0, -10,
                                    -15.5, -14, -24, -8, 1, -1, 2});
const StickNumbers OBJECT_LIE = pose({2, -4.4, -24, -4.4, -21, -4.4, -31, -10, 14, -5, 26, -3.6, 19, -16, 33, -3.6,
                                      -43, -19, -51, -4.5, -12, -16, -1, -9});
const StickNumbers PLAT_BUCK = pose({0, -11, -1, -27, -1, -24.5, -1.5, -33, 10, -7.5, 7, 0, -10, -7.5, -7.5, 0, 11,
                                     -20, 15, -12, -11, -20, -15, -12});
const StickNumbers PLAT_LIE = pose({3, -3.6, -14, -3.8, -11, -4, -24.5, -7.8, 10.5, -13.5, 17.5, -2.5, 13, -2.8, 23,
                                    -0.6, -7.5, -13.5, -4.5, -22, -16, -12.5, -21, -21});
const StickNumbers PLAT_PIN = pose({5, -19, 5, -37, 5, -34, 10.5, -43, 8.5, -9.5, 9, 0, 5.5, -9.5, 4.5, 0, 13, -31, 21,
                                    -38, 4.5, -45, 4.5, -55});
const StickNumbers PLAT_SIT = pose({6, -4.2, 5, -21.5, 5, -19, 12, -28, 14, -13, 21.5, -7.8, 17, -2.6, 27.5, -0.5, 15.5,
                                    -22, 23.5, -20, 4.5, -30, 5, -40});

// Joint indices into a pose: joint n's x is at 2n and its y at 2n+1. drawPlatform uses j / 2 to
// find the joint.
enum J { HIP, NECK, SH, HEAD, KNEE1, FOOT1, KNEE2, FOOT2, ELBOW1, HAND1, ELBOW2, HAND2 };

}  // namespace

// --- acid ------------------------------------------------------------------------------------

void drawAcid(Ctx& c) {
  cairo_t* cr = c.cr;
  // The figure sinks from the death point: in the pool, at its surface. A
  // Subject that walked in at floor level has its feet beside the pool and
  // below the surface; drawn from the feet it would sink beside the acid,
  // and unseen. So the feet are brought to the point and the surface lies
  // at their height.
  cairo_translate(cr, c.ix, c.iy);
  // S is the acid surface. Because the frame was just moved to the death point, the surface is at
  // y = 0.
  const double t = c.t, S = 0;
  double q = c.p(6, 36);
  // Sink depth, positive downward. Over ticks 0 to 10 the figure first rises by up to 3 units.
  // After that it goes down 48 * q * (0.5 + 0.5 q): 18 at q = 0.5 and 48 at q = 1, which is deeper
  // than the 140-unit band can show.
  double z = -3 * std::sin(PI * c.p(0, 10)) + 48 * q * (0.5 + 0.5 * q);
  Stick s = c.stick;
  // The arms ease up beside the shoulder (h is the shoulder's y) over the first 8 ticks.
  double e = easeOut(c.p(0, 8)), h = s.sh.y;
  s.elbow1 = mix(s.elbow1, {9, h - 7}, e);
  s.hand1 = mix(s.hand1, {14, h - 18}, e);
  s.elbow2 = mix(s.elbow2, {-9, h - 6}, e);
  s.hand2 = mix(s.hand2, {-13, h - 17}, e);
  // The arms flail on a sine of the tick, and this fades out as c.p(20, 36) grows.
  double f = 2.5 * std::sin(0.8 * t) * e * (1 - c.p(20, 36));
  s.hand1.x += f;
  s.hand2.x -= f;
  s.elbow1.x += 0.4 * f;
  s.elbow2.x -= 0.4 * f;
  // From tick 42 on, only the surface marks are drawn.
  if (t < 42) {
    // Each band clips to rows y0 to y1 of the unshifted frame and then draws the figure pushed
    // down by z. Only the part of the body that has reached those rows shows.
    auto band = [&](double y0, double y1, double alpha, const Rgba& dark, const Rgba& light, double outline) {
      cairo_save(cr);
      cairo_rectangle(cr, -80, y0, 160, y1 - y0);
      cairo_clip(cr);
      cairo_translate(cr, 0, z);
      c.localFrame();
      if (alpha >= 1) {
        s.draw(cr, dark, light, outline);
      } else {
        Layer l(cr, alpha);
        s.draw(cr, dark, light, outline);
      }
      cairo_restore(cr);
    };
    // Above the surface: the normal colours, full strength.
    band(S - 140, S, 1, STICK_DARK, STICK_LIGHT, 3.2);
    // The last 5 units above the surface get an acid tint, drawn over the plain figure at 0.6
    // alpha.
    band(S - 5, S, 0.6, hex("#6f9e22"), hex("#dcf770"), 3.2);
    // Below the surface there are four 3-unit bands, fading 0.55, 0.38, 0.22, 0.1 with depth. All
    // of them fade out together through k.
    double k = 1 - c.p(22, 40);
    if (k > 0) {
      const double alpha[4] = {0.55, 0.38, 0.22, 0.1};
      for (int i = 0; i < 4; ++i) band(S + 3 * i, S + 3 * i + 3, k * alpha[i], hex("#4f7a16"), hex("#b9e04c"), 2.2);
    }
  }
  // The glow on the surface shrinks to zero width between ticks 32 and 42.
  fillEllipse(cr, 0, S, 13 * (1 - c.p(32, 42)), 2.2, rgba(220, 247, 112, 0.9));
  {
    Pen pen(cr, 1.5, false);
    // Three ripples start 10 ticks apart (0, 10, 20), and each lasts 26 ticks. A ripple is skipped
    // before its start and after its end. Its radius grows from 6 to 28, and it is flattened to
    // 0.22 of its width.
    for (int j = 0; j < 3; ++j) {
      double rq = c.p(10 * j, 10 * j + 26);
      if (rq <= 0 || rq >= 1) continue;
      double R = 6 + 22 * easeOut(rq);
      ellipsePath(cr, 0, S, R, 0.22 * R);
      setColour(cr, rgba(220, 247, 112, 0.75 * (1 - rq)));
      cairo_stroke(cr);
    }
  }
  // A repeatable pseudo-random fraction from an index. Each bubble keeps the same x on every
  // frame.
  auto n = [](double k) { return fract(43758.5453 * std::sin(127.1 * k + 311.7)); };
  // Bubble j grows at the surface for 6 ticks from 10 + 5j, then pops as a fading ring for 3
  // ticks. For example, bubble 2 grows over ticks 20 to 26 and rings over 26 to 29.
  for (int j = 0; j < 6; ++j) {
    double st = 10 + 5 * j, x = 20 * (n(j) - 0.5);
    if (t >= st && t < st + 6) {
      double bq = c.p(st, st + 6);
      dot(cr, x, S - 1 - 1.2 * bq, 0.8 + 1.6 * bq + 0.6 * n(j + 9), rgba(235, 255, 180, 0.85));
    } else if (t >= st + 6 && t < st + 9) {
      double bz = c.p(st + 6, st + 9);
      Pen pen(cr, 1, false);
      circlePath(cr, x, S - 2, 2.4 + 2.5 * bz);
      setColour(cr, rgba(235, 255, 180, 1 - bz));
      cairo_stroke(cr);
    }
  }
}

// --- sentinel shot ----------------------------------------------------------------------------

namespace {

// Maps tau linearly from a..b onto 0..1, clamped at both ends.
double progressAt(double tau, double a, double b) { return clamp((tau - a) / (b - a), 0.0, 1.0); }
// The fall angle in radians. It jolts to 0.14 by tick 3, then accelerates to 0.14 + (PI/2 - 0.2) ≈
// 1.51 by tick 17. It rebounds to about 1.41 at tick 22 and settles back at 1.51 by tick 26.
double fallAngle(double tau) {
  double p0 = progressAt(tau, 0, 3), p1 = progressAt(tau, 3, 17), p2 = progressAt(tau, 18, 26);
  return 0.14 * (1 - std::pow(1 - p0, 3)) + (PI / 2 - 0.2) * p1 * p1 - 0.1 * std::sin(PI * p2);
}
// The upper body first folds 0.32 rad over 3 ticks. It then straightens by 0.4 through tick 15,
// ending at -0.08.
double foldAngle(double tau) {
  double p0 = progressAt(tau, 0, 3);
  return 0.32 * (1 - std::pow(1 - p0, 3)) - 0.4 * progressAt(tau, 3, 15);
}

// Drawn in the unrotated frame at the impact point, for ticks 0 to 6 only. Once a reaches zero,
// nothing is drawn.
void impactSparks(cairo_t* cr, const Ctx& c) {
  double e = easeOut(c.p(0, 6)), a = 1 - c.p(0, 6);
  if (a <= 0) return;
  glowAdd(cr, c.ix, c.iy, 10 + 12 * e, rgba(255, 220, 150), 0.9 * a);
  {
    Pen pen(cr, 1.6 * a + 0.4);
    setColour(cr, rgba(255, 244, 220, a));
    // The sparks fan out around the shot's direction with x reversed. There are five rays 0.55 rad
    // apart, and the even ones are longer (7 against 4).
    double base = std::atan2(c.d.dy, -c.d.dx);
    for (int j = 0; j < 5; ++j) {
      double ang = base + 0.55 * (j - 2);
      double r0 = 3 + 5 * e, l = (j % 2 == 0 ? 7 : 4) * (1 - 0.5 * c.p(0, 6));
      linePath(cr, c.ix + r0 * std::cos(ang), c.iy + r0 * std::sin(ang), c.ix + (r0 + l) * std::cos(ang),
               c.iy + (r0 + l) * std::sin(ang));
      cairo_stroke(cr);
    }
  }
  dot(cr, c.ix, c.iy, 4 * (1 - e) + 0.5, rgba(255, 255, 255, a));
}

}  // namespace

void drawShot(Ctx& c) {
  cairo_t* cr = c.cr;
  const double t = c.t;
  // o is the side the body falls toward. It follows the shot's x when that is clearly nonzero
  // (beyond ±0.05); otherwise it is the side behind the figure. i is that side in the figure's own
  // frame: -1 means a backward fall.
  double o = c.d.dx > 0.05 ? 1 : c.d.dx < -0.05 ? -1 : -c.face;
  double i = o * c.face;
  double F = fallAngle(t), G = foldAngle(t);
  // Lifts the body up to 4.5 as the fall nears flat. It adds a 2.2 hop over ticks 18 to 26,
  // matching the rebound in fallAngle.
  double h = 4.5 * std::sin(std::min(1.0, F / (PI / 2)) * PI / 2) + 2.2 * std::sin(PI * c.p(18, 26));
  // The body slides up to 7 units toward o while falling.
  double sl = 7 * easeOut(c.p(4, 22));
  // Two puffs of dust rise where the body lands, over ticks 16 to 34. They fade with the square of
  // what remains.
  double q = c.p(16, 34);
  if (q > 0 && q < 1) {
    double a = 3 + 8 * easeOut(q);
    Rgba dust = rgba(205, 200, 185, 0.5 * (1 - q) * (1 - q));
    fillEllipse(cr, o * (sl + 12) - 6 * o * q, -2 - 2 * q, 0.9 * a, 0.55 * a, dust);
    fillEllipse(cr, o * (sl + 30) + 6 * o * q, -2 - 2 * q, 1.2 * a, 0.55 * a, dust);
  }
  Stick s = c.stick;
  // Folds everything above the hip about the hip. Legs and feet stay put.
  for (Point* p : {&s.neck, &s.sh, &s.head, &s.elbow1, &s.elbow2, &s.hand1, &s.hand2}) *p = turn(*p, s.hip, i * G);
  // The limbs drag behind the turn of the body.
  auto m = [&](double tau) { return fallAngle(tau) + foldAngle(tau); };
  // v(L) is how far the total angle moved in the last L ticks, clamped to [-0.15, 1.2]. Limbs
  // turned by it lag the body's turn: it is zero at the start and shrinks as the motion settles.
  auto v = [&](double L) { return clamp(m(t) - m(std::max(0.0, t - L)), -0.15, 1.2); };
  double a1 = 1.2 * i * v(4);
  s.elbow1 = turn(s.elbow1, s.sh, a1);
  s.hand1 = turn(s.hand1, s.sh, a1);
  s.hand1 = turn(s.hand1, s.elbow1, 0.6 * a1);
  double a2 = i * v(6);
  s.elbow2 = turn(s.elbow2, s.sh, a2);
  s.hand2 = turn(s.hand2, s.sh, a2);
  s.hand2 = turn(s.hand2, s.elbow2, 0.6 * a2);
  s.head = turn(s.head, s.neck, -0.5 * i * v(3));
  double k = easeOut(c.p(10, 24));
  // A backward fall bends the knees forward. A forward fall lifts the feet off the ground instead.
  if (i < 0) {
    s.knee1 = add(s.knee1, {4 * k, 1.2 * k});
    s.knee2 = add(s.knee2, {5.5 * k, 1.6 * k});
  } else {
    s.foot1 = add(s.foot1, {-6 * k, -4 * k});
    s.knee1 = add(s.knee1, {-1.5 * k, 0});
    s.foot2 = add(s.foot2, {-3 * k, -2 * k});
  }
  cairo_save(cr);
  cairo_translate(cr, o * sl, -h);
  cairo_rotate(cr, o * F);
  c.localFrame();
  s.draw(cr);
  // A wound glow shows for the first 16 ticks. Its height is the impact's y in figure units, kept
  // 3 units inside the torso. Its x is read off the neck–hip line at that height, with the hip's x
  // used when the torso has no height.
  if (t < 16) {
    double x = c.p(0, 16);
    double ly = clamp(c.iy / FIGURE_SCALE, s.neck.y + 3, s.hip.y - 3);
    double span = s.hip.y - s.neck.y;
    double lx = std::abs(span) > 1e-9 ? mix(s.neck.x, s.hip.x, (ly - s.neck.y) / span) : s.hip.x;
    glowAdd(cr, lx, ly, 7, rgba(255, 200, 120), 0.8 * (1 - x));
    dot(cr, lx, ly, 1.6 * (1 - x), rgba(255, 235, 190, 1 - x));
  }
  cairo_restore(cr);
  // Drawn after the restore, so the sparks stay at the impact point rather than turning with the
  // body.
  impactSparks(cr, c);
}

// --- wall-turret shots ---------------------------------------------------------------------------

void drawTurret(Ctx& c) {
  cairo_t* cr = c.cr;
  const double t = c.t;
  // ts is the side the shots push toward. It uses the shot's x when that exceeds 0.2, otherwise
  // the side behind the figure. a is that side in the figure's frame.
  double ts = std::abs(c.d.dx) > 0.2 ? (c.d.dx > 0 ? 1 : -1) : -c.face;
  double a = ts * c.face;
  // H holds the tick of each of the three hits; O holds each hit's height offset from the impact
  // point.
  static constexpr double H[3] = {0, 3, 6}, O[3] = {0, -6, 5};
  auto st = [](double n) { return clamp(n, 0.0, 1.0); };
  // st ramps over the tick after a hit and then holds at 1. tr does the same, then decays
  // exponentially with a 1.6-tick time constant.
  auto tr = [](double n) { return n < 0 ? 0 : n < 1 ? n : std::exp(-(n - 1) / 1.6); };
  double sAng = 0, push = 0, swing = 0, snap = 0;
  // Each hit adds a lasting part and a fading part to lean, push, swing and head snap. At t = 1
  // only the first hit counts, with st = tr = 1: sAng = 0.17 and push = 3.8.
  for (double hk : H) {
    double n = t - hk;
    sAng += 0.07 * st(n) + 0.1 * tr(n);
    push += 1.6 * st(n) + 2.2 * tr(n);
    swing += 0.1 * st(n) + 0.35 * tr(n);
    snap += 0.28 * tr(n);
  }
  // d = h² blends from the standing lean sAng to lying flat (PI/2) over ticks 8 to 24. u and w are
  // small bumps when the body lands, around ticks 24 to 32.
  double h = c.p(8, 24), d = h * h;
  double u = std::sin(PI * c.p(24, 31)), w = std::sin(PI * c.p(24, 32));
  double phi = sAng * (1 - d) + PI / 2 * d - 0.1 * u;
  double f = 5 * smooth(h) + 3 * easeOut(c.p(24, 32));

  Stick s = c.stick;
  // kappa is the arm's starting angle from straight down at the shoulder. Subtracting kappa * d
  // cancels that angle as the collapse completes, so each death pose ends with the arm at the same
  // base angle plus A.
  auto arm = [&](Point& elbow, Point& hand, double A, double B) {
    double kappa = std::atan2(-(hand.x - s.sh.x), hand.y - s.sh.y);
    double r = a * A - kappa * d;
    elbow = turn(elbow, s.sh, r);
    hand = turn(hand, s.sh, r);
    hand = turn(hand, elbow, a * B);
  };
  double A1 = swing * (1 - d) + 2.4 * smooth(c.p(9, 22)) - 0.7 * smooth(c.p(22, 32)) - 0.3 * w;
  double B1 = 0.5 * std::sin(PI * c.p(8, 26)) + 0.5 * smooth(c.p(20, 32)) + 0.3 * w;
  double A2 = 0.8 * swing * (1 - d) + 1.6 * std::sin(PI * c.p(8, 27)) + 0.45 * c.p(8, 27) + 0.4 * w;
  double B2 = 0.6 * std::sin(PI * c.p(10, 28)) - 1.1 * smooth(c.p(18, 30));
  arm(s.elbow1, s.hand1, A1, B1);
  arm(s.elbow2, s.hand2, A2, B2);
  s.head = turn(s.head, s.neck, -a * (snap * (1 - d) + 0.3 * u));
  s.knee1 = turn(s.knee1, s.hip, 0.3 * a * w);
  s.foot1 = turn(s.foot1, s.hip, 0.3 * a * w);
  double k2 = 0.15 * a * std::sin(PI * c.p(25, 32));
  s.knee2 = turn(s.knee2, s.hip, k2);
  s.foot2 = turn(s.foot2, s.hip, k2);

  cairo_save(cr);
  // Slides along ts by the summed push plus f, then rotates about a point 4 units above the feet.
  cairo_translate(cr, ts * (push + f), -1.5 * d - 4 * u);
  cairo_translate(cr, 0, -4);
  cairo_rotate(cr, ts * phi);
  cairo_translate(cr, 0, 4);
  // The inner save keeps localFrame to the figure alone. The hit marks below stay in the rotated
  // but unmirrored frame, which is why they use ts.
  cairo_save(cr);
  c.localFrame();
  s.draw(cr);
  cairo_restore(cr);
  for (int k = 0; k < 3; ++k) {
    double e = t - H[k];
    if (e < 0) continue;
    // Each hit's height is clamped to -34..-6, so the marks stay on the body.
    double y = clamp(c.iy + O[k], -34.0, -6.0);
    double q = c.p(H[k], H[k] + 26);
    // A burn mark stays for 26 ticks after each hit, shrinking and fading.
    if (q < 1) dot(cr, -2 * ts, y, 0.5 + 1.6 * (1 - q), rgba(255, 150, 80, 0.95 * (1 - q)));
    if (e < 7) {
      double cf = 1 - e / 7;
      glowAdd(cr, -5 * ts, y, 16 * (0.6 + 0.4 * cf), rgba(255, 220, 150), 0.85 * cf);
      Pen pen(cr, 1.3);
      setColour(cr, rgba(255, 240, 200, cf));
      for (int j = 0; j < 5; ++j) {
        // hash2 with fixed per-hit, per-ray seeds gives the same spray of five rays on every
        // frame. The rays are centred on the side away from ts, tilted slightly up.
        double ang = std::atan2(-0.2, -ts) + 2.2 * (hash2(7 * k + j, 91) - 0.5);
        double r0 = 2 + 1.2 * e;
        double l = (4 + 7 * hash2(j, 5 * k + 3)) * (0.4 + 0.6 * easeOut(e / 7));
        linePath(cr, -5 * ts + r0 * std::cos(ang), y + r0 * std::sin(ang), -5 * ts + (r0 + l) * std::cos(ang),
                 y + (r0 + l) * std::sin(ang));
        cairo_stroke(cr);
      }
    }
    // A white flash for the first 4 ticks of each hit.
    if (e < 4) dot(cr, -5 * ts, y, 3.4 * (1 - e / 4) + 0.4, rgba(255, 255, 240, 1 - e / 7));
  }
  cairo_restore(cr);
}

// --- closing door -------------------------------------------------------------------------------

namespace {

// Blends all 24 numbers toward the target by e. dx would shift only the target's x values; no call
// here passes it.
void moveToward(Stick& s, const StickNumbers& target, double e, double dx = 0) {
  StickNumbers v = s.numbers();
  for (int i = 0; i < 24; ++i) v[i] = mix(v[i], target[i] + (i % 2 == 0 ? dx : 0), e);
  s.setNumbers(v);
}

// The figure's horizontal extent in world x relative to its origin.
void extent(const Stick& s, int face, double& lo, double& hi) {
  // Starts inverted so the first joint sets both bounds.
  lo = 1e9;
  hi = -1e9;
  auto take = [&](double a, double b) {
    // Converts to world units; a negative face mirrors the span, which is why min and max are
    // taken.
    double x0 = a * FIGURE_SCALE * face, x1 = b * FIGURE_SCALE * face;
    lo = std::min({lo, x0, x1});
    hi = std::max({hi, x0, x1});
  };
  for (const Point* p : s.joints()) {
    // Margins: the head's radius plus 1.6; the feet reach 4.4 back and 8.4 forward; every other
    // joint reaches 4.2 either way.
    if (p == &s.head) take(p->x - (s.hr + 1.6), p->x + s.hr + 1.6);
    else if (p == &s.foot1 || p == &s.foot2) take(p->x - 2.5 - 1.9, p->x + 6.5 + 1.9);
    else take(p->x - 4.2, p->x + 4.2);
  }
}

// e1..e2 is the body's world-x span. Each 40-wide door tile has its centre at C and is open s = 20
// * open either side. If the body overlaps that gap, the leaves stop at the body's edges, kept
// between C±s and C. For example, with C = 220, s = 20 and a body at 212..230, k = 1 puts the
// leaves at 212 and 230 instead of 200 and 240.
void drawLeaves(cairo_t* cr, const CapturedDoor& door, double e1, double e2, double k) {
  for (const Cell& cell : door.tiles) {
    double X0 = cell.c * 40.0, Y0 = cell.r * 40.0, C = X0 + 20, s = 20 * door.open;
    double lt, rt;
    if (e2 > C - s && e1 < C + s) {
      lt = clamp(e1, C - s, C);
      rt = clamp(e2, C, C + s);
    } else {
      lt = rt = C;
    }
    double left = mix(C - s, lt, k), right = mix(C + s, rt, k);
    cairo_save(cr);
    // Everything is clipped to the 34-unit opening inside the tile.
    cairo_rectangle(cr, X0 + 3, Y0, 34, 40);
    cairo_clip(cr);
    fillRect(cr, X0 + 3, Y0, 34, 40, hex("#1d2025"));
    fillRect(cr, left - 40, Y0, 40, 40, hex("#c9c7bf"));
    fillRect(cr, right, Y0, 40, 40, hex("#c9c7bf"));
    fillRect(cr, left - 16, Y0 + 4, 10, 32, hex("#b4b2aa"));
    fillRect(cr, right + 6, Y0 + 4, 10, 32, hex("#b4b2aa"));
    hazardStripes(cr, left - 6, Y0, 6, 40, 5);
    hazardStripes(cr, right, Y0, 6, 40, 5);
    fillRect(cr, left - 8, Y0, 2, 40, hex("#8f8d86"));
    fillRect(cr, right + 6, Y0, 2, 40, hex("#8f8d86"));
    cairo_restore(cr);
  }
}

}  // namespace

void drawDoor(Ctx& c) {
  cairo_t* cr = c.cr;
  const DeathMemory& mem = doorMemory();
  // The captured door is used only when memoryFor accepts this World and record and a door was
  // captured. Without it, no leaves are drawn and offX and offY stay zero.
  const CapturedDoor* door = memoryFor(mem, c.w, *c.record) && mem.door ? &*mem.door : nullptr;
  // A mainly horizontal hit pins the figure upright between the leaves. Otherwise it is crushed
  // flat.
  bool squeeze = std::abs(c.d.dx) >= std::abs(c.d.dy);
  Stick s = c.stick;
  double offX = 0, offY = 0;
  if (squeeze) {
    double e = easeOut(c.p(0, 5));
    moveToward(s, DOOR_PIN, e);
    double r = smooth(c.p(10, 30));
    s.hip.y += 2.5 * r;
    s.knee1 = add(s.knee1, {2 * r, r});
    s.knee2 = add(s.knee2, {2 * r, r});
    for (Point* p : {&s.neck, &s.sh, &s.head, &s.elbow1, &s.elbow2, &s.hand1, &s.hand2}) p->y += 2.5 * r;
    s.head = add(s.head, {1.5 * r, 1.5 * r});
    // The pose narrows by up to 20% at tick 7 and widens back by tick 11.
    double sq = 1 - 0.2 * std::sin(PI * c.p(3, 11));
    for (Point* p : s.joints()) p->x *= sq;
    if (door && !door->tiles.empty()) {
      // Pulls the figure to within 3 units of the first tile's centre. With C = 220 and X = 228,
      // the target is 223, so offX = -5e.
      double C = door->tiles.front().c * 40.0 + 20, X = c.d.x;
      offX = (C + clamp(X - C, -3.0, 3.0) - X) * e;
    }
  } else {
    double flat = 1 - 0.45 * c.p(0, 4);
    for (Point* p : s.joints()) p->y *= flat;
    double e = easeOut(c.p(2, 10));
    moveToward(s, DOOR_LIE, e);
    double bounce = 1 - 0.15 * std::sin(PI * c.p(9, 17));
    for (Point* p : s.joints()) p->y *= bounce;
    double sg = smooth(c.p(16, 30));
    s.elbow1.y += 1.5 * sg;
    s.hand1 = add(s.hand1, {-2 * sg, 3.5 * sg});
    if (door && !door->tiles.empty()) {
      // Picks the tile whose centre is nearest the death point. The body lies within 4 of that
      // centre, shifted 2.6 along the facing, 29 below the tile's top.
      const Cell* best = &door->tiles.front();
      double bd = 1e18;
      for (const Cell& cell : door->tiles) {
        double dd = std::hypot(cell.c * 40.0 + 20 - c.d.x, cell.r * 40.0 + 20 - c.d.y);
        if (dd < bd) {
          bd = dd;
          best = &cell;
        }
      }
      double X = best->c * 40.0 + 20;
      double tx = X + clamp(c.d.x - X, -4.0, 4.0) + 2.6 * c.face, ty = best->r * 40.0 + 29;
      offX = (tx - c.fx) * e;
      offY = (ty - c.fy) * e;
    }
  }
  if (door) {
    double lo, hi;
    extent(s, c.face, lo, hi);
    // Squaring makes the leaves close onto the body slowly at first.
    double k = std::pow(c.p(0, 5), 2);
    cairo_save(cr);
    // The frame sits at the feet, so this returns to world coordinates for the leaves.
    cairo_translate(cr, -c.fx, -c.fy);
    drawLeaves(cr, *door, c.fx + offX + lo, c.fx + offX + hi, k);
    cairo_restore(cr);
  }
  // The body darkens between ticks 20 and 48. The highlight's alpha is rounded to three decimals.
  double l = smooth(c.p(20, 48));
  Rgba dark = rgbRounded(mix(58, 24, l), mix(22, 10, l), mix(18, 8, l));
  Rgba light = rgba(255, 180, 164, std::round((1 - 0.3 * l) * 1000) / 1000);
  cairo_save(cr);
  cairo_translate(cr, offX, offY);
  c.localFrame();
  const double o = 3.2;
  // Outlines of the legs, torso and feet come first, then their fills, then the arms' outlines and
  // fills, so the arm outlines lie over the body. The chest stroke after that covers them again.
  for (StickPart p : {StickPart::BackLeg, StickPart::FrontLeg, StickPart::Torso, StickPart::BackFoot,
                      StickPart::FrontFoot})
    drawStickPart(cr, s, p, light, o);
  for (StickPart p : {StickPart::BackLeg, StickPart::FrontLeg, StickPart::Torso, StickPart::BackFoot,
                      StickPart::FrontFoot})
    drawStickPart(cr, s, p, dark, 0);
  for (StickPart p : {StickPart::BackArm, StickPart::FrontArm}) drawStickPart(cr, s, p, light, o);
  for (StickPart p : {StickPart::BackArm, StickPart::FrontArm}) drawStickPart(cr, s, p, dark, 0);
  {
    // The chest covers the arm outlines where they cross it.
    Pen pen(cr, 7);
    Point from = mix(s.sh, s.hip, 0.3);
    strokeLine(cr, from.x, from.y, s.neck.x, s.neck.y, dark);
  }
  drawStickPart(cr, s, StickPart::Head, light, o);
  drawStickPart(cr, s, StickPart::Head, dark, 0);
  drawHeadSheen(cr, s);
  cairo_restore(cr);
}

// --- moving platform ---------------------------------------------------------------------------------

namespace {

// Nothing is drawn for e outside (0, 1). The N puffs alternate sides; a and b are tenths taken
// from j (j = 1 gives 0.7 and 0.3). The puffs fade in over the first fifth, then fade out, and are
// filled as one path.
void dustCloud(cairo_t* cr, double e, int N, double x, double y, double dx, double dy, double spread, double height) {
  if (e <= 0 || e >= 1) return;
  double c = easeOut(e);
  setColour(cr, rgba(205, 200, 185, 0.45 * (1 - e) * std::min(1.0, 5 * e)));
  cairo_new_path(cr);
  for (int j = 0; j < N; ++j) {
    double a = (37 * j % 10) / 10.0, b = (53 * j % 10) / 10.0;
    double side = j % 2 ? 1 : -1;
    double px = x + side * spread * a + dx * c * (0.6 + 0.8 * b);
    double py = y + height * (b - 0.5) + dy * c * (0.6 + 0.8 * a);
    cairo_new_sub_path(cr);
    cairo_arc(cr, px, py, 2.5 + c * (3 + 2.5 * b), 0, 2 * PI);
  }
  cairo_fill(cr);
}

// plain draws the stick as it is. Otherwise the limbs go in the given order in fixed colours, with
// the head sheen on top.
void layeredFigure(cairo_t* cr, const Stick& s, std::initializer_list<Limb> order, bool plain) {
  if (plain) {
    s.draw(cr);
    return;
  }
  for (Limb l : order) drawLimb(cr, s, l, STICK_DARK, STICK_LIGHT, 3.2);
  drawHeadSheen(cr, s);
}

}  // namespace

void drawPlatform(Ctx& c) {
  cairo_t* cr = c.cr;
  // At tick 0 and before, the plain drawing is used.
  bool plain = c.t <= 0;
  // A mainly vertical hit means the platform came from above.
  if (std::abs(c.d.dy) >= std::abs(c.d.dx)) {
    // Buckled, then flattened under the platform.
    StickNumbers v = c.stick.numbers();
    double b = easeOut(c.p(0, 4)), i = inOut(c.p(4, 11));
    // Two-stage blend: buckle over ticks 0 to 4, then lie flat over 4 to 11.
    for (int j = 0; j < 24; ++j) v[j] = mix(mix(v[j], PLAT_BUCK[j], b), PLAT_LIE[j], i);
    Stick s = c.stick;
    s.setNumbers(v);
    // cc peaks halfway through lying down, throwing the upper body back and up.
    double cc = std::sin(PI * i);
    for (Point* p : {&s.neck, &s.sh, &s.head}) *p = add(*p, {-4 * cc, -3 * cc});
    double d = damp(c.p(11, 30));
    s.knee1.y += 3 * d;
    s.elbow1.y += 3 * d;
    s.hand1.y += 4 * d;
    s.elbow2.y += 2.5 * d;
    s.hand2.y += 2.5 * d;
    s.head.y += d;
    s.hr *= 1 - 0.12 * i;
    cairo_save(cr);
    c.localFrame();
    fillEllipse(cr, 0, 0.5, 8 + 24 * i, 2.4, rgba(0, 0, 0, 0.3 * i));
    double k = std::sin(PI * c.p(0, 8));
    cairo_save(cr);
    // A squash that peaks at tick 4: 12% wider and 28% shorter.
    cairo_scale(cr, 1 + 0.12 * k, 1 - 0.28 * k);
    layeredFigure(cr, s, {Limb::BackLeg, Limb::BackArm, Limb::Torso, Limb::Head, Limb::FrontLeg, Limb::FrontArm},
                  plain);
    cairo_restore(cr);
    dustCloud(cr, c.p(4, 20), 5, -24, -3, -14, -3, 6, 3);
    dustCloud(cr, c.p(4, 20), 5, 26, -3, 14, -3, 6, 3);
    cairo_restore(cr);
    return;
  }
  // Pinned against the wall, then slid down to sit.
  double w = -c.d.dx;
  double m = -w * c.face;
  double D = -c.ix * w / FIGURE_SCALE;
  StickNumbers v = c.stick.numbers();
  for (int j = 0; j < 24; j += 2) v[j] *= m;
  double e = easeOut(c.p(0, 3));
  double head = inOut(c.p(12, 30)), arms = inOut(c.p(10, 28)), rest = inOut(c.p(8, 26));
  for (int j = 0; j < 24; ++j) {
    bool isX = j % 2 == 0;
    double pin = PLAT_PIN[j] + (isX ? D : 0), sit = PLAT_SIT[j] + (isX ? D : 0);
    int joint = j / 2;
    // Joints settle in a staggered order: body 8–26, arms (elbows and hands) 10–28, head 12–30.
    double k = joint == HEAD ? head : (joint >= ELBOW1 ? arms : rest);
    v[j] = mix(mix(v[j], pin, e), sit, k);
  }
  Stick s = c.stick;
  s.setNumbers(v);
  double h = damp(c.p(26, 40));
  s.head.y += 1.5 * h;
  s.hand1.y += 1.5 * h;
  s.hand2.y += 2 * h;
  cairo_save(cr);
  c.localFrame();
  cairo_scale(cr, m, 1);
  double l = inOut(c.p(8, 26));
  fillEllipse(cr, D + 13, 0.5, 4 + 10 * l, 2.2, rgba(0, 0, 0, 0.3 * l));
  // Dust slides down the wall in a tall column, then later puffs out at the seat.
  dustCloud(cr, c.p(0, 18), 6, D + 3, -28, 6, 0, 2, 34);
  dustCloud(cr, c.p(16, 34), 5, D + 14, -3, 12, -2, 8, 2);
  double k = std::sin(PI * c.p(0, 6));
  // Squashes horizontally about the wall line x = D, up to 30% at tick 3.
  cairo_translate(cr, D, 0);
  cairo_scale(cr, 1 - 0.3 * k, 1 + 0.04 * k);
  cairo_translate(cr, -D, 0);
  layeredFigure(cr, s, {Limb::BackArm, Limb::BackLeg, Limb::FrontLeg, Limb::Torso, Limb::FrontArm, Limb::Head},
                plain);
  cairo_restore(cr);
}

// --- falling object ----------------------------------------------------------------------------------

void drawObject(Ctx& c) {
  cairo_t* cr = c.cr;
  const DeathMemory& mem = crusherMemory();
  // Uses the remembered falling body only when memoryFor accepts this World and record and it
  // holds one.
  const Crusher* crusher = memoryFor(mem, c.w, *c.record) && mem.crusher ? &*mem.crusher : nullptr;
  double s = easeOut(c.p(0, 4));
  double q = c.p(4, 9);
  // b is a decaying bounce over ticks 4 to 9. cw is a twitch over ticks 9 to 13. h turns the feet
  // up to -PI/2.
  double b = std::sin(PI * q) * (1 - q);
  double cw = std::sin(PI * c.p(9, 13));
  double h = -(PI / 2) * s;
  StickNumbers v = c.stick.numbers();
  for (int j = 0; j < 24; ++j) v[j] = mix(v[j], OBJECT_LIE[j], s);
  Stick st = c.stick;
  st.setNumbers(v);
  st.head.y += -2.2 * b;
  st.knee1.y += -0.8 * b;
  st.foot1 = add(st.foot1, {-0.4 * cw, -2.6 * b - 2.4 * cw});
  st.knee2.y += -2 * b - 0.8 * cw;
  st.foot2.y += -1.2 * b;
  st.elbow1.y += -1.4 * b;
  st.hand1 = add(st.hand1, {0.6 * cw, -3 * b - 3 * cw});
  cairo_save(cr);
  if (crusher) {
    // Only a sliver at floor level shows beside and under the body.
    double L = crusher->left - c.fx, R = crusher->right - c.fx;
    cairo_new_path(cr);
    cairo_rectangle(cr, L - 1000, -1000, 1000, 2000);
    cairo_rectangle(cr, R, -1000, 1000, 2000);
    cairo_rectangle(cr, L, -4, R - L, 1000);
    cairo_clip(cr);
    cairo_translate(cr, clamp((L + R) / 2, -30.0, 30.0) * s, 0);
  }
  c.localFrame();
  fillEllipse(cr, -4 * s, -0.5, 6 + 34 * s, 1 + 2 * s, rgba(0, 0, 0, 0.35 * s));
  double dq = c.p(4, 20);
  if (dq > 0 && dq < 1) {
    double e = easeOut(dq);
    setColour(cr, rgba(205, 200, 185, 0.5 * (1 - e) * std::min(1.0, 5 * dq)));
    cairo_new_path(cr);
    // Ten puffs alternate sides, fanning out from 26 units away.
    for (int j = 0; j < 10; ++j) {
      double side = j % 2 ? 1 : -1;
      double a = (37 * j % 10) / 10.0, bb = (53 * j % 10) / 10.0;
      cairo_new_sub_path(cr);
      cairo_arc(cr, side * (26 + e * (14 + 20 * a)), -2 - e * (3 + 5 * bb), 2 + e * (3 + 2 * bb), 0, 2 * PI);
    }
    cairo_fill(cr);
  }
  StickPen pen;
  // The strokes thin by 15% as the body lies down.
  pen.widthScale = 1 - 0.15 * s;
  pen.torsoFromHip = true;
  pen.footTurn1 = 0.6 * h;
  pen.footTurn2 = h;
  drawStickWith(cr, st, STICK_DARK, STICK_LIGHT, 3.2, pen);
  cairo_restore(cr);
}

}  // namespace vt::gfx::death
