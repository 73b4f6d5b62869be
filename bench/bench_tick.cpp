// One simulation tick on the first main chamber and on a busy stress chamber
// (ten bodies, a chain of mirror cubes in a laser's path, fans, platforms,
// belts, a sweeper, a wall turret and a sentinel looking for the Subject, who
// works in a closed closet so that the hazards keep tracing without killing).
// The bar: well under 20 microseconds per tick. Beside them, rooms of the
// largest size the editor allows holding 16, 64 and 256 loose cubes, to see
// how the tick grows with the body count.
//
// Beside the tick, what one copy of a chamber in play costs (a search copies
// a World, tries a move on the copy and throws it away): the World alone, and
// the World with its play state (a Sim), for chamber 25 and the stress
// chamber; and a copy followed by one tick.
#include <benchmark/benchmark.h>

#include "app/game.h"
#include "chambers/campaigns.h"
#include "core/store.h"
#include "sim/run.h"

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
  const Body& heavy = g.world->bodies[g.world->bodies.size() - 2];  // the heavy cube beside the Subject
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


namespace {

using namespace vt;

// Chamber 25 after 300 ticks of walking right with a jump: particles,
// sentinel and all.
Sim chamber25() {
  Sim s = Sim::start(playedList(builtInMain(), Lang::En)[24], Sim::rulesFor("main", 25));
  s.key(Key::Right, true);
  for (int t = 0; t < 300; ++t) {
    if (t == 120) s.key(Key::Space, true);
    if (t == 121) s.key(Key::Space, false);
    s.tick();
  }
  return s;
}

// The stress chamber with the heavy cube in the hand and the Subject walking.
Sim stressSim() {
  Sim s = Sim::start(stressChamber(), Sim::rulesFor("main", 1));
  for (int i = 0; i < 5; ++i) s.tick();
  const Body& heavy = s.world.bodies[s.world.bodies.size() - 2];
  Point at{heavy.cx(), heavy.cy()};
  s.press(1, at);
  s.move(1, {at.x - 10, at.y - 20});
  s.key(Key::Left, true);
  for (int i = 0; i < 300; ++i) s.tick();
  return s;
}

void counters(benchmark::State& state, const Sim& s) {
  state.counters["bodies"] = static_cast<double>(s.world.bodies.size());
  state.counters["parts"] = static_cast<double>(s.world.parts.size());
}

void BM_CopyWorldChamber25(benchmark::State& state) {
  Sim s = chamber25();
  for (auto _ : state) {
    World c = s.world;
    benchmark::DoNotOptimize(c.t);
  }
  counters(state, s);
}
BENCHMARK(BM_CopyWorldChamber25);

void BM_CopySimChamber25(benchmark::State& state) {
  Sim s = chamber25();
  for (auto _ : state) {
    Sim c = s;
    benchmark::DoNotOptimize(c.world.t);
  }
  counters(state, s);
}
BENCHMARK(BM_CopySimChamber25);

void BM_CopyWorldStressChamber(benchmark::State& state) {
  Sim s = stressSim();
  for (auto _ : state) {
    World c = s.world;
    benchmark::DoNotOptimize(c.t);
  }
  counters(state, s);
}
BENCHMARK(BM_CopyWorldStressChamber);

void BM_CopySimStressChamber(benchmark::State& state) {
  Sim s = stressSim();
  for (auto _ : state) {
    Sim c = s;
    benchmark::DoNotOptimize(c.world.t);
  }
  counters(state, s);
}
BENCHMARK(BM_CopySimStressChamber);

// A search's step: copy, one tick on the copy.
void BM_CopyAndTickStressChamber(benchmark::State& state) {
  Sim s = stressSim();
  for (auto _ : state) {
    Sim c = s;
    c.tick();
    benchmark::DoNotOptimize(c.world.t);
  }
  counters(state, s);
}
BENCHMARK(BM_CopyAndTickStressChamber);

// The tick alone on a standalone Sim (no game around it).
void BM_SimTickStressChamber(benchmark::State& state) {
  Sim s = stressSim();
  for (auto _ : state) {
    s.tick();
    benchmark::DoNotOptimize(s.world.t);
  }
  counters(state, s);
}
BENCHMARK(BM_SimTickStressChamber);

}  // namespace

BENCHMARK_MAIN();
