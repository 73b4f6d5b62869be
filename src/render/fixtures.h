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

// The shells of the two watchers, at the origin of the current frame.
// Sentinel: spread q (0..1), gaze angle g.
void drawSentinelShell(cairo_t* cr, double q, bool dead, bool alerted, double gaze, int t);

}  // namespace vt::gfx
