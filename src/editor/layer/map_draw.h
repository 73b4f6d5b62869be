#pragma once
// The chamber's map as the chamber screen draws it (grid, tiles by zoom,
// the exit, the wires) and the tile icons it shares with the palette and
// the properties sheet: each kind's legend icon drawn once per orientation
// and kept.
#include <cairo.h>

#include <optional>

#include "app/game.h"
#include "editor/map_tools.h"

namespace vt::editor {

// What the map shows besides the chamber.
struct MapLook {
  bool link = false;                // link mode: wires stand out
  std::optional<char> linkFrom;     // the selected element
};

// The map in a view of w x h at the origin (the caller clips). Only tiles
// in view are drawn. `g` lends the legend icons; without it tiles fall back
// to their letters.
void drawMap(cairo_t* cr, const Game* g, const CustomChamber& d, const MapView& v, double w, double h,
             const MapLook& look);

// A tile's icon fitted into the square (x, y, size): its kind's legend
// icon (the Subject and the exit door for P and E), turned as asked; false
// when the tile has none.
bool drawTileIcon(cairo_t* cr, const Game* g, char tile, IconTurn turn, double x, double y, double size,
                  const std::string& kind = "");

// The kind a map tile shows, after its entry: a reinforced or timed plate,
// an inverted door.
std::string mapKind(const CustomChamber& d, char tile);

}  // namespace vt::editor
