#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "chambers/world.h"

namespace vt {

// Keys the game reads, by physical position (the shell maps scancodes).
enum class Key { Left, Right, Up, Down, A, D, W, R, M, L, Space, Enter, Escape, F3, F11, Count };
std::optional<Key> keyFromName(std::string_view name);  // "Left", "Space", "F3" ...
const char* keyName(Key k);

enum class PointerKind { Mouse, Touch };

// The telekinetic hold. Bodies are named by their id in the World.
struct Grab {
  int pointerId = 0;
  int body = -1;
  double tx = 0, ty = 0;  // target point, world units
  bool touch = false;
  double ox = 0, oy = 0;  // world point where the hold started
  double k = 0;           // touch offset ramp, 0..1
};
// What a press at a point would pick.
struct Pick {
  int body = -1;
  bool ok = false;     // within reach and in sight
  bool inhib = false;  // blocked by an inhibitor field
};
struct OutOfRange {
  int body = -1;
  int until = 0;
  bool inhib = false;
};
// Touch joystick: pointer id, origin and current point in screen pixels.
struct Joy {
  int id = 0;
  double ox = 0, oy = 0, x = 0, y = 0;
};
struct PortalTap {
  int id = 0;
  double sx = 0, sy = 0;  // press point, screen pixels
  int t = 0;
  std::optional<Point> at;
  std::optional<int> close;
};

// Play state that lives outside the World and survives rebuilds where said.
// A plain value: copy it with its World to try a move and take it back.
struct PlayState {
  std::array<bool, static_cast<int>(Key::Count)> keysDown{};  // survives rebuilds
  int jumpBuffer = 0;
  std::optional<Joy> joy;  // survives rebuilds
  std::optional<Grab> grab;
  Point grabStart;
  std::optional<Pick> hover;
  std::optional<OutOfRange> outOfRange;
  std::optional<PortalTap> portalTap;
  int portalColor = 0;
  Point mousePos{-1, -1};  // screen; x = -1 until the mouse moved
  // A pad's telekinesis cursor, world units, while the right stick aims;
  // it goes when the mouse moves.
  std::optional<Point> padCursor;
  double shake = 0, camX = 0, camY = 0;
  bool inFinale = false;   // the Subject stands in the open-air zone of the last chamber

  bool down(Key k) const { return keysDown[static_cast<int>(k)]; }
  // Shake only ever grows to the strongest kick; the tick lets it decay.
  void addShake(double k) { shake = shake > k ? shake : k; }
  void clearKeys() { keysDown.fill(false); }
};

// The camera starts on the Subject's top-left corner (not its centre): the
// easing then glides it by half the Subject's size in the first ticks.
inline void resetCamera(PlayState& p, const World& w) {
  if (!w.player()) return;
  p.camX = w.player()->x;
  p.camY = w.player()->y;
}

}  // namespace vt
