// Layers still to be drawn. Each is called at its place in the world's
// layering or the frame's composition; until it is filled in, the layer
// shows nothing.
#include "render/layers_pending.h"

namespace vt::gfx {

void uiBeginFrame(Game&) {}
void uiDiscardTargets(Game&) {}
bool uiWantsPointer(const Game&) { return false; }
void drawIntro(cairo_t*, Game&, const SurfaceMetrics&) {}
void drawHud(cairo_t*, Game&, const SurfaceMetrics&) {}
void drawTitleScreen(cairo_t*, Game&, const SurfaceMetrics&) {}
void drawSelectScreen(cairo_t*, Game&, const SurfaceMetrics&) {}
void drawEndScreen(cairo_t*, Game&, const SurfaceMetrics&) {}
void drawSheet(cairo_t*, Game&, const SurfaceMetrics&) {}

}  // namespace vt::gfx
