#pragma once
// One drawn frame of the game surface: black, the world strip, the scene's
// screen, the open sheet, the scene fade-in and the performance overlay.
#include <cairo.h>

#include <functional>

#include "render/draw_world.h"

namespace vt::gfx {

// What the composition remembers between frames.
struct FrameState {
  bool drawnOnce = false;
  Scene lastScene = Scene::Title;
  double sceneStart = 0;  // UI clock when the scene last changed
  Sheet lastSheet = Sheet::None;
  double sheetOpenT = 0;  // UI clock when the open sheet opened
  bool wantPointer = false;  // hand cursor after the last frame
  cairo_surface_t* vignette = nullptr;  // kept per surface size
  int vignetteW = 0, vignetteH = 0;
  FrameState() = default;
  FrameState(const FrameState&) = delete;
  FrameState& operator=(const FrameState&) = delete;
  ~FrameState();
};
FrameState& frameState();

// Draws the frame at UI clock `uiNow` (seconds) onto a surface whose
// device pixels are m.backingW x m.backingH. `cache` null draws the
// chamber's still parts directly.
void drawFrame(cairo_t* cr, Game& g, const SurfaceMetrics& m, double uiNow, StillCache* cache, FrameState& fs);

// A frame as the window shows it long after its scene and open sheet faded
// in, on a new surface of m's device size that the caller destroys. For
// pictures of the game; the window keeps its own FrameState between frames.
cairo_surface_t* drawSettledFrame(Game& g, const SurfaceMetrics& m, StillCache* cache = nullptr);

// The editor layer: while the scene is "editor" it covers the whole window
// (the game draws nothing under it); only the performance overlay is drawn
// over it. Installed by the editor, so the drawing side does not depend on it.
using EditorLayer = std::function<void(cairo_t*, Game&, const SurfaceMetrics&, double uiNow)>;
void setEditorLayer(EditorLayer layer);

// The radial darkening at the edges during play.
void drawVignette(cairo_t* cr, const SurfaceMetrics& m, FrameState& fs);
// F3's one-line diagnostics at the top left.
void drawPerfOverlay(cairo_t* cr, const Game& g, const SurfaceMetrics& m);

// 1 - (1 - x)^3.
double easeOut(double x);

}  // namespace vt::gfx
