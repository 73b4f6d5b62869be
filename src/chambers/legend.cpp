/*
 * Holds the tile legend as one constant table and answers questions about map characters from it.
 * A lazily built index maps each byte to its table entry and keeps the legend's characters in
 * table order; tileInfo and legendChars read that index. unknownTiles instead marks the table's
 * characters itself, adds the chamber's tube pairs, and collects the map bytes left unmarked.
 * tileName formats any byte for messages.
 */
#include "chambers/legend.h"

#include <array>
#include <string>

namespace vt {
namespace {
// Entry 0 must stay '.', because tileInfo returns it for every character the table lacks; the
// table's order is also the order legendChars reports.
constexpr TileInfo kTiles[] = {
    {'.', "", false, "empty air"},
    {'#', "", true, "wall"},
    {'w', "portalWall", true, "white wall (takes portals)"},
    {'G', "glass", true, "glass pane"},
    {'P', "", false, "start of the Subject"},
    {'c', "cube", false, "cube"},
    {'C', "heavy", false, "heavy cube"},
    {'m', "mirror", false, "mirror cube"},
    {'T', "sentinel", false, "sentinel facing left"},
    {'t', "sentinel", false, "sentinel facing right"},
    {'1', "plate", false, "pressure plate"}, {'2', "plate", false, "pressure plate"},
    {'3', "plate", false, "pressure plate"}, {'4', "plate", false, "pressure plate"},
    {'5', "plate", false, "pressure plate"}, {'6', "plate", false, "pressure plate"},
    {'7', "plate", false, "pressure plate"}, {'8', "plate", false, "pressure plate"},
    {'9', "plate", false, "pressure plate"},
    {'A', "door", true, "door"}, {'B', "door", true, "door"}, {'D', "door", true, "door"},
    {'Q', "door", true, "door"}, {'U', "door", true, "door"}, {'W', "door", true, "door"},
    {'Y', "door", true, "door"},
    {'H', "platform", false, "moving platform"}, {'I', "platform", false, "moving platform"},
    {'J', "platform", false, "moving platform"}, {'K', "platform", false, "moving platform"},
    {'f', "fan", true, "fan"},
    {'F', "fragile", true, "fragile floor"},
    {'<', "laser", true, "laser emitter firing left"},
    {'>', "laser", true, "laser emitter firing right"},
    {'^', "laser", true, "laser emitter firing up"},
    {'v', "laser", true, "laser emitter firing down"},
    {'r', "receiver", true, "laser receiver"},
    {'s', "receiver", true, "laser receiver"},
    {'|', "field", false, "dissolution field"},
    {':', "field", false, "dissolution field"},
    {'E', "", false, "exit"},
    {'~', "acid", false, "acid"},
    {'Z', "wallTurret", true, "wall turret facing left"},
    {'z', "wallTurret", true, "wall turret facing right"},
    {'O', "sweeper", true, "laser sweeper, left side"},
    {'o', "sweeper", true, "laser sweeper, right side"},
    {'L', "lever", false, "lever"},
    {'l', "lever", false, "lever"},
    {'(', "gate", false, "one-way gate, leftward"},
    {')', "gate", false, "one-way gate, rightward"},
    {'@', "dispenser", true, "cube dispenser"},
    {'n', "inhibitor", false, "inhibitor field"},
    {'k', "panel", true, "switched panel"},
    {'%', "grill", false, "emancipation grill"},
    {'{', "conveyor", true, "conveyor, leftward"},
    {'}', "conveyor", true, "conveyor, rightward"},
    {'b', "trampoline", true, "trampoline"},
    {'x', "spikes", true, "spikes"},
    {'[', "tube", false, "tube mouth"},
    {']', "", false, "tube exit"},
};

// `by` has one slot per byte value and is null where the legend has no entry; `chars` lists the
// legend's characters in table order.
struct Index {
  std::array<const TileInfo*, 256> by{};
  std::string chars;
  Index() {
    for (const TileInfo& t : kTiles) {
      by[static_cast<unsigned char>(t.ch)] = &t;
      chars.push_back(t.ch);
    }
  }
};
// Built once, on the first call; C++ makes the initialisation of a function-local static happen
// only once, even with concurrent callers.
const Index& index() {
  static const Index i;
  return i;
}
}  // namespace

const TileInfo& tileInfo(char ch) {
  const TileInfo* t = index().by[static_cast<unsigned char>(ch)];
  // A null slot means the legend lacks the character, so it plays as empty air.
  return t ? *t : kTiles[0];
}
bool isDoorLetter(char ch) {
  return ch == 'A' || ch == 'B' || ch == 'D' || ch == 'Q' || ch == 'U' || ch == 'W' || ch == 'Y';
}
bool isPlatformLetter(char ch) { return ch == 'H' || ch == 'I' || ch == 'J' || ch == 'K'; }
bool isPlateDigit(char ch) { return ch >= '1' && ch <= '9'; }
std::string_view legendChars() { return index().chars; }

std::string unknownTiles(const ChamberDef& d) {
  // `seen` does two jobs: it marks the bytes that are known, and it marks unknown bytes already
  // reported, so each unknown byte is listed only once.
  std::array<bool, 256> seen{};
  for (const TileInfo& t : kTiles) seen[static_cast<unsigned char>(t.ch)] = true;
  if (d.tubes)
    for (const auto& [mouth, exit] : *d.tubes) seen[static_cast<unsigned char>(mouth)] = seen[static_cast<unsigned char>(exit)] = true;
  std::string out;
  for (const std::string& row : d.map)
    for (char ch : row) {
      unsigned char u = static_cast<unsigned char>(ch);
      if (seen[u]) continue;
      seen[u] = true;
      out.push_back(ch);
    }
  return out;
}

std::string tileName(char ch) {
  unsigned char u = static_cast<unsigned char>(ch);
  // Space (0x20) and DEL (0x7f) fall outside the printable range, so they take the hex form; byte
  // 0xC3 gives hex[0xC] = 'c' and hex[3] = '3', so the result is '\xc3'.
  if (u > 0x20 && u < 0x7f) return std::string("'") + ch + "'";
  const char* hex = "0123456789abcdef";
  return std::string("'\\x") + hex[u >> 4] + hex[u & 15] + "'";
}

}  // namespace vt
