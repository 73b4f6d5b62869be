// Particles and the ambient dust motes. Particles are drawn in the order
// they were made, each opaque until its last `fade` ticks; the motes are a
// pure function of the tick and are never stored.
#include <cmath>

#include "core/util.h"
#include "render/layers_pending.h"
#include "render/paint.h"

namespace vt::gfx {

void drawParticles(DrawCtx& ctx) {
  cairo_t* cr = ctx.cr;
  for (const Particle& p : ctx.w->parts) {
    double fade = p.fade > 0 ? p.fade : 60;
    double a = clamp(p.life / fade, 0.0, 1.0);
    if (a <= 0 || p.s <= 0) continue;
    setColour(cr, rgba(p.col.r, p.col.g, p.col.b, a));
    cairo_new_path(cr);
    if (p.round) cairo_arc(cr, p.x, p.y, p.s / 2, 0, 2 * PI);
    else cairo_rectangle(cr, p.x, p.y, p.s, p.s);
    cairo_fill(cr);
  }
}

void drawDustMotes(DrawCtx& ctx) {
  const World& w = *ctx.w;
  double W = w.cols * 40.0, H = w.rows * 40.0;
  if (W <= 0 || H <= 0) return;
  cairo_t* cr = ctx.cr;
  const int t = ctx.t;
  for (int k = 0; k < 40; ++k) {
    double a = hash2(k, 11), b = hash2(k, 23);
    // Drifts right at 0.12 to 0.37 units per tick and wraps around.
    double x = std::fmod(a * W + t * (0.12 + 0.25 * b), W);
    if (x < 0) x += W;
    double y = b * H + 6 * std::sin(t / 60.0 + k);
    int c = static_cast<int>(std::floor(x / 40)), r = static_cast<int>(std::floor(y / 40));
    if (c < ctx.vis.c0 || c > ctx.vis.c1 || r < ctx.vis.r0 || r > ctx.vis.r1) continue;
    char ch = w.tile(c, r);
    if (ch == '#' || ch == 'G') continue;
    double alpha = 0.1 + 0.1 * std::sin(t / 30.0 + 2 * k);
    if (alpha <= 0) continue;
    fillRect(cr, x, y, 1.5, 1.5, rgba(255, 250, 235, alpha));
  }
}

}  // namespace vt::gfx
