#pragma once
// The view onto the live World: surface metrics, the world strip, the scale
// and offset that fit a chamber to it, the pointer mapping and the world
// transform. Pure arithmetic: no drawing, no platform.
#include "app/game.h"

namespace vt::gfx {

// The drawing surface as the window gives it.
struct SurfaceMetrics {
  double w = 1280, h = 720;  // logical size, screen pixels
  double ratio = 1;          // device pixels per logical pixel, capped at 2
  int backingW = 1280, backingH = 720;
};
// Metrics for a window of logical size w x h at the system's pixel ratio
// (1 when the system gives none or nonsense).
SurfaceMetrics makeMetrics(double w, double h, double systemRatio);
// The program's one set, updated by the shell on every resize.
SurfaceMetrics& surface();

inline constexpr double TILE = 40;
inline constexpr double VIEW_W = 880, VIEW_H = 520;  // nominal view, world units
inline constexpr double MIN_SCALE = 0.6;
inline constexpr double PORTAL_BAND_H = 62;  // screen px kept for the portal HUD
inline constexpr double MIN_TITLE_STRIP = 160;

struct View {
  double s = 1;     // screen pixels per world unit
  double x = 0, y = 0;  // world point at the strip's top-left corner
};

double menuColumnW(const SurfaceMetrics& m);
// Width and left edge of the world strip.
double simW(const Game& g, const SurfaceMetrics& m);
double simX(const Game& g, const SurfaceMetrics& m);
// Scale and offset for the live World (identity when there is none).
View view(const Game& g, const SurfaceMetrics& m);
// World point under a logical screen point (the shake is not applied).
Point screenToWorld(const Game& g, const SurfaceMetrics& m, double sx, double sy);
Point worldToScreen(const Game& g, const SurfaceMetrics& m, double wx, double wy);

// Cells that per-tile drawing visits.
struct CellRange {
  int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
  bool empty() const { return c1 < c0 || r1 < r0; }
};
CellRange visibleRange(const World& w, const View& v, double stripW, double surfaceH);

// Drawn shake offset in screen pixels at the World's tick.
Point shakeOffset(int t, double shake);

// World -> device pixels: device = k * world + (tx, ty). The translation is
// snapped to whole device pixels, so that what is drawn once and kept
// (the chamber's still parts) lands on exactly the same pixels as what is
// drawn every frame; the snap moves the world by under half a device pixel.
struct WorldXf {
  double k = 1;
  double tx = 0, ty = 0;
};
WorldXf worldXf(const Game& g, const SurfaceMetrics& m, double left);

}  // namespace vt::gfx
