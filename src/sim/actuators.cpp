// Controls (plates, receivers, levers) and the actuators they switch (doors,
// fields, dispensers, panels, grills, inhibitors, sweepers, wall turrets),
// plus the unwired fixtures that change the chamber: fragile floors and
// pneumatic tubes.
#include <algorithm>
#include <cmath>

#include "core/util.h"
#include "sim/sim.h"

namespace vt {
namespace {

// Widened unsigned so ids above 127 index upward; ids past the table are dropped.
void activate(World& w, char id) {
  auto i = static_cast<unsigned char>(id);
  if (i < w.active.size()) w.active[i] = true;
}


// A body rests on a horizontal line at height y over the tile spanning X..X+40.
// Held and kinematic bodies never load anything.
bool standsOn(const Body& b, double y, double X) {
  if (b.held || b.kin) return false;
  // The body must overlap the tile by more than 4 px at each end and have its bottom within 6 px
  // of y.
  return b.x + b.w > X + 4 && b.x < X + 36 && std::abs(b.y + b.h - y) < 6;
}

bool overlapsBox(const Body& b, double x0, double y0, double x1, double y1) {
  return b.x < x1 && b.x + b.w > x0 && b.y < y1 && b.y + b.h > y0;
}

// The whole stack standing on a plate counts: bodies on the floor line, then
// whatever rests on top of a counted body, until nothing more joins.
double plateLoad(const World& w, const Plate& p) {
  std::vector<const Body*> counted;
  double X = 40.0 * p.c;
  for (const Body& b : w.bodies)
    if (standsOn(b, 40.0 * (p.r + 1), X)) counted.push_back(&b);
  // Each pass adds any body resting on a counted one; the loop ends after a pass that adds
  // nothing.
  for (bool grew = true; grew;) {
    grew = false;
    for (const Body& b : w.bodies) {
      if (b.held || b.kin) continue;
      // Skipping counted bodies sums each mass once, even with several bases under it.
      if (std::find(counted.begin(), counted.end(), &b) != counted.end()) continue;
      for (const Body* base : counted) {
        if (b.x + b.w > base->x + 4 && b.x < base->x + base->w - 4 && std::abs(b.y + b.h - base->y) < 6) {
          counted.push_back(&b);
          grew = true;
          break;
        }
      }
    }
  }
  double load = 0;
  for (const Body* b : counted) load += b->mass;
  return load;
}

void platesStep(Ctx& x) {
  World& w = x.w;
  for (Plate& p : w.plates) {
    double load = plateLoad(w, p);
    // A heavy plate under mass 1.5 shows amt 0.5 and stays up; a light plate needs only 1.
    double need = p.heavy ? 3 : 1;
    p.amt = clamp(load / need, 0.0, 1.0);
    bool pressed = load >= need;
    // While pressed the timer is held at timed, then drops one per tick, keeping the plate on for
    // timed ticks after the load leaves.
    if (pressed) p.timer = p.timed;
    else if (p.timer > 0) p.timer -= 1;
    bool on = pressed || p.timer > 0;
    // The first ticks settle the chamber's starting state without a click.
    if (on != p.on && w.t > 2) x.sound("plate", on ? 1 : 0);
    p.on = on;
    if (on) activate(w, p.id);
  }
}

void receiversStep(World& w) {
  for (const Receiver& r : w.receivers)
    if (r.on) activate(w, r.id);
}

void leversStep(Ctx& x) {
  World& w = x.w;
  for (Lever& l : w.levers) {
    double X = 40.0 * l.c, Y = 40.0 * l.r;
    bool touching = false;
    for (const Body& b : w.bodies)
      if (!b.kin && overlapsBox(b, X + 6, Y + 4, X + 34, Y + 36)) touching = true;
    if (l.cool > 0) l.cool -= 1;
    // Only a fresh contact flips it, so a body left on a lever does not
    // make it flicker.
    if (touching && !l.touch && l.cool == 0) {
      l.on = !l.on;
      l.flipT = w.t;
      // A flip blocks further flips for 12 ticks, even on a fresh contact.
      l.cool = 12;
      x.sound("lever");
      burst(w, X + 20, Y + 20, 6, colours::kCyan, 3);
    }
    l.touch = touching;
    if (l.on) activate(w, l.id);
  }
}

bool verticalDoor(const Door& d) {
  // A one-tile door counts as horizontal.
  if (d.tiles.size() < 2) return false;
  for (const Cell& c : d.tiles)
    if (c.c != d.tiles[0].c) return false;
  return true;
}

}  // namespace

void removeBody(Ctx& x, int id, Dissolve how) {
  World& w = x.w;
  auto it = std::find_if(w.bodies.begin(), w.bodies.end(), [id](const Body& b) { return b.id == id; });
  if (it == w.bodies.end()) return;
  // The centre is read before the erase, which leaves the iterator dangling.
  const double cx = it->cx(), cy = it->cy();
  w.bodies.erase(it);
  // Grab and hover refer to bodies by id, so both are cleared to keep them off a removed body.
  if (x.play.grab && x.play.grab->body == id) {
    x.play.grab.reset();
    x.out.push_back(Event::of(EventKind::HumOff));
  }
  if (x.play.hover && x.play.hover->body == id) x.play.hover.reset();
  x.sound(how == Dissolve::Field ? "zap" : "hiss");
  burst(w, cx, cy, 16, how == Dissolve::Field ? colours::kViolet : colours::kAcid, 6);
}

bool inhibited(const World& w, double x, double y) {
  int c = static_cast<int>(std::floor(x / 40)), r = static_cast<int>(std::floor(y / 40));
  if (tileAt(w, c, r) != 'n') return false;
  auto it = w.inhibitors.find('n');
  // A cell marked 'n' inhibits when the record keyed 'n' is on, or when there is no such record.
  return it == w.inhibitors.end() || it->second.on;
}

bool inhibited(const World& w, const Body& b) { return inhibited(w, b.cx(), b.cy()); }

void fragileFloors(Ctx& x) {
  World& w = x.w;
  for (Fragile& f : w.frag) {
    if (tileAt(w, f.c, f.r) != 'F') continue;
    double load = 0;
    for (const Body& b : w.bodies)
      if (standsOn(b, 40.0 * f.r, 40.0 * f.c)) load += b.mass;
    // A light load leaves crk as it is, so cracking pauses rather than starts over.
    if (load < 3) continue;
    f.crk += 1;
    // The crack sounds at crk 1, 7, 13 and 19.
    if (f.crk % 6 == 1) x.sound("crack");
    if (f.crk >= 22) {
      // Once the cell is '.', the tile check above skips this record on later ticks.
      w.grid[static_cast<std::size_t>(f.r)][static_cast<std::size_t>(f.c)] = '.';
      x.play.addShake(3);
      x.sound("crunch");
      for (int i = 0; i < 12; ++i) {
        Particle p;
        p.x = 40.0 * f.c + 40 * w.random();
        p.y = 40.0 * f.r + 40 * w.random();
        p.vx = 4 * (w.random() - 0.5);
        p.vy = 3 * w.random();
        p.life = 40 + 30 * w.random();
        p.col = colours::kRubble;
        p.s = 3 + 4 * w.random();
        w.parts.push_back(p);
      }
    }
  }
}

void controlsPhase(Ctx& x) {
  platesStep(x);
  receiversStep(x.w);
  leversStep(x);
}

void triggerStates(Ctx& x) {
  World& w = x.w;
  // These three run while their trigger is not satisfied.
  for (auto& [id, in] : w.inhibitors) in.on = !w.satisfied(in.trig);
  for (Sweeper& s : w.sweepers) s.on = !w.satisfied(s.trig);
  for (WallTurret& t : w.turrets) t.on = !w.satisfied(t.trig);
}

void panelsAndGrills(Ctx& x) {
  World& w = x.w;
  // A panel with no trigger is always on.
  for (auto& [id, p] : w.panels) p.on = p.trig.empty() || w.satisfied(p.trig);
  for (Grill& gr : w.grills) gr.on = !w.satisfied(gr.trig);
  // Portals standing on what just switched off go now, in the same tick.
  portalUpkeep(x);
}

void doorsPhase(Ctx& x) {
  World& w = x.w;
  for (auto& [id, d] : w.doors) {
    // inv flips the wanted state: an inverted door opens while its trigger is unsatisfied.
    bool wanted = w.satisfied(d.trig) != d.inv;
    double before = d.open;
    if (wanted) {
      // At 0.06 per tick a shut door is fully open after 17 ticks.
      d.open = std::min(1.0, d.open + 0.06);
    } else {
      // Anything but the Subject left in the doorway holds the door; the
      // Subject itself never jams it.
      bool jammed = false;
      for (const Body& b : w.bodies) {
        if (b.isPlayer()) continue;
        for (const Cell& c : d.tiles)
          if (overlapsBox(b, 40.0 * c.c, 40.0 * c.r, 40.0 * c.c + 40, 40.0 * c.r + 40)) jammed = true;
      }
      if (!jammed) d.open = std::max(0.0, d.open - 0.06);
      // The crush test runs only on the tick the closing door drops past 0.85; a jammed door does
      // not move, so it cannot kill.
      if (before >= 0.85 && d.open < 0.85 && !w.dead && w.player()) {
        const Body& p = *w.player();
        bool caught = false;
        for (const Cell& c : d.tiles)
          if (overlapsBox(p, 40.0 * c.c + 6, 40.0 * c.r + 6, 40.0 * c.c + 34, 40.0 * c.r + 34)) caught = true;
        if (caught) {
          bool vertical = verticalDoor(d);
          // A vertical door throws the Subject along x, a horizontal one along y.
          die(x, "door", p.cx(), p.cy(), vertical ? 1 : 0, vertical ? 0 : 1);
        }
      }
    }
    // Sounds only as the door leaves fully shut or fully open.
    if ((before == 0 && d.open > 0) || (before == 1 && d.open < 1)) x.sound("door");
  }
}

void fieldsPhase(Ctx& x) {
  World& w = x.w;
  for (Field& f : w.fields) {
    f.on = !w.satisfied(f.trig);
    if (!f.on) continue;
    // The field is the 12 px strip down the middle of its tile.
    double x0 = 40.0 * f.c + 14, x1 = 40.0 * f.c + 26, y0 = 40.0 * f.r, y1 = y0 + 40;
    // Ids are gathered first because removeBody erases from the list being scanned.
    std::vector<int> doomed;
    for (const Body& b : w.bodies)
      if (!b.isPlayer() && !b.kin && overlapsBox(b, x0, y0, x1, y1)) doomed.push_back(b.id);
    for (int id : doomed) removeBody(x, id, Dissolve::Field);
  }
}

void dispensersPhase(Ctx& x) {
  World& w = x.w;
  for (Dispenser& d : w.dispensers) {
    d.on = d.trig.empty() || w.satisfied(d.trig);
    // While its last cube still exists, the dispenser holds its charge at zero.
    if (d.cube >= 0 && w.body(d.cube)) {
      d.charge = 0;
      continue;
    }
    d.cube = -1;
    if (!d.on) {
      d.charge = 0;
      continue;
    }
    double x0 = 40.0 * d.c + 2, x1 = 40.0 * d.c + 38;
    // The drop box is the tile below the dispenser, inset 2 px sideways and 4 px at the top.
    double y0 = 40.0 * (d.r + 1) + 4, y1 = 40.0 * (d.r + 1) + 40;
    bool blocked = false;
    for (const Body& b : w.bodies)
      if (overlapsBox(b, x0, y0, x1, y1)) blocked = true;
    // A blocked drop box pauses the charge; it does not start it over.
    if (!blocked) d.charge += 1;
    // 45 unblocked ticks make a cube.
    if (d.charge >= 45) {
      Body cube = mk(w, BodyType::Cube, d.c, d.r + 1);
      cube.vy = 1;
      // The Subject stays last in the list.
      auto at = w.bodies.empty() ? w.bodies.end() : w.bodies.end() - 1;
      w.bodies.insert(at, cube);
      // The id comes from the local copy, since the insert may move the list's storage.
      d.cube = cube.id;
      d.charge = 0;
      d.dropT = w.t;
      x.sound("dispense");
      dustPuff(w, cube.cx(), cube.y, 6);
    }
  }
}

void tubesPhase(Ctx& x) {
  World& w = x.w;
  for (Tube& t : w.tubes) {
    auto ex = w.tubeExits.find(t.out);
    if (ex == w.tubeExits.end()) continue;
    const Cell out = ex->second;
    // A body rides when its centre falls in the 24 px square at the middle of the mouth.
    double x0 = 40.0 * t.c + 8, x1 = 40.0 * t.c + 32, y0 = 40.0 * t.r + 8, y1 = 40.0 * t.r + 32;
    std::vector<int> riders;
    for (const Body& b : w.bodies) {
      if (b.isPlayer() || b.kin) continue;
      double cx = b.cx(), cy = b.cy();
      if (cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1) riders.push_back(b.id);
    }
    for (int id : riders) {
      Body& b = *w.body(id);
      // A held rider is released before it is moved, so the grab does not follow it through.
      if (b.held) release(x);
      burst(w, b.cx(), b.cy(), 10, colours::kCyan, 5);
      // The rider is centred on the exit cell, its bottom 2 px above that cell's floor line; a 30
      // px body at column 5 lands at x = 205.
      b.x = 40.0 * out.c + (40 - b.w) / 2;
      b.y = 40.0 * (out.r + 1) - b.h - 2;
      b.vx = 0;
      b.vy = 1;
      b.tilt = 0;
      burst(w, b.cx(), b.cy(), 10, colours::kCyan, 5);
      x.sound("tube");
      t.lastT = w.t;
    }
  }
}

}  // namespace vt
