#pragma once
// The chamber screen's tools without their drawing: the palette's groups
// and keys, the names and colours of tiles, the map view's fit, pan limits
// and zoom, the line a stroke paints between two pointer moves, link taps
// and the edits behind the properties sheet. Like the editing primitives,
// every edit returns a new chamber and leaves its argument alone.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/custom_chamber.h"

namespace vt {

// How a key's icon is turned from its kind's legend icon.
enum class IconTurn { None, Mirrored, Up, Down };

struct PaletteKey {
  char tile = '#';
  std::string mark;  // drawn at the key's bottom right ("" for none, "+" for the next of a family)
  IconTurn turn = IconTurn::None;
};

inline constexpr int kPaletteGroups = 5;
// The group's label (Italian source text).
const char* groupLabel(int group);
// The group's keys for this map: a numbered family lists its present members
// and then its first absent one marked "+".
std::vector<PaletteKey> paletteGroup(const CustomChamber& c, int group);
// The group a palette character belongs to (-1 for the fixed keys and
// characters outside the palette).
int groupOf(char tile);

// The catalogue kind whose legend icon a tile shows ("" for none).
std::string iconKind(char tile);
// Orientation of a tile's icon on the map (as its palette key shows it).
IconTurn iconTurn(char tile);
// The tile's name, translated: the fixed names, the catalogue's kind name,
// or the character itself.
std::string paletteName(char tile);
// White at this alpha is the tile's colour on the map.
double tileAlpha(char tile);
// Characters that get their letter at the corner of their icon.
bool cornerLetter(char tile);
// A character the properties sheet has something for: plates, platforms
// and wired elements.
bool hasProperties(char tile);
bool present(const CustomChamber& c, char tile);

// --- the map view -------------------------------------------------------------------
inline constexpr double kMinZoom = 6, kMaxZoom = 48;
inline constexpr double kPanSlack = 60;  // empty pixels allowed beyond an edge

struct MapView {
  double zoom = 22;
  double panX = 0, panY = 0;  // the map's top-left corner in the view
};

// The whole map, centred in a view of w x h.
MapView fitView(double w, double h, int cols, int rows);
// A map smaller than the view is centred on that axis; a larger one shows at
// most 60 px of nothing beyond either edge.
MapView limitPan(MapView v, double w, double h, int cols, int rows);
// Zoom by d about (ax, ay) in the view: the map point there stays there.
MapView zoomAbout(MapView v, double d, double ax, double ay, double w, double h, int cols, int rows);
// The tile under a view point (may lie outside the map).
std::pair<int, int> tileUnder(const MapView& v, double x, double y);

// The tiles a stroke paints going from `from` to `to`, `from` excluded: n
// steps (the larger of the two differences, at least 1), each coordinate of
// step k rounded half up.
std::vector<std::pair<int, int>> strokeLine(std::pair<int, int> from, std::pair<int, int> to);

// --- wiring and properties ------------------------------------------------------------
// The wired entry of an element (its default when the list has none).
WiredEntry wiredEntryOf(const CustomChamber& c, char element);
// The entry written into its list, replacing the one of the same tile.
CustomChamber withWired(const CustomChamber& c, const WiredEntry& e);
PlateEntry plateEntryOf(const CustomChamber& c, char plate);
CustomChamber withPlate(const CustomChamber& c, const PlateEntry& p);
MoverEntry moverEntryOf(const CustomChamber& c, char platform);
CustomChamber withMover(const CustomChamber& c, const MoverEntry& m);
// The control added to or taken from the element's triggers.
CustomChamber toggleTrigger(const CustomChamber& c, char element, char control);
// Control characters on the map, in the order 1-9, L, l, r, s.
std::vector<char> controlsOnMap(const CustomChamber& c);

// A tap in link mode on `tile`: selects or deselects a wired element, or,
// with one selected, toggles a control in its triggers. Returns the chamber
// (changed only by a toggle) and sets `changed`.
CustomChamber linkTap(const CustomChamber& c, std::optional<char>& linkFrom, char tile, bool& changed);

// The centre of all tiles of a character, in tiles (none when absent).
std::optional<std::pair<double, double>> centreOf(const CustomChamber& c, char tile);

// Text of the status strip for the draw and pan modes with a cursor tile.
std::string cursorText(const CustomChamber& c, int column, int row);
// Seconds a plate stays down, as the stepper shows them: "2.0 s" or NONE.
std::string timedText(double ticks);

}  // namespace vt
