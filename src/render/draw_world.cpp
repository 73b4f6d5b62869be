#include "render/draw_world.h"

#include <algorithm>
#include <cmath>

#include "render/chamber_shell.h"
#include "render/kit.h"
#include "render/layers_pending.h"
#include "render/tiles.h"
#include "sim/sim.h"

namespace vt::gfx {

namespace {

CellRange clampRange(const World& w, int c0, int c1, int r0, int r1) {
  return {std::max(0, c0), std::min(w.cols - 1, c1), std::max(0, r0), std::min(w.rows - 1, r1)};
}
CellRange grow(const World& w, const CellRange& r, int left, int right, int up, int down) {
  return clampRange(w, r.c0 - left, r.c1 + right, r.r0 - up, r.r1 + down);
}
bool inside(const CellRange& r, int c, int row) { return c >= r.c0 && c <= r.c1 && row >= r.r0 && row <= r.r1; }

Lamp lampAt(int c, int r, double f) { return {c * TILE + 20, r * TILE + 19, f, c, r}; }

bool isStillTile(char ch) { return ch == '#' || ch == 'w' || ch == 'G' || ch == 'x'; }

bool freeStandingSpike(const World& w, int c, int r) {
  return w.tile(c, r) == 'x' && !spikeSolid(w, c, r - 1) && !spikeSolid(w, c, r + 1) && !spikeSolid(w, c - 1, r) &&
         !spikeSolid(w, c + 1, r);
}

// Cells whose still picture covers them whole: a cone that flickers must
// not light them, since in the layering they lie over the light.
bool coversLight(const World& w, int c, int r) {
  if (wallLike(w, c, r)) return true;
  switch (w.tile(c, r)) {
    case 'x': return !freeStandingSpike(w, c, r);
    case '<': case '>': case '^': case 'v': case 'r': case 's': case 'f': case '{': case '}': return true;
    case 'F': return fragileStill(w, c, r);
    default: return false;
  }
}

bool isTube(const World& w, char ch, bool& intake) {
  if (w.tubeMap.count(ch)) {
    intake = true;
    return true;
  }
  for (const auto& [in, out] : w.tubeMap)
    if (out == ch) {
      intake = false;
      return true;
    }
  return false;
}

// One tile's part (STILL or LIVE) by its map character.
void tilePart(DrawCtx* ctx, cairo_t* cr, const World& w, int c, int r, int part) {
  char ch = w.tile(c, r);
  if (part == STILL) {
    switch (ch) {
      case '#': drawWallCell(cr, w, c, r); return;
      case 'w': drawWhiteWallCell(cr, w, c, r, true); return;
      case 'G': drawGlass(cr, w, c, r); return;
      case 'x': drawSpikes(cr, w, c, r); return;
      default: break;
    }
  } else if (isStillTile(ch)) {
    return;
  }
  switch (ch) {
    case '<': case '>': case '^': case 'v': drawEmitter(cr, w, c, r, part); return;
    case 'r': case 's': drawReceiver(cr, w, c, r, part); return;
    case 'f': drawFan(cr, w, c, r, part); return;
    case 'b': drawTrampoline(cr, w, c, r, part); return;
    case 'F': drawFragile(cr, w, c, r, part); return;
    case '~': drawAcid(cr, w, c, r, part); return;
    case '(': case ')': drawGate(cr, w, c, r, part); return;
    case 'n': drawInhibitor(cr, w, c, r, part); return;
    case '{': case '}': drawConveyorCell(cr, w, c, r, part); return;
    case 'k': return;  // drawn with the panels
    default: break;
  }
  if (part == LIVE && ctx) {
    auto cellCall = [&](void (*f)(DrawCtx&, int, int)) {
      cairo_save(cr);
      cairo_translate(cr, c * TILE, r * TILE);
      f(*ctx, c, r);
      cairo_restore(cr);
    };
    switch (ch) {
      case 'Z': case 'z': cellCall(drawWallTurretTile); return;
      case 'O': case 'o': cellCall(drawSweeperTile); return;
      case 'L': case 'l': cellCall(drawLeverTile); return;
      case '@': cellCall(drawDispenserTile); return;
      default: break;
    }
  }
  bool intake = false;
  if (isTube(w, ch, intake)) drawTubeCell(cr, w, c, r, intake, part);
}

}  // namespace

void drawStill(cairo_t* cr, const Game& g, const World& w, const CellRange& region) {
  int open = openColumn(w);
  CellRange near = grow(w, region, 1, 1, 1, 1);
  // Layers 1 to 4.
  drawBackdrop(cr, w);
  drawShading(cr, w, near);
  drawChamberLabel(cr, g, w);
  // Layer 5: the still parts of every open cell; lamps up to a cone's
  // reach away light the region too.
  CellRange lampRange = grow(w, region, 3, 3, 4, 1);
  std::vector<Lamp> lamps;
  for (int r = lampRange.r0; r <= lampRange.r1; ++r)
    for (int c = lampRange.c0; c <= std::min(lampRange.c1, open - 1); ++c) {
      if (!openCell(w, c, r)) continue;
      bool here = inside(near, c, r);
      if (here) drawCellFrame(cr, w, c, r);
      if (hasLamp(w, c, r) && !lampFlickers(c, r)) {
        Lamp l = lampAt(c, r, 1);
        if (here) drawLampStrip(cr, l);
        lamps.push_back(l);
      }
    }
  // Layer 6.
  for (const Lamp& l : lamps) drawLightCone(cr, l);
  // Layer 7: the kinds that never move, and the still parts of the others.
  for (int r = near.r0; r <= near.r1; ++r)
    for (int c = near.c0; c <= near.c1; ++c) tilePart(nullptr, cr, w, c, r, STILL);
  // A free-standing spike below the region hangs from a rod that may cross it.
  for (int c = near.c0; c <= near.c1; ++c) {
    int r = near.r1 + 1;
    while (r < w.rows && !spikeSolid(w, c, r)) ++r;
    if (r < w.rows && freeStandingSpike(w, c, r)) drawSpikes(cr, w, c, r);
  }
}

namespace {

void liveTile(DrawCtx& ctx, int c, int r) { tilePart(&ctx, ctx.cr, *ctx.w, c, r, LIVE); }

// Live parts of layers 5 and 6: lamps that flicker, the control boxes, and
// the light that falls on them.
void liveFrames(DrawCtx& ctx) {
  cairo_t* cr = ctx.cr;
  const World& w = *ctx.w;
  int open = openColumn(w);
  CellRange vis = grow(w, ctx.vis, 1, 1, 1, 1);
  CellRange lampRange = grow(w, vis, 3, 3, 4, 0);
  std::vector<Lamp> steady, flicker;
  for (int r = lampRange.r0; r <= lampRange.r1; ++r)
    for (int c = lampRange.c0; c <= std::min(lampRange.c1, open - 1); ++c)
      if (hasLamp(w, c, r)) (lampFlickers(c, r) ? flicker : steady).push_back(lampAt(c, r, lampFactor(c, r, ctx.t)));
  for (const Lamp& l : flicker)
    if (inside(vis, l.c, l.r)) drawLampStrip(cr, l);
  for (int r = vis.r0; r <= vis.r1; ++r)
    for (int c = vis.c0; c <= std::min(vis.c1, open - 1); ++c) {
      double bx, by;
      if (!controlBoxAt(w, c, r, bx, by)) continue;
      double x = c * TILE + bx, y = r * TILE + by;
      controlBox(cr, x, y, c, r, ctx.t);
      // The steady light, kept with the still picture, lies under the box;
      // it falls on the box as well.
      for (const Lamp& l : steady) {
        if (x + 14 < l.x - 104 || x > l.x + 104 || y + 22 < l.y || y > l.y + 136) continue;
        cairo_save(cr);
        roundRectPath(cr, x, y, 14, 22, 2);
        cairo_clip(cr);
        drawLightCone(cr, l);
        cairo_restore(cr);
      }
    }
  for (const Lamp& l : flicker) {
    cairo_save(cr);
    cairo_new_path(cr);
    for (int r = l.r; r <= l.r + 4 && r < w.rows; ++r)
      for (int c = l.c - 3; c <= l.c + 3; ++c)
        if (c >= 0 && c < w.cols && !coversLight(w, c, r)) cairo_rectangle(cr, c * TILE, r * TILE, TILE, TILE);
    cairo_clip(cr);
    drawLightCone(cr, l);
    cairo_restore(cr);
  }
}

}  // namespace

void drawLive(DrawCtx& ctx) {
  cairo_t* cr = ctx.cr;
  World& w = *ctx.w;
  liveFrames(ctx);
  // Layer 7: the moving kinds, row by row.
  CellRange vis = grow(w, ctx.vis, 1, 1, 1, 1);
  for (int r = vis.r0; r <= vis.r1; ++r)
    for (int c = vis.c0; c <= vis.c1; ++c) liveTile(ctx, c, r);
  // A fan below the view blows its column up into it.
  for (const Fan& f : w.fans)
    if (f.r > vis.r1 && f.c >= vis.c0 && f.c <= vis.c1 && f.top <= vis.r1) drawFan(cr, w, f.c, f.r, LIVE);
  drawPlates(ctx);                    // 8
  drawExitDoor(cr, w);                // 9
  drawDoors(ctx);                     // 10
  drawBeams(ctx);                     // 11
  drawDustMotes(ctx);                 // 12
  drawSandboxOutline(cr, *ctx.g, w);  // 13
  drawPanels(cr, w, vis);             // 14
  drawGrills(cr, w);
  drawPortals(ctx);
  drawBodies(ctx);                    // 15
  drawShotTrace(ctx);                 // 16
  drawBullets(ctx);                   // 17
  drawFields(cr, w);                  // 18
  drawParticles(ctx);                 // 19
  drawTelekinesis(ctx);               // 20
}

// --- the still cache ------------------------------------------------------------

StillCache::~StillCache() { clear(); }

void StillCache::clear() {
  for (auto& [id, t] : tiles_) cairo_surface_destroy(t.surface);
  tiles_.clear();
  valid_ = false;
}

StillCache::Key StillCache::keyFor(const Game& g, const World& w, double k) const {
  Key key;
  key.grid = w.grid;
  key.portalSet = w.portalSet;
  key.k = k;
  key.label = g.sandboxActive ? 0 : (g.testRun ? g.testRun->idx + 1 : g.progress.idx + 1);
  key.name = w.L->name;
  key.open = w.L->open ? *w.L->open : -1;
  for (const Fragile& f : w.frag) key.cracking.push_back(f.crk > 0);
  auto in = w.inhibitors.find('n');
  key.inhibitor = in == w.inhibitors.end() || in->second.on;
  if (w.portalSet) {
    // Dark metal shows an edge toward every neighbour that is not solid;
    // doors change that as they open.
    for (int r = 0; r < w.rows; ++r)
      for (int c = 0; c < w.cols; ++c) {
        char ch = w.tile(c, r);
        if (ch == '#') continue;
        if (w.tile(c - 1, r) == '#' || w.tile(c + 1, r) == '#' || w.tile(c, r - 1) == '#' || w.tile(c, r + 1) == '#')
          key.solid.push_back(solidAt(w, c, r));
      }
  }
  return key;
}

cairo_surface_t* StillCache::render(const Game& g, const World& w, double k, int i, int j, int tw, int th) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, tw, th);
  cairo_t* cr = cairo_create(s);
  cairo_matrix_t m{k, 0, 0, k, -static_cast<double>(i) * TILE_PX, -static_cast<double>(j) * TILE_PX};
  cairo_set_matrix(cr, &m);
  double x0 = i * TILE_PX / k, y0 = j * TILE_PX / k;
  double x1 = (i * TILE_PX + tw) / k, y1 = (j * TILE_PX + th) / k;
  CellRange region = clampRange(w, static_cast<int>(std::floor(x0 / TILE)), static_cast<int>(std::floor(x1 / TILE)),
                                static_cast<int>(std::floor(y0 / TILE)), static_cast<int>(std::floor(y1 / TILE)));
  drawStill(cr, g, w, region);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  ++drawn_;
  return s;
}

