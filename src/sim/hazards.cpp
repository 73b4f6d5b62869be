// Hazards and the Subject's death: spikes, acid, sentinels, wall turrets and
// their bullets, and the one routine every hazard kills through.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/audio_hooks.h"
#include "core/i18n.h"
#include "core/progress.h"
#include "core/util.h"
#include "sim/death_bursts.h"
#include "sim/sim.h"

namespace vt {
namespace {

struct Cause {
  std::string_view key;
  std::string_view text;  // Italian source text
  bool translated;        // some captions are kept in Italian in every language
  double kick;            // screen shake
};

constexpr Cause kCauses[] = {
    {"beam", "Esposizione al fascio.", false, 4},
    {"sweep", "Intercettato dal fascio del faro.", true, 4},
    {"spikes", "Spuntoni. Il protocollo li definisce «deterrenti passivi».", true, 6},
    {"acid", "Immersione in soluzione corrosiva.", false, 3},
    {"shot", "Colpito da una sentinella.", true, 6},
    {"turret", "Colpito da una torretta a muro.", true, 8},
    {"door", "Schiacciato da una porta in chiusura.", true, 9},
    {"platform", "Schiacciato da una piattaforma in movimento.", true, 10},
    {"object", "Schiacciato da un oggetto in caduta.", false, 10},
};

const Cause* findCause(std::string_view key) {
  for (const Cause& c : kCauses)
    if (c.key == key) return &c;
  return nullptr;
}

// Sight and range shared by sentinels and wall turrets.
constexpr double kRangeX = 360, kRangeY = 160;
constexpr int kMemory = 20;
constexpr int kAlertMax = 60, kFireAlert = 40;
constexpr double kJitter = 0.035;
constexpr double kBulletSpeed = 9;
constexpr double kBulletLife = 120;

bool isSpikeMount(char ch) {
  if (ch == '\0') return true;  // outside the map
  return std::string_view("#GFxfb<>^vrsZzOo@{}wk").find(ch) != std::string_view::npos;
}

// The watcher's common cycle once it knows whether it sees the Subject: the
// alert climbs while in sight, holds through the memory, then drains.
// Returns true when a shot is due.
template <class W>
bool watch(W& s, bool sees, Point target, int interval, bool& beep) {
  beep = false;
  if (!sees) {
    s.seen -= 1;
    if (s.seen <= 0) {
      s.alert = std::max(0, s.alert - 2);
      s.aim.reset();
    }
    return false;
  }
  s.seen = kMemory;
  if (s.alert == 0) beep = true;
  s.alert = std::min(kAlertMax, s.alert + 1);
  s.aim = target;
  if (s.alert <= kFireAlert) return false;
  s.cool -= 1;
  if (s.cool > 0) return false;
  s.cool = interval;
  return true;
}

// The aim wobbles by a fixed pattern of the tick, never by chance.
double aimAngle(const World& w, double hx, double vy) {
  return std::atan2(vy, hx) + kJitter * ((w.t % 3) - 1);
}

void fire(World& w, Point from, double ang, double spawn, bool wall) {
  Bullet b;
  b.x = from.x + std::cos(ang) * spawn;
  b.y = from.y + std::sin(ang) * spawn;
  b.vx = std::cos(ang) * kBulletSpeed;
  b.vy = std::sin(ang) * kBulletSpeed;
  b.life = kBulletLife;
  b.wall = wall;
  w.bullets.push_back(b);
  audio().fx("shot");
}

bool inRange(double hx, double vy) { return std::abs(hx) < kRangeX && std::abs(vy) < kRangeY; }

}  // namespace

std::string deathText(const std::string& cause) {
  const Cause* c = findCause(cause);
  if (!c) return {};
  return c->translated ? translate(c->text) : std::string(c->text);
}

void die(Game& g, const std::string& cause, double x, double y, double dx, double dy) {
  if (!g.world) return;
  World& w = *g.world;
  if (w.dead || w.winT > 0) return;
  w.dead = true;
  w.deadT = 0;
  w.deathFx = DeathFx{cause, x, y, dx, dy};
  w.deathCause = deathText(cause);
  if (!g.sandboxActive && !g.inTestRun()) countDeath(g.progress, g.camps.portals(), g.camps.lab);
  // The cause's particles, thrown once at the moment of death.
  deathBurst(w, *w.deathFx);
  if (const Cause* c = findCause(cause)) g.play.shake = std::max(g.play.shake, c->kick);
  audio().fx("death");
  // The hold simply ends: no throw, no cap.
  if (g.play.grab) {
    if (g.play.grab->body) g.play.grab->body->held = false;
    g.play.grab.reset();
  }
}

void killdemo(Game& g, const std::string& cause) {
  if (!g.world || !g.world->player || g.world->dead || !findCause(cause)) return;
  const Body& p = *g.world->player;
  double l = p.x, r = p.x + p.w, t = p.y, b = p.y + p.h, cx = p.cx(), cy = p.cy();
  if (cause == "beam") die(g, cause, l, cy, 1, 0);
  else if (cause == "sweep") die(g, cause, cx, cy, 0.8, 0.6);
  else if (cause == "spikes" || cause == "acid") die(g, cause, cx, b, 0, 1);
  else if (cause == "shot" || cause == "turret") die(g, cause, r, cy - 6, -1, 0);
  else if (cause == "door") die(g, cause, cx, cy, 1, 0);
  else die(g, cause, cx, t, 0, 1);  // platform, object
}

void spikesCheck(Game& g) {
  World& w = *g.world;
  if (w.dead || !w.player) return;
  const Body& p = *w.player;
  double left = p.x, right = p.x + p.w, top = p.y, bottom = p.y + p.h;
  int c0 = static_cast<int>(std::floor((left - 2) / 40)), c1 = static_cast<int>(std::floor((right + 2 - 0.01) / 40));
  int r0 = static_cast<int>(std::floor((top - 2) / 40)), r1 = static_cast<int>(std::floor((bottom + 2 - 0.01) / 40));
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      if (tileAt(w, c, r) != 'x') continue;
      bool below = isSpikeMount(tileAt(w, c, r + 1)), above = isSpikeMount(tileAt(w, c, r - 1));
      bool onLeft = isSpikeMount(tileAt(w, c - 1, r)), onRight = isSpikeMount(tileAt(w, c + 1, r));
      // The side the spikes point to follows from what they are mounted on.
      enum { Up, Down, Right, Left } point = Down;
      if (below && !above) point = Up;
      else if (above && !below) point = Down;
      else if (onLeft && !onRight) point = Right;
      else if (onRight && !onLeft) point = Left;
      double X = 40.0 * c, Y = 40.0 * r;
      double hov = std::min(right, X + 40) - std::max(left, X);
      double vov = std::min(bottom, Y + 40) - std::max(top, Y);
      bool lethal = false;
      switch (point) {
        case Up: lethal = hov > 2 && bottom >= Y - 2 && bottom <= Y + 6; break;
        case Down: lethal = hov > 2 && top >= Y + 40 - 6 && top <= Y + 40 + 2; break;
        case Right: lethal = vov > 2 && left >= X + 40 - 6 && left <= X + 40 + 2; break;
        case Left: lethal = vov > 2 && right >= X - 2 && right <= X + 6; break;
      }
      if (!lethal) continue;
      switch (point) {
        case Up: die(g, "spikes", clamp(p.cx(), X, X + 40), Y, 0, 1); break;
        case Down: die(g, "spikes", clamp(p.cx(), X, X + 40), Y + 40, 0, -1); break;
        case Right: die(g, "spikes", X + 40, clamp(p.cy(), Y, Y + 40), -1, 0); break;
        case Left: die(g, "spikes", X, clamp(p.cy(), Y, Y + 40), 1, 0); break;
      }
      return;
    }
  }
}

