#include "sim/sim.h"

namespace vt {
// Body motion arrives with the motion work; until then bodies stay put.
void moveParticles(World& w) {
  for (auto& p : w.parts) p.life -= 1;
  std::erase_if(w.parts, [](const Particle& p) { return p.life <= 0; });
}
void tiltsAndSmoke(Game&) {}
void movePlatforms(Game&) {}
void fanLift(Game&) {}
void gravityConveyorFriction(Game&) {}
void moveBodies(Game&) {}
void pairsPhase(Game&) {}
void ridingPhase(Game&) {}
}  // namespace vt