void StillCache::evict() {
  while (tiles_.size() > budget_) {
    auto oldest = tiles_.begin();
    for (auto it = tiles_.begin(); it != tiles_.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    if (oldest->second.used == frame_) return;  // everything is in sight
    cairo_surface_destroy(oldest->second.surface);
    tiles_.erase(oldest);
  }
}

void StillCache::draw(cairo_t* cr, const Game& g, const World& w, const WorldXf& xf, const PixelRect& clip) {
  ++frame_;
  if (!keep_) clear();
  // Comparing the key costs a copy of the grid: a few hundred bytes.
  Key key = keyFor(g, w, xf.k);
  if (!valid_ || !(key == key_)) {
    clear();
    key_ = std::move(key);
    valid_ = true;
  }
  int cw = static_cast<int>(std::ceil(xf.k * w.cols * TILE));
  int ch = static_cast<int>(std::ceil(xf.k * w.rows * TILE));
  int ox = static_cast<int>(xf.tx), oy = static_cast<int>(xf.ty);
  // Part of the chamber inside the clip, in chamber pixels.
  int vx0 = std::max(0, clip.x0 - ox), vy0 = std::max(0, clip.y0 - oy);
  int vx1 = std::min(cw, clip.x1 - ox), vy1 = std::min(ch, clip.y1 - oy);
  if (vx1 <= vx0 || vy1 <= vy0) return;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  for (int j = vy0 / TILE_PX; j <= (vy1 - 1) / TILE_PX; ++j)
    for (int i = vx0 / TILE_PX; i <= (vx1 - 1) / TILE_PX; ++i) {
      int tw = std::min(TILE_PX, cw - i * TILE_PX), th = std::min(TILE_PX, ch - j * TILE_PX);
      std::uint64_t id = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(j)) << 32) | static_cast<std::uint32_t>(i);
      Tile& t = tiles_[id];
      if (!t.surface) t.surface = render(g, w, xf.k, i, j, tw, th);
      t.used = frame_;
      double x = ox + i * TILE_PX, y = oy + j * TILE_PX;
      cairo_set_source_surface(cr, t.surface, x, y);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_rectangle(cr, x, y, tw, th);
      cairo_fill(cr);
    }
  cairo_restore(cr);
  if (keep_) evict();
  else clear();
}

