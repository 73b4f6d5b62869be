/*
 * Paints the fixed parts of a chamber. These are the backdrop with an optional outdoor sky and
 * hills, shading and seams on open cells, per-cell frames with contact shadows and lamps, wall
 * tiles in three finishes, white panel walls, the exit door and the sandbox outline. The tile
 * painters draw in a local frame from 0 to 40 after drawCellFrame, drawWallCell or
 * drawWhiteWallCell translates to the cell's corner. Lamps, control boxes, decals and tile shades
 * are chosen from hash2 of the cell coordinates instead of from stored state. wallLike and
 * openCell classify neighbours for all of them.
 */
#include "render/chamber_shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/i18n.h"
#include "render/kit.h"
#include "sim/sim.h"

namespace vt::gfx {

// Cells outside the grid count as wall, so border cells get shadows and trims as if enclosed. Only
// '#', 'w' and 'k' are wall-like.
bool wallLike(const World& w, int c, int r) {
  if (c < 0 || r < 0 || c >= w.cols || r >= w.rows) return true;
  char ch = w.tile(c, r);
  return ch == '#' || ch == 'w' || ch == 'k';
}

// Outside the grid is not open, unlike wallLike's answer there, so the two predicates are not
// exact opposites at the border.
bool openCell(const World& w, int c, int r) {
  if (c < 0 || r < 0 || c >= w.cols || r >= w.rows) return false;
  return !wallLike(w, c, r);
}

// Returns the first outdoor column, or cols when the level has none, so loops bounded by it cover
// the whole width.
int openColumn(const World& w) { return w.L->open ? *w.L->open : w.cols; }

bool lampFlickers(int c, int r) { return hash2(c, r) > 0.88; }

// A flickering lamp drops to 0.35 while sin(t/2.3 + c) exceeds 0.75. Adding c keeps lamps in
// different columns out of step.
double lampFactor(int c, int r, int t) {
  return lampFlickers(c, r) && std::sin(t / 2.3 + c) > 0.75 ? 0.35 : 1.0;
}

// A lamp needs an open cell under a wall-like ceiling, a column with c mod 6 equal to 3, and two
// open cells below it. The double modulo keeps negative c correct.
bool hasLamp(const World& w, int c, int r) {
  return openCell(w, c, r) && wallLike(w, c, r - 1) && ((c % 6) + 6) % 6 == 3 && openCell(w, c, r + 1) &&
         openCell(w, c, r + 2);
}

// On success, writes the box offset within the cell to x and y; on failure they are left
// untouched. The left-wall test needs r mod 4 == 2 and the right-wall test needs 0, so at most one
// can match, and neither matches under a ceiling.
bool controlBoxAt(const World& w, int c, int r, double& x, double& y) {
  if (!openCell(w, c, r)) return false;
  bool above = wallLike(w, c, r - 1);
  if (wallLike(w, c - 1, r) && !above && r % 4 == 2 && hash2(c, r) > 0.35) {
    x = 3;
    y = 9;
    return true;
  }
  if (wallLike(w, c + 1, r) && !above && r % 4 == 0 && hash2(c, r) > 0.55) {
    x = 23;
    y = 9;
    return true;
  }
  return false;
}

namespace {
// Fills the rectangle with a gradient from the colour to the same colour at zero alpha, running
// from x0,y0 to x1,y1. This gives the soft shadows in drawCellFrame.
void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgba& from, double rx, double ry,
                double rw, double rh) {
  cairo_pattern_t* p = linearGradient(cr, x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, from.r, from.g, from.b, from.a);
  cairo_pattern_add_color_stop_rgba(p, 1, from.r, from.g, from.b, 0);
  setSourceDevice(cr, p);
  cairo_rectangle(cr, rx, ry, rw, rh);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Traces a ridge from A to W in 8-unit steps and then closes down to the ground line g. Near hills
// rise 12 to 60 units above g; far ones can reach 118.
void hills(cairo_t* cr, double A, double W, double g, const Rgba& colour, bool near) {
  cairo_new_path(cr);
  cairo_move_to(cr, A, g);
  for (double x = A;; x += 8) {
    // The last step is clamped to W and the loop breaks after drawing it, so the outline ends
    // exactly at the edge even when W - A is not a multiple of 8.
    double xx = std::min(x, W);
    double y = near ? g - 36 - 24 * std::sin(xx / 150 + 1) : g - 68 - 36 * std::sin(xx / 230) - 14 * std::sin(xx / 97);
    cairo_line_to(cr, xx, y);
    if (xx >= W) break;
  }
  cairo_line_to(cr, W, g);
  cairo_close_path(cr);
  setColour(cr, colour);
  cairo_fill(cr);
}
}  // namespace

// The indoor gradient covers the whole chamber first. Sky, sun and hills are drawn only right of A
// = open × TILE, and not at all when that lies at or past the right edge.
void drawBackdrop(cairo_t* cr, const World& w) {
  double W = w.cols * TILE, H = w.rows * TILE;
  cairo_pattern_t* p = linearGradient(cr, 0, 0, 0, H);
  cairo_pattern_add_color_stop_rgb(p, 0, 0x31 / 255.0, 0x35 / 255.0, 0x3c / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, 0x21 / 255.0, 0x24 / 255.0, 0x29 / 255.0);
  setSourceDevice(cr, p);
  cairo_rectangle(cr, 0, 0, W, H);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  if (!w.L->open) return;
  double A = *w.L->open * TILE;
  if (A >= W) return;
  // Sky.
  p = linearGradient(cr, 0, 0, 0, H);
  Rgba s0 = hex("#7fa9c9"), s1 = hex("#cbdbe3"), s2 = hex("#eadfc8");
  cairo_pattern_add_color_stop_rgb(p, 0, s0.r, s0.g, s0.b);
  cairo_pattern_add_color_stop_rgb(p, 0.6, s1.r, s1.g, s1.b);
  cairo_pattern_add_color_stop_rgb(p, 1, s2.r, s2.g, s2.b);
  setSourceDevice(cr, p);
  cairo_rectangle(cr, A, 0, W - A, H);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Sun.
  cairo_save(cr);
  // Additive blending brightens the sky instead of covering it; save/restore keeps the operator
  // from reaching the hills.
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  p = radialGradient(cr, A + 360, 96, 4, A + 360, 96, 180);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 240 / 255.0, 205 / 255.0, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 240 / 255.0, 205 / 255.0, 0);
  setSourceDevice(cr, p);
  cairo_rectangle(cr, A, 0, W - A, H);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
  // The ground line is the top of the last row.
  double g = (w.rows - 1) * TILE;
  hills(cr, A, W, g, hex("#a3b8bd"), false);
  hills(cr, A, W, g, hex("#86a189"), true);
}

