#include "sim/sim.h"

namespace vt {
void staticLasers(Game& g) {
  g.world->beams.clear();
  for (auto& r : g.world->receivers) r.on = false;
  g.world->active.fill(false);
}
void sweepersPhase(Game&) {}
}  // namespace vt
