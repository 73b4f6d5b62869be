#pragma once
// A game on the built-in lists with its store in a temporary directory, and
// a surface to draw its frames on.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game.h"
#include "core/i18n.h"
#include "core/store.h"
#include "render/frame.h"
#include "render/view.h"
#include "ui/screens.h"
#include "ui/toolkit.h"

namespace vt::testing {

class UiGame : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("vitrello-ui-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    StartOptions so;
    so.dataDir = dir.string();
    so.systemLanguages = {"en"};
    startUp(g, parseParams({"--locallevels=1", "--nointro=1"}), so);
    ui::ui() = ui::Ui{};
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 720);
    cr = cairo_create(surface);
    m = gfx::makeMetrics(1280, 720, 1);
  }
  void TearDown() override {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    closeStore();
    std::filesystem::remove_all(dir);
  }
  // One drawn frame at UI time t seconds.
  void draw(double t) { gfx::drawFrame(cr, g, m, t, &cache, fs); }
  // A press at a screen point, routed as the input handlers route it.
  bool press(double x, double y) { return g.uiPress && g.uiPress(1, x, y, PointerKind::Mouse); }

  std::filesystem::path dir;
  Game g;
  gfx::FrameState fs;
  gfx::StillCache cache;
  gfx::SurfaceMetrics m;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

}  // namespace vt::testing
