#include "sim/sim.h"

namespace vt {
void fragileFloors(Game&) {}
void controlsPhase(Game&) {}
void triggerStates(Game&) {}
void panelsAndGrills(Game&) {}
void doorsPhase(Game&) {}
void fieldsPhase(Game&) {}
void dispensersPhase(Game&) {}
void tubesPhase(Game&) {}
}  // namespace vt

namespace vt {
void removeBody(Game& g, const BodyPtr& b) {
  if (!g.world) return;
  std::erase(g.world->bodies, b);
}
bool inhibited(const World&, const Body&) { return false; }
}  // namespace vt
