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
