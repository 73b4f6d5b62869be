#include <algorithm>
#include <cmath>

#include "sim/sim.h"

namespace vt {
namespace {

// Phase 5: the open-air zone past the `open` column of a campaign's last
// chamber silences the music and brings the birds (the caller's, on the
// events).
void finaleZone(Ctx& x) {
  World& w = x.w;
  const Body* p = w.player();
  if (!x.rules.lastChamber || !p || !w.L->open) return;
  double boundary = 40.0 * *w.L->open;
  double cx = p->cx();
  if (!x.play.inFinale && cx >= boundary) {
    x.play.inFinale = true;
    x.emit(EventKind::FinaleEntered);
  } else if (x.play.inFinale && cx < boundary - 40) {
    x.play.inFinale = false;
    x.emit(EventKind::FinaleLeft);
  }
}

// Phase 6: a dead Subject's and a won chamber's countdowns. Returns true
// when the tick ends here.
bool endSequences(Ctx& x) {
  World& w = x.w;
  if (w.dead) {
    if (!(x.rules.deathFreeze >= 0 && w.deadT >= x.rules.deathFreeze)) w.deadT += 1;
    return true;
  }
  if (w.winT > 0) {
    w.winT += 1;
    return true;
  }
  return false;
}

// Phase 27.
void exitCheck(Ctx& x) {
  World& w = x.w;
  const Body* p = w.player();
  if (!w.exit || w.dead || !p || w.winT > 0) return;
  const Rect& e = *w.exit;
  double cx = p->cx(), cy = p->cy();
  if (cx > e.x + 6 && cx < e.x + e.w - 6 && cy > e.y && cy < e.y + e.h) {
    w.winT = 1;
    release(x);
    x.sound("win");
    x.emit(EventKind::Win, w.t);
    if (x.rules.bestTimes) x.emit(EventKind::BestTime, w.t);
  }
}

}  // namespace

void step(Ctx& x) {
  World& w = x.w;
  PlayState& ps = x.play;
  // 1. play time: the caller's
  // 2.
  w.t += 1;
  // 3. shake decay
  ps.shake = ps.shake > 0.05 ? ps.shake * 0.85 : 0;
  // 4.
  moveParticles(w);
  // 5.
  finaleZone(x);
  // 6.
  if (endSequences(x)) return;
  subjectUpdate(x);          // 7
  tiltsAndSmoke(x);          // 8
  tkSpring(x);               // 9
  movePlatforms(x);          // 10
  fanLift(x);                // 11
  gravityConveyorFriction(x);// 12
  moveBodies(x);             // 13
  pairsPhase(x);             // 14
  ridingPhase(x);            // 15
  spikesCheck(x);            // 16
  fragileFloors(x);          // 17
  staticLasers(x);           // 18 (empties `active` afterwards)
  controlsPhase(x);          // 19
  triggerStates(x);          // 20
  panelsAndGrills(x);        // 21
  doorsPhase(x);             // 22
  fieldsPhase(x);            // 23
  acidPhase(x);              // 24
  dispensersPhase(x);        // 25
  tubesPhase(x);             // 26
  exitCheck(x);              // 27
  sentinelsPhase(x);         // 28
  sweepersPhase(x);          // 29
  wallTurretsPhase(x);       // 30
  bulletsPhase(x);           // 31
  hoverUpdate(x);            // 32
  // 33. camera
  if (const Body* p = w.player()) {
    ps.camX += (p->cx() - ps.camX) * 0.12;
    ps.camY += (p->cy() - ps.camY) * 0.12;
  }
}

}  // namespace vt
