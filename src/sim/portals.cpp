#include "sim/sim.h"

namespace vt {
void portalUpkeep(Game&) {}
}  // namespace vt
