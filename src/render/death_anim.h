#pragma once
// Shared machinery of the death animations: the animation context, the
// progress and easing functions, limb directions and the two-bone knee.
#include <cairo.h>

#include <cmath>

#include "core/util.h"
#include "render/deaths.h"
#include "render/paint.h"

namespace vt::gfx::death {

struct Ctx {
  cairo_t* cr = nullptr;
  double fx = 0, fy = 0;  // the feet, world units
  int face = 1;
  Stick stick;            // the pose at death, local units
  DeathFx d;
  double t = 0;           // animation clock, 0..48
  double ix = 0, iy = 0;  // impact relative to the feet, world units
  const World* w = nullptr;
  const std::optional<DeathFx>* record = nullptr;  // the World's own record (for the memories)

  // 0 before tick a, 1 after tick b, linear between.
  double p(double a, double b) const { return clamp((t - a) / (b - a), 0.0, 1.0); }
  // Local units at 0.8, mirrored by the facing.
  void localFrame() const { cairo_scale(cr, face * FIGURE_SCALE, FIGURE_SCALE); }
};

inline double easeOut(double e) { return 1 - std::pow(1 - e, 3); }
inline double smooth(double e) { return e * e * (3 - 2 * e); }
inline double inOut(double e) { return e < 0.5 ? 4 * e * e * e : 1 - 4 * std::pow(1 - e, 3); }
// Settles with overshoot.
inline double wob(double e, double n) { return 1 - std::pow(1 - e, 3) * std::cos(n * PI * e); }
inline double kick(double e) { return 1.73 * std::sin(PI * e) * (1 - e); }
inline double rebound(double e) { return 1.6 * std::abs(std::sin(2 * PI * e)) * (1 - e) * (1 - e); }
inline double damp(double e) { return (1 - e) * (1 - e) * std::sin(3 * PI * e); }
inline double mix(double a, double b, double k) { return a + (b - a) * k; }
inline Point mix(Point a, Point b, double k) { return {mix(a.x, b.x, k), mix(a.y, b.y, k)}; }
inline Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point scale(Point a, double k) { return {a.x * k, a.y * k}; }
inline double len(Point a) { return std::hypot(a.x, a.y); }
// Turned about c by angle a (positive turns +x toward +y).
inline Point turn(Point p, Point c, double a) {
  double dx = p.x - c.x, dy = p.y - c.y;
  return {c.x + dx * std::cos(a) - dy * std::sin(a), c.y + dx * std::sin(a) + dy * std::cos(a)};
}
// A down-angle of 0 points straight down, an up-angle of 0 straight up.
inline Point down(Point from, double phi, double L) { return {from.x + std::sin(phi) * L, from.y + std::cos(phi) * L}; }
inline Point up(Point from, double phi, double L) { return {from.x + std::sin(phi) * L, from.y - std::cos(phi) * L}; }
inline double downAngle(Point a, Point b) { return std::atan2(b.x - a.x, b.y - a.y); }
// The pseudo-random noise of the burns and bubbles: the fraction of a large sine.
inline double fract(double v) { return v - std::floor(v); }

// The knee between a hip A and a foot B with a thigh of 10 and a shin of 9.5.
Point twoBoneKnee(Point A, Point B);

// Colours as the animations mix them: rgb components rounded to integers.
inline Rgba rgbRounded(double r, double g, double b, double a = 1) {
  return rgba(static_cast<int>(std::lround(r)), static_cast<int>(std::lround(g)), static_cast<int>(std::lround(b)), a);
}

// The parts of a stick drawn one after another, each first in the outline
// colour and then in the dark one, so later parts cover earlier outlines.
enum class Limb { BackLeg, FrontLeg, BackArm, FrontArm, Torso, Head };
void drawLimb(cairo_t* cr, const Stick& s, Limb limb, const Rgba& dark, const Rgba& light, double outline);

void drawBeam(Ctx& c);
void drawSweep(Ctx& c);
void drawSpikes(Ctx& c);
void drawAcid(Ctx& c);
void drawShot(Ctx& c);
void drawTurret(Ctx& c);
void drawDoor(Ctx& c);
void drawPlatform(Ctx& c);
void drawObject(Ctx& c);

}  // namespace vt::gfx::death