// Only cells left of the open column are shaded. Hashing c/4 and r/3 gives each 4 by 3 block one
// tone: lighter below 0.22, darker above 0.78, untouched between.
void drawShading(cairo_t* cr, const World& w, const CellRange& range) {
  int open = openColumn(w);
  double A = open * TILE, H = w.rows * TILE;
  for (int r = range.r0; r <= range.r1; ++r)
    for (int c = range.c0; c <= std::min(range.c1, open - 1); ++c) {
      if (!openCell(w, c, r)) continue;
      double h = hash2(c / 4, r / 3);
      if (h < 0.22) fillRect(cr, c * TILE, r * TILE, TILE, TILE, rgba(255, 255, 255, 0.018));
      else if (h > 0.78) fillRect(cr, c * TILE, r * TILE, TILE, TILE, rgba(0, 0, 0, 0.06));
    }
  // Seams: dark lines, then their light edges.
  for (int pass = 0; pass < 2; ++pass) {
    // Pass 0 strokes 2-wide dark seams offset 1 unit; pass 1 strokes 1-wide light seams offset
    // 2.5. Each pass is one path with a single stroke: verticals every 4th column, and horizontals
    // every 3rd row that stop at A.
    double off = pass == 0 ? 1 : 2.5;
    cairo_set_line_width(cr, pass == 0 ? 2 : 1);
    setColour(cr, pass == 0 ? rgba(0, 0, 0, 0.25) : rgba(255, 255, 255, 0.035));
    for (int c = range.c0; c <= range.c1; ++c)
      if (c % 4 == 0 && c < open) {
        cairo_move_to(cr, c * TILE + off, 0);
        cairo_line_to(cr, c * TILE + off, H);
      }
    for (int r = range.r0; r <= range.r1; ++r)
      if (r % 3 == 0) {
        cairo_move_to(cr, 0, r * TILE + off);
        cairo_line_to(cr, A, r * TILE + off);
      }
    cairo_stroke(cr);
  }
  cairo_set_line_width(cr, 1);
}

