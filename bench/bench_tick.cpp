// One simulation tick on the first main chamber and on a busy stress chamber
// (ten bodies, a chain of mirror cubes in a laser's path, fans, platforms,
// belts, a sweeper, a wall turret and a sentinel looking for the Subject, who
// works in a closed closet so that the hazards keep tracing without killing).
// The bar: well under 20 microseconds per tick. Beside them, rooms of the
// largest size the editor allows holding 16, 64 and 256 loose cubes, to see
// how the tick grows with the body count.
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

// A 112 x 25 room with `count` cubes hung row by row under the ceiling
// (108 to a row); they fall, stack two or three high and settle, the Subject
// standing in the corner.
ChamberDef crowdedRoom(int count) {
  constexpr int kCols = 112, kRows = 25;
  std::vector<std::string> map(kRows, "#" + std::string(kCols - 2, '.') + "#");
  map.front() = map.back() = std::string(kCols, '#');
  for (int k = 0; k < count; ++k) map[static_cast<std::size_t>(2 + k / 108)][static_cast<std::size_t>(2 + k % 108)] = 'c';
  map[kRows - 2][1] = 'P';
  Json j;
  j["map"] = map;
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

void BM_StepCrowdedRoom(benchmark::State& state) {
  Game g;
  playList(g, {crowdedRoom(static_cast<int>(state.range(0)))});
  runTicks(state, g);
  state.counters["bodies"] = static_cast<double>(g.world->bodies.size());
}
BENCHMARK(BM_StepCrowdedRoom)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
