#pragma once
// Fixtures with a state of their own (wall turrets, sweepers, levers,
// dispensers, plates, blast doors), laser beams, the bodies, portals and
// the portal shot, bullets and the telekinesis overlays. The layer passes
// themselves are declared in layers_pending.h; this is what else the rest
// of the presentation draws with.
#include <cairo.h>

#include <string_view>

#include "render/draw_ctx.h"
#include "render/kit.h"

namespace vt::gfx {

// One body by its type: the Subject goes to the figure, a sentinel, a
// moving platform, or a cube of any kind.
void drawBody(DrawCtx& ctx, Body& b);

// A 40 x 40 sample at the origin for the legend: "wallTurret", "sweeper",
// "lever", "gate", "tube", "dispenser", "inhibitor", "conveyor",
// "portalWall", "panel", "grill". Unknown kinds draw nothing.
void drawLegendSample(cairo_t* cr, const Game& g, std::string_view kind);

// A cube of the given type (cube, heavy or mirror) at rest in the 40 x 40
// cell at the origin, as the World draws it.
void drawCubeSample(cairo_t* cr, const Game& g, BodyType type);

// The legend's icon of a catalogue kind in the square (x, y, size, size),
// drawn in a 40 x 40 box with the living world's own drawers where the kind
// has one. Unknown kinds draw nothing.
void drawLegendIcon(cairo_t* cr, const Game& g, std::string_view kind, double x, double y, double size);

// The shells of the two watchers, at the origin of the current frame.
// Sentinel: spread q (0..1), gaze angle g.
void drawSentinelShell(cairo_t* cr, double q, bool dead, bool alerted, double gaze, int t);

}  // namespace vt::gfx
