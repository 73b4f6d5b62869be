// Drawing one frame of the editor layer at 1280 x 720: the list screen with
// 40 structures (its plate scrolls), the structure screen of 50 chambers,
// the chamber screen of the largest room, and a sheet over a screen; and
// the map of a busy 112 x 25 chamber at fit zoom, drawn anew each time (the
// screen keeps it between changes), and the chamber screen while a stroke
// changes it every frame.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "app/game.h"
#include "core/store.h"
#include "editor/layer/layer.h"
#include "editor/layer/map_draw.h"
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

// The largest room, walled, with a ledge every few rows and an element of
// every palette group scattered over it, wired.
CustomChamber busyRoom() {
  CustomChamber c = blank(112, 25, "busy");
  const std::string things = "ccCmTt123LlrsABHI@[](){}fbn<>^v|:ZzOoxF~G";
  for (int r = 4; r < 24; r += 5)
    for (int col = 3; col < 109; ++col)
      if ((col / 7) % 2 == 0) c = paint(c, col, r, '#');
  std::size_t k = 0;
  for (int r = 3; r < 24; r += 5)
    for (int col = 4; col < 108; col += 3) c = paint(c, col, r, things[k++ % things.size()]);
  c.doors = {WiredEntry{"A", {"1", "2"}, false}, WiredEntry{"B", {"L", "r"}, true}};
  c.turrets = {WiredEntry{"Z", {"3"}, false}};
  c.plates = {PlateEntry{"1", true, 0}, PlateEntry{"2", false, 120}};
  return c;
}

void BM_EditorMap112x25(benchmark::State& state) {
  Game g;
  CustomChamber c = busyRoom();
  const double w = 1180, h = 486;  // the map's view at 1280 x 720
  MapView v = fitView(w, h, c.width(), c.height());
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
  cairo_t* cr = cairo_create(s);
  editor::MapLook look;
  for (auto _ : state) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    editor::drawMap(cr, &g, c, v, w, h, look);
    cairo_surface_flush(s);
  }
  state.counters["zoom"] = v.zoom;
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// A frame of the chamber screen whose map changes every frame (a stroke
// going on), so the map is drawn again each time.
void BM_EditorChamberStroke(benchmark::State& state) {
  closeStore();
  shelf() = StructureShelf{};
  shelf().setEphemeral();
  Game g;
  g.intro = false;
  editor::editor() = editor::Editor{};
  editor::install(g, {});
  editor::Editor& ed = editor::editor();
  ed.open();
  Structure st = newStructure(shelf().structs(), "", 1);
  st.chambers[0] = busyRoom();
  shelf().append(st);
  ed.showStructure(st.id);
  ed.openChamber(0);
  gfx::SurfaceMetrics m = gfx::makeMetrics(1280, 720, 1);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 720);
  cairo_t* cr = cairo_create(s);
  gfx::FrameState fs;
  double t = 0;
  for (int i = 0; i < 30; ++i) gfx::drawFrame(cr, g, m, t += 1.0 / 60, nullptr, fs);
  int k = 0;
  for (auto _ : state) {
    ed.st.draft = paint(*ed.st.draft, 1 + k % 110, 1, k % 2 ? '#' : '.');
    ++k;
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
BENCHMARK(BM_EditorMap112x25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorChamberStroke)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
