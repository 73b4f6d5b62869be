// Drawing one frame of the editor layer at 1280 x 720: the list screen with
// 40 structures (its plate scrolls), the structure screen of 50 chambers,
// the chamber screen of the largest room, and a sheet over a screen.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "app/game.h"
#include "core/store.h"
#include "editor/layer/layer.h"
#include "render/frame.h"
#include "render/view.h"

namespace {
using namespace vt;

enum class View { List, Structure, Chamber, Sheet };

void drawEditor(benchmark::State& state, View view) {
  closeStore();
  shelf() = StructureShelf{};
  shelf().setEphemeral();
  Game g;
  g.intro = false;
  editor::editor() = editor::Editor{};
  editor::install(g, {});
  editor::Editor& ed = editor::editor();
  ed.open();
  for (int i = 0; i < 40; ++i) {
    Structure s = newStructure(shelf().structs(), "", 1);
    for (int k = 1; k < 50; ++k) s = addChamber(s, 20, 20, "");
    s.chambers[1] = blank(maxWidth(), maxHeight(), "largest");
    shelf().append(s);
  }
  const std::string id = shelf().structs()[0].id;
  if (view != View::List) ed.showStructure(id);
  if (view == View::Chamber) ed.openChamber(1);
  if (view == View::Sheet) ed.askDeleteChamber(3);
  gfx::SurfaceMetrics m = gfx::makeMetrics(1280, 720, 1);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 720);
  cairo_t* cr = cairo_create(s);
  gfx::FrameState fs;
  double t = 0;
  // Past the entrance: the frames of a screen at rest.
  for (int i = 0; i < 30; ++i) gfx::drawFrame(cr, g, m, t += 1.0 / 60, nullptr, fs);
  for (auto _ : state) {
    gfx::drawFrame(cr, g, m, t += 1.0 / 60, nullptr, fs);
    cairo_surface_flush(s);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  editor::editor() = editor::Editor{};
  shelf() = StructureShelf{};
}

void BM_EditorList(benchmark::State& st) { drawEditor(st, View::List); }
void BM_EditorStructure(benchmark::State& st) { drawEditor(st, View::Structure); }
void BM_EditorChamber(benchmark::State& st) { drawEditor(st, View::Chamber); }
void BM_EditorSheet(benchmark::State& st) { drawEditor(st, View::Sheet); }
BENCHMARK(BM_EditorList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorStructure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorChamber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorSheet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
