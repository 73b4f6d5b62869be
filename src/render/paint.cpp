/*
 * Looks up the telekinesis and portal colours in one seven-entry table: portal slots map through
 * the player's chosen pair, and powerColour switches to the next portal's colour only while a
 * World is loaded in portal mode.
 */
#include "render/paint.h"

#include "core/util.h"

namespace vt::gfx {

Rgba powerTableColour(int index) {
  static constexpr Rgba table[7] = {rgba(95, 211, 232),  rgba(46, 144, 255), rgba(255, 204, 92), rgba(244, 114, 208),
                                    rgba(87, 227, 176),  rgba(242, 240, 234), rgba(92, 84, 240)};
  // Out-of-range indices clamp to the ends, e.g. 9 gives entry 6.
  return table[clamp(index, 0, 6)];
}

bool portalModeOf(const Game& g) {
  return g.world && (g.world->portalSet || (g.sandboxActive && g.titlePortal));
}

Rgba portalColour(const Game& g, int slot) {
  return powerTableColour(slot == 1 ? g.settings.portalCols.second : g.settings.portalCols.first);
}

Rgba powerColour(const Game& g) {
  if (portalModeOf(g)) return portalColour(g, g.play.portalColor);
  return powerTableColour(g.settings.power);
}

}  // namespace vt::gfx