namespace {
// Where an acid death plays: in the liquid. A Subject walking into a pool's
// edge is caught by the edge cell while its centre is still over the floor
// beside it, so the point's x is kept inside the row's run of acid cells,
// half a Subject in from either end, and its y is the surface.
double inThePool(const World& w, const Cell& a, double x) {
  int c0 = a.c, c1 = a.c;
  while (tileAt(w, c0 - 1, a.r) == '~') --c0;
  while (tileAt(w, c1 + 1, a.r) == '~') ++c1;
  return clamp(x, 40.0 * c0 + 12, 40.0 * (c1 + 1) - 12);
}
}  // namespace

void acidPhase(Game& g) {
  World& w = *g.world;
  for (const Cell& a : w.acid) {
    double X = 40.0 * a.c, Y = 40.0 * a.r;
    std::vector<BodyPtr> caught;
    for (const auto& b : w.bodies)
      if (!b->kin && b->y + b->h > Y + 12 && b->x < X + 40 && b->x + b->w > X && b->y < Y + 40) caught.push_back(b);
    for (const auto& b : caught) {
      if (b->isPlayer()) die(g, "acid", inThePool(w, a, b->cx()), Y + 12, 0, 1);
      else removeBody(g, b, "rgba(180,230,80,");
    }
  }
}

