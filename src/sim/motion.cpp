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

namespace vt {
bool solidAt(const World& w, int c, int r) {
  char ch = w.tile(c, r);
  if (r < 0 || r >= w.rows || c < 0 || c >= w.cols) return true;
  switch (ch) {
    case '#': case 'G': case 'w': case 'k': case '<': case '>': case '^': case 'v': case 'r': case 's':
    case 'O': case 'o': case 'Z': case 'z': case 'f': case 'b': case 'F': case 'x': case '@': case '{': case '}':
      return true;
    case 'A': case 'B': case 'D': case 'Q': case 'U': case 'W': case 'Y': {
      auto it = w.doors.find(ch);
      return it == w.doors.end() || it->second.open < 0.85;
    }
    default: return false;
  }
}
char tileAt(const World& w, int c, int r) { return w.tile(c, r); }
bool overlapsSolid(const World&, const Body&, double) { return false; }
int conveyorDir(const World&, const Body&) { return 0; }
bool lineOfSight(const World&, Point, Point) { return true; }
bool canSeeBody(const World&, Point, const Body&) { return true; }
bool clearShot(const World&, Point, Point, const Body*) { return true; }
void moveBody(Game&, Body&) {}
void pairs(Game&) {}
void wreckSentinel(Game&, Body& b) { b.dead = true; }
void unstick(World&, Body&) {}
void breakGlass(Game& g, int c, int r) {
  if (g.world && g.world->tile(c, r) == 'G') g.world->grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '.';
}
void dustPuff(World&, double, double, int, double) {}
void smokePuff(World&, double, double) {}
void burst(World&, double, double, int, const std::string&, double) {}
}  // namespace vt
