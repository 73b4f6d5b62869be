// The tile grid that finds touching bodies must leave every result as it was
// when every pair was compared: same pairs, same order, same World.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sim_fixture.h"

namespace vt {
namespace {

using testing::Play;

// A small deterministic generator, so a failing case can be rerun by seed.
struct Lcg {
  std::uint64_t s;
  double next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
  double in(double lo, double hi) { return lo + (hi - lo) * next(); }
};

const std::vector<std::string> kRoom = {
    "####################", "#..................#", "#..................#", "#.......##.........#",
    "#..................#", "#..................#", "#..P...............#", "####################"};

// The same heap of bodies, thrown into both games: cubes of every kind,
// sentinels, a platform, one held body, some half in the walls and a few far
// outside the map, all overlapping at random.
void scatter(std::uint64_t seed, Play& a, Play& b) {
  Lcg r{seed};
  const BodyType kinds[] = {BodyType::Cube, BodyType::Heavy, BodyType::Mirror, BodyType::Turret};
  // Made on a copy, so both Worlds keep the same body-id count.
  World scratch = a.w();
  std::vector<Body> heap;
  int count = 30 + static_cast<int>(r.in(0, 60));
  for (int k = 0; k < count; ++k) {
    Body body = mk(scratch, kinds[static_cast<int>(r.in(0, 4))], 1, 1);
    double spread = r.next() < 0.05 ? 2000 : 1;  // now and then far off the map
    body.x = r.in(-20, 820) * spread;
    body.y = r.in(-20, 320) * spread;
    body.vx = r.in(-12, 12);
    body.vy = r.in(-12, 14);
    body.grounded = r.next() < 0.5;
    if (k == 3) body.held = true;
    if (k == 5) {
      body.kin = true;
      body.w = 120;
      body.h = 20;
    }
    heap.push_back(body);
  }
  for (Play* p : {&a, &b}) {
    World& w = p->w();
    // The Subject stays last in the list, where the World keeps it, with
    // the heap before it.
    w.bodies.insert(w.bodies.end() - 1, heap.begin(), heap.end());
    Body& s = *w.player();
    Lcg rs{seed ^ 0x9e3779b9};
    s.x = rs.in(0, 760);
    s.y = rs.in(0, 260);
    s.vx = rs.in(-5, 5);
    s.vy = rs.in(-2, 16);
  }
}

TEST(PairGrid, RandomHeapsResolveAsWhenEveryPairIsCompared) {
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    Play grid(kRoom), every(kRoom);
    scatter(seed, grid, every);
    ASSERT_TRUE(worldToJson(grid.w()) == worldToJson(every.w()));
    for (int round = 0; round < 2; ++round) {
      setAudio(&grid.sounds);
      pairs(SimCall(grid.g));
      setAudio(&every.sounds);
      pairs(SimCall(every.g), true);
    }
    setAudio(nullptr);
    ASSERT_TRUE(worldToJson(grid.w()) == worldToJson(every.w())) << "seed " << seed;
    EXPECT_EQ(grid.sounds.names, every.sounds.names) << "seed " << seed;
    EXPECT_EQ(grid.sounds.firstArgs, every.sounds.firstArgs) << "seed " << seed;
    EXPECT_EQ(grid.g.play.shake, every.g.play.shake) << "seed " << seed;
  }
}

// One tick's motion: the Subject, the held body, platforms, fans, gravity and
// belts, the moves, then the two rounds of pairs and the riding.
void motionTick(Game& g, bool everyPair) {
  SimCall call(g);
  Ctx& x = call;
  x.w.t += 1;
  subjectUpdate(x);
  tiltsAndSmoke(x);
  tkSpring(x);
  movePlatforms(x);
  fanLift(x);
  gravityConveyorFriction(x);
  moveBodies(x);
  pairs(x, everyPair);
  pairs(x, everyPair);
  ridingPhase(x);
}

TEST(PairGrid, CrowdedRoomsPlayTheSameTickForTick) {
  // Cubes raining into rooms with belts, a fan, moving platforms and
  // glass; the Subject walks into the heap while telekinesis swings a cube.
  struct Case {
    const char* name;
    std::vector<std::string> map;
    const char* extra;
  } cases[] = {
      {"pile",
       {"##############################", "#.ccccccccccccccccccccccccccc.#", "#.cCcmcCcmcCcmcCcmcCcmcCcmcCc.#",
        "#.ccccccccccccccccccccccccccc.#", "#............................#", "#.......GGGG.................#",
        "#............................#", "#P...........................#", "##############################"},
       "{}"},
      {"machines",
       {"##############################", "#.cccccccccc..cccccccccc.ccc.#", "#.CmCmCmCmCm..cCcCcCcCcC.mmm.#",
        "#............................#", "#...H..........I.............#", "#............................#",
        "#P.......................c...#", "#}}}}}}}}f.f.f{{{{{{{{{{{{{{{#", "##############################"},
       R"({"movers": {"H": {"w": 3, "dx": 6, "spd": 1.5}, "I": {"w": 2, "dy": -3, "spd": 1}}})"},
  };
  for (const Case& c : cases) {
    Play grid(c.map, c.extra), every(c.map, c.extra);
    // Each World numbers its bodies on from the program's count; the ids
    // must agree, since a held body's sway follows its id.
    for (std::size_t k = 0; k < grid.w().bodies.size(); ++k) every.w().bodies[k].id = grid.w().bodies[k].id;
    for (Play* p : {&grid, &every}) {
      keyDown(p->g, Key::Right, false);
      const Body& cube = p->body(BodyType::Cube, 0);
      pointerDown(p->g, 1, cube.cx(), cube.cy(), PointerKind::Mouse);
    }
    every.sounds = {};  // both grabs sounded into the last one made
    for (int t = 0; t < 500; ++t) {
      if (t % 60 == 30) {
        // Swing the held cube back and forth over the heap.
        double x = 200 + (t % 120 == 30 ? 500 : 0);
        pointerMove(grid.g, 1, x, 60, PointerKind::Mouse);
        pointerMove(every.g, 1, x, 60, PointerKind::Mouse);
      }
      setAudio(&grid.sounds);
      motionTick(grid.g, false);
      setAudio(&every.sounds);
      motionTick(every.g, true);
      std::string sa = worldToJson(grid.w()).dump(), sb = worldToJson(every.w()).dump();
      if (sa != sb) {
        std::size_t at = std::mismatch(sa.begin(), sa.end(), sb.begin(), sb.end()).first - sa.begin();
        FAIL() << c.name << " tick " << t << " differs at: " << sa.substr(at > 80 ? at - 80 : 0, 160) << " / "
               << sb.substr(at > 80 ? at - 80 : 0, 160);
      }
    }
    setAudio(nullptr);
    EXPECT_EQ(grid.sounds.names, every.sounds.names) << c.name;
  }
}

}  // namespace
}  // namespace vt
