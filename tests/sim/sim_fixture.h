#pragma once
// Small chambers for simulation tests: a Game playing one map, plus a
// recorder of the sounds asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game.h"
#include "core/audio_hooks.h"
#include "core/store.h"
#include "sim/sim.h"
#include "support/body_ref.h"

namespace vt::testing {

struct SoundLog : AudioHooks {
  std::vector<std::string> names;
  std::vector<double> firstArgs;
  void fx(std::string_view name, double a, double) override {
    names.emplace_back(name);
    firstArgs.push_back(a);
  }
  int count(const std::string& n) const { return static_cast<int>(std::count(names.begin(), names.end(), n)); }
};

inline ChamberDef defOf(const std::vector<std::string>& map, const char* extra = "{}") {
  Json j = Json::parse(extra);
  j["map"] = map;
  return *chamberFromJson(j);
}

// A game in scene "play" on the given chambers of the main campaign.
struct Play {
  Game g;
  SoundLog sounds;

  explicit Play(const std::vector<std::string>& map, const char* extra = "{}")
      : Play(std::vector<ChamberDef>{defOf(map, extra)}) {}
  explicit Play(std::vector<ChamberDef> defs, int start = 0) {
    closeStore();
    setAudio(&sounds);
    g.camps.local = true;
    g.camps.mainLevels = std::move(defs);
    g.intro = false;
    g.levelsReady = true;
    g.settings.tutStep = 3;  // no tutorial unless a test wants one
    g.scene = Scene::Play;
    g.progress.idx = start;
    loadLevel(g, start);
  }
  ~Play() { setAudio(nullptr); }

  World& w() { return *g.world; }
  Body& subject() { return *g.world->player(); }
  // The n-th body of a type (Subject excluded unless asked for).
  Body& body(BodyType t, int n = 0) {
    for (auto& b : g.world->bodies)
      if (b.type == t && n-- == 0) return b;
    ADD_FAILURE() << "no such body";
    return *g.world->player();
  }
  void ticks(int n) {
    for (int i = 0; i < n && g.world; ++i) step(g);
  }
  // Ground contact settles after a couple of ticks of gravity.
  void settle() { ticks(3); }
};

}  // namespace vt::testing