// Outside the sandbox, shows the test run's index when one is active and the progress index
// otherwise, 1-based with two digits: idx 4 shows 05. The level name is drawn in every case.
void drawChamberLabel(cairo_t* cr, const Game& g, const World& w) {
  const Rgba faint = rgba(255, 255, 255, 0.045);
  if (!g.sandboxActive) {
    int n = g.testRun ? g.testRun->idx + 1 : g.progress.idx + 1;
    char num[16];
    std::snprintf(num, sizeof num, "%02d", n);
    drawText(cr, format("CAMERA %1", {num}), w.startX - 40, 128, 60, faint, Align::Left, 700);
  }
  drawText(cr, w.L->name, w.startX - 40, 168, 24, faint, Align::Left, 400);
}

void drawCellFrame(cairo_t* cr, const World& w, int c, int r) {
  cairo_save(cr);
  cairo_translate(cr, c * TILE, r * TILE);
  // Contact shadows from wall-like neighbours.
  if (wallLike(w, c, r - 1)) fillLinear(cr, 0, 0, 0, 18, rgba(0, 0, 0, 0.38), 0, 0, 40, 18);
  if (wallLike(w, c - 1, r)) fillLinear(cr, 0, 0, 14, 0, rgba(0, 0, 0, 0.3), 0, 0, 14, 40);
  if (wallLike(w, c + 1, r)) fillLinear(cr, 40, 0, 26, 0, rgba(0, 0, 0, 0.3), 26, 0, 14, 40);
  if (wallLike(w, c, r + 1)) fillLinear(cr, 0, 40, 0, 31, rgba(0, 0, 0, 0.22), 0, 31, 40, 9);
  if (wallLike(w, c, r - 1)) {
    fillRect(cr, 0, 5, 40, 6, hex("#1c1f23"));
    fillRect(cr, 0, 6, 40, 2, hex("#484d55"));
    if (c % 3 == 1) {
      fillRect(cr, 17, 0, 6, 13, hex("#2a2d33"));
      fillRect(cr, 18, 1, 4, 11, hex("#5a606a"));
    }
  }
  if (hasLamp(w, c, r)) {
    fillRect(cr, 19, 8, 2, 6, hex("#1a1c20"));
    roundRectPath(cr, 5, 13, 30, 6, 1.5);
    setColour(cr, hex("#cfccc3"));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void drawLampStrip(cairo_t* cr, const Lamp& l) {
  // l.f scales only the alpha, so a dimmed lamp at 0.35 shows at about 0.33 alpha.
  fillRect(cr, l.c * TILE + 7, l.r * TILE + 17, 26, 2.5, rgba(255, 244, 214, 0.95 * l.f));
}

// Builds a trapezoid 18 units wide at the lamp and 208 wide at 136 below it.
void lightConePath(cairo_t* cr, const Lamp& l) {
  cairo_new_path(cr);
  cairo_move_to(cr, l.x - 9, l.y);
  cairo_line_to(cr, l.x - 104, l.y + 136);
  cairo_line_to(cr, l.x + 104, l.y + 136);
  cairo_line_to(cr, l.x + 9, l.y);
  cairo_close_path(cr);
}

void drawLightCone(cairo_t* cr, const Lamp& l) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  // The radial gradient reaches zero at radius 136, the cone's depth, so the light is gone by the
  // middle of the base.
  cairo_pattern_t* p = radialGradient(cr, l.x, l.y, 2, l.x, l.y, 136);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 238 / 255.0, 200 / 255.0, 0.17 * l.f);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 238 / 255.0, 200 / 255.0, 0);
  setSourceDevice(cr, p);
  lightConePath(cr, l);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