StillCache& stillCache() {
  static StillCache c;
  return c;
}

// --- the strip ------------------------------------------------------------------------

void drawWorldStrip(cairo_t* cr, Game& g, const SurfaceMetrics& m, double left, StillCache* cache) {
  if (!g.world) return;
  World& w = *g.world;
  View v = view(g, m);
  WorldXf xf = worldXf(g, m, left);
  double sw = simW(g, m);
  cairo_save(cr);
  if (sw < m.w) {
    cairo_rectangle(cr, left, 0, sw, m.h);
    cairo_clip(cr);
  }
  // The still picture covers the chamber's pixel rectangle exactly.
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  cairo_user_to_device(cr, &cx0, &cy0);
  cairo_user_to_device(cr, &cx1, &cy1);
  PixelRect clip{static_cast<int>(std::floor(cx0)), static_cast<int>(std::floor(cy0)), static_cast<int>(std::ceil(cx1)),
                 static_cast<int>(std::ceil(cy1))};
  // Drawn in the same pixel tiles with or without the cache: cairo clips
  // geometry to the surface it draws on, and the clipped edges round a
  // little differently, so only the same tiling gives the same pixels.
  if (cache) {
    cache->draw(cr, g, w, xf, clip);
  } else {
    StillCache fresh;
    fresh.setKeep(false);
    fresh.draw(cr, g, w, xf, clip);
  }
  cairo_matrix_t mx{xf.k, 0, 0, xf.k, xf.tx, xf.ty};
  cairo_set_matrix(cr, &mx);
  DrawCtx ctx;
  ctx.cr = cr;
  ctx.g = &g;
  ctx.w = &w;
  ctx.v = v;
  ctx.vis = visibleRange(w, v, sw, m.h);
  ctx.t = w.t;
  drawLive(ctx);
  cairo_restore(cr);
}

}  // namespace vt::gfx
