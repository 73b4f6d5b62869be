#pragma once
// Where the editor layer's controls are in a 1280 x 720 window, for tests
// that drive the real program with the pointer: the same layer, drawn here
// without a window on a store of its own, in the same states.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game.h"
#include "core/store.h"
#include "editor/layer/layer.h"
#include "render/frame.h"

namespace vt::testing {

class Places {
 public:
  explicit Places(const std::filesystem::path& dir) {
    vt::StartOptions so;
    so.dataDir = dir.string();
    so.systemLanguages = {"en"};
    vt::startUp(g, vt::parseParams({"--locallevels=1", "--nointro=1"}), so);
    vt::shelf() = vt::StructureShelf{};
    vt::editor::editor() = vt::editor::Editor{};
    vt::editor::install(g, {});
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 720);
    cr = cairo_create(surface);
  }
  ~Places() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    vt::editor::editor() = vt::editor::Editor{};
    vt::shelf() = vt::StructureShelf{};
    vt::closeStore();
  }
  // The centre of a control once the screen has settled.
  std::string at(const std::string& id) {
    for (int i = 0; i < 40; ++i) {
      t += 0.05;
      vt::gfx::drawFrame(cr, g, vt::gfx::makeMetrics(1280, 720, 1), t, nullptr, fs);
    }
    auto r = vt::editor::editor().controls.find(id);
    EXPECT_TRUE(r) << id;
    if (!r) return "0 0";
    return std::to_string(static_cast<int>(r->x + r->w / 2)) + " " + std::to_string(static_cast<int>(r->y + r->h / 2));
  }
  // A click at the control's centre, as the window would give it.
  void press(const std::string& id) {
    at(id);
    auto r = vt::editor::editor().controls.find(id);
    if (!r) return;
    double x = r->x + r->w / 2, y = r->y + r->h / 2;
    vt::editor::editor().pointerMove(x, y);
    vt::editor::editor().pointerDown(x, y);
    vt::editor::editor().pointerUp(x, y);
  }
  vt::Game g;
  vt::gfx::FrameState fs;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  double t = 0;
};

}  // namespace vt::testing
