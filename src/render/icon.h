#pragma once
// The program's icon, drawn by code at any size: a glass case on a dark
// tile with a cube held up inside it by a cyan pull.
#include <cairo.h>

namespace vt::gfx {

// A new ARGB32 image of size x size pixels; the caller destroys it.
cairo_surface_t* makeAppIcon(int size);

}  // namespace vt::gfx
