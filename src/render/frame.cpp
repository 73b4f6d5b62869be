/*
 * Composes each frame of the game surface in a fixed order: black, then either the intro or the
 * world strip and the scene's screen, then the open sheet and focus, a fade-in after a scene
 * change, the editor layer, and last the performance overlay. A FrameState carries what must
 * survive between frames: when the scene and the sheet last changed, the cached vignette mask and
 * the pointer wish. The window uses the shared one from frameState(). drawSettledFrame builds a
 * fresh one dated far in the past, so every fade already looks finished.
 */
#include "render/frame.h"

#include <algorithm>
#include <cmath>

#include "render/fonts.h"
#include "render/kit.h"
#include "render/layers_pending.h"

namespace vt::gfx {

// FrameState owns the vignette surface; copying is deleted so it is destroyed exactly once.
FrameState::~FrameState() {
  if (vignette) cairo_surface_destroy(vignette);
}

FrameState& frameState() {
  static FrameState f;
  return f;
}

double easeOut(double x) { return 1 - std::pow(1 - x, 3); }

namespace {
// Empty until the editor installs one; drawFrame checks it before calling.
EditorLayer& editorLayer() {
  static EditorLayer layer;
  return layer;
}
}  // namespace

void setEditorLayer(EditorLayer layer) { editorLayer() = std::move(layer); }

void drawVignette(cairo_t* cr, const SurfaceMetrics& m, FrameState& fs) {
  // The gradient is the same every frame for a given size: its coverage is
  // drawn once into an alpha-only image and black is laid through it.
  if (!fs.vignette || fs.vignetteW != m.backingW || fs.vignetteH != m.backingH) {
    if (fs.vignette) cairo_surface_destroy(fs.vignette);
    // An A8 surface holds only coverage. It is sized in device pixels and scaled by the ratio, so
    // the radii are in logical units. Example: an 800 x 600 logical view stays clear within 270
    // units of the centre and darkens to 0.38 black at 640 units.
    fs.vignette = cairo_image_surface_create(CAIRO_FORMAT_A8, m.backingW, m.backingH);
    fs.vignetteW = m.backingW;
    fs.vignetteH = m.backingH;
    cairo_t* v = cairo_create(fs.vignette);
    cairo_scale(v, m.ratio, m.ratio);
    double cx = m.w / 2, cy = m.h / 2;
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx, cy, 0.45 * std::min(m.w, m.h), cx, cy, 0.8 * std::max(m.w, m.h));
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.38);
    cairo_set_source(v, p);
    cairo_paint(v);
    cairo_pattern_destroy(p);
    cairo_destroy(v);
  }
  cairo_save(cr);
  // The mask is already in device pixels, so it is laid 1:1 at the surface origin, whatever the
  // current scale.
  cairo_identity_matrix(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_mask_surface(cr, fs.vignette, 0, 0);
  cairo_restore(cr);
}

void drawPerfOverlay(cairo_t* cr, const Game& g, const SurfaceMetrics& m) {
  std::string line = perfLine(g, m.backingW, m.backingH, m.ratio);
  cairo_save(cr);
  cairo_set_font_face(cr, monoFace(true));
  cairo_set_font_size(cr, 12);
  cairo_set_font_options(cr, textOptions());
  cairo_text_extents_t te;
  cairo_text_extents(cr, line.c_str(), &te);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  fillRect(cr, 6, 6, te.x_advance + 12, 20, rgba(0, 0, 0, 0.55));
  // An fps of 0 counts as not measured and shows green, not the warning colour.
  bool slow = g.perf.fps > 0 && g.perf.fps < 50;
  setColour(cr, slow ? hex("#ff8a3d") : hex("#9fe870"));
  // Top-left corner of the text at (12, 10).
  cairo_move_to(cr, 12, 10 + fe.ascent);
  cairo_show_text(cr, line.c_str());
  // Clears the current point that show_text leaves, so later drawing does not continue from the
  // end of the text.
  cairo_new_path(cr);
  cairo_restore(cr);
}

