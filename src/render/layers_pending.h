#pragma once
// World layers and screen layers drawn by other parts of the presentation:
// fixtures with moving parts and bodies, the Subject's figure, particles,
// death animations, and the screens drawn over the world. drawWorld and
// the frame composition call them at their places in the layering; each
// starts with the world transform (or, for screens, the device-pixel
// scale) set and must leave the drawing state as it found it.
#include "render/draw_ctx.h"

namespace vt::gfx {

// --- inside the tile pass (layer 7), cell origin at (0, 0) -------------------
void drawWallTurretTile(DrawCtx& ctx, int c, int r);
void drawSweeperTile(DrawCtx& ctx, int c, int r);
void drawLeverTile(DrawCtx& ctx, int c, int r);
void drawDispenserTile(DrawCtx& ctx, int c, int r);

// --- list passes of drawWorld, world units -------------------------------------
void drawPlates(DrawCtx& ctx);          // layer 8
void drawDoors(DrawCtx& ctx);           // layer 10
void drawBeams(DrawCtx& ctx);           // layer 11
void drawDustMotes(DrawCtx& ctx);       // layer 12
void drawPortals(DrawCtx& ctx);         // layer 14, after panels and grills
void drawBodies(DrawCtx& ctx);          // layer 15 (the Subject and its death last)
void drawShotTrace(DrawCtx& ctx);       // layer 16
void drawBullets(DrawCtx& ctx);         // layer 17
void drawParticles(DrawCtx& ctx);       // layer 19
void drawTelekinesis(DrawCtx& ctx);     // layer 20

// --- screens over the world, logical pixels ----------------------------------------
// The drawn interface's per-frame hit targets: forgotten at the start of a
// frame and when a sheet takes the input.
void uiBeginFrame(Game& g);
void uiDiscardTargets(Game& g);
// The keyboard's focus ring around its target, once the frame's targets
// are all registered.
void uiDrawFocus(cairo_t* cr, Game& g);
// Whether the pointer hovers an active target (hand cursor).
bool uiWantsPointer(const Game& g);
void drawIntro(cairo_t* cr, Game& g, const SurfaceMetrics& m);
void drawHud(cairo_t* cr, Game& g, const SurfaceMetrics& m);
void drawTitleScreen(cairo_t* cr, Game& g, const SurfaceMetrics& m);
void drawSelectScreen(cairo_t* cr, Game& g, const SurfaceMetrics& m);
void drawEndScreen(cairo_t* cr, Game& g, const SurfaceMetrics& m);
void drawSheet(cairo_t* cr, Game& g, const SurfaceMetrics& m);
// While the title's layouts swap sides: true, with the x the sandbox column
// had when the swap began (the sandbox is drawn there too until it ends).
bool titleSwapColumn(const Game& g, double& oldLeft);

}  // namespace vt::gfx
