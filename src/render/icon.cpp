/*
 * Paints the program icon in a 64-unit design space that is scaled to the requested size, so the
 * same code can draw into a raster image or any other cairo surface. makeAppIcon gives drawAppIcon
 * a new transparent ARGB32 image and flushes it before returning. The layers go back to front: the
 * tile, the striped floor, the glass case with its glint, the glow, and then the tilted cube.
 */
#include "render/icon.h"

#include <cmath>

#include "render/kit.h"

namespace vt::gfx {

cairo_surface_t* makeAppIcon(int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  drawAppIcon(cr, size);
  cairo_destroy(cr);
  // Flushing finishes cairo's pending drawing, so the caller can read the pixels directly.
  cairo_surface_flush(s);
  return s;
}

void drawAppIcon(cairo_t* cr, double size) {
  cairo_save(cr);
  // Designed on a 64-unit grid.
  cairo_scale(cr, size / 64.0, size / 64.0);
  // Tile.
  roundRectPath(cr, 2, 2, 60, 60, 12);
  // linearGradient works in device coordinates, so the pattern must be installed with
  // setSourceDevice.
  cairo_pattern_t* bg = linearGradient(cr, 0, 2, 0, 62);
  cairo_pattern_add_color_stop_rgb(bg, 0, 0x31 / 255.0, 0x35 / 255.0, 0x3c / 255.0);
  cairo_pattern_add_color_stop_rgb(bg, 1, 0x1c / 255.0, 0x1e / 255.0, 0x22 / 255.0);
  setSourceDevice(cr, bg);
  cairo_fill(cr);
  cairo_pattern_destroy(bg);
  // Floor with hazard stripes.
  hazardStripes(cr, 8, 50, 48, 5, 3);
  // Glass case.
  roundRectPath(cr, 12, 10, 40, 40, 3);
  setColour(cr, rgba(140, 205, 235, 0.22));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.5);
  setColour(cr, hex("#8fa6b0"));
  cairo_stroke(cr);
  // A slanted parallelogram across the glass serves as its highlight.
  cairo_move_to(cr, 16, 44);
  cairo_line_to(cr, 30, 14);
  cairo_line_to(cr, 36, 14);
  cairo_line_to(cr, 22, 44);
  cairo_close_path(cr);
  setColour(cr, rgba(255, 255, 255, 0.16));
  cairo_fill(cr);
  // The pull, then the cube it holds.
  glow(cr, 32, 29, 17, CYAN, 0.55);
  // The inner save keeps the cube's translation and rotation local; the last restore undoes the
  // design scale.
  cairo_save(cr);
  cairo_translate(cr, 32, 29);
  cairo_rotate(cr, -0.18);
  roundRectPath(cr, -9, -9, 18, 18, 2.5);
  setColour(cr, hex("#cfccc3"));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  setColour(cr, CYAN);
  cairo_stroke(cr);
  roundRectPath(cr, -4, -4, 8, 8, 1.5);
  setColour(cr, HAZARD_DARK);
  cairo_fill(cr);
  dot(cr, 0, 0, 2, CYAN);
  cairo_restore(cr);
  cairo_restore(cr);
}

}  // namespace vt::gfx
