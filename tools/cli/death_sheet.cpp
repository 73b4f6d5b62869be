// vitrello-cli render --deathsheet: the nine death animations side by side
// at a few frames, each cell a close-up of the Subject, for looking at them
// all at once.
#include <cairo.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "cli_common.h"
#include "core/util.h"
#include "render/draw_world.h"
#include "render/frame.h"
#include "render/kit.h"
#include "render/view.h"

namespace vt::cli {

int deathSheet(const Args& a) {
  std::vector<std::string> causes = {"beam", "sweep", "spikes", "acid", "shot", "turret", "door", "platform", "object"};
  if (a.has("causes")) {
    causes.clear();
    std::stringstream ss(a.get("causes"));
    std::string item;
    while (std::getline(ss, item, ',')) causes.push_back(item);
  }
  std::vector<int> frames;
  {
    std::stringstream ss(a.get("frames", "4,16,32,48"));
    std::string item;
    while (std::getline(ss, item, ',')) {
      long long f = readInt(item);
      if (f < 0 || f > 200) {
        std::cerr << "--frames wants tick numbers 0..200, for instance 4,16,32,48\n";
        return 2;
      }
      frames.push_back(static_cast<int>(f));
    }
  }
  if (frames.empty()) frames = {4, 16, 32, 48};
  const int ratio = clamp(static_cast<int>(readInt(a.get("ratio", "2"))), 1, 6);
  const int cell = 120 * ratio, label = 18;
  const int cols = static_cast<int>(frames.size()), rows = static_cast<int>(causes.size());
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * cell, rows * (cell + label));
  cairo_t* out = cairo_create(sheet);
  cairo_set_source_rgb(out, 0.08, 0.08, 0.09);
  cairo_paint(out);
  // Past a ratio of 2 the window itself grows, so the chamber is drawn
  // larger rather than scaled up afterwards.
  double grow = ratio > 2 ? ratio / 2.0 : 1.0;
  gfx::SurfaceMetrics m = gfx::makeMetrics(1280 * grow, 720 * grow, std::min(ratio, 2));
  const double px = m.ratio;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      Args one = a;
      one.opts["killdemo"] = causes[r];
      one.opts["deathframe"] = std::to_string(frames[c]);
      Game g;
      if (!setUpGame(g, one)) return 2;
      g.screenToWorld = [&g, m](double sx, double sy) { return gfx::screenToWorld(g, m, sx, sy); };
      g.worldToScreen = [&g, m](double wx, double wy) { return gfx::worldToScreen(g, m, wx, wy); };
      // Stops at the frame: the death's particles are as young as the pose.
      runScript(g, Script{}, 400, [](const Game& gm) {
        return gm.world && gm.world->dead && gm.world->deadT >= gm.deathFreeze;
      });
      if (!g.world || !g.world->player()) continue;
      cairo_surface_t* s = gfx::drawSettledFrame(g, m);
      const Body& p = *g.world->player();
      Point at = gfx::worldToScreen(g, m, p.cx(), p.y + p.h - 20);
      double x0 = c * cell, y0 = r * (cell + label);
      cairo_save(out);
      cairo_rectangle(out, x0, y0, cell, cell);
      cairo_clip(out);
      cairo_set_source_surface(out, s, x0 + cell / 2.0 - at.x * px, y0 + cell / 2.0 - at.y * px);
      cairo_paint(out);
      cairo_restore(out);
      cairo_surface_destroy(s);
      std::string text = causes[r] + " " + std::to_string(frames[c]) +
                         (g.world->deathFx ? "" : " (alive)");
      gfx::drawText(out, text, x0 + 6, y0 + cell + label / 2.0, 11, gfx::hex("#e6e3db"));
    }
  cairo_destroy(out);
  return writePng(sheet, a.get("out"));
}

}  // namespace vt::cli
