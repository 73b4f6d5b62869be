/*
 * Advances a Game by one tick: it counts play time, decays the shake, moves particles, handles the
 * finale zone and the death and win sequences, then runs the simulation phases in their numbered
 * order and eases the camera toward the Subject. The end sequences can reload, replace or drop the
 * World, so step returns right after them and the rest of the tick is skipped. Each later phase
 * sees what earlier phases did in the same tick; for example, the exit check runs after bodies
 * have moved and doors have updated.
 */
#include <cmath>

#include "core/audio_hooks.h"
#include "sim/sim.h"

namespace vt {
namespace {

// Phase 5: the open-air zone past the `open` column of a campaign's last
// chamber silences the music and brings the birds.
void finaleZone(Game& g) {
  World& w = *g.world;
  if (g.inTestRun() || !w.player) return;
  // The zone exists only in the campaign's last chamber, and only when that chamber defines an
  // open column.
  if (g.camps.count() == 0 || g.progress.idx != g.camps.count() - 1 || !w.L.open) return;
  double boundary = 40.0 * *w.L.open;
  double cx = w.player->cx();
  // Leaving needs the Subject one tile (40 units) back from the boundary, so standing on the line
  // does not switch birds and music on and off. Example: open = 30 enters at x ≥ 1200 and leaves
  // below 1160.
  if (!g.inFinale && cx >= boundary) {
    g.inFinale = true;
    audio().musicFadeOut(3);
    audio().birdsOn();
  } else if (g.inFinale && cx < boundary - 40) {
    g.inFinale = false;
    audio().birdsOff();
    audio().musicChamber(g.progress.idx);
  }
}

// Phase 6. Returns true when the tick ends here.
bool endSequences(Game& g) {
  World& w = *g.world;
  if (w.dead) {
    // deadT stops growing at g.deathFreeze when that is 0 or more. Otherwise the chamber reloads
    // once deadT reaches 180, except in the sandbox, which never reloads.
    if (!(g.deathFreeze >= 0 && w.deadT >= g.deathFreeze)) w.deadT += 1;
    if (w.deadT >= 180 && !g.sandboxActive) {
      if (g.inTestRun()) loadTestChamber(g);
      else loadLevel(g, g.progress.idx);
    }
    return true;
  }
  if (w.winT > 0) {
    w.winT += 1;
    // exitCheck sets winT to 1 and every step adds one, so the next chamber loads on the step that
    // brings winT to 50.
    if (w.winT < 50) return true;
    if (g.inTestRun()) {
      TestRun& run = *g.testRun;
      run.idx += 1;
      g.chamberSeen = false;
      if (run.idx >= static_cast<int>(run.defs.size())) endTestRun(g);
      else loadTestChamber(g);
      return true;
    }
    int last = g.camps.count() - 1;
    setChamber(g.progress, g.progress.idx + 1);
    g.chamberSeen = false;
    // Past the last chamber, a portal campaign goes back to selection on its last chamber, and any
    // other campaign resets to chamber 0 and shows the end scene. Both drop the World.
    if (g.progress.idx > last) {
      if (g.camps.portals()) {
        g.progress.max = last;
        g.progress.idx = last;
        saveProgress(g.progress, true, g.camps.lab);
        audio().musicFadeOut(2);
        g.world.reset();
        g.scene = Scene::Select;
      } else {
        g.progress.max = last;
        g.progress.idx = 0;
        saveProgress(g.progress, false, g.camps.lab);
        audio().birdsOff();
        audio().musicFadeOut(2);
        g.world.reset();
        g.scene = Scene::End;
      }
      return true;
    }
    saveProgress(g.progress, g.camps.portals(), g.camps.lab);
    loadLevel(g, g.progress.idx);
    return true;
  }
  return false;
}

// Phase 27.
void exitCheck(Game& g) {
  World& w = *g.world;
  if (!w.exit || w.dead || !w.player || w.winT > 0) return;
  const Rect& e = *w.exit;
  double x = w.player->cx(), y = w.player->cy();
  // The centre must be more than 6 units inside both side edges and strictly inside the top and
  // bottom.
  if (x > e.x + 6 && x < e.x + e.w - 6 && y > e.y && y < e.y + e.h) {
    w.winT = 1;
    // Any held body is let go at the moment of the win.
    release(g);
    audio().fx("win");
    if (g.camps.portals() && !g.inTestRun()) {
      // One best tick per chamber, where 0 means no record yet; the list grows with zeros to reach
      // the current chamber.
      auto& best = g.progress.bestPer;
      std::size_t i = static_cast<std::size_t>(std::max(0, g.progress.idx));
      if (best.size() <= i) best.resize(i + 1, 0);
      if (best[i] <= 0 || w.t < best[i]) best[i] = w.t;
    }
  }
}

}  // namespace

void step(Game& g) {
  if (!g.world) return;
  World& w = *g.world;
  // 1. play time
  if (g.scene == Scene::Play && !g.sandboxActive && !g.inTestRun()) g.progress.frames += 1;
  // 2.
  w.t += 1;
  // 3. shake decay
  g.play.shake = g.play.shake > 0.05 ? g.play.shake * 0.85 : 0;
  // 4.
  moveParticles(w);
  // 5.
  finaleZone(g);
  // 6. (may replace or drop the World)
  if (endSequences(g)) return;
  subjectUpdate(g);          // 7
  tiltsAndSmoke(g);          // 8
  tkSpring(g);               // 9
  movePlatforms(g);          // 10
  fanLift(g);                // 11
  gravityConveyorFriction(g);// 12
  moveBodies(g);             // 13
  pairsPhase(g);             // 14
  ridingPhase(g);            // 15
  spikesCheck(g);            // 16
  fragileFloors(g);          // 17
  staticLasers(g);           // 18 (empties `active` afterwards)
  controlsPhase(g);          // 19
  triggerStates(g);          // 20
  panelsAndGrills(g);        // 21
  doorsPhase(g);             // 22
  fieldsPhase(g);            // 23
  acidPhase(g);              // 24
  dispensersPhase(g);        // 25
  tubesPhase(g);             // 26
  exitCheck(g);              // 27
  sentinelsPhase(g);         // 28
  sweepersPhase(g);          // 29
  wallTurretsPhase(g);       // 30
  bulletsPhase(g);           // 31
  hoverUpdate(g);            // 32
  // 33. camera
  if (g.world && g.world->player) {
    // The camera closes 12% of its gap each tick. Example: a gap of 100 becomes 88, then 77.44.
    g.play.camX += (g.world->player->cx() - g.play.camX) * 0.12;
    g.play.camY += (g.world->player->cy() - g.play.camY) * 0.12;
  }
}

}  // namespace vt
