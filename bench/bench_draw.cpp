// Drawing one frame of every built-in chamber: 1280 x 720 at pixel ratio 1
// and 2560 x 1440 at ratio 2, with the still-picture cache and without it.
// Besides the mean per frame, each run reports the median, 90th percentile
// and worst frame over the chambers (counters in milliseconds).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/game.h"
#include "core/store.h"
#include "render/draw_world.h"
#include "render/frame.h"
#include "render/view.h"

namespace {
using namespace vt;

struct Subject {
  std::unique_ptr<Game> g;
  std::unique_ptr<gfx::StillCache> cache;
  std::unique_ptr<gfx::FrameState> fs;
};

// One game per built-in chamber of every campaign, in play.
std::vector<Subject> chambers() {
  closeStore();
  std::vector<Subject> out;
  struct List {
    const std::vector<Json>& defs;
    bool portals;
  } lists[] = {{builtInMain(), false}, {builtInPortals(), true}, {builtInLab(), false}};
  for (const List& l : lists) {
    std::vector<ChamberDef> played = playedList(l.defs, Lang::It);
    for (std::size_t i = 0; i < played.size(); ++i) {
      Subject s;
      s.g = std::make_unique<Game>();
      Game& g = *s.g;
      g.intro = false;
      g.levelsReady = true;
      g.camps.local = true;
      g.camps.mainLevels = played;
      g.progress.idx = static_cast<int>(i);
      g.scene = Scene::Play;
      loadLevel(g, static_cast<int>(i));
      g.world->portalSet = l.portals;
      s.cache = std::make_unique<gfx::StillCache>();
      s.fs = std::make_unique<gfx::FrameState>();
      s.fs->drawnOnce = true;
      s.fs->lastScene = Scene::Play;
      s.fs->sceneStart = -10;
      out.push_back(std::move(s));
    }
  }
  return out;
}

void drawChambers(benchmark::State& state, int w, int h, double ratio, bool cached) {
  std::vector<Subject> subjects = chambers();
  if (subjects.empty()) {
    state.SkipWithError("no built-in chambers");
    return;
  }
  gfx::SurfaceMetrics m = gfx::makeMetrics(w, h, ratio);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m.backingW, m.backingH);
  cairo_t* cr = cairo_create(s);
  // Warm up: the cache holds each chamber's still picture, the vignette is made.
  for (Subject& sub : subjects) gfx::drawFrame(cr, *sub.g, m, 0, cached ? sub.cache.get() : nullptr, *sub.fs);
  std::vector<double> times;
  std::size_t i = 0;
  for (auto _ : state) {
    Subject& sub = subjects[i++ % subjects.size()];
    sub.g->world->t += 1;  // the animated tiles move on
    auto t0 = std::chrono::steady_clock::now();
    gfx::drawFrame(cr, *sub.g, m, 0, cached ? sub.cache.get() : nullptr, *sub.fs);
    cairo_surface_flush(s);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[times.size() * 9 / 10];
    state.counters["max_ms"] = times.back();
  }
  state.counters["chambers"] = static_cast<double>(subjects.size());
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void BM_Frame1280Ratio1Cached(benchmark::State& st) { drawChambers(st, 1280, 720, 1, true); }
void BM_Frame1280Ratio1Uncached(benchmark::State& st) { drawChambers(st, 1280, 720, 1, false); }
void BM_Frame2560Ratio2Cached(benchmark::State& st) { drawChambers(st, 1280, 720, 2, true); }
void BM_Frame2560Ratio2Uncached(benchmark::State& st) { drawChambers(st, 1280, 720, 2, false); }

BENCHMARK(BM_Frame1280Ratio1Cached)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Frame1280Ratio1Uncached)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Frame2560Ratio2Cached)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Frame2560Ratio2Uncached)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