// --- walls ------------------------------------------------------------------

void drawConcreteWall(cairo_t* cr, const World& w, int c, int r) {
  // A wall with no open neighbour gets a plain block. An exposed wall gets a gradient face,
  // rivets, at most one decal, a top trim when open above and a shadow when open below.
  double h = hash2(c, r);
  bool up = openCell(w, c, r - 1), down = openCell(w, c, r + 1);
  bool left = openCell(w, c - 1, r), right = openCell(w, c + 1, r);
  if (!up && !down && !left && !right) {
    fillRect(cr, 0, 0, 40, 40, hex("#b5b2a9"));
    fillRect(cr, 3, 3, 34, 34, h > 0.5 ? rgba(0, 0, 0, 0.05) : rgba(255, 255, 255, 0.04));
    setColour(cr, rgba(0, 0, 0, 0.12));
    cairo_rectangle(cr, 0.5, 0.5, 39, 39);
    cairo_stroke(cr);
    return;
  }
  fillRect(cr, 0, 0, 40, 40, hex("#aca9a0"));
  Rgba mid = h < 0.08 ? hex("#d3d0c6") : h > 0.94 ? hex("#e4e1d9") : hex("#dbd8cf");
  Rgba a = hex("#e6e3db"), b = hex("#c9c6bd");
  cairo_pattern_t* p = linearGradient(cr, 1, 1, 39, 39);
  cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(p, 0.5, mid.r, mid.g, mid.b);
  cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
  setSourceDevice(cr, p);
  cairo_rectangle(cr, 1, 1, 38, 38);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  fillRect(cr, 1, 1, 38, 2, rgba(255, 255, 255, 0.6));
  fillRect(cr, 1, 1, 2, 38, rgba(255, 255, 255, 0.6));
  fillRect(cr, 1, 37, 38, 2, rgba(0, 0, 0, 0.14));
  fillRect(cr, 37, 1, 2, 38, rgba(0, 0, 0, 0.14));
  const Rgba rivet = hex("#a19e95");
  dot(cr, 5, 5, 1.3, rivet);
  dot(cr, 35, 5, 1.3, rivet);
  dot(cr, 5, 35, 1.3, rivet);
  dot(cr, 35, 35, 1.3, rivet);
  // One decal at most.
  bool covered = !up;
  bool sideOnly = covered && !down && (left || right);
  // The hash picks the decal. From 0.86 to 0.91 only covered is needed; 0.91–0.935 and 0.935–0.95
  // need sideOnly; below 0.03 any exposed wall gets a crack. For example, h 0.92 on a covered wall
  // that is open below gets nothing.
  if (covered && h > 0.86 && h < 0.91) {
    roundRectPath(cr, 9, 11, 22, 18, 2);
    setColour(cr, hex("#8c8a82"));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) fillRect(cr, 11, 14 + 4 * i, 18, 1.5, hex("#d7d4cb"));
  } else if (sideOnly && h >= 0.91 && h < 0.935) {
    roundRectPath(cr, 8, 14, 24, 12, 1.5);
    setColour(cr, HAZARD_DARK);
    cairo_fill(cr);
    drawText(cr, "STR", 20, 20, 7, hex("#dcd9d0"), Align::Center, 700);
  } else if (sideOnly && h >= 0.935 && h < 0.95) {
    cairo_move_to(cr, 20, 10);
    cairo_line_to(cr, 30, 28);
    cairo_line_to(cr, 10, 28);
    cairo_close_path(cr);
    setColour(cr, HAZARD_YELLOW);
    cairo_fill(cr);
    fillRect(cr, 19, 15, 2, 7, HAZARD_DARK);
    fillRect(cr, 19, 24, 2, 2, HAZARD_DARK);
  } else if (h < 0.03) {
    cairo_move_to(cr, 8, 5);
    cairo_line_to(cr, 16, 17);
    cairo_line_to(cr, 12, 31);
    setColour(cr, rgba(0, 0, 0, 0.16));
    cairo_stroke(cr);
  }
  if (up) {
    fillRect(cr, 0, 0, 40, 3, hex("#8f8c84"));
    // Hazard stripes are added under the top trim only when a side is open as well.
    if (left || right) hazardStripes(cr, 2, 3, 36, 4, 4);
  }
  if (down) fillRect(cr, 0, 37, 40, 3, rgba(0, 0, 0, 0.28));
}

