#pragma once
// What the fuzz checks share: the input as text, a language picked from it,
// and a game playing chambers the way the program does, with no store and
// no sound. Each check returns what went wrong, or "" when every property
// held; the regression tests replay kept inputs through the same checks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "sim/sim.h"

namespace vt::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The three languages take turns, so text selection meets each of them.
inline Lang langOf(std::string_view text) {
  static constexpr Lang kLangs[] = {Lang::It, Lang::En, Lang::Es};
  return kLangs[text.size() % 3];
}

// A game in scene "play" on the given chambers of the main campaign, past
// the intro and the tutorial, as a player meets them.
inline void playList(Game& g, std::vector<ChamberDef> defs, int start = 0) {
  g.camps.local = true;
  g.camps.mainLevels = std::move(defs);
  g.intro = false;
  g.levelsReady = true;
  g.settings.tutStep = 3;
  g.settings.portalTutStep = 4;
  g.scene = Scene::Play;
  g.progress.idx = start;
  loadLevel(g, start);
}

// Runs up to `ticks` ticks while the game simulates.
inline void runTicks(Game& g, int ticks) {
  for (int i = 0; i < ticks && g.simulating(); ++i) step(g);
}

}  // namespace vt::fuzz
