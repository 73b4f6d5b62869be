#pragma once
// Drawing one layer of a live World straight onto a black canvas at a fixed
// scale (world unit = `k` device pixels, world origin at the canvas origin),
// so that a pixel can be read at a world point without the view in between.
#include <cairo.h>

#include <cmath>
#include <functional>

#include "render/draw_ctx.h"
#include "render/kit.h"
#include "render_fixture.h"

namespace vt::testing {

struct Canvas {
  Image img;
  double k = 4;
  Canvas(int worldW, int worldH, double scale = 4) : k(scale) {
    img = Image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(worldW * k),
                                           static_cast<int>(worldH * k)));
  }
  // Draws with the world transform set; returns the pixels.
  void draw(const std::function<void(cairo_t*)>& f) {
    cairo_t* cr = cairo_create(img.s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, k, k);
    f(cr);
    cairo_destroy(cr);
    cairo_surface_flush(img.s);
  }
  // One layer of the game's World, with every cell in sight.
  void layer(Game& g, void (*pass)(gfx::DrawCtx&)) {
    draw([&](cairo_t* cr) {
      gfx::DrawCtx ctx;
      ctx.cr = cr;
      ctx.g = &g;
      ctx.w = g.world.get();
      ctx.vis = {0, g.world->cols - 1, 0, g.world->rows - 1};
      ctx.t = g.world->t;
      pass(ctx);
    });
  }
  Pixel at(double wx, double wy) const {
    return img.at(static_cast<int>(std::floor(wx * k)), static_cast<int>(std::floor(wy * k)));
  }
};

inline Pixel pixelOf(const gfx::Rgba& c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

inline ::testing::AssertionResult closeTo(const Pixel& p, const Pixel& q, int tol = 2) {
  if (std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol && std::abs(p.b - q.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << p.r << "," << p.g << "," << p.b << ") want (" << q.r << ","
                                       << q.g << "," << q.b << ")";
}

inline bool sameImage(const Image& a, const Image& b) {
  return a.width() == b.width() && a.height() == b.height() && compare(a, b).count == 0;
}

}  // namespace vt::testing
