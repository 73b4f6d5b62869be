#pragma once
// The chamber's shell: backdrop, the decorations that grow from the tile
// layout (contact shadows, ceiling trim, lamps, control boxes), the walls,
// the exit door, the sandbox outline and the switchable panels. All in
// world units with the world transform already set.
#include <cairo.h>

#include <array>
#include <vector>

#include "app/game.h"
#include "render/view.h"

namespace vt::gfx {

// Wall-like cells: '#', 'w', 'k'; outside the grid counts as wall-like.
bool wallLike(const World& w, int c, int r);
// Inside the grid and not wall-like.
bool openCell(const World& w, int c, int r);
// Column where the open air begins (the finale's `open`), or the width.
int openColumn(const World& w);

// A ceiling lamp: its light point in world units and its flicker factor.
struct Lamp {
  double x = 0, y = 0;
  double f = 1;
  int c = 0, r = 0;
};
// Whether the lamp of this cell can ever flicker (the rest burn steadily).
bool lampFlickers(int c, int r);
// Flicker factor of the lamp of (c, r) at tick t.
double lampFactor(int c, int r, int t);
// The cell carries a lamp: ceiling above, col mod 6 = 3, two open below.
bool hasLamp(const World& w, int c, int r);
// Where the cell carries a control box (x, y tile-local), if it does.
bool controlBoxAt(const World& w, int c, int r, double& x, double& y);

// Layers 1 and 2: gradient over the chamber and the open air beyond `open`.
void drawBackdrop(cairo_t* cr, const World& w);
// Layer 3 over a range of cells: block shading and panel seams.
void drawShading(cairo_t* cr, const World& w, const CellRange& range);
// Layer 4: chamber number and name, very faint.
void drawChamberLabel(cairo_t* cr, const Game& g, const World& w);
// Layer 5, the parts that never move: contact shadows, ceiling trim and
// brackets, lamp stems and housings.
void drawCellFrame(cairo_t* cr, const World& w, int c, int r);
// A lamp's light strip at its flicker factor (tile-local to its cell).
void drawLampStrip(cairo_t* cr, const Lamp& l);
// Layer 6: the additive light cone of one lamp.
void drawLightCone(cairo_t* cr, const Lamp& l);
// The trapezoid the cone fills, as a path (for clipping against it).
void lightConePath(cairo_t* cr, const Lamp& l);

// Layer 7 wall kinds, with the cell's top-left at the origin.
void drawConcreteWall(cairo_t* cr, const World& w, int c, int r);
void drawDarkWall(cairo_t* cr, const World& w, int c, int r);
void drawSoil(cairo_t* cr, const World& w, int c, int r);
// edges: top, right, bottom, left.
void drawWhiteWall(cairo_t* cr, bool white, double h, const std::array<bool, 4>& edges);
void drawWhiteWallCell(cairo_t* cr, const World& w, int c, int r, bool white);
// '#' in whichever look the cell takes (soil outdoors, dark metal in the
// portal campaign, concrete otherwise); false when nothing is drawn.
bool drawWallCell(cairo_t* cr, const World& w, int c, int r);

// Layer 9.
void drawExitDoor(cairo_t* cr, const World& w);
// Layer 13 (only in the title sandbox with portal-taking walls).
void drawSandboxOutline(cairo_t* cr, const Game& g, const World& w);
// Layer 14, first part: every visible 'k' cell.
void drawPanels(cairo_t* cr, const World& w, const CellRange& range);

}  // namespace vt::gfx
