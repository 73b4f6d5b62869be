/*
 * Maps the names used in script pad lines to PadButton and PadAxis values by a linear search over
 * tables kept in the enums' order.
 */
#include "app/pad_event.h"

namespace vt {

std::optional<PadButton> padButtonFromName(std::string_view n) {
  static constexpr std::string_view names[] = {"south",    "east",      "west",      "north",
                                               "back",     "start",     "dpad-up",   "dpad-down",
                                               "dpad-left", "dpad-right", "left-shoulder", "right-shoulder"};
  // Index i is enumerator i, so the table must stay in enum order. Matching is exact and
  // case-sensitive, and an unknown name gives nullopt.
  for (int i = 0; i < static_cast<int>(PadButton::Count); ++i)
    if (names[i] == n) return static_cast<PadButton>(i);
  return std::nullopt;
}

std::optional<PadAxis> padAxisFromName(std::string_view n) {
  static constexpr std::string_view names[] = {"left-x", "left-y", "right-x", "right-y", "left-trigger",
                                               "right-trigger"};
  for (int i = 0; i < static_cast<int>(PadAxis::Count); ++i)
    if (names[i] == n) return static_cast<PadAxis>(i);
  return std::nullopt;
}

}  // namespace vt
