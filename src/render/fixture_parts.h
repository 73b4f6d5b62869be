#pragma once
// The pieces fixtures are drawn from, shared by the layer passes, the
// bodies and the legend samples. Cell drawers work in tile-local units with
// the cell's top-left at the origin.
#include <cairo.h>

#include <optional>

#include "chambers/world.h"
#include "render/kit.h"

namespace vt::gfx {

// Wall turret facing d (+1 right, -1 left); aimLocal in cell coordinates.
void drawWallTurretBase(cairo_t* cr, int d);
void drawWallTurretHead(cairo_t* cr, int d, bool on, int alert, const std::optional<Point>& aimLocal, int shotT,
                        int c, int t);
// A watcher's lit eye: glow when alerted, pupil, core and glint.
void drawWatcherEye(cairo_t* cr, double x, double y, double pupil, double core, double glintX, double glintY,
                    double glowR, bool alerted, int t);
// From (x0, y0) to the aim point: dashed while tracking, solid once firing.
void drawAimLine(cairo_t* cr, double x0, double y0, const Point& aim, int alert);

void drawSweeperBase(cairo_t* cr, int d);
void drawSweeperHead(cairo_t* cr, int d, bool on, double ang, int t);
void drawLever(cairo_t* cr, bool on, int flipT, int t);
void drawDispenserBase(cairo_t* cr);
void drawPlate(cairo_t* cr, const Plate& p, int t);
// One tile of a blast door at an opening of 0..1.
void drawDoorTile(cairo_t* cr, double open);
void drawBeamSegment(cairo_t* cr, const BeamSeg& b, int t);

}  // namespace vt::gfx
