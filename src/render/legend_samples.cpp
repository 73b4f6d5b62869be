// The small samples the legend sheet shows for fixtures and special walls,
// each a 40 x 40 picture at the origin, drawn as at tick 0.
#include <array>

#include "render/chamber_shell.h"
#include "render/fixture_parts.h"
#include "render/fixtures.h"
#include "render/paint.h"
#include "render/tiles.h"

namespace vt::gfx {

namespace {

// A one-cell World holding a single map character.
World sampleWorld(char ch) {
  World w;
  w.rows = 1;
  w.cols = 1;
  w.grid = {std::string(1, ch)};
  return w;
}

}  // namespace

void drawLegendSample(cairo_t* cr, const Game& g, std::string_view kind) {
  cairo_save(cr);
  if (kind == "wallTurret") {
    drawWallTurretBase(cr, 1);
    drawWallTurretHead(cr, 1, true, 20, Point{60, 24}, -1000, 0, 0);
  } else if (kind == "sweeper") {
    drawSweeperBase(cr, 1);
    {
      Pen pen(cr, 6, false);
      strokeLine(cr, 28, 17, 40, 12, rgba(255, 90, 60, 0.25));
      pen.width(2);
      strokeLine(cr, 28, 17, 40, 12, LASER_RED);
    }
    drawSweeperHead(cr, 1, true, -0.35, 0);
  } else if (kind == "lever") {
    drawLever(cr, true, -1000, 0);
  } else if (kind == "gate") {
    World w = sampleWorld(')');
    drawGate(cr, w, 0, 0);
  } else if (kind == "tube") {
    drawTubeMouth(cr, 0, 0, -1000, true, 0);
  } else if (kind == "dispenser") {
    drawDispenserBase(cr);
    roundRectPath(cr, 12, 30, 16, 6, 1.5);
    setColour(cr, hex("#c3c7ca"));
    cairo_fill(cr);
    dot(cr, 20, 12, 2, CYAN);
    glow(cr, 20, 12, 9, CYAN, 0.3);
  } else if (kind == "inhibitor") {
    Rgba pink = rgba(255, 150, 170);
    fillRect(cr, 0, 0, 40, 40, pink.withAlpha(0.09));
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 40, 40);
    cairo_clip(cr);
    cairo_new_path(cr);
    for (double k = -40; k < 40; k += 10) {
      cairo_move_to(cr, k, 0);
      cairo_line_to(cr, k + 40, 40);
    }
    setColour(cr, pink.withAlpha(0.14));
    cairo_stroke(cr);
    cairo_restore(cr);
    {
      Pen pen(cr, 2, false);
      cairo_new_path(cr);
      cairo_rectangle(cr, 1, 1, 38, 38);
      setColour(cr, pink.withAlpha(0.5));
      cairo_stroke(cr);
    }
    dot(cr, 6, 6, 2, PINK);
    glow(cr, 6, 6, 10, PINK, 0.35);
    {
      Pen pen(cr, 1, false);
      pen.dash(2, 3);
      strokeLine(cr, 20, 8, 20, 20, pink.withAlpha(0.6));
    }
    roundRectPath(cr, 14, 22, 12, 12, 2);
    setColour(cr, hex("#c3c7ca"));
    cairo_fill(cr);
  } else if (kind == "conveyor") {
    drawConveyor(cr, 0, 0, 1, 0, true, true);
  } else if (kind == "portalWall") {
    cairo_save(cr);
    cairo_translate(cr, 4, 0);
    drawWhiteWall(cr, true, hash2(0, 0), {true, true, true, true});
    cairo_restore(cr);
    Rgba c = portalColour(g, 0);
    ellipsePath(cr, 41, 20, 5, 17);
    setColour(cr, c.withAlpha(0.6));
    cairo_fill_preserve(cr);
    Pen pen(cr, 2.5, false);
    setColour(cr, c);
    cairo_stroke(cr);
  } else if (kind == "panel") {
    drawWhiteWall(cr, false, hash2(0, 0), {true, true, true, true});
    dot(cr, 34, 6, 2.4, CYAN);
  } else if (kind == "grill") {
    World w = sampleWorld('|');
    w.grills.push_back(Grill{0, 0, {}, true});
    drawGrills(cr, w);
  }
  cairo_restore(cr);
}

}  // namespace vt::gfx
