#pragma once
// A gamepad's buttons and axes as the game names them, apart from any
// platform: the window turns SDL's controller events into these, and input
// scripts name them in their "pad" lines.
#include <optional>
#include <string_view>

namespace vt {

enum class PadButton {
  South, East, West, North, Back, Start,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  LeftShoulder, RightShoulder, Count
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

struct PadEvent {
  enum class Kind { Button, Axis, Removed } kind = Kind::Button;
  int button = 0;      // a PadButton
  bool down = false;
  int axis = 0;        // a PadAxis
  double value = 0;    // sticks -1..1 (down and right positive), triggers 0..1
};

// Names in input scripts: south east west north back start dpad-up
// dpad-down dpad-left dpad-right left-shoulder right-shoulder; left-x left-y
// right-x right-y left-trigger right-trigger.
std::optional<PadButton> padButtonFromName(std::string_view name);
std::optional<PadAxis> padAxisFromName(std::string_view name);
inline bool isTrigger(PadAxis a) { return a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger; }

}  // namespace vt
