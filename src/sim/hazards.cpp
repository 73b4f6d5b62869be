#include "sim/death_bursts.h"
#include "sim/sim.h"

namespace vt {
void spikesCheck(Game&) {}
void acidPhase(Game&) {}
void sentinelsPhase(Game&) {}
void wallTurretsPhase(Game&) {}
void bulletsPhase(Game&) {}
void die(Game& g, const std::string& cause, double x, double y, double dx, double dy) {
  if (!g.world || g.world->dead || g.world->winT > 0) return;
  g.world->dead = true;
  g.world->deathFx = DeathFx{cause, x, y, dx, dy};
  g.play.addShake(deathBurst(*g.world, *g.world->deathFx));
}
}  // namespace vt
