// vitrello-cli sheet: a contact sheet of a campaign's chambers, each drawn
// whole by the game's world drawing as it stands a few ticks after it
// starts, with its number, name and size. Level designers look at it to
// compare shapes, density and pacing at a glance.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "cli_common.h"
#include "core/util.h"
#include "render/draw_ctx.h"
#include "render/draw_world.h"
#include "sim/sim.h"

namespace vt::cli {

namespace {

void fill(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b) {
  cairo_set_source_rgb(cr, r, g, b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// One chamber with the game's own world drawing, whole, at `k` pixels per
// world unit, its top left at the current origin.
void drawChamber(cairo_t* cr, Game& g, double k) {
  World& w = *g.world;
  gfx::CellRange all{0, w.cols - 1, 0, w.rows - 1};
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, w.cols * gfx::TILE * k, w.rows * gfx::TILE * k);
  cairo_clip(cr);
  cairo_scale(cr, k, k);
  gfx::drawStill(cr, g, w, all);
  gfx::DrawCtx ctx;
  ctx.cr = cr;
  ctx.g = &g;
  ctx.w = &w;
  ctx.v = gfx::View{k, 0, 0};
  ctx.vis = all;
  ctx.t = w.t;
  gfx::drawLive(ctx);
  cairo_restore(cr);
}

// A schematic layer over the picture: thin outlines of the bodies, plates
// and doors and the beams' paths, so that what moves and what is wired
// reads at a glance even at small scale.
void drawMarks(cairo_t* cr, const World& w, double k) {
  cairo_save(cr);
  cairo_scale(cr, k, k);
  cairo_set_line_width(cr, std::max(1.5, 1.2 / k));
  auto box = [&](double x, double y, double bw, double bh, double r, double g, double b) {
    cairo_set_source_rgba(cr, r, g, b, 0.95);
    cairo_rectangle(cr, x, y, bw, bh);
    cairo_stroke(cr);
  };
  for (const Plate& p : w.plates)
    box(p.c * 40 + 4, p.r * 40 + 34, 32, 6, 1, p.heavy ? 0.54 : 0.82, p.heavy ? 0.24 : 0.4);
  for (const auto& [id, d] : w.doors)
    for (const Cell& t : d.tiles) box(t.c * 40 + 8, t.r * 40, 24, 40 * (1 - d.open), 0.75, 0.54, 0.29);
  cairo_set_source_rgba(cr, 1, 0.35, 0.24, 0.9);
  for (const BeamSeg& b : w.beams) {
    cairo_move_to(cr, b.x1, b.y1);
    cairo_line_to(cr, b.x2, b.y2);
    cairo_stroke(cr);
  }
  for (const Body& bd : w.bodies) {
    const Body* b = &bd;
    switch (b->type) {
      case BodyType::Player: box(b->x, b->y, b->w, b->h, 1, 1, 1); break;
      case BodyType::Cube: box(b->x, b->y, b->w, b->h, 0.54, 0.8, 0.95); break;
      case BodyType::Heavy: box(b->x, b->y, b->w, b->h, 0.35, 0.45, 0.95); break;
      case BodyType::Mirror:
        box(b->x, b->y, b->w, b->h, 0.85, 0.9, 1);
        cairo_move_to(cr, b->x, b->y + b->h);
        cairo_line_to(cr, b->x + b->w, b->y);
        cairo_stroke(cr);
        break;
      case BodyType::Turret: box(b->x, b->y, b->w, b->h, 1, 0.3, 0.25); break;
      case BodyType::Plat: box(b->x, b->y, b->w, b->h, 0.7, 0.75, 0.8); break;
    }
  }
  cairo_restore(cr);
}

}  // namespace

int cmd_sheet(const Args& a) {
  if (!a.has("out")) {
    std::cerr << "usage: vitrello-cli sheet [--campaign main|portals|lab] [--from N] [--to M] [--ticks T]\n"
                 "                          [--cols=K] [--tile=PX] [--plain]\n"
                 "                          --out FILE.png\n";
    return 2;
  }
  std::string campaign = a.get("campaign", "main");
  Args base = a;
  Game probe;
  base.opts["chamber"] = "1";
  if (!setUpGame(probe, base)) return 2;
  int count = probe.camps.count();
  int from = static_cast<int>(readInt(a.get("from", "1")));
  int to = static_cast<int>(readInt(a.get("to", std::to_string(count))));
  if (from < 1 || to > count || from > to) {
    std::cerr << "chambers " << from << ".." << to << " are not in the " << campaign << " list (1.." << count << ")\n";
    return 2;
  }
  int ticks = static_cast<int>(readInt(a.get("ticks", "2")));
  int cols = std::max(1, static_cast<int>(readInt(a.get("cols", "4"))));
  cols = std::min(cols, to - from + 1);
  double tilePx = std::clamp(static_cast<double>(readInt(a.get("tile", "10"))), 2.0, 40.0);
  double k = tilePx / 40;

  // Cell size: the widest and tallest chamber of the range, plus a caption.
  int maxW = 0, maxH = 0;
  for (int n = from; n <= to; ++n) {
    const ChamberDef& d = probe.camps.levels()[static_cast<std::size_t>(n - 1)];
    maxW = std::max(maxW, d.cols());
    maxH = std::max(maxH, d.rows());
  }
  const double pad = 12, caption = 18;
  double cellW = maxW * tilePx + pad, cellH = maxH * tilePx + caption + pad;
  int n = to - from + 1;
  int rowsOut = (n + cols - 1) / cols;
  int W = static_cast<int>(std::ceil(cols * cellW + pad)), H = static_cast<int>(std::ceil(rowsOut * cellH + pad));
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(surf);
  fill(cr, 0, 0, W, H, 0.043, 0.055, 0.075);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 12);
  for (int i = 0; i < n; ++i) {
    int num = from + i;
    Game g;
    Args one = a;
    one.opts["chamber"] = std::to_string(num);
    if (!setUpGame(g, one)) continue;
    for (int t = 0; t < ticks && g.world; ++t) step(g);
    if (!g.world) continue;
    double x = pad + (i % cols) * cellW, y = pad + (i / cols) * cellH;
    cairo_set_source_rgb(cr, 0.85, 0.9, 0.95);
    cairo_move_to(cr, x, y + 12);
    std::string label = std::to_string(num) + "  " + g.world->L->name + "  (" + std::to_string(g.world->cols) + " x " +
                        std::to_string(g.world->rows) + ")";
    cairo_show_text(cr, label.c_str());
    cairo_save(cr);
    cairo_translate(cr, x, y + caption);
    drawChamber(cr, g, k);
    if (!a.has("plain")) drawMarks(cr, *g.world, k);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  if (int rc = writePng(surf, a.get("out"))) return rc;
  std::cout << "wrote " << a.get("out") << " (" << n << " chambers, " << W << " x " << H << ")\n";
  return 0;
}

}  // namespace vt::cli
