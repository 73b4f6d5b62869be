#pragma once
// A chamber in play on its own: a World, its play state and the rules it is
// played by, stepped tick by tick without the game around it. It is a plain
// value, so a search can copy it, try a move on the copy and throw the copy
// away; copies step exactly alike. Input is given at world points (the
// screen is the World, and the World is its own strip).
//
//   Sim s = Sim::start(def);
//   s.key(Key::Right, true);
//   while (!s.won() && !s.dead() && s.world.t < 600) s.tick();
//
// What each call reported is in `events` until the next call.
#include "sim/sim.h"

namespace vt {

struct Sim {
  World world;
  PlayState play;
  Rules rules;
  Events events;

  // The World of a definition, its play state reset and the camera on the
  // Subject. `seed` gives the first body id and the effects generator.
  static Sim start(const ChamberDef& def, const Rules& rules = {}, const WorldSeed& seed = {});

  // A key held or let go. A press of a jump key (Space, Up, W) also arms the
  // jump, as the game's key handler does in play.
  void key(Key k, bool down);
  // A pointer pressed, moved or let go at a world point.
  void press(int id, Point at, PointerKind kind = PointerKind::Mouse);
  void move(int id, Point at, PointerKind kind = PointerKind::Mouse);
  void release(int id);
  // One tick. The countdowns after a death or a win run on, but nothing
  // restarts or moves on: that is the game's.
  const Events& tick();

  bool dead() const { return world.dead; }
  bool won() const { return world.winT > 0; }
  const Body* subject() const { return world.player(); }

  // The rules of chamber `number` (1-based) of a campaign ("main", "portals",
  // "lab") as the game applies them: the lift grows along the campaign, the
  // portal campaign fires portals, its wins are timed, its last chamber has
  // the finale zone.
  static Rules rulesFor(const std::string& campaign, int number, int chambers = 0);

 private:
  Ctx ctx();
  static const ScreenMap kScreen;
};

// How much heavier heavy bodies and sentinels are to the hold at chamber
// index `idx` (0-based) of a campaign.
double liftFactorAt(int idx);

}  // namespace vt
