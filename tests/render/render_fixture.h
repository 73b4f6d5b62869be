#pragma once
// Shared pieces of the drawing tests: small chambers from inline maps,
// frames rendered into image surfaces, pixel reads.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "core/store.h"
#include "render/draw_world.h"
#include "render/frame.h"
#include "render/view.h"

namespace vt::testing {

struct Pixel {
  int r = 0, g = 0, b = 0;
};

// An owned image surface.
struct Image {
  cairo_surface_t* s = nullptr;
  Image() = default;
  explicit Image(cairo_surface_t* surface) : s(surface) {}
  Image(Image&& o) noexcept : s(o.s) { o.s = nullptr; }
  Image& operator=(Image&& o) noexcept {
    std::swap(s, o.s);
    return *this;
  }
  ~Image() {
    if (s) cairo_surface_destroy(s);
  }
  int width() const { return cairo_image_surface_get_width(s); }
  int height() const { return cairo_image_surface_get_height(s); }
  Pixel at(int x, int y) const {
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(d + y * stride + 4 * x);
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
  }
};

// A game in play on a definition made from map rows, with no store.
inline void playMap(Game& g, const std::vector<std::string>& map, bool portalSet = false) {
  closeStore();
  g.intro = false;
  g.levelsReady = true;
  ChamberDef d;
  d.name = "PROVA";
  d.map = map;
  loadDef(g, d);
  g.world->portalSet = portalSet;
}

// A game in play on chamber n (1-based) of the built-in main list.
inline void playBuiltIn(Game& g, int n) {
  closeStore();
  g.camps.local = true;
  g.camps.mainLevels = playedList(builtInMain(), Lang::En);
  g.intro = false;
  g.levelsReady = true;
  g.scene = Scene::Play;
  g.progress.idx = n - 1;
  loadLevel(g, n - 1);
}

// One frame at a logical size and ratio, long after any scene fade-in.
inline Image renderFrame(Game& g, int w, int h, double ratio, gfx::StillCache* cache,
                         gfx::FrameState* state = nullptr) {
  gfx::SurfaceMetrics m = gfx::makeMetrics(w, h, ratio);
  Image img(cairo_image_surface_create(CAIRO_FORMAT_RGB24, m.backingW, m.backingH));
  cairo_t* cr = cairo_create(img.s);
  gfx::FrameState local;
  gfx::FrameState& fs = state ? *state : local;
  if (!fs.drawnOnce) {
    fs.drawnOnce = true;
    fs.lastScene = g.scene;
    fs.sceneStart = -10;
  }
  gfx::drawFrame(cr, g, m, 0, cache, fs);
  cairo_destroy(cr);
  return img;
}

// Pixels that differ between two images of the same size.
struct Difference {
  long long count = 0;
  int maxDelta = 0;
  int firstX = -1, firstY = -1;
};
inline Difference compare(const Image& a, const Image& b) {
  Difference d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      Pixel p = a.at(x, y), q = b.at(x, y);
      int delta = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      if (delta == 0) continue;
      if (d.count == 0) {
        d.firstX = x;
        d.firstY = y;
      }
      ++d.count;
      d.maxDelta = std::max(d.maxDelta, delta);
    }
  return d;
}

}  // namespace vt::testing