void drawDarkWall(cairo_t* cr, const World& w, int c, int r) {
  fillRect(cr, 0, 0, 40, 40, hex("#23262b"));
  fillRect(cr, 2, 2, 36, 36, hash2(c, 5 * r) > 0.5 ? hex("#2e3238") : hex("#2a2e33"));
  setColour(cr, rgba(0, 0, 0, 0.35));
  cairo_move_to(cr, 2, 20);
  cairo_line_to(cr, 38, 20);
  cairo_stroke(cr);
  const Rgba rivet = hex("#4a4f57");
  dot(cr, 6, 6, 1.3, rivet);
  dot(cr, 34, 6, 1.3, rivet);
  dot(cr, 6, 34, 1.3, rivet);
  dot(cr, 34, 34, 1.3, rivet);
  // A side gets a band only when its neighbour is inside the grid, is not '#' and is not solid by
  // solidAt.
  auto edge = [&](int dc, int dr) {
    int nc = c + dc, nr = r + dr;
    if (nc < 0 || nr < 0 || nc >= w.cols || nr >= w.rows) return false;
    return w.tile(nc, nr) != '#' && !solidAt(w, nc, nr);
  };
  const Rgba band = hex("#5a606a");
  if (edge(0, -1)) fillRect(cr, 0, 0, 40, 2.5, band);
  if (edge(1, 0)) fillRect(cr, 37.5, 0, 2.5, 40, band);
  if (edge(0, 1)) fillRect(cr, 0, 37.5, 40, 2.5, band);
  if (edge(-1, 0)) fillRect(cr, 0, 0, 2.5, 40, band);
}

void drawSoil(cairo_t* cr, const World& w, int c, int r) {
  fillRect(cr, 0, 0, 40, 40, hex("#6a5a45"));
  if (hash2(c, r) > 0.55) {
    double k1 = std::floor(14 * hash2(c + 1, r)), k2 = std::floor(12 * hash2(c, r + 1));
    fillRect(cr, 7 + k1, 14 + k2, 9, 5, rgba(0, 0, 0, 0.09));
  }
  // An open cell above turns the top into grass. Its three tufts start above the cell's top edge,
  // at y -4 minus a hashed 0 to 3.
  if (openCell(w, c, r - 1)) {
    fillRect(cr, 0, 0, 40, 8, hex("#7d9b50"));
    fillRect(cr, 0, 0, 40, 3, hex("#96b45e"));
    for (int i = 0; i < 3; ++i) {
      double k = std::floor(6 * hash2(c, i)), j = std::floor(4 * hash2(i, c));
      fillRect(cr, 4 + 13 * i + k, -4 - j, 2, 6, hex("#96b45e"));
    }
  }
}

