#include "sim/sim.h"

namespace vt {
void portalUpkeep(Game&) {}
bool enterPortal(Game&, Body&, int, int, bool, double) { return false; }
}  // namespace vt
