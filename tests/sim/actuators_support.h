#pragma once
// Shared harness for the tests of controls, lasers and hazards: a game with
// a chamber built from a small map, a recorder of the sounds asked for, and
// a "still" tick that runs only the fixture and hazard phases, so bodies
// stay exactly where a test puts them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "core/audio_hooks.h"
#include "core/i18n.h"
#include "core/store.h"
#include "support/body_ref.h"
#include "sim/sim.h"

namespace vt::simtest {

using testing::BodyRef;

struct Heard {
  std::string name;
  double a = 0;
  int t = 0;  // World tick when asked for
};

struct Recorder : AudioHooks {
  const Game* g = nullptr;
  std::vector<Heard> heard;
  int humOffs = 0;
  void fx(std::string_view name, double a, double) override {
    heard.push_back({std::string(name), a, g && g->world ? g->world->t : -1});
  }
  void humOff() override { ++humOffs; }
  std::vector<int> ticksOf(std::string_view name) const {
    std::vector<int> out;
    for (const Heard& h : heard)
      if (h.name == name) out.push_back(h.t);
    return out;
  }
  int count(std::string_view name) const { return static_cast<int>(ticksOf(name).size()); }
};

// The text a death of a cause shows, in the current language.
inline std::string captionOf(const std::string& cause) {
  Caption c = deathCaption(cause);
  return c.translated ? translate(c.text) : std::string(c.text);
}

inline ChamberDef chamber(const std::vector<std::string>& map, const char* extra = "{}") {
  Json j = Json::parse(extra);
  j["map"] = map;
  return *chamberFromJson(j);
}

class SimTest : public ::testing::Test {
 protected:
  Game g;
  Recorder rec;

  void SetUp() override {
    closeStore();  // deaths are counted into a store nobody reads
    rec.g = &g;
    setAudio(&rec);
  }
  void TearDown() override { setAudio(nullptr); }

  World& load(const std::vector<std::string>& map, const char* extra = "{}") {
    g.scene = Scene::Play;
    installWorld(g, chamber(map, extra));
    return *g.world;
  }
  World& w() { return *g.world; }
  Body& subject() { return *g.world->player(); }

  // A body of a kind placed with its top-left corner at (x, y), before the
  // Subject in the list.
  BodyRef add(BodyType type, double x, double y) {
    Body b = mk(*g.world, type, 0, 0, -1);
    b.x = x;
    b.y = y;
    return testing::addBody(g, b);
  }
  // Puts the Subject with its feet on a floor line, centred on column c.
  void stand(int c, double floorY) {
    subject().x = 40.0 * c + 8;
    subject().y = floorY - 40;
  }

  // Phases 16 to 31 without any motion, in the tick's order.
  void still() {
    World& wd = *g.world;
    wd.t += 1;
    if (wd.dead) {
      wd.deadT += 1;
      return;
    }
    SimCall x(g);
    spikesCheck(x);
    fragileFloors(x);
    staticLasers(x);
    controlsPhase(x);
    triggerStates(x);
    panelsAndGrills(x);
    doorsPhase(x);
    fieldsPhase(x);
    acidPhase(x);
    dispensersPhase(x);
    tubesPhase(x);
    sentinelsPhase(x);
    sweepersPhase(x);
    wallTurretsPhase(x);
    bulletsPhase(x);
  }
  void still(int n) {
    for (int i = 0; i < n; ++i) still();
  }
};

}  // namespace vt::simtest