// edges are read in the order top, right, bottom, left. When white, the tile where i + shift is a
// multiple of 5 gets the other shade. shift = floor(4h), so h 0.6 gives shift 2 and marks tile 3,
// while h 0.3 gives shift 1 and marks none.
void drawWhiteWall(cairo_t* cr, bool white, double h, const std::array<bool, 4>& edges) {
  fillRect(cr, 0, 0, 40, 40, white ? hex("#aab6bf") : hex("#5c6168"));
  static const double pos[4][2] = {{1.5, 1.5}, {21, 1.5}, {1.5, 21}, {21, 21}};
  int shift = static_cast<int>(std::floor(4 * h));
  for (int i = 0; i < 4; ++i) {
    Rgba col = !white ? hex("#81868d") : (i + shift) % 5 == 0 ? hex("#f3f6f8") : hex("#ffffff");
    fillRect(cr, pos[i][0], pos[i][1], 17.5, 17.5, col);
    fillRect(cr, pos[i][0], pos[i][1] + 16.3, 17.5, 1.2, rgba(0, 0, 0, 0.08));
  }
  Rgba band = white ? hex("#6fb2e6") : hex("#474c53");
  if (edges[0]) fillRect(cr, 0, 0, 40, 2.5, band);
  if (edges[1]) fillRect(cr, 37.5, 0, 2.5, 40, band);
  if (edges[2]) fillRect(cr, 0, 37.5, 40, 2.5, band);
  if (edges[3]) fillRect(cr, 0, 0, 2.5, 40, band);
}

void drawWhiteWallCell(cairo_t* cr, const World& w, int c, int r, bool white) {
  // A side gets a band unless the neighbour is 'w' or 'k', so adjoining panel cells join without a
  // seam.
  auto edge = [&](int dc, int dr) {
    char ch = w.tile(c + dc, r + dr);
    return ch != 'w' && ch != 'k';
  };
  cairo_save(cr);
  cairo_translate(cr, c * TILE, r * TILE);
  drawWhiteWall(cr, white, hash2(5 * c, 3 * r), {edge(0, -1), edge(1, 0), edge(0, 1), edge(-1, 0)});
  cairo_restore(cr);
}

bool drawWallCell(cairo_t* cr, const World& w, int c, int r) {
  // Outdoor cells on the top row or in the last column are skipped and return false. Otherwise the
  // finish is soil outdoors, dark when w.portalSet holds, and concrete in all other cases.
  bool outdoors = w.L->open && c >= *w.L->open;
  if (outdoors && (r == 0 || c == w.cols - 1)) return false;
  cairo_save(cr);
  cairo_translate(cr, c * TILE, r * TILE);
  if (outdoors) drawSoil(cr, w, c, r);
  else if (w.portalSet) drawDarkWall(cr, w, c, r);
  else drawConcreteWall(cr, w, c, r);
  cairo_restore(cr);
  return true;
}

// --- exit door, outline, panels -----------------------------------------------

