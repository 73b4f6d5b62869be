#pragma once
// What a death throws into the World at the moment it happens: each cause's
// particles and the strength of its screen shake, and the two things a
// death animation needs to remember from that moment (the door that closed
// on the Subject, the body that fell on it).
#include <optional>
#include <vector>

#include "chambers/world.h"

namespace vt {

// The shake kick of a cause (0 for an unknown one).
double deathKick(const std::string& cause);

// Runs the cause's burst once, at the moment of death, and returns its
// shake kick. Unknown causes throw nothing and return 0.
double deathBurst(World& w, const DeathFx& fx);

// A door caught closing on the Subject: its cells and its opening then.
struct CapturedDoor {
  std::vector<Cell> tiles;
  double open = 0;
};
// The body that fell on the Subject: its left and right edges (world x).
struct Crusher {
  double left = 0, right = 0;
};
// Each belongs to the death it was taken at; a drawing ignores it for any
// other death.
struct DeathMemory {
  const World* world = nullptr;
  DeathFx fx;
  std::optional<CapturedDoor> door;
  std::optional<Crusher> crusher;
};
const DeathMemory& doorMemory();
const DeathMemory& crusherMemory();
// Whether a memory was taken at this death of this World.
bool memoryFor(const DeathMemory& m, const World* w, const std::optional<DeathFx>& fx);

}  // namespace vt
