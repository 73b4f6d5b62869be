// vitrello-cli sheet: a contact sheet of a campaign's chambers, each drawn
// as it stands a few ticks after it starts, with its number and name. Level
// designers look at it to compare shapes, density and pacing at a glance.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "cli_common.h"
#include "chambers/legend.h"
#include "core/util.h"
#include "sim/sim.h"

namespace vt::cli {

namespace {

struct Rgb {
  double r, g, b;
};
Rgb hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

// Colour of a tile, by its character; none for air.
bool tileColour(const World& w, char ch, Rgb& out) {
  switch (ch) {
    case '#': out = hex(0x3a4150); return true;
    case 'w': out = hex(0xe8ecef); return true;
    case 'G': out = hex(0x9fdcec); return true;
    case 'E': out = hex(0x2f7d4f); return true;
    case '~': out = hex(0x9ad13c); return true;
    case 'f': out = hex(0x7a8fa0); return true;
    case 'F': out = hex(0xb9ad98); return true;
    case 'x': out = hex(0xc9cdd2); return true;
    case 'b': out = hex(0x4ade80); return true;
    case '{': case '}': out = hex(0x5b6473); return true;
    case '@': out = hex(0x6b7c8f); return true;
    case 'n': out = hex(0xff96aa); return true;
    case 'k': out = hex(0xcfd6dc); return true;
    case '%': out = hex(0x5fd3e8); return true;
    case '[': case ']': out = hex(0x5fd3e8); return true;
    case '(': case ')': out = hex(0x5fd3e8); return true;
    case 'L': case 'l': out = hex(0xffd166); return true;
    case '|': case ':': out = hex(0xa78bfa); return true;
    case '<': case '>': case '^': case 'v': out = hex(0xff5a3c); return true;
    case 'r': case 's': out = hex(0xff96aa); return true;
    case 'Z': case 'z': out = hex(0xd9534f); return true;
    case 'O': case 'o': out = hex(0xff8a3d); return true;
    default: break;
  }
  if (ch >= '1' && ch <= '9') {
    bool heavy = false;
    for (const Plate& p : w.plates)
      if (p.id == ch && p.heavy) heavy = true;
    out = heavy ? hex(0xff8a3d) : hex(0xffd166);
    return true;
  }
  if (isDoorLetter(ch)) {
    out = hex(0xc08a4a);
    return true;
  }
  return false;
}

Rgb bodyColour(const Body& b) {
  switch (b.type) {
    case BodyType::Player: return hex(0xffffff);
    case BodyType::Cube: return hex(0x8aa6bd);
    case BodyType::Heavy: return hex(0x4f5d6b);
    case BodyType::Mirror: return hex(0xd8e6f0);
    case BodyType::Turret: return b.dead ? hex(0x7a4a3a) : hex(0xe05a4a);
    case BodyType::Plat: return hex(0xb0b8c0);
  }
  return hex(0xffffff);
}

void rect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double a = 1) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// One chamber at `k` pixels per world unit, its top left at (0, 0).
void drawChamber(cairo_t* cr, const World& w, double k) {
  rect(cr, 0, 0, w.cols * 40 * k, w.rows * 40 * k, hex(0x151a22));
  for (int r = 0; r < w.rows; ++r)
    for (int c = 0; c < w.cols; ++c) {
      char ch = w.tile(c, r);
      Rgb col{};
      if (!tileColour(w, ch, col)) continue;
      double x = c * 40 * k, y = r * 40 * k, s = 40 * k;
      if (ch >= '1' && ch <= '9') {
        rect(cr, x + 2 * k, y + 32 * k, s - 4 * k, 8 * k, col);
      } else if (ch == '|' || ch == ':') {
        rect(cr, x + 14 * k, y, 12 * k, s, col, 0.7);
      } else if (isDoorLetter(ch)) {
        auto it = w.doors.find(ch);
        double open = it == w.doors.end() ? 0 : it->second.open;
        rect(cr, x + 8 * k, y, s - 16 * k, s * (1 - open), col);
      } else if (ch == 'E') {
        rect(cr, x, y, s, s, col, 0.6);
      } else if (ch == '~') {
        rect(cr, x, y + 12 * k, s, s - 12 * k, col, 0.8);
      } else if (ch == 'G') {
        rect(cr, x, y, s, s, col, 0.55);
      } else {
        rect(cr, x, y, s, s, col);
      }
    }
  cairo_set_line_width(cr, std::max(1.0, 3 * k));
  cairo_set_source_rgba(cr, 1, 0.35, 0.24, 0.9);
  for (const BeamSeg& s : w.beams) {
    cairo_move_to(cr, s.x1 * k, s.y1 * k);
    cairo_line_to(cr, s.x2 * k, s.y2 * k);
    cairo_stroke(cr);
  }
  for (const BodyPtr& b : w.bodies) {
    rect(cr, b->x * k, b->y * k, b->w * k, b->h * k, bodyColour(*b));
    if (b->type == BodyType::Mirror) {
      cairo_set_source_rgb(cr, 0.2, 0.3, 0.4);
      cairo_set_line_width(cr, std::max(1.0, 2 * k));
      cairo_move_to(cr, b->x * k, (b->y + b->h) * k);
      cairo_line_to(cr, (b->x + b->w) * k, b->y * k);
      cairo_stroke(cr);
    }
  }
}

}  // namespace

int cmd_sheet(const Args& a) {
  if (!a.has("out")) {
    std::cerr << "usage: vitrello-cli sheet [--campaign main|portals|lab] [--from N] [--to M] [--ticks T]\n"
                 "                          [--cols K] [--tile PX] --out FILE.png\n";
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
  rect(cr, 0, 0, W, H, hex(0x0b0e13));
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
    std::string label = std::to_string(num) + "  " + g.world->L.name + "  (" + std::to_string(g.world->cols) + " x " +
                        std::to_string(g.world->rows) + ")";
    cairo_show_text(cr, label.c_str());
    cairo_save(cr);
    cairo_translate(cr, x, y + caption);
    drawChamber(cr, *g.world, k);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_status_t st = cairo_surface_write_to_png(surf, a.get("out").c_str());
  cairo_surface_destroy(surf);
  if (st != CAIRO_STATUS_SUCCESS) {
    std::cerr << "cannot write " << a.get("out") << ": " << cairo_status_to_string(st) << "\n";
    return 2;
  }
  std::cout << "wrote " << a.get("out") << " (" << n << " chambers, " << W << " x " << H << ")\n";
  return 0;
}

}  // namespace vt::cli
