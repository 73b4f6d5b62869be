/*
 * Gives Sim its steps: a World built from a definition with the camera reset, Rules derived from a
 * chamber's place in its campaign, and keys, pointers and ticks passed into the simulation. Each
 * pointer call and each tick gets a fresh Ctx, and making one empties `events`, so they hold only
 * the last call's reports.
 */
#include "sim/run.h"

#include "core/util.h"

namespace vt {

const ScreenMap Sim::kScreen{};

// 1 up to index 7, then linear to 1.6 at index 99 and flat after it: index 53 gives 1 + 0.6·46/92
// = 1.3.
double liftFactorAt(int idx) { return 1 + 0.6 * clamp((idx - 7) / 92.0, 0.0, 1.0); }

Rules Sim::rulesFor(const std::string& campaign, int number, int chambers) {
  Rules r;
  // `number` is 1-based and the index is 0-based.
  r.liftFactor = liftFactorAt(number - 1);
  r.portalMode = campaign == "portals";
  r.bestTimes = campaign == "portals";
  // With `chambers` left at 0 no chamber counts as the last, so there is no finale zone.
  r.lastChamber = chambers > 0 && number == chambers;
  return r;
}

Sim Sim::start(const ChamberDef& def, const Rules& rules, const WorldSeed& seed) {
  Sim s{buildWorld(def, seed), PlayState{}, rules, Events{}};
  resetCamera(s.play, s.world);
  return s;
}

Ctx Sim::ctx() {
  events.clear();
  return Ctx{world, play, rules, kScreen, events};
}

void Sim::key(Key k, bool down) {
  // A key makes no Ctx, so it clears the events itself.
  events.clear();
  holdKey(play, k, down);
  // Only a press arms the jump; a release just updates the held keys.
  if (down && (k == Key::Space || k == Key::Up || k == Key::W)) setJump(play);
}

void Sim::press(int id, Point at, PointerKind kind) {
  Ctx x = ctx();
  pointerDown(x, id, at.x, at.y, kind);
}

void Sim::move(int id, Point at, PointerKind kind) {
  Ctx x = ctx();
  pointerMove(x, id, at.x, at.y, kind);
}

void Sim::release(int id) {
  Ctx x = ctx();
  pointerUp(x, id);
}

const Events& Sim::tick() {
  Ctx x = ctx();
  step(x);
  return events;
}

}  // namespace vt