void drawExitDoor(cairo_t* cr, const World& w) {
  if (!w.exit) return;
  const Rect& e = *w.exit;
  cairo_save(cr);
  cairo_translate(cr, e.x + e.w / 2, e.y + e.h);
  // The door is anchored at the bottom centre of the exit and only ever scaled down: a 30-wide
  // exit draws at 0.75, and anything 40 or wider at 1.
  double k = std::min(1.0, e.w / 40);
  cairo_scale(cr, k, k);
  fillRect(cr, -19.5, -57.5, 39, 57.5, hex("#15181b"));
  fillRect(cr, -18, -56, 36, 56, hex("#575d59"));
  fillRect(cr, -18, -56, 36, 1.2, hex("#6e7470"));
  fillRect(cr, -18, -56, 1.2, 56, hex("#6e7470"));
  fillRect(cr, 16.8, -56, 1.2, 56, hex("#3b403d"));
  fillRect(cr, -15.8, -53.8, 31.6, 53.8, hex("#2a2d2f"));
  fillRect(cr, -15, -53, 30, 53, hex("#b7b4a6"));
  fillRect(cr, -15, -53, 30, 1, rgba(255, 255, 255, 0.22));
  fillRect(cr, -15, -53, 1, 53, rgba(255, 255, 255, 0.22));
  fillRect(cr, 14, -53, 1, 53, rgba(0, 0, 0, 0.10));
  // Wired window.
  fillRect(cr, -7.7, -48.2, 15.4, 17.4, hex("#2b2f31"));
  fillRect(cr, -6.5, -47, 13, 15, hex("#75868d"));
  cairo_save(cr);
  cairo_rectangle(cr, -6.5, -47, 13, 15);
  cairo_clip(cr);
  cairo_set_line_width(cr, 0.6);
  setColour(cr, rgba(30, 35, 38, 0.4));
  // Both diagonal directions are drawn every 3 units and clipped to the window.
  for (double o = -15; o <= 13; o += 3) {
    cairo_move_to(cr, -6.5 + o, -47);
    cairo_line_to(cr, -6.5 + o + 15, -32);
    cairo_move_to(cr, -6.5 + o + 15, -47);
    cairo_line_to(cr, -6.5 + o, -32);
  }
  cairo_stroke(cr);
  cairo_move_to(cr, -6.5, -47);
  cairo_line_to(cr, 0, -47);
  cairo_line_to(cr, -6.5, -39.5);
  cairo_close_path(cr);
  setColour(cr, rgba(255, 255, 255, 0.2));
  cairo_fill(cr);
  cairo_restore(cr);
  // Handle, kick plate, hinges.
  fillRect(cr, 8, -25.85, 2.2, 4, hex("#2f3336"));
  fillRect(cr, 8, -24.65, 6, 1.6, hex("#c7cbcf"));
  fillRect(cr, -15, -8, 30, 8, hex("#9a9ea2"));
  for (double y : {-48.0, -28.5, -11.0}) fillRect(cr, -16, y, 2, 4, hex("#3d4245"));
  // Sign.
  fillRect(cr, -13.8, -68.8, 27.6, 9.6, hex("#1d2225"));
  fillRect(cr, -13, -68, 26, 8, hex("#2f6a48"));
  cairo_set_line_width(cr, 0.6);
  setColour(cr, rgba(255, 255, 255, 0.5));
  cairo_rectangle(cr, -12, -67, 24, 6);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1);
  drawText(cr, translate("USCITA"), 0, -63.7, 5, rgba(255, 255, 255, 0.92), Align::Center, 700);
  fillRect(cr, -19, -1.6, 38, 1.6, hex("#a3a6a9"));
  cairo_restore(cr);
}

void drawSandboxOutline(cairo_t* cr, const Game& g, const World& w) {
  // Drawn only in the sandbox and only when walls take portals. The line runs along x 40, y 40 and
  // x (cols - 1) × TILE, leaving the bottom open.
  if (!w.wallsTakePortals || !g.sandboxActive) return;
  cairo_set_line_width(cr, 1.5);
  setColour(cr, rgba(170, 210, 255, 0.22));
  cairo_move_to(cr, 40, (w.rows - 1) * TILE);
  cairo_line_to(cr, 40, 40);
  cairo_line_to(cr, (w.cols - 1) * TILE, 40);
  cairo_line_to(cr, (w.cols - 1) * TILE, (w.rows - 1) * TILE);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1);
}

void drawPanels(cairo_t* cr, const World& w, const CellRange& range) {
  auto it = w.panels.find('k');
  // Panels count as lit only when w.panels has a 'k' entry that is on. Every 'k' cell in the range
  // then gets the white finish and an indicator with a glow.
  bool on = it != w.panels.end() && it->second.on;
  for (int r = range.r0; r <= range.r1; ++r)
    for (int c = range.c0; c <= range.c1; ++c) {
      if (w.tile(c, r) != 'k') continue;
      drawWhiteWallCell(cr, w, c, r, on);
      double x = c * TILE + 34, y = r * TILE + 6;
      dot(cr, x, y, 2.2, on ? CYAN : MACHINE_FILL);
      if (on) glowAdd(cr, x, y, 7, CYAN, 0.5);
    }
}

}  // namespace vt::gfx
