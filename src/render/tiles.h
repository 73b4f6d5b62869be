#pragma once
// The special tiles: each a cell of the map with a look of its own, most of
// them animated by the World's tick or by the state of their record. Every
// drawer takes the cell; coordinates inside are tile-local (0..40).
#include <cairo.h>

#include "chambers/world.h"

namespace vt::gfx {

// The fixed set of characters spikes count as a mount ('#GFxfb<>^vrsZzOo@{}wk');
// outside the grid counts too.
bool spikeSolid(const World& w, int c, int r);

// Which parts of a tile to draw: the still part never changes while the
// chamber keeps its layout (it is kept with the chamber's still picture),
// the live part moves with the tick or a record's state. A tile drawn
// whole is its still part, then its live part.
enum TilePart { STILL = 1, LIVE = 2, WHOLE = 3 };
// Rotation of a spike tile in radians (0 hangs down from a ceiling).
double spikeRotation(const World& w, int c, int r);

void drawGlass(cairo_t* cr, const World& w, int c, int r);
void drawEmitter(cairo_t* cr, const World& w, int c, int r, int part = WHOLE);
void drawReceiver(cairo_t* cr, const World& w, int c, int r, int part = WHOLE);
void drawFan(cairo_t* cr, const World& w, int c, int r, int part = WHOLE);
void drawTrampoline(cairo_t* cr, const World& w, int c, int r, int part = WHOLE);
void drawFragile(cairo_t* cr, const World& w, int c, int r, int part = WHOLE);
void drawSpikes(cairo_t* cr, const World& w, int c, int r);
void drawAcid(cairo_t* cr, const World& w, int c, int r, int part = WHOLE);
void drawGate(cairo_t* cr, const World& w, int c, int r, int part = WHOLE);
void drawInhibitor(cairo_t* cr, const World& w, int c, int r, int part = WHOLE);
// Intake or outlet of a tube at the cell whose top-left is (x, y); lastT is
// the tick the tube last carried a body (-1000 when never).
void drawTubeMouth(cairo_t* cr, double x, double y, int lastT, bool intake, int t, int part = WHOLE);
// The tube mouth of a map cell, finding its tube record.
void drawTubeCell(cairo_t* cr, const World& w, int c, int r, bool intake, int part = WHOLE);
// A conveyor cell at (x, y) moving in direction d (-1 or +1); the ends get rollers.
void drawConveyor(cairo_t* cr, double x, double y, int d, int t, bool leftEnd, bool rightEnd, int part = WHOLE);
void drawConveyorCell(cairo_t* cr, const World& w, int c, int r, int part = WHOLE);
// Whether a fragile floor tile is still (not cracking): then it belongs to
// the still picture whole.
bool fragileStill(const World& w, int c, int r);

// Emancipation grills (a list pass after the panels) and dissolution fields
// (a list pass above bodies and bullets).
void drawGrills(cairo_t* cr, const World& w);
void drawFields(cairo_t* cr, const World& w);

}  // namespace vt::gfx
