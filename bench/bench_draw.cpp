// Drawing one frame of every built-in chamber: 1280 x 720 at pixel ratio 1
// and 2560 x 1440 at ratio 2, with the still-picture cache and without it.
// Besides the mean per frame, each run reports the median and 90th
// percentile over the frames of all chambers, in wall-clock and in CPU
// milliseconds (the CPU figure holds when the machine is shared).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "app/game.h"
#include "core/store.h"
#include "render/draw_world.h"
#include "render/frame.h"
#include "render/view.h"

namespace {
using namespace vt;

// CPU time of this thread: what drawing costs, whatever else the machine runs.
double cpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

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
  std::vector<double> times, cpu;
  std::size_t i = 0;
  for (auto _ : state) {
    Subject& sub = subjects[i++ % subjects.size()];
    sub.g->world->t += 1;  // the animated tiles move on
    auto t0 = std::chrono::steady_clock::now();
    double c0 = cpuMs();
    gfx::drawFrame(cr, *sub.g, m, 0, cached ? sub.cache.get() : nullptr, *sub.fs);
    cairo_surface_flush(s);
    cpu.push_back(cpuMs() - c0);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  std::sort(cpu.begin(), cpu.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[times.size() * 9 / 10];
    state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["p90_cpu_ms"] = cpu[cpu.size() * 9 / 10];
  }
  state.counters["chambers"] = static_cast<double>(subjects.size());
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// A chamber with every kind of tile that moves, as a heavy case for the
// layers drawn every frame.
void BM_EveryKindRatio1Cached(benchmark::State& state) {
  closeStore();
  Game g;
  g.intro = false;
  g.levelsReady = true;
  ChamberDef d;
  d.map = {
      "######################", "#....x.........#.....#", "#..............#.....#", "#..x...........x.....#",
      "#.>......r.....(.)...#", "#........v.....(.)...#", "#.GG..nnn......[..]..#", "#.GG..nnn..wwkk......#",
      "#x.........wwkk...EE.#", "#..........^......EE.#", "#.~~~..bb..f.FF.{{}}.#", "#~~~~~#bb##FFF#####P.#",
      "######################",
  };
  loadDef(g, d);
  gfx::SurfaceMetrics m = gfx::makeMetrics(1280, 720, 1);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m.backingW, m.backingH);
  cairo_t* cr = cairo_create(s);
  gfx::StillCache cache;
  gfx::FrameState fs;
  fs.drawnOnce = true;
  fs.lastScene = Scene::Play;
  fs.sceneStart = -10;
  gfx::drawFrame(cr, g, m, 0, &cache, fs);
  std::vector<double> cpu;
  for (auto _ : state) {
    g.world->t += 1;
    double c0 = cpuMs();
    gfx::drawFrame(cr, g, m, 0, &cache, fs);
    cairo_surface_flush(s);
    cpu.push_back(cpuMs() - c0);
  }
  std::sort(cpu.begin(), cpu.end());
  if (!cpu.empty()) state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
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
BENCHMARK(BM_EveryKindRatio1Cached)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
