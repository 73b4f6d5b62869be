#pragma once
// What a death throws into the World at the moment it happens: each cause's
// particles and the strength of its screen shake, and the two things a
// death animation needs to remember from that moment (the door that closed
// on the Subject, the body that fell on it), kept in the World's
// `deathMemory`.
#include <optional>
#include <vector>

#include "chambers/world.h"

namespace vt {

// The shake kick of a cause (0 for an unknown one).
double deathKick(const std::string& cause);

// Runs the cause's burst once, at the moment of death, and returns its
// shake kick. Unknown causes throw nothing and return 0. A door or a falling
// body caught in the death is remembered in the World's `deathMemory`.
double deathBurst(World& w, const DeathFx& fx);

// The World's memory of a death, when it was taken at this death record: a
// drawing ignores it for any other death.
const DeathMemory* memoryFor(const World* w, const std::optional<DeathFx>& fx);

}  // namespace vt
