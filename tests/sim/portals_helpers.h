#pragma once
// A portal-campaign game on one small chamber, with the sounds it asks for
// recorded and a throwaway (closed) store.
#include <string>
#include <utility>
#include <vector>

#include "app/game.h"
#include "core/audio_hooks.h"
#include "core/store.h"
#include "sim/portals.h"
#include "sim/sim.h"

namespace vt::portaltest {

struct SoundLog : AudioHooks {
  std::vector<std::pair<std::string, double>> calls;
  void fx(std::string_view name, double a = 0, double = 0) override { calls.emplace_back(std::string(name), a); }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c.first == name;
    return n;
  }
};

// A white column (x = 400 .. 440, rows 2 to 5) facing left onto open air,
// with plain wall above and below it; the Subject starts on the floor at
// the left.
inline const std::vector<std::string> kWhiteColumnRoom = {
    "############",  //
    "#.........##",  //
    "#.........w#",  //
    "#.........w#",  //
    "#.........w#",  //
    "#.........w#",  //
    "#.........##",  //
    "#P.........#",  //
    "############",
};

inline ChamberDef chamber(std::vector<std::string> map, const char* extra = "{}") {
  Json j = Json::parse(extra);
  j["map"] = std::move(map);
  return *chamberFromJson(j);
}

struct PortalGame {
  Game g;
  SoundLog sounds;

  explicit PortalGame(std::vector<std::string> map, const char* extra = "{}")
      : PortalGame(kFromDef, chamber(std::move(map), extra)) {}
  struct FromDef {};
  static constexpr FromDef kFromDef{};
  PortalGame(FromDef, ChamberDef def) {
    closeStore();
    setAudio(&sounds);
    g.camps.local = true;
    g.camps.portalLevels = {std::move(def)};
    g.camps.levelSet = "portals";
    g.intro = false;
    g.scene = Scene::Play;
    // The world strip is a 1000-pixel screen; its left half steers on touch.
    g.simX = 0;
    g.simW = 1000;
    loadLevel(g, 0);
  }
  ~PortalGame() { setAudio(nullptr); }
  PortalGame(const PortalGame&) = delete;
  PortalGame& operator=(const PortalGame&) = delete;

  World& w() { return *g.world; }
  Body& subject() { return *g.world->player(); }
  // Puts the muzzle (the point shots leave from) at (x, y), facing right.
  void muzzleAt(double x, double y) {
    Body& s = subject();
    s.face = 1;
    s.x = x - 4 - s.w / 2;
    s.y = y + 6 - s.h / 2;
  }
  // The n-th body of a type other than the Subject.
  Body& body(BodyType t, int n = 0) {
    for (auto& b : g.world->bodies)
      if (b.type == t && n-- == 0) return b;
    return *g.world->player();
  }
  void ticks(int n) {
    for (int i = 0; i < n && g.world; ++i) step(g);
  }
  const std::optional<Portal>& portal(int i) { return g.world->portals[static_cast<std::size_t>(i)]; }
  void place(int colour, int c, int r, int nx, int ny) {
    g.world->portals[static_cast<std::size_t>(colour)] = mkPortal(colour, c, r, nx, ny, g.world->t);
  }
};

}  // namespace vt::portaltest