void sentinelsPhase(Game& g) {
  World& w = *g.world;
  for (std::size_t i = 0; i < w.bodies.size(); ++i) {
    BodyPtr sp = w.bodies[i];
    Body& s = *sp;
    if (s.type != BodyType::Turret || s.dead) continue;
    if (s.held) {
      s.alert = std::max(0, s.alert - 3);
      s.aim.reset();
      continue;
    }
    Point eye{s.cx(), s.y + 12};
    bool sees = false;
    double hx = 0, vy = 0;
    Point target;
    if (w.player && !w.dead) {
      target = {w.player->cx(), w.player->cy()};
      hx = target.x - eye.x;
      vy = target.y - eye.y;
      sees = inRange(hx, vy) && clearShot(w, eye, target, &s);
    }
    if (sees && hx != 0) s.dir = hx > 0 ? 1 : -1;
    bool beep = false;
    bool shoot = watch(s, sees, target, 10, beep);
    if (beep) audio().fx("beep");
    if (shoot) fire(w, eye, aimAngle(w, hx, vy), 18, false);
  }
}

void wallTurretsPhase(Game& g) {
  World& w = *g.world;
  for (WallTurret& t : w.turrets) {
    if (!t.on) {
      t.alert = std::max(0, t.alert - 3);
      t.aim.reset();
      t.seen = 0;
      continue;
    }
    Point muzzle{t.dir > 0 ? 40.0 * t.c + 41 : 40.0 * t.c - 1, 40.0 * t.r + 20};
    bool sees = false;
    double hx = 0, vy = 0;
    Point target;
    if (w.player && !w.dead) {
      target = {w.player->cx(), w.player->cy()};
      hx = target.x - muzzle.x;
      vy = target.y - muzzle.y;
      // A wall turret only looks out of the side it faces.
      sees = hx * t.dir > 0 && inRange(hx, vy) && clearShot(w, muzzle, target, nullptr);
    }
    bool beep = false;
    bool shoot = watch(t, sees, target, 12, beep);
    if (beep) audio().fx("beep");
    if (shoot) {
      t.shotT = w.t;
      fire(w, muzzle, aimAngle(w, hx, vy), 8, true);
    }
  }
}

void bulletsPhase(Game& g) {
  World& w = *g.world;
  for (Bullet& b : w.bullets) {
    for (int sub = 0; sub < 3 && b.life > 0; ++sub) {
      b.x += b.vx / 3;
      b.y += b.vy / 3;
      if (solidAt(w, static_cast<int>(std::floor(b.x / 40)), static_cast<int>(std::floor(b.y / 40)))) {
        b.life = 0;
        burst(w, b.x, b.y, 3, "rgba(255,220,150,", 3);
        audio().fx("tick");
        break;
      }
      BodyPtr hit;
      for (const auto& body : w.bodies) {
        if (body->type == BodyType::Turret && !body->dead) continue;  // bullets pass live sentinels
        if (b.x >= body->x && b.x <= body->x + body->w && b.y >= body->y && b.y <= body->y + body->h) {
          hit = body;
          break;
        }
      }
      if (!hit) continue;
      b.life = 0;
      if (hit->isPlayer()) {
        double len = std::hypot(b.vx, b.vy);
        double dx = len > 0 ? b.vx / len : 0, dy = len > 0 ? b.vy / len : 0;
        die(g, b.wall ? "turret" : "shot", b.x, b.y, dx, dy);
      } else {
        if (!hit->kin) hit->vx += 0.04 * b.vx;
        burst(w, b.x, b.y, 3, "rgba(255,220,150,", 3);
        audio().fx("tick");
      }
      break;
    }
    b.life -= 1;
  }
  std::erase_if(w.bullets, [](const Bullet& b) { return b.life <= 0; });
}

}  // namespace vt
