// Particles: short-lived specks of dust, smoke, sparks and shards. They are
// the one place where the effects generator is used; nothing in the game's
// decisions reads them.
#include <algorithm>

#include "core/util.h"
#include "sim/sim.h"

namespace vt {

void dustPuff(World& w, double x, double y, int count, double push) {
  for (int i = 0; i < count; ++i) {
    Particle p;
    // Draws in the order the recipe names them, so the look stays stable.
    p.x = x + 12 * (fxRandom() - 0.5);
    p.y = y - 2;
    p.vx = 2.4 * (fxRandom() - 0.5) + push;
    p.vy = -1.4 * fxRandom();
    p.life = 18 + 16 * fxRandom();
    p.fade = 30;
    p.col = "rgba(205,200,185,";
    p.s = 2.5 + 3 * fxRandom();
    p.g = -0.02;
    p.round = true;
    w.parts.push_back(std::move(p));
  }
}

void smokePuff(World& w, double x, double y) {
  Particle p;
  p.x = x + 6 * (fxRandom() - 0.5);
  p.y = y;
  p.vx = 0.4 * (fxRandom() - 0.5);
  p.vy = -0.5 - 0.5 * fxRandom();
  p.life = 40 + 30 * fxRandom();
  p.fade = 90;
  p.col = "rgba(140,140,140,";
  p.s = 4 + 4 * fxRandom();
  p.g = -0.01;
  p.round = true;
  w.parts.push_back(std::move(p));
}

void burst(World& w, double x, double y, int count, const std::string& colour, double speed) {
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.x = x;
    p.y = y;
    p.vx = (fxRandom() - 0.5) * speed;
    p.vy = (fxRandom() - 0.7) * speed;  // most of a burst goes up
    p.life = 25 + 30 * fxRandom();
    p.col = colour;
    p.s = 2 + 3 * fxRandom();
    w.parts.push_back(std::move(p));
  }
}

void makeParticle(World& w, double x, double y, double vx, double vy, double life, const std::string& colour,
                  double size, std::optional<double> gravity, bool round) {
  Particle p;
  p.x = x;
  p.y = y;
  p.vx = vx;
  p.vy = vy;
  p.life = std::min(life, 58.0);
  p.fade = p.life;
  p.col = colour;
  p.s = size;
  p.g = gravity;
  p.round = round;
  w.parts.push_back(std::move(p));
}

// Tick phase 4. Particles with their own gravity also drift to a stop
// sideways; the others fall ballistically.
void moveParticles(World& w) {
  for (Particle& p : w.parts) {
    p.x += p.vx;
    p.y += p.vy;
    if (p.g) {
      p.vy += *p.g;
      p.vx *= 0.96;
    } else {
      p.vy += 0.3;
    }
    p.life -= 1;
  }
  std::erase_if(w.parts, [](const Particle& p) { return p.life <= 0; });
}

}  // namespace vt
