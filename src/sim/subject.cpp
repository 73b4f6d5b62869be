#include "sim/sim.h"

namespace vt {
void subjectUpdate(Game&) {}
void keyDown(Game& g, Key k, bool) { g.play.keysDown[static_cast<int>(k)] = true; }
void keyUp(Game& g, Key k) { g.play.keysDown[static_cast<int>(k)] = false; }
void pointerDown(Game&, int, double, double, PointerKind) {}
void pointerMove(Game& g, int, double sx, double sy, PointerKind kind) {
  if (kind == PointerKind::Mouse) g.play.mousePos = {sx, sy};
}
void pointerUp(Game&, int, double, double, PointerKind) {}
void pointerCancel(Game&, int) {}
void focusLost(Game& g) { dropInput(g); }
}  // namespace vt
