#pragma once
// The player's own chambers as the editor keeps them, and the editing
// primitives every tool goes through. Every operation here takes its chamber
// by const reference and returns a new one: the undo history keeps earlier
// maps and relies on nothing being changed behind its back.
#include <string>
#include <string_view>
#include <vector>

#include "chambers/chamber_def.h"

namespace vt {

// A controlled element and what controls it (doors, fields, wall turrets,
// sweepers, dispensers, inhibitors).
struct WiredEntry {
  std::string tile;               // the element's map character (first character counts)
  std::vector<std::string> trig;  // its controls' characters (first character of each counts)
  bool inverted = false;          // doors only: starts open, closes when satisfied
  bool operator==(const WiredEntry&) const = default;
};

struct PlateEntry {
  std::string tile;    // the plate's digit
  bool heavy = false;  // needs a total mass of 3
  double timed = 0;    // hold time in ticks after the load leaves; 0 = none
  bool operator==(const PlateEntry&) const = default;
};

struct MoverEntry {
  std::string tile;  // the platform's letter
  double dx = 0;     // travel in tiles
  double dy = -4;    // negative is up
  double spd = 1.2;
  double ph = 0;     // phase of the travel cycle
  int w = 2;         // width in tiles
  bool operator==(const MoverEntry&) const = default;
};

struct CustomChamber {
  std::string id;                 // identity across receptions
  std::string name;               // at most 60 characters
  std::string intro;              // the Voice's opening line, at most 240 characters
  std::vector<std::string> rows;  // the map, one character per tile
  std::vector<WiredEntry> doors;
  std::vector<PlateEntry> plates;
  std::vector<WiredEntry> fields, turrets, sweepers, dispensers, inhibitors;
  std::vector<MoverEntry> movers;

  int width() const;  // characters of the first row

  int height() const { return static_cast<int>(rows.size()); }
  bool operator==(const CustomChamber&) const = default;
};
// A row's length in characters: a tile is one character, whatever its
// bytes (a received map with "é" in it is not ragged).
int rowLength(std::string_view row);
// Byte offset of character `column` of a row (the row's size past its end).
std::size_t charOffset(std::string_view row, int column);

// Size limits: the largest map among the 200 main chambers of the campaign's
// catalogue of sizes (and of the built-in list, should one be larger), never
// below 10 x 8.
inline constexpr int kMinWidth = 10;
inline constexpr int kMinHeight = 8;
int maxWidth();
int maxHeight();
// The note beside the room-size steppers, translated.
std::string limitsNote();

// A new identifier: a random version-4 UUID in upper case (32 upper-case
// hexadecimal digits when no random source is available).
std::string newId();

// Which list wires an element: "doors", "fields", "turrets", "sweepers",
// "dispensers", "inhibitors", or "" for a character that is not wired.
std::string_view wiredKind(char c);
bool isControl(char c);  // plates 1-9, levers L l, receivers r s

// A complete record from any JSON value, field by field with the defaults.
CustomChamber norm(const Json& record);
// The record as JSON, fields in their order.
OrderedJson chamberJson(const CustomChamber& c);

// A tile; outside the map reads as wall.
char tileAt(const CustomChamber& c, int column, int row);

CustomChamber blank(int width, int height, std::string_view name);
CustomChamber paint(const CustomChamber& c, int column, int row, char tile);
CustomChamber resize(const CustomChamber& c, int width, int height);
// side: 'L', 'R', 'T' or 'B'; the outer wall follows the moved side.
CustomChamber resizeFrom(const CustomChamber& c, char side, int delta);
// Why the chamber cannot be played (translated), in order; empty = ready.
std::vector<std::string> faults(const CustomChamber& c);
// The played form.
ChamberDef toLevel(const CustomChamber& c);

}  // namespace vt
