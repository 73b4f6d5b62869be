#pragma once
// What a world drawer is handed: the cairo context with the world
// transform set, the game (read; a few drawing-side fields written), the
// live World, the view and the cells in sight.
#include <cairo.h>

#include "app/game.h"
#include "render/view.h"

namespace vt::gfx {

struct DrawCtx {
  cairo_t* cr = nullptr;
  Game* g = nullptr;
  World* w = nullptr;
  View v;
  CellRange vis;  // cells per-tile work visits
  int t = 0;      // the World's tick: every world animation runs on it
};

}  // namespace vt::gfx
