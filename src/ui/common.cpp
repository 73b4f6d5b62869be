// What the frame composition calls of the drawn interface, the colours the
// player picks, and the seams through which presses reach the interface.
#include <algorithm>

#include "core/progress.h"
#include "core/util.h"
#include "render/layers_pending.h"
#include "ui/screens.h"
#include "ui/toolkit.h"

namespace vt::ui {

// Each seam is installed only when empty, so a seam set earlier is kept and a second call changes
// nothing. The lambdas keep a pointer to the Game, so the Game must outlive them.
void installSeams(Game& g) {
  Game* gp = &g;
  if (!g.uiPress) g.uiPress = [](int, double sx, double sy, PointerKind) { return dispatchPointer(sx, sy); };
  if (!g.introPress) g.introPress = [gp] { introPress(*gp); };
  if (!g.onResetTutorial)
    g.onResetTutorial = [gp] {
      gp->settings.tutStep = 0;
      saveTutorialDone(false, false);
    };
}

const std::vector<NamedColour>& powerColours() {
  // Seven colours, indexes 0 to 6. powerRgba and setPortalColour clamp any index into that range.
  static const std::vector<NamedColour> c = {
      {"CIANO", 95, 211, 232}, {"BLU", 46, 144, 255},   {"ORO", 255, 204, 92},   {"MAGENTA", 244, 114, 208},
      {"MENTA", 87, 227, 176}, {"BIANCO", 242, 240, 234}, {"INDACO", 92, 84, 240},
  };
  return c;
}

gfx::Rgba powerRgba(int index) {
  const NamedColour& c = powerColours()[static_cast<std::size_t>(clamp(index, 0, 6))];
  return gfx::rgba(c.r, c.g, c.b);
}

// This is separate from the simulation's portalMode: here the campaign, or the title's portal on
// the title screen, decides.
bool portalMode(const Game& g) { return g.camps.portals() || (g.scene == Scene::Title && g.titlePortal); }

gfx::Rgba telekinesisColour(const Game& g) {
  if (portalMode(g))
    return powerRgba(g.play.portalColor == 0 ? g.settings.portalCols.first : g.settings.portalCols.second);
  return powerRgba(g.settings.power);
}

void setPortalColour(Game& g, int portal, int index) {
  index = clamp(index, 0, 6);
  int& mine = portal == 0 ? g.settings.portalCols.first : g.settings.portalCols.second;
  int& other = portal == 0 ? g.settings.portalCols.second : g.settings.portalCols.first;
  // Choosing the other portal's colour swaps the two. Example: first 0 and second 2; setting the
  // first to 2 makes the second 0.
  if (other == index) other = mine;
  mine = index;
  saveSettings(g.settings);
}

}  // namespace vt::ui

namespace vt::gfx {

void uiBeginFrame(Game& g) { ui::beginFrame(g); }
// Drops the registered interface targets without drawing anything.
void uiDiscardTargets(Game&) { ui::ui().targets.clear(); }
bool uiWantsPointer(const Game&) { return ui::ui().wantPointerCursor; }

void drawIntro(cairo_t* cr, Game& g, const SurfaceMetrics& m) {
  ui::setSurface(m);
  ui::drawIntroScreen(cr, g, m);
}
void drawHud(cairo_t* cr, Game& g, const SurfaceMetrics& m) {
  ui::setSurface(m);
  ui::drawHudLayer(cr, g, m);
}
void drawTitleScreen(cairo_t* cr, Game& g, const SurfaceMetrics& m) {
  ui::setSurface(m);
  ui::drawTitle(cr, g, m);
}
void drawSelectScreen(cairo_t* cr, Game& g, const SurfaceMetrics& m) {
  ui::setSurface(m);
  ui::drawSelect(cr, g, m);
}
void drawEndScreen(cairo_t* cr, Game& g, const SurfaceMetrics& m) {
  ui::setSurface(m);
  ui::drawEnd(cr, g, m);
}
void drawSheet(cairo_t* cr, Game& g, const SurfaceMetrics& m) {
  ui::setSurface(m);
  // Only the sheet answers now, and it hovers.
  ui::ui().hoverEnabled = true;
  switch (g.sheet) {
    case Sheet::Pause: ui::drawPauseSheet(cr, g, m); break;
    case Sheet::Settings: ui::drawSettingsSheet(cr, g, m); break;
    case Sheet::Legend: ui::drawLegendSheet(cr, g, m); break;
    case Sheet::None: break;
  }
}

}  // namespace vt::gfx
