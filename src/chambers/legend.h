#pragma once
#include <string>
#include <string_view>

#include "chambers/chamber_def.h"

namespace vt {

// The tile legend as data. `solid` is the static answer; doors (solid while
// less than 85 % open) and destroyed tiles are decided by the live World.
struct TileInfo {
  char ch;
  std::string_view element;  // key in the element catalogue, "" for none
  bool solid;
  std::string_view what;     // one-line description for tools
};

// Legend entry of a character; unknown characters are empty air ('.').
const TileInfo& tileInfo(char ch);
bool isDoorLetter(char ch);      // A B D Q U W Y
bool isPlatformLetter(char ch);  // H I J K
bool isPlateDigit(char ch);      // 1..9
// Every character the legend lists, in its order.
std::string_view legendChars();
// The characters of a map that the legend does not know (and the chamber's
// tube pairs do not claim), each once, in the order they first appear. They
// play as empty air; tools say so rather than take them silently.
std::string unknownTiles(const ChamberDef& d);
// A tile character as a message shows it: 'X', or '\xNN' for a byte that
// is not a printable ASCII character.
std::string tileName(char ch);

}  // namespace vt