cairo_surface_t* drawSettledFrame(Game& g, const SurfaceMetrics& m, StillCache* cache) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m.backingW, m.backingH);
  cairo_t* cr = cairo_create(s);
  FrameState fs;
  fs.drawnOnce = true;
  fs.lastScene = g.scene;
  // With uiNow 0, start times of -10 give an elapsed time of 10 s, well past the 0.32 s fade.
  // Setting drawnOnce and the last scene and sheet to the current ones stops drawFrame from
  // restamping them.
  fs.sceneStart = -10;
  fs.lastSheet = g.sheet;
  fs.sheetOpenT = -10;
  drawFrame(cr, g, m, 0, cache, fs);
  cairo_destroy(cr);
  return s;
}

void drawFrame(cairo_t* cr, Game& g, const SurfaceMetrics& m, double uiNow, StillCache* cache, FrameState& fs) {
  // 1.
  g.uiNow = uiNow;
  cairo_identity_matrix(cr);
  // Everything drawn after this uses logical units; device pixels are ratio times larger.
  cairo_scale(cr, m.ratio, m.ratio);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  // Starts the UI's frame before any screen draws.
  uiBeginFrame(g);
  syncSet(g);
  fs.wantPointer = false;
  bool skipToOverlay = false;
  // 2.
  if (g.intro) {
    drawIntro(cr, g, m);
    skipToOverlay = true;
  }
  if (!skipToOverlay) {
    // 3.
    if (!fs.drawnOnce || g.scene != fs.lastScene) fs.sceneStart = uiNow;
    // Only opening a sheet, or switching to another one, restamps the time; closing it keeps the
    // old stamp.
    if (g.sheet != fs.lastSheet && g.sheet != Sheet::None) fs.sheetOpenT = uiNow;
    fs.drawnOnce = true;
    fs.lastScene = g.scene;
    fs.lastSheet = g.sheet;
    // Copied into Game so the screens drawn below can read the fade and sheet times.
    g.sceneStart = fs.sceneStart;
    g.sheetOpenT = fs.sheetOpenT;
    // 4.
    if (g.scene == Scene::Title) ensureSandbox(g);
    // 5.
    if (g.world && (g.scene == Scene::Play || (g.scene == Scene::Title && g.sandboxActive))) {
      // During the title's side swap the live sandbox shows on both sides:
      // where its column was, and where it is now.
      double oldLeft = 0;
      // titleSwapColumn fills oldLeft. The old column is drawn only when it differs from the
      // current one, so the strip is never painted twice in one place.
      if (titleSwapColumn(g, oldLeft) && oldLeft != simX(g, m)) drawWorldStrip(cr, g, m, oldLeft, cache);
      drawWorldStrip(cr, g, m, simX(g, m), cache);
    }
    // 6.
    switch (g.scene) {
      case Scene::Play:
        drawVignette(cr, m, fs);
        drawHud(cr, g, m);
        break;
      case Scene::Title: drawTitleScreen(cr, g, m); break;
      case Scene::Select: drawSelectScreen(cr, g, m); break;
      case Scene::End: drawEndScreen(cr, g, m); break;
      // Nothing else of the game is drawn under the editor; the editor layer below covers the
      // window.
      case Scene::Editor: skipToOverlay = true; break;
    }
  }
  if (!skipToOverlay) {
    // 7.
    if (g.sheetOpen()) {
      // Targets registered by the screens underneath are discarded before the sheet draws its own.
      uiDiscardTargets(g);
      drawSheet(cr, g, m);
    }
    uiDrawFocus(cr, g);
    // 8.
    double elapsed = uiNow - fs.sceneStart;
    if (elapsed < 0.32) {
      // Black fades out along the ease curve. Example: at 0.16 s, x = 0.5, easeOut gives 0.875, so
      // the black alpha is 0.125. A negative elapsed time is clamped to full black.
      cairo_set_source_rgba(cr, 0, 0, 0, 1 - easeOut(std::max(0.0, elapsed) / 0.32));
      cairo_paint(cr);
    }
  }
  if (g.scene == Scene::Editor && editorLayer()) editorLayer()(cr, g, m, uiNow);
  // 9.
  if (g.perf.shown) drawPerfOverlay(cr, g, m);
  // 10.
  fs.wantPointer = g.scene != Scene::Editor && uiWantsPointer(g);
}

}  // namespace vt::gfx
