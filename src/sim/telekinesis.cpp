#include "sim/sim.h"

namespace vt {
void tkSpring(Game&) {}
void hoverUpdate(Game&) {}
void release(Game& g) {
  if (g.play.grab && g.play.grab->body) g.play.grab->body->held = false;
  g.play.grab.reset();
}
}  // namespace vt
