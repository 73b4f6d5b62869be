#pragma once
// The program's icon, drawn by code at any size: a glass case on a dark
// tile with a cube held up inside it by a cyan pull.
#include <cairo.h>

namespace vt::gfx {

// A new ARGB32 image of size x size pixels; the caller destroys it.
cairo_surface_t* makeAppIcon(int size);
// The same drawing on any surface (the installed vector icon is drawn
// through an SVG surface), filling size x size from the current origin.
void drawAppIcon(cairo_t* cr, double size);

}  // namespace vt::gfx
