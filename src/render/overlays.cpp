// Portals and the portal shot, bullets, and the telekinesis overlays that
// tell the player what can be grabbed and what is held.
#include <algorithm>
#include <cmath>

#include "core/i18n.h"
#include "core/util.h"
#include "render/layers_pending.h"
#include "render/paint.h"

namespace vt::gfx {

namespace {

void drawPortal(cairo_t* cr, const Portal& p, const Rgba& C, bool both, int t) {
  // k grows the portal from nothing to full size over the 8 ticks after bornT, and f fades the
  // flash from 1 to 0 over the 14 ticks after flashT; both clamp to 0..1.
  double k = clamp((t - p.bornT) / 8.0, 0.0, 1.0);
  double f = clamp(1 - (t - p.flashT) / 14.0, 0.0, 1.0);
  // The angle of the wall normal: nx decides first, then ny, e.g. (0, -1) gives -pi/2.
  double normal = p.nx > 0 ? 0 : p.nx < 0 ? PI : p.ny > 0 ? PI / 2 : -PI / 2;
  cairo_save(cr);
  cairo_translate(cr, p.cx, p.cy);
  // Local y = -3 lies 3 units off the wall, on the open side.
  cairo_rotate(cr, normal + PI / 2);
  glowAdd(cr, 0, -4, 46, C, 0.22 + 0.25 * f);
  // Four ticks after birth k = 0.5, so the opening is 19 by 5; at k = 0 only the glow and the dots
  // are drawn.
  double rx = 38 * k, ry = 10 * k;
  if (rx > 0 && ry > 0) {
    ellipsePath(cr, 0, -3, rx, ry);
    // With both portals placed, the opening is dark inside with rings; a lone portal gets a
    // translucent fill instead.
    if (both) {
      setColour(cr, rgba(8, 10, 16, 0.92));
      cairo_fill_preserve(cr);
      cairo_save(cr);
      cairo_clip(cr);
      Pen pen(cr, 1.5, false);
      // Rings spread outward, one cycle per 30 ticks.
      for (int i = 0; i < 6; ++i) {
        // The six rings sit a sixth of a cycle apart; the fix-up keeps q in [0, 1) for a negative
        // t, since fmod keeps the sign.
        double q = std::fmod(t / 30.0 + i / 6.0, 1.0);
        if (q < 0) q += 1;
        ellipsePath(cr, 0, -3, rx * q, ry * q);
        setColour(cr, C.withAlpha(0.45 * (1 - q)));
        cairo_stroke(cr);
      }
      cairo_restore(cr);
    } else {
      setColour(cr, C.withAlpha(0.55));
      cairo_fill(cr);
    }
    Pen pen(cr, 3.5, false);
    ellipsePath(cr, 0, -3, rx, ry);
    setColour(cr, C);
    cairo_stroke(cr);
    pen.width(1);
    ellipsePath(cr, 0, -3, std::max(0.0, rx - 2), std::max(0.0, ry - 2));
    setColour(cr, rgba(255, 255, 255, 0.55));
    cairo_stroke(cr);
  }
  // Four sparks a quarter turn apart orbit the rim at 1/12 radian per tick, about 75 ticks per
  // turn.
  for (int i = 0; i < 4; ++i) {
    double a = t / 12.0 + i * PI / 2;
    dot(cr, rx * std::cos(a), ry * std::sin(a) - 3, 1.4, rgba(255, 255, 255, 0.8));
  }
  cairo_restore(cr);
}


}  // namespace

void drawPortals(DrawCtx& ctx) {
  const World& w = *ctx.w;
  // Computed once, so both portals take the linked look together.
  bool both = w.portals[0].has_value() && w.portals[1].has_value();
  for (const auto& p : w.portals)
    if (p) drawPortal(ctx.cr, *p, portalColour(*ctx.g, p->color), both, ctx.t);
}

void drawShotTrace(DrawCtx& ctx) {
  const World& w = *ctx.w;
  if (!w.shot) return;
  const ShotTrace& s = *w.shot;
  // The trace lives 10 ticks: at 5 ticks a = 0.5, the halo has alpha 0.175 and the core starts
  // half way along.
  double a = (ctx.t - s.t) / 10.0;
  if (a < 0 || a >= 1) return;
  cairo_t* cr = ctx.cr;
  Rgba C = portalColour(*ctx.g, s.color);
  Pen pen(cr, 7);
  strokeLine(cr, s.x1, s.y1, s.x2, s.y2, C.withAlpha(0.35 * (1 - a)));
  // The core shrinks toward the target.
  pen.width(1.5);
  strokeLine(cr, s.x1 + a * (s.x2 - s.x1), s.y1 + a * (s.y2 - s.y1), s.x2, s.y2, rgba(255, 255, 255, 0.8 * (1 - a)));
  // When ok is false, a 10-unit cross at the end point fades out with a.
  if (!s.ok) {
    pen.width(2);
    setColour(cr, C.withAlpha(1 - a));
    cairo_new_path(cr);
    cairo_move_to(cr, s.x2 - 5, s.y2 - 5);
    cairo_line_to(cr, s.x2 + 5, s.y2 + 5);
    cairo_move_to(cr, s.x2 + 5, s.y2 - 5);
    cairo_line_to(cr, s.x2 - 5, s.y2 + 5);
    cairo_stroke(cr);
  }
}

void drawBullets(DrawCtx& ctx) {
  cairo_t* cr = ctx.cr;
  Pen pen(cr, 2, false);
  for (const Bullet& b : ctx.w->bullets) {
    // The tail runs back 1.6 ticks' worth of velocity from the bullet.
    strokeLine(cr, b.x - 1.6 * b.vx, b.y - 1.6 * b.vy, b.x, b.y, rgba(255, 224, 138, 0.55));
    dot(cr, b.x, b.y, 2.5, hex("#fff3c4"));
  }
}

void drawTelekinesis(DrawCtx& ctx) {
  const World& w = *ctx.w;
  const Game& g = *ctx.g;
  if (!w.player()) return;
  cairo_t* cr = ctx.cr;
  const Body& me = *w.player();
  const int t = ctx.t;
  Rgba power = powerColour(g);
  // Null when nothing is grabbed or when the grabbed id no longer resolves to a body in the World.
  const Body* held = g.play.grab ? w.body(g.play.grab->body) : nullptr;
  // The target: what the pointer hovers, else a recent out-of-range notice.
  const Body* target = nullptr;
  bool ok = false, inhib = false;
  if (g.play.hover && w.body(g.play.hover->body)) {
    target = w.body(g.play.hover->body);
    ok = g.play.hover->ok;
    inhib = g.play.hover->inhib;
  } else if (g.play.outOfRange && g.play.outOfRange->until > t && w.body(g.play.outOfRange->body)) {
    target = w.body(g.play.outOfRange->body);
    inhib = g.play.outOfRange->inhib;
  }
  double px = me.cx(), py = me.cy();
  const bool aiming = g.play.padCursor.has_value();
  if (held || target || aiming) {
    Pen pen(cr, 1, false);
    pen.dash(4, 8);
    circlePath(cr, px, py, 280);
    // Pad aiming with nothing hovered leaves ok false, so the ring then shows orange.
    setColour(cr, held ? power.withAlpha(0.18) : ok ? power.withAlpha(0.12) : rgba(255, 138, 61, 0.2));
    cairo_stroke(cr);
  }
  if (target) {
    Pen pen(cr, 2, false);
    Rgba c = ok ? power : inhib ? PINK : ORANGE;
    if (!ok) pen.dash(4, 4);
    cairo_new_path(cr);
    // The box stands 3 units clear of the body on every side; a target that is not ok gets a
    // dashed box and a label.
    cairo_rectangle(cr, target->x - 3, target->y - 3, target->w + 6, target->h + 6);
    setColour(cr, c);
    cairo_stroke(cr);
    if (!ok)
      drawText(cr, translate(inhib ? "INIBITO" : "FUORI PORTATA"), target->cx(), target->y - 12, 9, c, Align::Center,
               700);
  }
  if (held) {
    // Without a hand point, the tether starts 10 units to the side the body faces and 18 below its
    // y.
    Point from = w.hand ? *w.hand : Point{px + 10 * (me.face < 0 ? -1 : 1), me.y + 18};
    {
      Pen pen(cr, 2);
      // The dashes run toward the body.
      pen.dash(6, 6, -1.5 * t);
      strokeLine(cr, from.x, from.y, held->cx(), held->cy(), power.withAlpha(0.7));
    }
    // The radius is 0.8 times the body's larger side and pulses by 2 over about 25 ticks; a 20 by
    // 20 body gets 14 to 18.
    double r = 0.8 * std::max(held->w, held->h) + 2 * std::sin(t / 4.0);
    circlePath(cr, held->cx(), held->cy(), r);
    setColour(cr, power.withAlpha(0.18));
    cairo_fill_preserve(cr);
    Pen pen(cr, 2, false);
    setColour(cr, power);
    cairo_stroke(cr);
  }
  if (aiming) {
    // The pad's reticle: a ring with four ticks, where a mouse would be.
    Point c = *g.play.padCursor;
    Pen pen(cr, 2, false);
    circlePath(cr, c.x, c.y, 9);
    setColour(cr, power);
    cairo_stroke(cr);
    strokeLine(cr, c.x - 16, c.y, c.x - 5, c.y, power);
    strokeLine(cr, c.x + 5, c.y, c.x + 16, c.y, power);
    strokeLine(cr, c.x, c.y - 16, c.x, c.y - 5, power);
    strokeLine(cr, c.x, c.y + 5, c.x, c.y + 16, power);
    dot(cr, c.x, c.y, 1.8, power);
  }
}

}  // namespace vt::gfx
