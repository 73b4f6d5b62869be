// What a key or a pointer does in play, once the game's routing (the intro,
// the drawn interface, scenes and sheets) has let it through to the World:
// a press starts a hold, fires or taps the portal gun, steers the touch
// joystick or jumps. Screen points reach the World through the call's
// ScreenMap; the joystick and taps work in screen pixels.
#include <cmath>

#include "sim/portals.h"
#include "sim/sim.h"

namespace vt {

void holdKey(PlayState& p, Key k, bool down) { p.keysDown[static_cast<int>(k)] = down; }

void pointerDown(Ctx& x, int id, double sx, double sy, PointerKind kind) {
  World& w = x.w;
  if (w.dead || w.winT > 0) return;
  const bool touch = kind == PointerKind::Touch;
  Point p = x.screen.world(sx, sy);

  bool onAimable = false;
  if (x.rules.portalMode && std::abs(p.x) < 1e9 && std::abs(p.y) < 1e9) {
    int c = static_cast<int>(std::floor(p.x / 40)), r = static_cast<int>(std::floor(p.y / 40));
    onAimable = aimableSurface(w, w.tile(c, r));
  }
  if (!x.play.grab && !onAimable) {
    if (auto pick = pickAny(w, p.x, p.y, touch)) {
      startHold(x, id, *pick, p.x, p.y, touch);
      return;
    }
  }
  if (x.rules.portalMode && portalPress(x, id, sx, sy, p, touch)) return;
  if (!touch) return;
  double stripX = 0, stripW = 0;
  x.strip(stripX, stripW);
  if (sx - stripX < 0.5 * stripW) {
    if (!x.play.joy) x.play.joy = Joy{id, sx, sy, sx, sy};
    else setJump(x.play);  // a second finger on the left half jumps
  } else {
    setJump(x.play);
  }
}

void pointerMove(Ctx& x, int id, double sx, double sy, PointerKind kind) {
  PlayState& ps = x.play;
  if (kind == PointerKind::Mouse) ps.mousePos = {sx, sy};
  if (ps.grab && ps.grab->pointerId == id) {
    moveHoldTarget(x, x.screen.world(sx, sy));
  } else if (ps.joy && ps.joy->id == id) {
    ps.joy->x = sx;
    ps.joy->y = sy;
  }
  if (ps.portalTap && ps.portalTap->id == id && std::hypot(sx - ps.portalTap->sx, sy - ps.portalTap->sy) > 12)
    ps.portalTap.reset();
}

void pointerUp(Ctx& x, int id) {
  PlayState& ps = x.play;
  if (ps.portalTap && ps.portalTap->id == id) {
    resolvePortalTap(x);
    ps.portalTap.reset();
  }
  if (ps.grab && ps.grab->pointerId == id) release(x);
  if (ps.joy && ps.joy->id == id) ps.joy.reset();
}

void aimedPortalShot(Ctx& x, int colour, Point at) {
  World& w = x.w;
  if (!w.player() || w.dead || w.winT > 0) return;
  x.play.portalColor = colour;
  std::optional<Point> q = portalAim(w, at.x, at.y, 2, portalMuzzle(w));
  firePortal(x, q ? q->x : at.x, q ? q->y : at.y);
}

void dropInput(Ctx& x) {
  release(x);
  x.play.joy.reset();
  x.play.clearKeys();
}

}  // namespace vt
