// The death animation framework and the deaths by heat and edge: burnt to
// ash by a laser, cut in two by a sweeper's beam, impaled on spikes.
#include "render/deaths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "render/death_anim.h"

namespace vt::gfx {

// Clamps the clock to 0..DEATH_TICKS and takes the recorded cause only when it is one of the nine
// known names. A missing or unknown record is replaced by a shot 20 units above the feet, so every
// call draws one of the nine animations. record still points at the caller's optional, not at the
// replacement.
void drawDeath(cairo_t* cr, double cx, double fy, int face, const Stick& stick, const std::optional<DeathFx>& fx,
               int deadT, const World* w) {
  death::Ctx c;
  c.cr = cr;
  c.fx = cx;
  c.fy = fy;
  c.face = face < 0 ? -1 : 1;
  c.stick = stick;
  c.t = std::min(std::max(deadT, 0), DEATH_TICKS);
  c.w = w;
  c.record = &fx;
  // Each name here is matched again by the if chain below, so the final else only ever receives
  // "object".
  static const char* const known[] = {"beam", "sweep", "spikes", "acid", "shot", "turret", "door", "platform", "object"};
  bool ok = fx && std::find_if(std::begin(known), std::end(known), [&](const char* k) { return fx->cause == k; }) !=
                      std::end(known);
  if (ok) c.d = *fx;
  else c.d = DeathFx{"shot", cx, fy - 20, static_cast<double>(c.face), 0};
  // Every animation reads the impact as an offset from the feet, in world units.
  c.ix = c.d.x - cx;
  c.iy = c.d.y - fy;
  // The save/restore pair keeps any transform or clip an animation leaves behind from reaching the
  // caller.
  cairo_save(cr);
  const std::string& k = c.d.cause;
  if (k == "beam") death::drawBeam(c);
  else if (k == "sweep") death::drawSweep(c);
  else if (k == "spikes") death::drawSpikes(c);
  else if (k == "acid") death::drawAcid(c);
  else if (k == "shot") death::drawShot(c);
  else if (k == "turret") death::drawTurret(c);
  else if (k == "door") death::drawDoor(c);
  else if (k == "platform") death::drawPlatform(c);
  else death::drawObject(c);
  cairo_restore(cr);
}

namespace death {

// Finds the knee from the two bone lengths with the law of cosines. For A=(0,0), B=(0,15): s=15,
// a=(100-90.25+225)/30≈7.83, h≈6.23, n=(-1,0) flipped to (1,0), so the knee is (6.23, 7.83).
Point twoBoneKnee(Point A, Point B) {
  const double a1 = 10, a2 = 9.5;
  Point v = sub(B, A);
  // The 0.001 floor prevents a division by zero when hip and foot coincide.
  double s = std::max(len(v), 0.001);
  // From 19.49 apart onward the leg is straight, and the knee sits 10 along the hip-to-foot line.
  if (s >= a1 + a2 - 0.01) return add(A, scale(v, a1 / s));
  double a = (a1 * a1 - a2 * a2 + s * s) / (2 * s);
  double h = std::sqrt(std::max(0.0, a1 * a1 - a * a));
  Point n{-v.y / s, v.x / s};
  // Keeping n.x+n.y non-negative makes the knee bend to the same side from frame to frame instead
  // of flipping.
  if (n.x + n.y < 0) n = scale(n, -1);
  return add(add(A, scale(v, a / s)), scale(n, h));
}

void drawLimb(cairo_t* cr, const Stick& s, Limb limb, const Rgba& dark, const Rgba& light, double outline) {
  // Both outlines are drawn before both dark fills, so the fills cover the seam between leg and
  // foot.
  auto both = [&](StickPart a, std::optional<StickPart> b) {
    drawStickPart(cr, s, a, light, outline);
    if (b) drawStickPart(cr, s, *b, light, outline);
    drawStickPart(cr, s, a, dark, 0);
    if (b) drawStickPart(cr, s, *b, dark, 0);
  };
  switch (limb) {
    case Limb::BackLeg: both(StickPart::BackLeg, StickPart::BackFoot); return;
    case Limb::FrontLeg: both(StickPart::FrontLeg, StickPart::FrontFoot); return;
    case Limb::BackArm: both(StickPart::BackArm, std::nullopt); return;
    case Limb::FrontArm: both(StickPart::FrontArm, std::nullopt); return;
    case Limb::Torso: both(StickPart::Torso, std::nullopt); return;
    case Limb::Head: both(StickPart::Head, std::nullopt); return;
  }
}

// --- laser ------------------------------------------------------------------------------

namespace {

// The same k always gives the same value in [0,1), so particles and jagged edges stay fixed from
// frame to frame.
double noise(double k) { return fract(43758.5453 * std::sin(12.9898 * k + 4.1414)); }

// The body's axis at a height: the head above the neck, the neck-to-hip
// line between them, then a line toward the feet.
double axisX(const Stick& s, double y) {
  if (y < s.neck.y) return s.head.x;
  if (y <= s.hip.y) {
    double span = s.hip.y - s.neck.y;
    // A torso of zero height falls back to the hip x instead of dividing by zero.
    return span > 1e-9 ? mix(s.neck.x, s.hip.x, (y - s.neck.y) / span) : s.hip.x;
  }
  Point feet{(s.foot1.x + s.foot2.x) / 2, (s.foot1.y + s.foot2.y) / 2};
  double span = feet.y - s.hip.y;
  return span > 1e-9 ? mix(s.hip.x, feet.x, clamp((y - s.hip.y) / span, 0.0, 1.0)) : s.hip.x;
}

// Traces 21 points at x = -40..40, spaced 4 apart, each jittered by noise(k+300). The forward pass
// starts a new subpath and the reverse pass continues it. Called back to back, the two passes
// outline a band of constant thickness drop.
void jaggedEdge(cairo_t* cr, double yc, double drop, bool forward) {
  for (int i = 0; i <= 20; ++i) {
    int k = forward ? i : 20 - i;
    double x = -40 + 4 * k, y = yc + 3 * (noise(k + 300) - 0.5) + drop;
    if (i == 0 && forward) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
}

}  // namespace

void drawBeam(Ctx& c) {
  cairo_t* cr = c.cr;
  const double t = c.t;
  // The arms fling up and out and the head tips back, already a quarter of
  // the way at the first frame.
  Stick s = c.stick;
  // With the +1, the pose at t=0 is already easeOut(0.25)≈0.58 of the way there and complete at
  // t=3.
  double a = easeOut(clamp((t + 1) / 4, 0.0, 1.0));
  Point S = s.sh;
  s.elbow1 = mix(s.elbow1, {S.x + 8, S.y - 5}, a);
  s.hand1 = mix(s.hand1, {S.x + 15, S.y - 12}, a);
  s.elbow2 = mix(s.elbow2, {S.x - 8, S.y - 5}, a);
  s.hand2 = mix(s.hand2, {S.x - 15, S.y - 12}, a);
  s.head = mix(s.head, {s.head.x - 1.5, s.head.y - 0.5}, a);
  const Rgba charD = hex("#15110f"), charL = hex("#8d837b");
  const Rgba hotD = hex("#ff9a45"), hotL = hex("#ff5a1c");
  const Rgba whiteD = hex("#fff6e8"), whiteL = hex("#ffffff");
  // Dividing by face*FIGURE_SCALE undoes localFrame's mirror and scale, which puts the impact in
  // the same units as the stick.
  Point Q{c.ix / (c.face * FIGURE_SCALE), c.iy / FIGURE_SCALE};

  // The body's orange glow ramps up over ticks 2–8 and fades over ticks 16–30.
  double k = c.p(2, 8) * (1 - c.p(16, 30));
  if (k > 0) glowAdd(cr, 0, -20, 30, rgba(255, 120, 50), 0.35 * k);

  cairo_save(cr);
  // The shake is applied before localFrame, so it is in world units. Its amplitude of 1.1 shrinks
  // linearly to zero at t=20.
  if (t < 20) cairo_translate(cr, 1.1 * std::sin(2.3 * t) * (1 - t / 20), 0);
  c.localFrame();
  if (t < 40) {
    // The cut line sweeps from -56 (above the head) at t=20 down to 0 (the feet) at t=40. The clip
    // keeps only what lies below it, so the figure vanishes from the top down and is no longer
    // drawn after t=40.
    double yc = 56 * c.p(20, 40) - 56;
    cairo_save(cr);
    if (t > 20) {
      cairo_new_path(cr);
      jaggedEdge(cr, yc, 0, true);
      cairo_line_to(cr, 40, 200);
      cairo_line_to(cr, -40, 200);
      cairo_close_path(cr);
      cairo_clip(cr);
    }
    s.draw(cr);
    double D = 0;
    // R grows from 3 at tick 4 to the distance of the farthest joint plus 10 at tick 20. By then
    // the char disc covers the whole figure, which is why the later branch draws the char look
    // unclipped.
    for (const Point* j : s.joints()) D = std::max(D, len(sub(*j, Q)));
    double R = 3 + (D + 10 - 3) * c.p(4, 20);
    if (t < 20) {
      // A charred disc with a glowing rim spreads from the impact.
      cairo_save(cr);
      // The hot colour fills a disc 6 units wider than the char disc, and the char disc is drawn
      // over it, leaving a glowing rim.
      circlePath(cr, Q.x, Q.y, R + 6);
      cairo_clip(cr);
      s.draw(cr, hotD, hotL);
      cairo_restore(cr);
      cairo_save(cr);
      circlePath(cr, Q.x, Q.y, R);
      cairo_clip(cr);
      s.draw(cr, charD, charL);
      cairo_restore(cr);
    } else {
      s.draw(cr, charD, charL);
      if (t > 20) {
        cairo_save(cr);
        cairo_new_path(cr);
        jaggedEdge(cr, yc, 0, true);
        // The forward and reverse edges form a 3.5-unit band just under the dissolving line, drawn
        // in the hot colours.
        jaggedEdge(cr, yc, 3.5, false);
        cairo_close_path(cr);
        cairo_clip(cr);
        s.draw(cr, hotD, hotL);
        cairo_restore(cr);
      }
    }
    // The white overexposure fades over ticks 1–6 through a Layer at that opacity.
    double flash = 1 - c.p(1, 6);
    if (flash > 0) {
      Layer l(cr, flash);
      s.draw(cr, whiteD, whiteL);
    }
    cairo_restore(cr);
  }
  if (t > 20) {
    static const Rgba ash[3] = {hex("#9a938b"), hex("#c4bcb2"), hex("#4a4542")};
    for (int k2 = 0; k2 < 40; ++k2) {
      // Each of the 40 flakes starts at a height spread over -54..0. It is released at the tick
      // when the dissolving line reaches it; for example, y0=-28 gives passed=30.
      double y0 = (k2 + 0.8 * noise(k2)) / 40 * 54 - 54;
      double passed = 20 + 20 * (y0 + 56) / 56;
      if (t < passed) continue;
      double e = t - passed;
      // The flakes fall with constant acceleration and are dropped once they come within 1.5 of
      // the feet line.
      double y = y0 + 0.125 * e * e;
      if (y > -1.5) continue;
      // f is the fraction of the fall completed. It fades the flake (alpha 1-f²) and draws it
      // toward the feet column by up to half its offset.
      double f = (y - y0) / -y0;
      // Flakes from the band near the shoulders spread 26 wide, where the raised arms were; the
      // others spread 8.
      double spread = (y0 >= s.sh.y - 14 && y0 <= s.sh.y + 2) ? 26 : 8;
      double x = (axisX(s, y0) + (noise(k2 + 100) - 0.5) * spread) * (1 - 0.5 * f) + 1.2 * std::sin(1.7 * k2 + 0.25 * e);
      double side = 1.4 + 1.4 * noise(k2 + 200);
      fillRect(cr, x - side / 2, y - side / 2, side, side, ash[k2 % 3].withAlpha(1 - f * f));
    }
  }
  cairo_restore(cr);
  // After the restore this flash is back in world units at the impact point, and it fades over
  // ticks 0–7.
  double o = 1 - c.p(0, 7);
  if (o > 0) {
    glowAdd(cr, c.ix, c.iy, 26, rgba(255, 240, 220), 0.9 * o);
    glowAdd(cr, c.ix, c.iy, 9, rgba(255, 255, 255), o);
  }
}

// --- sweeper beam -------------------------------------------------------------------------

namespace {

struct Cut {
  Point d, m, o;  // along the cut, the normal (up or forward), a point on it
};

// The cut direction comes from the record's dx, dy, with (1,0) when both are zero, and is flipped
// so it never points noticeably up. The normal is made to point forward when the cut is steep
// (|m.y|<0.2) and up otherwise. For a horizontal cut with iy=-25: m=(0,-1), off=7, o=(0,-25).
Cut cutLine(const Ctx& c) {
  Cut k;
  double l = std::hypot(c.d.dx, c.d.dy);
  k.d = l > 1e-9 ? Point{c.d.dx / l, c.d.dy / l} : Point{1, 0};
  if (k.d.y < -0.05) k.d = scale(k.d, -1);
  k.m = {-k.d.y, k.d.x};
  if ((std::abs(k.m.y) < 0.2 && k.m.x * c.face < 0) || (std::abs(k.m.y) >= 0.2 && k.m.y > 0)) k.m = scale(k.m, -1);
  // The cut is projected through the point 18 above the feet and clamped to ±7, so it always
  // crosses the body near mid-height.
  double off = clamp(c.ix * k.m.x + (c.iy + 18) * k.m.y, -7.0, 7.0);
  k.o = {off * k.m.x, off * k.m.y - 18};
  return k;
}

// Builds a quadrilateral 240 long along the cut, lying between offsets a and b from the cut line
// on the given side.
void stripPath(cairo_t* cr, const Cut& k, double side, double a, double b) {
  Point n = scale(k.m, side);
  Point p0 = add(k.o, scale(n, a)), p1 = add(k.o, scale(n, b));
  Point along = scale(k.d, 120);
  cairo_new_path(cr);
  cairo_move_to(cr, p0.x - along.x, p0.y - along.y);
  cairo_line_to(cr, p0.x + along.x, p0.y + along.y);
  cairo_line_to(cr, p1.x + along.x, p1.y + along.y);
  cairo_line_to(cr, p1.x - along.x, p1.y - along.y);
  cairo_close_path(cr);
}

// Shows only the part of the body that lies on one side of the cut, from offset a outward. The
// clip is a world-space strip, while the stick is drawn in the local frame inside it.
void piece(const Ctx& c, const Stick& s, const Cut& k, double side, double a, const Rgba& dark, const Rgba& light,
           double heat) {
  cairo_t* cr = c.cr;
  cairo_save(cr);
  stripPath(cr, k, side, a, a + 200);
  cairo_clip(cr);
  cairo_save(cr);
  c.localFrame();
  s.draw(cr, dark, light);
  cairo_restore(cr);
  if (heat > 0) {
    // The cut edge glows: a wide dull band and a thin bright one.
    struct Band {
      double width, alpha;
      // Both bands start at the cut edge offset a and are 5 and 1.8 units wide, so the thin bright
      // one lies inside the dull one.
      Rgba dark, light;
    } bands[2] = {{5, 0.45 * heat, rgba(200, 70, 20), rgba(150, 40, 10)},
                  {1.8, heat, rgba(255, 150, 60), rgba(255, 110, 40)}};
    for (const Band& b : bands) {
      cairo_save(cr);
      stripPath(cr, k, side, a, a + b.width);
      cairo_clip(cr);
      {
        Layer l(cr, b.alpha, true);
        c.localFrame();
        s.draw(cr, b.dark, b.light);
      }
      cairo_restore(cr);
    }
  }
  cairo_restore(cr);
}

}  // namespace

void drawSweep(Ctx& c) {
  cairo_t* cr = c.cr;
  const double t = c.t;
  Cut k = cutLine(c);
  double b = easeOut(c.p(6, 24));
  // Over ticks 6–24 the flesh colours darken toward char.
  Rgba dark = rgbRounded(mix(58, 18, b), mix(22, 12, b), mix(18, 10, b));
  Rgba light = rgbRounded(mix(255, 120, b), mix(180, 58, b), mix(164, 36, b));
  const Stick& s = c.stick;
  if (t < 24) {
    // The upper piece slides along a flat cut and drops off a steep one,
    // erased from the cut outward.
    double v = clamp((std::abs(k.d.y) - 0.5) / 0.4, 0.0, 1.0);
    // v goes from 0 for a cut flatter than |d.y|=0.5 to 1 beyond 0.9. This blends a 20-unit slide
    // along the cut with a 2–14-unit drop along the normal, scaled by the same easing as the
    // colour.
    Point mv = scale(add(scale(k.d, 20 * (1 - v)), scale(k.m, 2 + 12 * v)), b);
    double e = c.p(9, 24);
    cairo_save(cr);
    cairo_translate(cr, mv.x, mv.y);
    // Raising the clip's start from 0 to 34 over ticks 9–24 does the erasing; at t=24 the piece
    // stops being drawn.
    piece(c, s, k, 1, 34 * e * e, dark, light, c.p(3, 7) * (1 - 0.4 * e));
    cairo_restore(cr);
  }
  {
    // The lower piece topples backward and makes a small hop.
    double fall = c.p(24, 42);
    cairo_save(cr);
    cairo_translate(cr, 0, -1.5 * std::sin(PI * c.p(42, 48)));
    cairo_translate(cr, 0, -3);
    // Rotating about the point 3 above the feet tips the piece up to 90° away from the facing.
    // Squaring the progress over ticks 24–42 makes the fall accelerate.
    cairo_rotate(cr, -c.face * PI / 2 * fall * fall);
    cairo_translate(cr, 0, 3);
    piece(c, s, k, -1, 0, dark, light, c.p(3, 7) * (1 - 0.7 * c.p(12, 40)));
    cairo_restore(cr);
  }
  if (t < 12) {
    double w = 1 - c.p(6, 12);
    // The beam line grows from about 4.7 at t=0 to its full 30 past o by t=6, then fades over
    // ticks 6–12. The additive operator lets both strokes brighten whatever lies beneath.
    double end = -30 + 60 * easeOut(clamp((t + 2) / 8, 0.0, 1.0));
    Point a = add(k.o, scale(k.d, -30)), z = add(k.o, scale(k.d, end));
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    Pen pen(cr, 5);
    strokeLine(cr, a.x, a.y, z.x, z.y, rgba(255, 200, 150, 0.3 * w));
    pen.width(1.6);
    strokeLine(cr, a.x, a.y, z.x, z.y, rgba(255, 255, 255, w));
    cairo_restore(cr);
  }
}

// --- spikes -----------------------------------------------------------------------------------

namespace {

// Tests whether v is an exact multiple of the 40-unit tile size.
bool onBoundary(double v) { return std::abs(v / 40 - std::round(v / 40)) < 1e-9; }

// The three points of the spike tile that was hit, relative to the feet.
std::array<Point, 3> spikeTips(const Ctx& c) {
  const DeathFx& d = c.d;
  double X, Y;
  // For floor or ceiling hits (|dy|>0.5) the column comes from the hit x. An x exactly on a tile
  // boundary, with the feet to its right, takes the column on the boundary's left.
  if (std::abs(d.dy) > 0.5) {
    int col = (onBoundary(d.x) && c.fx > d.x) ? static_cast<int>(std::lround(d.x / 40)) - 1
                                              : static_cast<int>(std::floor(d.x / 40));
    X = col * 40 + 20;
    Y = d.y + 20 * d.dy;
  } else {
    int row = (onBoundary(d.y) && c.fy - 20 > d.y) ? static_cast<int>(std::lround(d.y / 40)) - 1
                                                   : static_cast<int>(std::floor(d.y / 40));
    Y = row * 40 + 20;
    X = d.x + 20 * d.dx;
  }
  std::array<Point, 3> tips;
  for (int j = -1; j <= 1; ++j)
    tips[j + 1] = {X - 17 * d.dx - 12 * j * d.dy - c.fx, Y - 17 * d.dy + 12 * j * d.dx - c.fy};
  return tips;
}

// The fallback keeps a degenerate stick from yielding a zero-length torso or neck.
double lengthOr(Point a, Point b, double fallback) {
  double l = len(sub(a, b));
  return l > 1e-9 ? l : fallback;
}

struct ArmAngles {
  double upper, fore, lu, lf;
};
// Stores each arm as down-angles plus bone lengths, so setArm can rebuild the arm at new angles
// without changing its length.
ArmAngles armOf(const Stick& s, int k) {
  Point e = k == 0 ? s.elbow1 : s.elbow2, h = k == 0 ? s.hand1 : s.hand2;
  return {downAngle(s.sh, e), downAngle(e, h), len(sub(e, s.sh)), len(sub(h, e))};
}
void setArm(Stick& s, int k, double upper, double fore, const ArmAngles& a) {
  Point e = down(s.sh, upper, a.lu);
  Point h = down(e, fore, a.lf);
  (k == 0 ? s.elbow1 : s.elbow2) = e;
  (k == 0 ? s.hand1 : s.hand2) = h;
}

Stick floorPose(const Ctx& c, const std::array<Point, 3>& tips) {
  const Stick& st0 = c.stick;
  // F is the impact height converted to local units, 3 lower.
  double F = (c.iy + 3) / FIGURE_SCALE;
  std::array<Point, 3> tl;
  double mean = 0;
  for (int j = 0; j < 3; ++j) {
    tl[j] = {tips[j].x * c.face / FIGURE_SCALE, tips[j].y / FIGURE_SCALE};
    mean += tl[j].x / 3;
  }
  // Topple toward +x of a frame mirrored so the spikes lie ahead.
  double r = mean < -4 ? -1 : 1;
  Stick m = st0;
  for (Point* p : m.joints()) p->x *= r;
  for (Point& p : tl) p.x *= r;
  double Lt = lengthOr(m.neck, m.hip, 18), Lh = lengthOr(m.head, m.neck, 6.1);
  // u sinks the whole figure 11 units over ticks 0–3. w is a damped squash, at most 0.24, applied
  // at the end about the height u.
  double u = 11 * easeOut(c.p(0, 3));
  double w = 0.24 * easeOut(c.p(0, 3)) * std::pow(1 - c.p(3, 15), 2) * std::cos(1.5 * PI * c.p(3, 15));
  double L = PI / 2 + 0.16;
  double m1 = (tl[0].x + tl[1].x) / 2, m2 = (tl[1].x + tl[2].x) / 2;
  // The hip comes to rest 8.9 behind the midpoint of whichever adjacent pair of tips lies nearer
  // 9.9, clamped to -10..12.
  double M = std::abs(m1 - 9.9) <= std::abs(m2 - 9.9) ? m1 : m2;
  double restX = clamp(M - 8.9, -10.0, 12.0), restY = F + 10.5;
  double a = smooth(c.p(2, 12)), g = std::pow(c.p(10, 21), 2), yb = rebound(c.p(21, 33));
  Stick s = m;
  s.hip.x = mix(mix(m.hip.x, m.hip.x + 2.5, a), restX, smooth(c.p(8, 21)));
  s.hip.y = mix(mix(m.hip.y + u, F - 5, a), restY, g) - 2.4 * yb;
  // The torso tilt jolts, leans by 0.4, then falls to L, just past horizontal, over ticks 10–21,
  // and rebounds briefly over ticks 21–33.
  double th = 0.1 * std::sin(PI * c.p(0, 7)) + mix(0.4 * a, L, g) - 0.2 * yb;
  s.neck = up(s.hip, th, Lt);
  s.sh = up(s.hip, th, Lt - 3);
  s.head = up(s.neck, th + 0.45 * kick(c.p(0, 9)) - 0.35 * std::sin(PI * c.p(8, 21)) + (1.95 - L) * wob(c.p(20, 36), 3), Lh);
  const double U[2] = {1.5, -1.3}, W[2] = {-0.12, -0.4}, Pk[2] = {-0.35, -0.75}, Dl[2] = {0.5, -0.5},
               Pi[2] = {0.35, 0.2}, Om[2] = {-0.2, 0.25};
  double e = easeOut(c.p(0, 3));
  for (int k = 0; k < 2; ++k) {
    ArmAngles a0 = armOf(m, k);
    double P = 0.55 * th + Pk[k];
    // Each arm blends in three stages: a fling to U, a fold that follows the torso, and a wobbling
    // settle to W. Arm 1 also twitches over ticks 33–40.
    double ua = mix(mix(mix(a0.upper, U[k], e), P, smooth(c.p(2, 10))), W[k], wob(c.p(20, 34), 3));
    if (k == 1) {
      double q = c.p(33, 40);
      ua += 0.3 * std::sin(2 * PI * q) * (1 - q);
    }
    double fa = mix(mix(mix(a0.fore, U[k] + Dl[k], e), P + Pi[k], smooth(c.p(3, 12))), W[k] + Om[k], wob(c.p(22, 38), 3));
    setArm(s, k, ua, fa, a0);
  }
  for (int k = 0; k < 2; ++k) {
    Point foot = k == 0 ? m.foot1 : m.foot2;
    const Point* near = nullptr;
    double best = 6;
    for (const Point& tp : tl) {
      // A foot snaps to the nearest tip within 6 units, measured 2 ahead of the foot in the
      // mirrored frame.
      double dist = std::abs(tp.x - (foot.x + 2 * r));
      if (dist < best) {
        best = dist;
        near = &tp;
      }
    }
    if (near) foot = mix(foot, *near, e);
    foot.y += u;
    double sunk = foot.y;
    Point target = add(s.hip, k == 0 ? Point{-13, 10} : Point{-6, 16});
    foot = mix(foot, target, wob(c.p(17, 33), 2));
    // After the swing toward the hip, a foot never ends up more than 1 above where it sank.
    foot.y = std::max(foot.y, sunk - 1);
    if (k == 0) foot = add(foot, scale({-2.2, -1.2}, std::sin(PI * c.p(26, 31))));
    (k == 0 ? s.foot1 : s.foot2) = foot;
  }
  double kb = smooth(c.p(0, 5));
  // The knees blend from the sunk original to the IK knee over ticks 0–5, so the legs never
  // stretch past their bone lengths.
  s.knee1 = mix(add(m.knee1, {0, u}), twoBoneKnee(s.hip, s.foot1), kb);
  s.knee2 = mix(add(m.knee2, {0, u}), twoBoneKnee(s.hip, s.foot2), kb);
  for (Point* p : s.joints()) {
    p->x *= r;
    p->x *= 1 + 0.5 * w;
    p->y = u + (p->y - u) * (1 - w);
  }
  return s;
}

Stick ceilingPose(const Ctx& c, const std::array<Point, 3>& tips) {
  const Stick& st = c.stick;
  double Lt = lengthOr(st.neck, st.hip, 18), Lh = lengthOr(st.head, st.neck, 6.1);
  double F = (c.iy - 3) / FIGURE_SCALE;
  double e = easeOut(c.p(0, 4));
  // cx is the tip whose x is nearest the head.
  double cx = tips[0].x * c.face / FIGURE_SCALE;
  for (const Point& tp : tips) {
    double x = tp.x * c.face / FIGURE_SCALE;
    if (std::abs(x - st.head.x) < std::abs(cx - st.head.x)) cx = x;
  }
  double h = c.p(3, 42);
  // The swing is a damped sine of amplitude 0.4 with 1.25 cycles over ticks 3–42.
  double sw = 0.4 * (1 - h) * (1 - h) * std::sin(2.5 * PI * h);
  double om = 0.12 * smooth(c.p(3, 30)) + sw;
  Stick s = st;
  // The head moves onto that tip only when it is within 8 units; it also rises to 12.5 below the
  // ceiling hit height F.
  s.head.x = mix(st.head.x, std::abs(cx - st.head.x) < 8 ? cx : st.head.x, e);
  s.head.y = mix(st.head.y, F - 12.5, e) + 0.8 * smooth(c.p(4, 20));
  // The body is rebuilt downward from the head along angle om, so it hangs from the head. The
  // torso also stretches by 1.2.
  s.neck = down(s.head, om + 0.25 * smooth(c.p(3, 18)), Lh);
  s.hip = down(s.neck, om, Lt + 1.2 * smooth(c.p(4, 20)));
  s.sh = down(s.neck, om, 3);
  const double UA[2] = {0.35, -0.3}, FA[2] = {0.22, -0.18};
  for (int k = 0; k < 2; ++k) {
    ArmAngles a0 = armOf(st, k);
    double ua = mix(a0.upper, UA[k], wob(c.p(3, 24), 3)) - 0.5 * sw;
    double fa = mix(a0.fore, FA[k], wob(c.p(5, 28), 3)) - 0.8 * sw;
    setArm(s, k, ua, fa, a0);
  }
  for (int k = 0; k < 2; ++k) {
    Point off = sub(k == 0 ? st.foot1 : st.foot2, st.hip);
    off = mix(off, k == 0 ? Point{3, 19.2} : Point{-2.5, 19.3}, wob(c.p(3, 26), 2));
    // The feet trail opposite to the swing, and foot 1 twitches over ticks 24–29.
    off.x -= 6 * sw;
    Point foot = add(s.hip, off);
    if (k == 1) foot = add(foot, scale({2.5, -2}, std::sin(PI * c.p(24, 29))));
    (k == 0 ? s.foot1 : s.foot2) = foot;
  }
  double kb = smooth(c.p(0, 5));
  s.knee1 = mix(st.knee1, twoBoneKnee(s.hip, s.foot1), kb);
  s.knee2 = mix(st.knee2, twoBoneKnee(s.hip, s.foot2), kb);
  double q = c.p(4, 14);
  // A squash-stretch that fades over ticks 4–14, pivoting on the head: vertical scale 1-S,
  // horizontal 1+0.4S.
  double S = 0.18 * e * (1 - q) * (1 - q) * std::cos(1.5 * PI * q);
  for (Point* p : s.joints()) {
    if (p == &s.head) continue;
    p->x = s.head.x + (p->x - s.head.x) * (1 + 0.4 * S);
    p->y = s.head.y + (p->y - s.head.y) * (1 - S);
  }
  return s;
}

Stick wallPose(const Ctx& c, const std::array<Point, 3>& tips) {
  const Stick& st = c.stick;
  double Lt = lengthOr(st.neck, st.hip, 18), Lh = lengthOr(st.head, st.neck, 6.1);
  // sd is +1 when the hit direction points the way the figure faces in the local frame.
  double sd = c.d.dx * c.face >= 0 ? 1 : -1;
  double wx = tips[0].x * c.face / FIGURE_SCALE;
  double ry = tips[0].y / FIGURE_SCALE;
  // Of the tips, the one nearest height -28 sets the row the body is pinned against.
  for (const Point& tp : tips)
    if (std::abs(tp.y / FIGURE_SCALE + 28) < std::abs(ry + 28)) ry = tp.y / FIGURE_SCALE;
  double e = easeOut(c.p(0, 4)), h = smooth(c.p(6, 28));
  double d = 0.12 * e + 0.3 * h + 0.1 * kick(c.p(3, 13));
  // (f, m) is the unit direction from hip to neck, leaning away from upright by d.
  double f = sd * std::sin(d), m = -std::cos(d);
  double X = wx + 6.5 * sd;
  double u = (X - st.hip.x - 12.6 * sd * std::sin(0.12)) * e;
  Stick s = st;
  s.hip.x = mix(st.hip.x + u, X - 12.6 * f, e);
  // The min keeps the hip at least 5 above the feet line.
  s.hip.y = std::min(-5.0, mix(st.hip.y, ry + 7 * h - 12.6 * m, e));
  s.neck = add(s.hip, scale({f, m}, Lt));
  s.sh = add(s.hip, scale({f, m}, Lt - 3));
  double A = sd > 0 ? 1.7 : 2;
  s.head = up(s.neck, sd * d - 0.35 * sd * kick(c.p(0, 8)) + (A - sd * d) * wob(c.p(8, 26), 3), Lh);
  const double C[2] = {0.9, 1.3}, UA[2] = {0.2, -0.1}, FA[2] = {0.05, 0.1};
  double eo = easeOut(c.p(0, 3));
  for (int k = 0; k < 2; ++k) {
    ArmAngles a0 = armOf(st, k);
    double ck = -sd * C[k];
    double ua = mix(mix(a0.upper, ck, eo), UA[k], wob(c.p(5, 22), 3));
    double fa = mix(mix(a0.fore, ck - 0.4 * sd, eo), FA[k], wob(c.p(7, 26), 3));
    setArm(s, k, ua, fa, a0);
  }
  for (int k = 0; k < 2; ++k) {
    Point foot = k == 0 ? st.foot1 : st.foot2;
    foot.x += u - (sd > 0 ? 10 : 5) * sd * h;
    Point off = sub(foot, s.hip);
    double l = len(off);
    // Feet are held within 19.3 of the hip, below the 19.49 at which twoBoneKnee straightens, so
    // the knees keep bending.
    if (l > 19.3) foot = add(s.hip, scale(off, 19.3 / l));
    (k == 0 ? s.foot1 : s.foot2) = foot;
  }
  double kb = smooth(c.p(0, 5));
  s.knee1 = mix(st.knee1, twoBoneKnee(s.hip, s.foot1), kb);
  s.knee2 = mix(st.knee2, twoBoneKnee(s.hip, s.foot2), kb);
  // The knees are kept at least 2.5 above the feet line.
  s.knee1.y = std::min(s.knee1.y, -2.5);
  s.knee2.y = std::min(s.knee2.y, -2.5);
  return s;
}

// Spike points that pass through a limb are drawn over the figure.
void pierce(const Ctx& c, const Stick& s, const std::array<Point, 3>& tips, bool ceiling) {
  struct Seg {
    Point a, b;
    double radius;
  };
  // Capsules in local units: torso radius 3.5, limbs 2.6, and a short 1.4 bar forward of each
  // foot. The head bar is added only for a ceiling hit.
  std::vector<Seg> segs = {{s.hip, s.neck, 3.5},      {s.hip, s.knee1, 2.6},     {s.knee1, s.foot1, 2.6},
                           {s.hip, s.knee2, 2.6},     {s.knee2, s.foot2, 2.6},   {s.sh, s.elbow1, 2.6},
                           {s.elbow1, s.hand1, 2.6},  {s.sh, s.elbow2, 2.6},     {s.elbow2, s.hand2, 2.6}};
  for (const Point& f : {s.foot1, s.foot2}) segs.push_back({{f.x - 2.5, f.y - 1.5}, {f.x + 6.5, f.y - 0.9}, 1.4});
  if (ceiling) segs.push_back({{s.head.x - 0.7 * s.hr, s.head.y}, {s.head.x + 0.7 * s.hr, s.head.y}, s.hr - 1.6});
  auto world = [&](Point p) { return Point{p.x * FIGURE_SCALE * c.face, p.y * FIGURE_SCALE}; };
  double dl = std::hypot(c.d.dx, c.d.dy);
  if (dl < 1e-9) return;
  Point d{c.d.dx / dl, c.d.dy / dl}, e{-d.y, d.x};
  auto cross = [](Point a, Point b) { return a.x * b.y - a.y * b.x; };
  for (const Point& T : tips) {
    double E = -std::numeric_limits<double>::infinity();
    for (const Seg& sg : segs) {
      Point A = world(sg.a), B = world(sg.b);
      Point v = sub(B, A);
      double cv = cross(v, d);
      if (std::abs(cv) < 1e-6) continue;
      double denom = cross(d, v);
      // u is the distance along the unit hit direction from tip T to the crossing, and sp is the
      // fraction along the segment. Only crossings within the segment count.
      double u = cross(sub(A, T), v) / denom;
      double sp = cross(sub(A, T), d) / denom;
      if (sp < 0 || sp > 1) continue;
      double q = 0.8 * (sg.radius + 1.6);
      // h is half the capsule's width measured along the hit direction, q/sin of the crossing
      // angle, capped at 3q so grazing crossings stay bounded.
      double h = std::min(q * len(v) / std::abs(cv), 3 * q);
      // Only crossings lying wholly between 1.5 and 18 from T count. The drawn spike ends 0.45h
      // short of the far side of the farthest one.
      if (u - h >= 1.5 && u + h <= 18) E = std::max(E, u - 0.45 * h);
    }
    if (!std::isfinite(E)) continue;
    // The far end widens with length; E=6 gives a half-width of 1.6.
    double w = 0.6 + E / 6;
    Point tip = add(T, scale(d, E));
    cairo_t* cr = c.cr;
    cairo_new_path(cr);
    cairo_move_to(cr, T.x, T.y);
    cairo_line_to(cr, tip.x + w * e.x, tip.y + w * e.y);
    cairo_line_to(cr, tip.x - w * e.x, tip.y - w * e.y);
    cairo_close_path(cr);
    setColour(cr, hex("#8f8d86"));
    cairo_fill(cr);
    // The lighter half-triangle on one side shades the spike over the grey fill.
    cairo_move_to(cr, T.x, T.y);
    cairo_line_to(cr, tip.x, tip.y);
    cairo_line_to(cr, tip.x - w * e.x, tip.y - w * e.y);
    cairo_close_path(cr);
    setColour(cr, hex("#d8d6cf"));
    cairo_fill(cr);
  }
}

}  // namespace

void drawSpikes(Ctx& c) {
  std::array<Point, 3> tips = spikeTips(c);
  bool floor = c.d.dy > 0.5, ceiling = c.d.dy < -0.5;
  // A hit with |dy| at most 0.5 takes the wall pose.
  Stick s = floor ? floorPose(c, tips) : ceiling ? ceilingPose(c, tips) : wallPose(c, tips);
  cairo_save(c.cr);
  c.localFrame();
  s.draw(c.cr);
  cairo_restore(c.cr);
  // pierce maps local points to world itself, so it runs after the restore, when only the feet
  // translation is left.
  pierce(c, s, tips, ceiling);
}

}  // namespace death
}  // namespace vt::gfx
