/*
 * Converts between Key values and their names, both ways through one name table indexed by the
 * enum's order.
 */
#include "sim/play_state.h"

namespace vt {
namespace {
// Entries must follow the Key enum's order, since both functions index this table by the
// enumerator's integer value.
constexpr const char* kNames[] = {"Left", "Right", "Up", "Down", "A", "D", "W", "R",
                                  "M", "L", "Space", "Enter", "Escape", "F3", "F11"};
}

std::optional<Key> keyFromName(std::string_view name) {
  for (int i = 0; i < static_cast<int>(Key::Count); ++i)
    if (name == kNames[i]) return static_cast<Key>(i);
  return std::nullopt;
}
const char* keyName(Key k) {
  int i = static_cast<int>(k);
  // Values outside the table, Count included, give "?".
  return i >= 0 && i < static_cast<int>(Key::Count) ? kNames[i] : "?";
}

}  // namespace vt
