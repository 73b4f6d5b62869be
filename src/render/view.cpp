/*
 * Turns the window's logical size into a world strip and the scale and offset that frame the live
 * World inside it. simW and simX place the strip, view picks the world rectangle it shows, and the
 * pointer mappings and worldXf each recompute view from the Game and metrics on every call.
 * worldXf then adds the device ratio, the shake and the whole-pixel snap.
 */
#include "render/view.h"

#include <algorithm>
#include <cmath>

#include "core/util.h"

namespace vt::gfx {

SurfaceMetrics makeMetrics(double w, double h, double systemRatio) {
  SurfaceMetrics m;
  m.w = std::max(1.0, w);
  m.h = std::max(1.0, h);
  // A ratio of 3 becomes 2; NaN, zero or a negative ratio becomes 1.
  m.ratio = std::isfinite(systemRatio) && systemRatio > 0 ? std::min(systemRatio, 2.0) : 1.0;
  m.backingW = std::max(1, static_cast<int>(std::lround(m.w * m.ratio)));
  m.backingH = std::max(1, static_cast<int>(std::lround(m.h * m.ratio)));
  return m;
}

SurfaceMetrics& surface() {
  static SurfaceMetrics m;
  return m;
}

// A 1000 px window gives a 650 px column; below about 462 px the 300 px floor wins.
double menuColumnW(const SurfaceMetrics& m) { return std::max(0.65 * m.w, 300.0); }

namespace {
bool titleSandbox(const Game& g) { return g.sandboxActive && g.scene == Scene::Title; }
}  // namespace

double simW(const Game& g, const SurfaceMetrics& m) {
  // The strip is what the menu column leaves: a 1280 px window keeps 1280 - 832 = 448 px.
  if (titleSandbox(g)) return std::max(MIN_TITLE_STRIP, m.w - menuColumnW(m));
  return m.w;
}

double simX(const Game& g, const SurfaceMetrics& m) {
  if (titleSandbox(g) && g.titlePortal) return 0;
  return m.w - simW(g, m);
}

View view(const Game& g, const SurfaceMetrics& m) {
  View v;
  if (!g.world) return v;
  const World& w = *g.world;
  double W = w.cols * TILE, H = w.rows * TILE;
  double band = w.portalSet ? PORTAL_BAND_H : 0;
  double sw = simW(g, m);
  // The sandbox covers the strip with the larger fit scale, so one axis may run past the edge.
  if (g.sandboxActive) v.s = std::max(sw / std::max(W, 1.0), m.h / std::max(H, 1.0));
  else v.s = std::max(std::min(m.w / VIEW_W, (m.h - band) / VIEW_H), MIN_SCALE);
  double vw = sw / v.s, vh = m.h / v.s, bw = band / v.s;
  // A chamber narrower than the view is centred; otherwise the camera is clamped so no edge shows
  // past the chamber.
  if (W <= vw) v.x = W / 2 - vw / 2;
  else v.x = clamp(g.play.camX, vw / 2, W - vw / 2) - vw / 2;
  // The band sits above the chamber: centring puts the chamber's middle bw/2 below the strip's,
  // and the clamp lets the view reach bw above row 0.
  if (H + bw <= vh) v.y = H / 2 - bw / 2 - vh / 2;
  else v.y = clamp(g.play.camY, vh / 2 - bw, H - vh / 2) - vh / 2;
  return v;
}

Point screenToWorld(const Game& g, const SurfaceMetrics& m, double sx, double sy) {
  View v = view(g, m);
  return {v.x + (sx - simX(g, m)) / v.s, v.y + sy / v.s};
}

Point worldToScreen(const Game& g, const SurfaceMetrics& m, double wx, double wy) {
  View v = view(g, m);
  return {simX(g, m) + (wx - v.x) * v.s, (wy - v.y) * v.s};
}

CellRange visibleRange(const World& w, const View& v, double stripW, double surfaceH) {
  CellRange r;
  r.c0 = std::max(0, static_cast<int>(std::floor(v.x / TILE)));
  r.c1 = std::min(w.cols - 1, static_cast<int>(std::floor((v.x + stripW / v.s) / TILE)));
  r.r0 = std::max(0, static_cast<int>(std::floor(v.y / TILE)));
  r.r1 = std::min(w.rows - 1, static_cast<int>(std::floor((v.y + surfaceH / v.s) / TILE)));
  return r;
}

Point shakeOffset(int t, double shake) {
  if (shake <= 0) return {0, 0};
  return {std::sin(7.1 * t) * shake, std::cos(5.3 * t) * shake};
}

WorldXf worldXf(const Game& g, const SurfaceMetrics& m, double left) {
  View v = view(g, m);
  Point sh = g.world ? shakeOffset(g.world->t, g.play.shake) : Point{};
  WorldXf xf;
  xf.k = m.ratio * v.s;
  xf.tx = std::round(m.ratio * (left - v.x * v.s + sh.x));
  xf.ty = std::round(m.ratio * (-v.y * v.s + sh.y));
  return xf;
}

}  // namespace vt::gfx
