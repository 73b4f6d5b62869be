#pragma once
// Gamepads: their buttons and sticks become the same keys and pointer
// presses the keyboard and mouse give, so a pad walks, jumps, lifts and
// throws through the very handlers they use. This part knows nothing of
// SDL; app/pad_sdl.h turns SDL's controller events into PadEvents.
#include "app/game.h"
#include "app/pad_event.h"

namespace vt::ui {

using ::vt::PadAxis;
using ::vt::PadButton;
using ::vt::PadEvent;

// The pointer id the pad's cursor presses with (the mouse is 1, fingers 2 up).
constexpr int kPadPointer = -1;
// Stick travel below this is the stick resting, not a push.
constexpr double kStickDeadZone = 0.3;
// Cursor speed at full right-stick travel, world units per second.
constexpr double kCursorSpeed = 720;

// A key for the game: the drawn menus' focus ring takes arrows, Enter and
// Escape first; what it leaves goes to the game's key handler.
void routeKey(Game& g, Key k, bool repeat);

class PadInput {
 public:
  void handle(Game& g, const PadEvent& e);
  // Once a display frame: the right stick moves the cursor, and the cursor
  // (which stays put in the world while the camera moves) is fed to the
  // pointer handlers where it now is on screen.
  void frame(Game& g, double dtMs);
  // Everything held is let go (a pad unplugged, the window unfocused).
  void dropAll(Game& g);
  // Hands this pad input to the game's seams, so input scripts reach it.
  void install(Game& g);

 private:
  void setDir(Game& g, Key k, bool& held, bool want);
  void updateWalk(Game& g);
  void setGrab(Game& g, bool want);
  bool ensureCursor(Game& g);
  Point cursorScreen(const Game& g) const;
  void button(Game& g, PadButton b, bool down);

  bool dpad_[4] = {};  // up, down, left, right
  bool stickLeft_ = false, stickRight_ = false, stickUp_ = false, stickDown_ = false;
  bool leftHeld_ = false, rightHeld_ = false, upHeld_ = false, downHeld_ = false;
  double axes_[static_cast<int>(PadAxis::Count)] = {};
  bool shoulder_ = false, trigger_ = false, grabbing_ = false;
  Key southKey_ = Key::Space;
  bool southHeld_ = false;
};

}  // namespace vt::ui
