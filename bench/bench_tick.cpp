// One simulation tick on the first main chamber and on a busy stress chamber
// (ten bodies, a chain of mirror cubes in a laser's path, fans, platforms,
// belts, a sweeper, a wall turret and a sentinel looking for the Subject, who
// works in a closed closet so that the hazards keep tracing without killing).
// The bar: well under 20 microseconds per tick.
#include <benchmark/benchmark.h>

#include "app/game.h"
#include "chambers/campaigns.h"
#include "core/store.h"
#include "sim/sim.h"

namespace {

using namespace vt;

void playList(Game& g, std::vector<ChamberDef> defs) {
  closeStore();
  g.camps.local = true;
  g.camps.mainLevels = std::move(defs);
  g.intro = false;
  g.settings.tutStep = 3;
  g.scene = Scene::Play;
  loadLevel(g, 0);
}

ChamberDef stressChamber() {
  Json j = Json::parse(R"({
    "movers": {"H": {"w": 3, "dx": 6, "spd": 1.5}, "I": {"w": 2, "dy": -3, "spd": 1}},
    "map": [
      "##########################",
      "#........................#",
      "#..c..m..m..m..m.....C...#",
      "#...........O............#",
      ">........................#",
      "#z.......................#",
      "#...H..........I.....#####",
      "#....................#...#",
      "#..c..........c..t...#C.P#",
      "#}}}}}}}}f.f.f{{{{{{{#####",
      "##########################"
    ]})");
  return *chamberFromJson(j);
}

void runTicks(benchmark::State& state, Game& g) {
  for (int i = 0; i < 300 && g.world; ++i) step(g);  // past the start-up transients
  for (auto _ : state) {
    step(g);
    benchmark::DoNotOptimize(g.world->t);
  }
}

void BM_StepFirstChamber(benchmark::State& state) {
  Game g;
  playList(g, playedList(builtInMain(), Lang::En));
  runTicks(state, g);
}
BENCHMARK(BM_StepFirstChamber);

void BM_StepStressChamber(benchmark::State& state) {
  Game g;
  playList(g, {stressChamber()});
  // Keep a cube in the hand and the Subject walking, so the spring and the
  // Subject's update run on every tick too.
  for (int i = 0; i < 5; ++i) step(g);
  const Body& heavy = *g.world->bodies[g.world->bodies.size() - 2];  // the heavy cube beside the Subject
  pointerDown(g, 1, heavy.cx(), heavy.cy(), PointerKind::Mouse);
  pointerMove(g, 1, heavy.cx() - 10, heavy.cy() - 20, PointerKind::Mouse);
  keyDown(g, Key::Left, false);
  runTicks(state, g);
  state.counters["held"] = g.play.grab ? 1 : 0;
  state.counters["bodies"] = static_cast<double>(g.world->bodies.size());
  state.counters["deaths"] = g.world->dead ? 1 : 0;
}
BENCHMARK(BM_StepStressChamber);

}  // namespace

BENCHMARK_MAIN();
