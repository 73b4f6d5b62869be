// Particles: short-lived specks of dust, smoke, sparks and shards. They are
// the one place where the World's effects generator is used; nothing in the
// game's decisions reads them.
#include <algorithm>

#include "sim/sim.h"

namespace vt {

void dustPuff(World& w, double x, double y, int count, double push) {
  for (int i = 0; i < count; ++i) {
    Particle p;
    // Draws in the order the recipe names them, so the look stays stable.
    p.x = x + 12 * (w.random() - 0.5);
    p.y = y - 2;
    p.vx = 2.4 * (w.random() - 0.5) + push;
    p.vy = -1.4 * w.random();
    p.life = 18 + 16 * w.random();
    p.fade = 30;
    p.col = colours::kDust;
    p.s = 2.5 + 3 * w.random();
    p.g = -0.02;
    p.round = true;
    w.parts.push_back(std::move(p));
  }
}

void smokePuff(World& w, double x, double y) {
  Particle p;
  p.x = x + 6 * (w.random() - 0.5);
  p.y = y;
  p.vx = 0.4 * (w.random() - 0.5);
  p.vy = -0.5 - 0.5 * w.random();
  p.life = 40 + 30 * w.random();
  p.fade = 90;
  p.col = colours::kSmoke;
  p.s = 4 + 4 * w.random();
  p.g = -0.01;
  p.round = true;
  w.parts.push_back(std::move(p));
}

void burst(World& w, double x, double y, int count, Rgb colour, double speed) {
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.x = x;
    p.y = y;
    p.vx = (w.random() - 0.5) * speed;
    p.vy = (w.random() - 0.7) * speed;  // most of a burst goes up
    p.life = 25 + 30 * w.random();
    p.col = colour;
    p.s = 2 + 3 * w.random();
    w.parts.push_back(std::move(p));
  }
}

void makeParticle(World& w, double x, double y, double vx, double vy, double life, Rgb colour,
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
