/*
 * Poses and draws the Subject and the jointed stick record that death animations reuse. A Stick is
 * twelve points plus a head radius; joints() fixes their order, and numbers() and setNumbers()
 * flatten that order into 24 numbers as x, y pairs. drawStickWith strokes every part twice, a
 * widened light outline pass under a dark pass. poseFigure turns a Body's motion into a pose in
 * local units. drawSubject then eases the lean, lays the ground shadow and draws either the death
 * or the posed figure, and writes the holding hand back into the context in world units. Because
 * drawSubject moves b.lean on each call, it should run once per drawn frame.
 */
#include "render/figure.h"

#include <algorithm>
#include <cmath>

#include "core/util.h"
#include "render/deaths.h"
#include "render/paint.h"
#include "sim/sim.h"

namespace vt::gfx {

// --- the stick record ---------------------------------------------------------------

std::array<Point*, Stick::JOINTS> Stick::joints() {
  // numbers(), setNumbers() and makeStick all rely on this one order, so reordering it changes
  // every stored pose.
  return {&hip, &neck, &sh, &head, &knee1, &foot1, &knee2, &foot2, &elbow1, &hand1, &elbow2, &hand2};
}
std::array<const Point*, Stick::JOINTS> Stick::joints() const {
  return {&hip, &neck, &sh, &head, &knee1, &foot1, &knee2, &foot2, &elbow1, &hand1, &elbow2, &hand2};
}
StickNumbers Stick::numbers() const {
  StickNumbers v{};
  auto j = joints();
  for (int i = 0; i < JOINTS; ++i) {
    // Joint i fills slots 2i and 2i+1; knee1 is joint 4, so its x and y land in v[8] and v[9].
    v[2 * i] = j[i]->x;
    v[2 * i + 1] = j[i]->y;
  }
  return v;
}
void Stick::setNumbers(const StickNumbers& v) {
  auto j = joints();
  for (int i = 0; i < JOINTS; ++i) *j[i] = {v[2 * i], v[2 * i + 1]};
}

Stick makeStick(const std::array<Point, Stick::JOINTS>& joints, double hr) {
  Stick s;
  auto j = s.joints();
  for (int i = 0; i < Stick::JOINTS; ++i) *j[i] = joints[i];
  s.hr = hr;
  return s;
}

namespace {

// Rotates p about c by a radians; with y pointing down, a positive angle turns clockwise on
// screen.
Point turnAbout(Point p, Point c, double a) {
  double dx = p.x - c.x, dy = p.y - c.y;
  return {c.x + dx * std::cos(a) - dy * std::sin(a), c.y + dx * std::sin(a) + dy * std::cos(a)};
}

// The ankle: 1.6 above the foot point, turned with the foot.
Point ankle(Point foot, double turn) { return turnAbout({foot.x, foot.y - 1.6}, foot, turn); }

// Starts a fresh path so no earlier path piece is stroked along with these two segments; the
// caller strokes.
void polyline3(cairo_t* cr, Point a, Point b, Point c) {
  cairo_new_path(cr);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_line_to(cr, c.x, c.y);
}

// A triangle around the foot point with the toe 6.5 ahead; it is only rotated when a turn is set.
void footPath(cairo_t* cr, Point f, double turn) {
  // The toe points forward.
  Point p[3] = {{f.x - 2.5, f.y - 3.2}, {f.x + 6.5, f.y - 0.6}, {f.x - 2.5, f.y + 0.2}};
  cairo_new_path(cr);
  for (int i = 0; i < 3; ++i) {
    Point q = turn != 0 ? turnAbout(p[i], f, turn) : p[i];
    if (i == 0) cairo_move_to(cr, q.x, q.y);
    else cairo_line_to(cr, q.x, q.y);
  }
  cairo_close_path(cr);
}

}  // namespace

void drawStickPart(cairo_t* cr, const Stick& s, StickPart part, const Rgba& colour, double extra,
                   const StickPen& pen) {
  setColour(cr, colour);
  double ws = pen.widthScale;
  switch (part) {
    case StickPart::BackLeg:
    case StickPart::FrontLeg: {
      bool front = part == StickPart::FrontLeg;
      Pen p(cr, (5.2 + extra) * ws);
      // The leg ends at the ankle rather than the foot point, so the foot triangle covers the
      // joint and follows the foot's turn.
      polyline3(cr, s.hip, front ? s.knee1 : s.knee2,
                front ? ankle(s.foot1, pen.footTurn1) : ankle(s.foot2, pen.footTurn2));
      cairo_stroke(cr);
      return;
    }
    case StickPart::BackArm:
    case StickPart::FrontArm: {
      bool front = part == StickPart::FrontArm;
      Pen p(cr, (5.2 + extra) * ws);
      polyline3(cr, s.sh, front ? s.elbow1 : s.elbow2, front ? s.hand1 : s.hand2);
      cairo_stroke(cr);
      return;
    }
    case StickPart::Torso: {
      Pen p(cr, (7 + extra) * ws);
      // Unless the pen asks otherwise, the torso starts 1 below the hip.
      linePath(cr, s.hip.x, s.hip.y + (pen.torsoFromHip ? 0 : 1), s.neck.x, s.neck.y);
      cairo_stroke(cr);
      return;
    }
    case StickPart::BackFoot:
    case StickPart::FrontFoot: {
      bool front = part == StickPart::FrontFoot;
      footPath(cr, front ? s.foot1 : s.foot2, front ? pen.footTurn1 : pen.footTurn2);
      // Filling alone would not widen the small triangle in the outline pass, so it is also
      // stroked at 1.15 times the extra width; the dark pass has extra 0 and only fills.
      if (extra > 0) {
        cairo_fill_preserve(cr);
        Pen p(cr, 1.15 * extra * ws);
        cairo_stroke(cr);
      } else {
        cairo_fill(cr);
      }
      return;
    }
    case StickPart::Head:
      // A stroke grows by half its extra width on each side, so the head radius grows by extra / 2
      // to keep an even outline all round.
      circlePath(cr, s.head.x, s.head.y, s.hr + extra / 2);
      cairo_fill(cr);
      return;
  }
}

void drawHeadSheen(cairo_t* cr, const Stick& s) {
  fillEllipse(cr, s.head.x - 2.5, s.head.y - 3, 3.2, 1.8, rgba(255, 255, 255, 0.10), -0.5);
}

void drawStickWith(cairo_t* cr, const Stick& s, const Rgba& dark, const Rgba& light, double outline,
                   const StickPen& pen) {
  // Back limbs go first, then front limbs, then the torso over them, then the feet, and the head
  // last.
  static constexpr StickPart order[] = {StickPart::BackLeg, StickPart::FrontLeg, StickPart::BackArm,
                                        StickPart::FrontArm, StickPart::Torso, StickPart::BackFoot,
                                        StickPart::FrontFoot, StickPart::Head};
  // The whole light pass comes first so every dark part lies above every outline; interleaving the
  // passes would let a later outline cover an earlier dark limb.
  for (StickPart p : order) drawStickPart(cr, s, p, light, outline, pen);
  for (StickPart p : order) drawStickPart(cr, s, p, dark, 0, pen);
  drawHeadSheen(cr, s);
}

void Stick::draw(cairo_t* cr, const Rgba& dark, const Rgba& light, double outline) const {
  drawStickWith(cr, *this, dark, light, outline, {});
}

// --- the live figure -------------------------------------------------------------------

FigurePose poseFigure(const Body& b, int t, bool dead, const Body* held) {
  FigurePose out;
  // Squash 8 gives q = 1, which makes sx 1.22 and sy 0.78.
  double q = b.squash > 0 ? b.squash / 8.0 : 0;
  bool airborne = !b.grounded;
  bool running = b.grounded && std::abs(b.vx) > 0.5;
  // Dead: no bob. Running: dips up to 1.8 upward (negative y) on every half stride. Otherwise the
  // figure breathes ±0.8 over about 138 ticks.
  double bob = dead ? 0 : running ? -1.8 * std::abs(std::sin(b.anim)) : 0.8 * std::sin(t / 22.0);
  // Stretch applies only while rising: vy −5 gives m = 0.05, and from vy −10 on it is capped at
  // 0.1, which with no squash makes sx 0.95 and sy 1.1.
  double m = airborne && b.vy < 0 ? std::min(0.1, 0.01 * -b.vy) : 0;
  out.bob = bob;
  out.sx = (1 + 0.22 * q) * (1 - 0.5 * m);
  out.sy = (1 - 0.22 * q) * (1 + m);
  Stick& s = out.stick;
  s.hr = 8.6;
  s.hip = {0, -19 + bob};
  s.neck = {0, -37 + bob};
  s.sh = {0, -34 + bob};
  s.head = {0, -43.1 + bob};
  double A = b.anim, hipY = -19 + bob;
  bool rising = b.vy < 0;
  if (running) {
    // Each foot lifts only in its own half of the cycle; at A = 0, foot1 is raised 6 and foot2
    // stays on the ground.
    double u1 = std::max(0.0, std::cos(A)), u2 = std::max(0.0, -std::cos(A));
    s.foot1 = {8 * std::sin(A), -6 * u1};
    s.foot2 = {-8 * std::sin(A), -6 * u2};
    // Each knee sits halfway between hip and foot, 2 ahead, plus 3 more while its foot is lifted.
    s.knee1 = {s.foot1.x / 2 + 2 + 3 * u1, (hipY + s.foot1.y) / 2 - 1};
    s.knee2 = {s.foot2.x / 2 + 2 + 3 * u2, (hipY + s.foot2.y) / 2 - 1};
  } else if (airborne && rising) {
    s.foot1 = {4, -8};
    s.knee1 = {6, -13};
    s.foot2 = {-4, -3};
    s.knee2 = {-1, -10};
  } else if (airborne) {
    s.foot1 = {3, -3};
    s.knee1 = {5, -10};
    s.foot2 = {-5, -1};
    s.knee2 = {-2, -9};
  } else {
    s.foot1 = {3, 0};
    s.knee1 = {3.5, -9};
    s.foot2 = {-3.5, 0};
    s.knee2 = {-2.5, -9};
  }
  // While running, the hands swing by w and the elbows by half of it, and the hands rise by
  // 0.3·|w|.
  double w = running ? 6 * std::sin(A) : 0;
  if (airborne && rising) {
    s.elbow2 = {-10, -28 + bob};
    s.hand2 = {-14, -35 + bob};
    s.elbow1 = {9, -28 + bob};
    s.hand1 = {13, -36 + bob};
  } else if (airborne) {
    s.elbow2 = {-9, -30 + bob};
    s.hand2 = {-11, -25 + bob};
    s.elbow1 = {9, -30 + bob};
    s.hand1 = {12, -25 + bob};
  } else {
    s.elbow2 = {-6 - 0.5 * w, -27 + bob};
    s.hand2 = {-6 - w, -19 + bob - 0.3 * std::abs(w)};
    s.elbow1 = {6 + 0.5 * w, -27 + bob};
    s.hand1 = {6 + w, -19 + bob - 0.3 * std::abs(w)};
  }
  // A dead figure never takes the holding pose.
  if (held && !dead) {
    // The front arm points straight at the held body, the elbow dropped 2
    // off the line.
    out.holding = true;
    double cx = b.x + b.w / 2, fy = b.y + b.h;
    double shoulderY = -34 + bob;
    // The angle runs from the shoulder in world units to the held body's centre, with x multiplied
    // by the facing so the angle is measured in the figure's own forward direction.
    double k = std::atan2(held->cy() - (fy + shoulderY), (held->cx() - cx) * b.face);
    // The elbow sits 7 along that line and 2 off it at a right angle; the hand sits 15 along it.
    s.elbow1 = {7 * std::cos(k) - 2 * std::sin(k), shoulderY + 7 * std::sin(k) + 2 * std::cos(k)};
    s.hand1 = {15 * std::cos(k), shoulderY + 15 * std::sin(k)};
  }
  return out;
}

namespace {

// Height of the ground under the feet: the first solid cell within 14 cells
// below, or the feet themselves.
double groundBelow(const World* w, double cx, double fy) {
  // With no world, the shadow sits at the feet.
  if (!w) return fy;
  int c = static_cast<int>(std::floor(cx / 40));
  // The +1 makes the search start at the right row when the feet sit a hair above a cell top: fy
  // 79.5 gives r0 = 2, so ground is found at 80.
  int r0 = static_cast<int>(std::floor((fy + 1) / 40));
  // The scan starts at row 0 or below and stops after 14 rows or at the world's last row.
  for (int r = std::max(r0, 0); r < r0 + 14 && r < w->rows; ++r)
    if (solidAt(*w, c, r)) return r * 40.0;
  return fy;
}

}  // namespace

void drawSubject(cairo_t* cr, Body& b, FigureCtx& ctx) {
  // A dead figure holds nothing, so the pose never gets the holding arm.
  const Body* held = ctx.dead ? nullptr : ctx.held;
  FigurePose pose = poseFigure(b, ctx.t, ctx.dead, held);
  const Stick& s = pose.stick;
  double cx = b.x + b.w / 2, fy = b.y + b.h;
  int face = b.face < 0 ? -1 : 1;

  // Moving forward tips the figure back; the lean eases 20% per drawn frame.
  double target = 0;
  if (!ctx.dead) {
    double k = b.grounded ? 0.032 : 0.02;
    // Facing right on the ground at vx 5 gives a target of −0.16; any target is clamped to ±0.2.
    target = -clamp(b.vx * face * k, -0.2, 0.2);
  }
  // Each call closes 20% of the remaining gap to the target, so the lean settles over a few
  // frames.
  b.lean += 0.2 * (target - b.lean);

  double g = groundBelow(ctx.world, cx, fy);
  // The shadow shrinks with height: at 110 above the ground a = 0.5, and from about 143 up it
  // stays at 0.35.
  double a = std::max(0.35, 1 - (g - fy) / 220);
  // Acid fades the shadow out between deadT 20 and 40; spikes fade it between 8 and 20.
  if (ctx.dead && ctx.deathFx && ctx.deathFx->cause == "acid") a *= 1 - clamp((ctx.deadT - 20) / 20.0, 0.0, 1.0);
  if (ctx.dead && ctx.deathFx && ctx.deathFx->cause == "spikes") a *= 1 - clamp((ctx.deadT - 8) / 12.0, 0.0, 1.0);
  if (a > 0) fillEllipse(cr, cx, g + 1, 9 * a, 2.3 * a, rgba(0, 0, 0, 0.26 * a));

  cairo_save(cr);
  cairo_translate(cr, cx, fy);
  // The death draws with only the translation applied, not the facing or the figure scale, and
  // there is no hand to report.
  if (ctx.dead) {
    drawDeath(cr, cx, fy, face, s, ctx.deathFx, ctx.deadT, ctx.world);
    cairo_restore(cr);
    ctx.hand.reset();
    return;
  }
  // A negative facing mirrors x, so local +x always points the way the figure faces.
  cairo_scale(cr, face * FIGURE_SCALE, FIGURE_SCALE);
  cairo_scale(cr, pose.sx, pose.sy);
  cairo_rotate(cr, b.lean);
  if (pose.holding) glowAdd(cr, 0, -28, 34, ctx.power, 0.16 + 0.04 * std::sin(ctx.t / 5.0));
  drawStickWith(cr, s, FIGURE_DARK, FIGURE_LIGHT, 3.2, {});
  if (pose.holding) {
    glowAdd(cr, s.hand1.x, s.hand1.y, 15, ctx.power, 0.6);
    Rgba mote = lighten(ctx.power, 0.55).withAlpha(0.9);
    for (int n = 0; n < 3; ++n) {
      double an = ctx.t / 7.0 + 2.1 * n;
      dot(cr, s.hand1.x + 5.5 * std::cos(an), s.hand1.y + 3 * std::sin(an), 1.1, mote);
    }
    dot(cr, s.hand1.x, s.hand1.y, 1.6, ctx.power);
  } else if (ctx.portalMode) {
    glowAdd(cr, s.hand1.x, s.hand1.y, 10, ctx.power, 0.55 + 0.1 * std::sin(ctx.t / 6.0));
    glowAdd(cr, s.hand2.x, s.hand2.y, 7, ctx.power, 0.35);
    dot(cr, s.hand1.x, s.hand1.y, 1.6, ctx.power);
  }
  cairo_restore(cr);

  // The hand is mapped to world units by hand in the same order as the cairo stack: lean rotation
  // first, then squash, then the facing and figure scale, then the offset to the feet.
  if (pose.holding) {
    Point h = turnAbout(s.hand1, {0, 0}, b.lean);
    ctx.hand = Point{cx + h.x * pose.sx * face * FIGURE_SCALE, fy + h.y * pose.sy * FIGURE_SCALE};
  } else {
    ctx.hand.reset();
  }
}

}  // namespace vt::gfx
