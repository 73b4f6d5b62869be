#pragma once
// The world layer: everything inside the world strip, back to front in
// twenty layers. What never changes while a chamber is played (backdrop,
// shading, seams, label, contact shadows, trim, steady lamps and their
// light, walls, glass, spikes) is drawn once per chamber and scale into
// tiles of device pixels and copied each frame; what moves is drawn over
// it every frame.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/draw_ctx.h"

namespace vt::gfx {

// The still parts of a chamber's picture over a range of cells (margins for
// what spills over cell edges are added inside), in world units.
void drawStill(cairo_t* cr, const Game& g, const World& w, const CellRange& region);
// Everything else, in layer order, over the still picture.
void drawLive(DrawCtx& ctx);

// A whole pixel rectangle in device space.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The still picture of the live chamber, in tiles of device pixels, made
// on demand and dropped when the chamber, its scale or its layout changes
// (broken glass, a collapsed floor, a door that opens beside dark metal).
class StillCache {
 public:
  static constexpr int TILE_PX = 256;
  StillCache() = default;
  StillCache(const StillCache&) = delete;
  StillCache& operator=(const StillCache&) = delete;
  ~StillCache();

  // Copies the still picture of `w`, drawn at `xf`, into `cr` (device
  // space), within `clip`.
  void draw(cairo_t* cr, const Game& g, const World& w, const WorldXf& xf, const PixelRect& clip);
  void clear();
  std::size_t tiles() const { return tiles_.size(); }
  // Tiles drawn since the cache was made (how often the still picture had
  // to be drawn anew).
  long long tilesDrawn() const { return drawn_; }
  // At most this many tiles are kept; the least recently used go first.
  void setTileBudget(std::size_t n) { budget_ = n; }
  // With keep off nothing survives a frame: every tile in sight is drawn
  // anew each time (the uncached path, measured beside the cached one).
  void setKeep(bool keep) { keep_ = keep; }

 private:
  struct Tile {
    cairo_surface_t* surface = nullptr;
    long long used = 0;
  };
  struct Key {
    std::vector<std::string> grid;
    std::vector<bool> solid;  // solidity beside dark metal walls
    std::vector<bool> cracking;  // fragile floors drawn live
    bool inhibitor = true;       // the inhibitor field is active
    bool portalSet = false;
    double k = 0;
    int label = 0;  // chamber number shown, 0 in the title sandbox
    std::string name;
    int open = -1;
    bool operator==(const Key&) const = default;
  };
  Key keyFor(const Game& g, const World& w, double k) const;
  cairo_surface_t* render(const Game& g, const World& w, double k, int i, int j, int tw, int th);
  void evict();

  Key key_;
  bool valid_ = false;
  std::unordered_map<std::uint64_t, Tile> tiles_;
  long long frame_ = 0;
  long long drawn_ = 0;
  std::size_t budget_ = 48;  // beyond the tiles in sight, which always stay
  bool keep_ = true;
};
// The program's cache.
StillCache& stillCache();

// Draws the world strip with its left edge at `left` (normally simX):
// clip to the strip, world transform with shake, the still picture (from
// `cache`, or drawn anew when it is null) and the live layers. The
// caller's transform is the plain pixel-ratio scale and is left so.
void drawWorldStrip(cairo_t* cr, Game& g, const SurfaceMetrics& m, double left, StillCache* cache);

}  // namespace vt::gfx
