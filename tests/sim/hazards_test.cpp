/*
 * Tests the hazard phases one at a time: spikes, acid, sentinels, wall turrets, bullets and the
 * death record. Each test loads a small map into the SimTest fixture, where tiles are 40 units and
 * the Subject is 24 x 40. It places the Subject or bodies at exact coordinates and calls a single
 * phase through SimCall(g). Then it checks the world's dead flag, the deathFx record, bullets and
 * alert levels, plus the names counted by rec. Deaths switches language and opens a store, so its
 * TearDown undoes both for later tests. The last test runs the command-line binary and parses the
 * world JSON it prints.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "core/i18n.h"
#include "core/store.h"
#include "sim/actuators_support.h"

namespace vt::simtest {
namespace {

// --- spikes -------------------------------------------------------------------

// A 7 x 7 room with one spike tile at (3, 3) (x 120..160, y 120..160) and
// walls put around it as mounts: a above, b below, l left, r right.
std::vector<std::string> spikeRoom(std::string_view mounts) {
  // Rows index y and columns index x, so m[3][3] is the tile spanning 120..160 on both axes; the
  // Subject starts at row 5, column 1.
  std::vector<std::string> m = {"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#P....#", "#######"};
  m[3][3] = 'x';
  for (char k : mounts) {
    if (k == 'a') m[2][3] = '#';
    if (k == 'b') m[4][3] = '#';
    if (k == 'l') m[3][2] = '#';
    if (k == 'r') m[3][4] = '#';
    // "on glass" expects a death from above, so a glass tile below mounts the spikes just as a
    // wall does.
    if (k == 'g') m[4][3] = 'G';  // glass is a mount too
    // A plate below leaves the spikes unmounted, so "on a plate is unmounted" survives standing on
    // top, like the room with no mounts.
    if (k == 'p') m[4][3] = '1';  // a plate is not
  }
  return m;
}

// A hit needs the Subject within 1.5 (not 2.5) outside the spiked face, at most 6 (not 6.5) into
// it, and overlapping by at least 2.5 across it. In every dying case the expected point lies on
// the face the spikes point out of, at the Subject's centre clamped to the tile. For example, x
// 157.5 gives a centre of 169.5, which clamps to 160.
TEST_F(SimTest, SpikesKillOnlyFromTheSideTheyPointTo) {
  struct Case {
    const char* what;
    const char* mounts;
    double sx, sy;  // Subject's top-left (24 x 40)
    bool dies;
    // Surviving cases leave these at zero; they are never compared because the loop skips deathFx
    // checks when nobody dies.
    double px = 0, py = 0, dx = 0, dy = 0;
  } cases[] = {
      // on the floor: pointing up
      {"standing on floor spikes", "b", 128, 80, true, 140, 120, 0, 1},
      {"feet 1.5 above", "b", 128, 78.5, true, 140, 120, 0, 1},
      {"feet 2.5 above", "b", 128, 77.5, false},
      {"feet 6 into them", "b", 128, 86, true, 140, 120, 0, 1},
      {"feet 6.5 into them", "b", 128, 86.5, false},
      {"overlapping by 2", "b", 158, 80, false},
      {"overlapping by 2.5", "b", 157.5, 80, true, 160, 120, 0, 1},
      {"walking into their side", "b", 96, 120, false},
      {"on glass", "g", 128, 80, true, 140, 120, 0, 1},
      // hanging, or mounted on nothing: pointing down
      {"standing on top of unmounted spikes", "", 128, 80, false},
      {"head under unmounted spikes", "", 128, 160, true, 140, 160, 0, -1},
      {"head 1.5 under", "", 128, 161.5, true, 140, 160, 0, -1},
      {"head 2.5 under", "", 128, 162.5, false},
      {"on a plate is unmounted", "p", 128, 80, false},
      {"head under ceiling spikes", "a", 100, 160, true, 120, 160, 0, -1},
      {"mounted above and below", "ab", 128, 160, true, 140, 160, 0, -1},
      {"mounted left and right", "lr", 128, 160, true, 140, 160, 0, -1},
      {"mounted left and right, standing on them", "lr", 128, 80, false},
      // on a wall: pointing sideways
      {"left wall, Subject to the right", "l", 160, 120, true, 160, 140, -1, 0},
      {"left wall, 6 into them", "l", 154, 120, true, 160, 140, -1, 0},
      {"left wall, standing on them", "l", 128, 80, false},
      {"right wall, Subject to the left", "r", 96, 100, true, 120, 120, 1, 0},
      {"right wall, beneath them", "r", 128, 160, false},
  };
  for (const Case& c : cases) {
    // Each case reloads the room, because a death stays in the world and would carry into the next
    // case.
    load(spikeRoom(c.mounts));
    subject().x = c.sx;
    subject().y = c.sy;
    // Only the spike check runs, with no gravity or movement, so the Subject stays exactly at the
    // set position.
    spikesCheck(SimCall(g));
    ASSERT_EQ(w().dead, c.dies) << c.what;
    if (!c.dies) continue;
    EXPECT_EQ(w().deathFx->cause, "spikes");
    EXPECT_EQ(w().deathFx->x, c.px) << c.what;
    EXPECT_EQ(w().deathFx->y, c.py) << c.what;
    EXPECT_EQ(w().deathFx->dx, c.dx) << c.what;
    EXPECT_EQ(w().deathFx->dy, c.dy) << c.what;
  }
}

// Neither spike row has a neighbouring wall above or below, so only the map edge can mount them.
TEST_F(SimTest, SpikesOnTheMapEdgeAreMounted) {
  // Top-row spikes hang from the edge above and point down; bottom-row
  // spikes stand on the edge below and point up.
  struct Case {
    double sy;
    double dy;
  } cases[] = {{80, 1}, {41.5, -1}};
  // With x 88 the Subject's centre, 100, lies over the spike column (80..120). At y 80 the feet
  // touch the bottom-row spikes at 120. At y 41.5 the head is 1.5 under the top-row tile, which
  // ends at 40.
  for (const Case& c : cases) {
    load({"#.x.#", "#...#", "#...#", "#Px.#"});
    subject().x = 88;
    subject().y = c.sy;
    spikesCheck(SimCall(g));
    ASSERT_TRUE(w().dead) << c.sy;
    EXPECT_EQ(w().deathFx->dy, c.dy);
  }
}

// --- acid ---------------------------------------------------------------------

TEST_F(SimTest, AcidSurfaceLiesTwelveUnitsDown) {
  struct Case {
    const char* what;
    double sx, bottom;
    bool dies;
  } cases[] = {
      {"12 deep", 128, 80 + 12, false},
      {"12.5 deep", 128, 80 + 12.5, true},
      {"beside the acid tile", 96, 140, false},
  };
  for (const Case& c : cases) {
    // The acid tile spans x 120..160 and y 80..120, so its surface is y 92.
    load({"#######", "#P....#", "#..~..#", "#######"});
    subject().x = c.sx;
    // The Subject is 40 tall, so subtracting 40 from the wanted bottom gives its top.
    subject().y = c.bottom - 40;
    acidPhase(SimCall(g));
    ASSERT_EQ(w().dead, c.dies) << c.what;
    if (!c.dies) continue;
    EXPECT_EQ(w().deathFx->cause, "acid");
    // The record sits at the tile's centre x on the surface line, pointing down.
    EXPECT_EQ(w().deathFx->x, 140);
    EXPECT_EQ(w().deathFx->y, 92);
    EXPECT_EQ(w().deathFx->dx, 0);
    EXPECT_EQ(w().deathFx->dy, 1);
  }
}

TEST_F(SimTest, AcidDissolvesBodiesHeldOrNotButNotPlatforms) {
  load({"#######", "#P....#", "#..~..#", "#######"});
  // A cube's top of 60 and bottom of 96 make it 36 tall; 96 lies 4 under the surface at 92.
  BodyRef held = add(BodyType::Cube, 122, 60);  // bottom 96: under the surface
  held->held = true;
  g.play.grab = Grab{1, held.id};
  // A bottom of exactly 92 only touches the surface and, like the Subject at 12 deep, survives.
  BodyRef shallow = add(BodyType::Cube, 130, 56);  // bottom 92: on the surface
  BodyRef plat = add(BodyType::Cube, 120, 90);
  plat->type = BodyType::Plat;
  plat->kin = true;
  int hum = rec.humOffs;
  acidPhase(SimCall(g));
  auto alive = [&](const BodyRef& b) { return w().body(b.id) != nullptr; };
  EXPECT_FALSE(alive(held));
  EXPECT_TRUE(alive(shallow));
  EXPECT_TRUE(alive(plat));
  // Dissolving the held cube also clears the grab; exactly one hum-off and one hiss are counted,
  // and no zap.
  EXPECT_FALSE(g.play.grab);
  EXPECT_EQ(rec.humOffs, hum + 1);
  EXPECT_EQ(rec.count("hiss"), 1);
  EXPECT_EQ(rec.count("zap"), 0);
}

// --- sentinels and wall turrets ---------------------------------------------------

// An open room; the Subject's centre is (60, 140).
const std::vector<std::string> kRange = {
    "####################",
    "#..................#",
    "#..................#",
    "#P.................#",
    "####################",
};

TEST_F(SimTest, SentinelSightRange) {
  // The Subject's centre is (180, 220), with open space all around.
  std::vector<std::string> room(12, "#......................#");
  // Walls on every edge; with P at row 5, column 4, the Subject's centre comes out at (180, 220).
  room[0] = room[11] = std::string(24, '#');
  room[5][4] = 'P';
  struct Case {
    const char* what;
    double ex, ey;  // where the eye is, relative to the Subject's centre
    bool sees;
  } cases[] = {
      {"359 to the side", 359, 0, true},
      {"360 to the side", 360, 0, false},
      {"159 above", 100, -159, true},
      {"160 above", 100, -160, false},
      {"159 below", 40, 159, true},
      {"on the left", -100, 0, true},
  };
  for (const Case& c : cases) {
    load(room);
    Point pc{subject().cx(), subject().cy()};
    BodyRef s = add(BodyType::Turret, pc.x + c.ex - 15, pc.y + c.ey - 12);
    w().t = 1;
    sentinelsPhase(SimCall(g));
    // Sight reaches under 360 sideways and under 160 up or down. A first sighting sets alert to 1.
    EXPECT_EQ(s->alert, c.sees ? 1 : 0) << c.what;
    EXPECT_EQ(s->aim.has_value(), c.sees) << c.what;
    if (c.sees) {
      // An eye to the right of the Subject turns the sentinel to face left (-1), and the reverse.
      EXPECT_EQ(s->dir, c.ex > 0 ? -1 : 1) << c.what;
    }
  }
  // Four cases see the Subject, and each sighting counts one beep.
  EXPECT_EQ(rec.count("beep"), 4);
}

TEST_F(SimTest, WallTurretLooksOnlyWhereItFaces) {
  struct Case {
    const char* map;
    bool sees;
  } cases[] = {
      {"#P...Z.........#", true},   // faces left, the Subject on its left
      {"#P...z.........#", false},  // faces right, the Subject behind it
      {"#...Z....P.....#", false},  // faces left, the Subject on its right
      {"#...z....P.....#", true},
  };
  for (const Case& c : cases) {
    load({"################", c.map, "################"});
    w().t = 1;
    wallTurretsPhase(SimCall(g));
    EXPECT_EQ(w().turrets[0].alert, c.sees ? 1 : 0) << c.map;
  }
}

// Runs sentinels and wall turrets only, so the Subject is never hit.
void watchTicks(Game& g, int n) {
  for (int i = 0; i < n; ++i) {
    // t advances before the phases run, as in a full tick, so the first call runs at tick 1.
    g.world->t += 1;
    sentinelsPhase(SimCall(g));
    wallTurretsPhase(SimCall(g));
  }
}

TEST_F(SimTest, FirstShotOnTheFortyFirstTickThenByInterval) {
  struct Case {
    const char* what;
    const char* row;
    bool sentinel;
    std::vector<int> shots;
  } cases[] = {
      {"sentinel", "#P.................#", true, {41, 51, 61}},
      {"wall turret", "#P.......Z.........#", false, {41, 53, 65}},
  };
  for (const Case& c : cases) {
    load({"####################", "#..................#", "#..................#", c.row, "####################"});
    BodyRef s;
    if (c.sentinel) s = add(BodyType::Turret, 300, 116);
    std::vector<int> shots;
    // After each call, w().t is the tick just run, so shots records the tick at which a bullet
    // appeared.
    for (int t = 1; t <= 65; ++t) {
      std::size_t before = w().bullets.size();
      watchTicks(g, 1);
      if (w().bullets.size() > before) shots.push_back(w().t);
    }
    EXPECT_EQ(shots, c.shots) << c.what;
    ASSERT_FALSE(w().bullets.empty());
    const Bullet& b = w().bullets[0];
    // The sentinel fires from its eye. The turret sits in the tile spanning x 360..400, y
    // 120..160, and fires from one unit left of that tile, at its middle height.
    Point from = c.sentinel ? Point{s->cx(), s->y + 12} : Point{9 * 40 - 1, 3 * 40 + 20};
    Point to{subject().cx(), subject().cy()};
    // Bullet 0 is the shot at tick 41; 41 % 3 = 2, so the jitter is +0.035 radians.
    double ang = std::atan2(to.y - from.y, to.x - from.x) + 0.035 * (41 % 3 - 1);
    // Bullets spawn 18 units from a sentinel's eye, or 8 from a wall turret, and fly at 9 per tick
    // for 120 ticks.
    double spawn = c.sentinel ? 18 : 8;
    EXPECT_NEAR(b.x, from.x + spawn * std::cos(ang), 1e-9) << c.what;
    EXPECT_NEAR(b.y, from.y + spawn * std::sin(ang), 1e-9) << c.what;
    EXPECT_NEAR(b.vx, 9 * std::cos(ang), 1e-9);
    EXPECT_NEAR(b.vy, 9 * std::sin(ang), 1e-9);
    EXPECT_EQ(b.life, 120);
    EXPECT_EQ(b.wall, !c.sentinel);
    if (!c.sentinel) {
      // A turret keeps the tick of its last shot, which is the third shot at 65.
      EXPECT_EQ(w().turrets[0].shotT, 65);
    }
  }
}

TEST_F(SimTest, AimJitterFollowsTheTick) {
  load(kRange);
  BodyRef s = add(BodyType::Turret, 300, 128);  // eye level with the Subject's centre
  // A raised alert and zero cool make the sentinel fire on each call; clearing bullets keeps this
  // shot at index 0.
  s->alert = 60;
  std::vector<double> angles;
  for (int t : {300, 301, 302}) {
    w().t = t;
    s->cool = 0;
    w().bullets.clear();
    sentinelsPhase(SimCall(g));
    ASSERT_EQ(w().bullets.size(), 1u);
    angles.push_back(std::atan2(w().bullets[0].vy, w().bullets[0].vx));
  }
  // Straight left is pi; the tick picks -0.035, 0 or +0.035 in turn.
  double pi = std::numbers::pi;
  // remainder wraps the difference into (-pi, pi], because atan2 reports pi + 0.035 as a negative
  // angle. Tick 300 % 3 = 0 gives -0.035.
  EXPECT_NEAR(std::remainder(angles[0] - (pi - 0.035), 2 * pi), 0, 1e-9);
  EXPECT_NEAR(std::remainder(angles[1] - pi, 2 * pi), 0, 1e-9);
  EXPECT_NEAR(std::remainder(angles[2] - (pi + 0.035), 2 * pi), 0, 1e-9);
}

TEST_F(SimTest, MemoryOfTheSubjectLastsTwentyTicks) {
  struct Case {
    int hidden;
    int alert;
    bool aim;
    bool firesOnReturn;
  } cases[] = {{19, 50, true, true}, {20, 48, false, true}, {30, 28, false, false}};
  for (const Case& c : cases) {
    load(kRange);
    BodyRef s = add(BodyType::Turret, 300, 116);
    watchTicks(g, 50);  // fired at 41, cool now 1
    ASSERT_EQ(s->alert, 50);
    double home = subject().x;
    subject().x = 700;  // 700 + 12 - 315: out of range
    watchTicks(g, c.hidden);
    EXPECT_EQ(s->alert, c.alert) << c.hidden;
    EXPECT_EQ(s->aim.has_value(), c.aim) << c.hidden;
    subject().x = home;
    std::size_t before = w().bullets.size();
    watchTicks(g, 1);
    EXPECT_EQ(w().bullets.size() > before, c.firesOnReturn) << c.hidden;
  }
}

TEST_F(SimTest, HeldSentinelNeitherAimsNorFires) {
  load(kRange);
  BodyRef s = add(BodyType::Turret, 300, 116);
  watchTicks(g, 45);
  // Alert rises by one each tick in sight, so 45 ticks give 45.
  ASSERT_EQ(s->alert, 45);
  s->held = true;
  std::size_t shots = w().bullets.size();
  watchTicks(g, 10);
  // While held, alert falls by 3 per tick at once, with no twenty-tick memory, so 10 ticks take it
  // from 45 to 15. The next 10 stop it at 0.
  EXPECT_EQ(s->alert, 15);
  EXPECT_FALSE(s->aim);
  EXPECT_EQ(w().bullets.size(), shots);
  watchTicks(g, 10);
  EXPECT_EQ(s->alert, 0);
}

TEST_F(SimTest, SwitchedOffWallTurretDrains) {
  // The turrets entry ties turret z to plate 1.
  load({"################", "#...z....P..1..#", "################"}, R"({"turrets":{"z":["1"]}})");
  watchTicks(g, 30);
  ASSERT_EQ(w().turrets[0].alert, 30);
  w().turrets[0].on = false;
  watchTicks(g, 4);
  // Switched off, alert falls 3 per tick, from 30 to 18 in 4 ticks, and sight and aim are cleared.
  EXPECT_EQ(w().turrets[0].alert, 18);
  EXPECT_EQ(w().turrets[0].seen, 0);
  EXPECT_FALSE(w().turrets[0].aim);
}

// --- bullets ----------------------------------------------------------------------

TEST_F(SimTest, BulletsHitWhatTheyMeet) {
  struct Case {
    const char* what;
    BodyType type;
    bool wrecked, kinematic;
    bool stops;
    double vx;  // target's velocity afterwards
  } cases[] = {
      {"cube", BodyType::Cube, false, false, true, 0.36},
      {"heavy cube", BodyType::Heavy, false, false, true, 0.36},
      {"live sentinel", BodyType::Turret, false, false, false, 0},
      {"wrecked sentinel", BodyType::Turret, true, false, true, 0.36},
      {"platform", BodyType::Plat, false, true, true, 0},
  };
  for (const Case& c : cases) {
    rec.heard.clear();
    load({"##########", "#........#", "#P.......#", "##########"});
    // The target spans from x 200, so a bullet at 190 moving 9 reaches it within the two phases
    // below.
    BodyRef b = add(c.type, 200, 42);
    b->dead = c.wrecked;
    b->kin = c.kinematic;
    // Fields follow x, y, vx, vy, life, wall, as the next test's comments show.
    w().bullets.push_back({190, 60, 9, 0, 120, false});
    w().t = 1;
    bulletsPhase(SimCall(g));
    bulletsPhase(SimCall(g));
    EXPECT_EQ(w().bullets.empty(), c.stops) << c.what;
    EXPECT_NEAR(b->vx, c.vx, 1e-12) << c.what;
    // A bullet that stops counts one tick sound. A live sentinel lets it through untouched, while
    // a wrecked sentinel stops it like a cube and takes the same 0.36 push.
    EXPECT_EQ(rec.count("tick"), c.stops ? 1 : 0) << c.what;
  }
}

TEST_F(SimTest, BulletsStopInWallsAndAtTheEndOfTheirLife) {
  load({"##########", "#........#", "#P.......#", "##########"});
  // At 9 per phase this bullet enters the wall tile within seven phases.
  w().bullets.push_back({300, 60, 9, 0, 120, false});   // reaches the wall at x 360
  w().bullets.push_back({100, 60, 0, 0, 2, false});     // standing still, two ticks to live
  bulletsPhase(SimCall(g));
  EXPECT_EQ(w().bullets.size(), 2u);
  EXPECT_EQ(w().bullets[0].life, 119);
  bulletsPhase(SimCall(g));
  EXPECT_EQ(w().bullets.size(), 1u) << "the second expired";
  for (int i = 0; i < 5; ++i) bulletsPhase(SimCall(g));
  EXPECT_TRUE(w().bullets.empty());
  // Only the wall hit counts a tick sound; the bullet that ran out of life stopped silently.
  EXPECT_EQ(rec.count("tick"), 1);
}

TEST_F(SimTest, BulletKillsAtItsSubStep) {
  struct Case {
    bool wall;
    const char* cause;
  } cases[] = {{false, "shot"}, {true, "turret"}};
  for (const Case& c : cases) {
    load({"##########", "#........#", "#P.......#", "##########"});
    subject().x = 104;
    subject().y = 40;
    w().bullets.push_back({100, 60, 9, 0, 120, c.wall});
    bulletsPhase(SimCall(g));
    ASSERT_TRUE(w().dead);
    // The wall flag decides the cause: "turret" for wall-turret bullets, "shot" otherwise. The
    // shake matches those causes' kicks.
    EXPECT_EQ(w().deathFx->cause, c.cause);
    EXPECT_EQ(w().deathFx->x, 106) << "the first third of the step reaches the Subject";
    EXPECT_EQ(w().deathFx->y, 60);
    EXPECT_EQ(w().deathFx->dx, 1);
    EXPECT_EQ(w().deathFx->dy, 0);
    EXPECT_EQ(g.play.shake, c.wall ? 8 : 6);
    EXPECT_TRUE(w().bullets.empty());
  }
}

TEST_F(SimTest, AcidDeathTextStaysOverABulletInTheSameTick) {
  load({"#######", "#P....#", "#..~..#", "#######"});
  subject().x = 128;
  subject().y = 60;  // 20 under the surface
  w().bullets.push_back({120, 70, 9, 0, 120, true});
  // Runs a whole tick, so the acid phase and the bullet phase both see the Subject.
  still();
  ASSERT_TRUE(w().dead);
  EXPECT_EQ(w().deathFx->cause, "acid");
  // The record and caption stay with acid even though a bullet also meets the Subject in that
  // tick, and only one death sound is counted.
  EXPECT_EQ(w().deathCause, "Immersione in soluzione corrosiva.");
  EXPECT_TRUE(w().bullets.empty()) << "the bullet still stops on the fallen Subject";
  EXPECT_EQ(rec.count("death"), 1);
}

// --- die, the death record and its bookkeeping -------------------------------------------

class Deaths : public SimTest {
 protected:
  void TearDown() override {
    // Restoring Italian and closing the store keeps these tests' language switch and open store
    // from leaking into later tests.
    setCurrentLang(Lang::It);
    closeStore();
    SimTest::TearDown();
  }
};

TEST_F(Deaths, CausesCarryTheirTextAndKick) {
  setCurrentLang(Lang::En);
  // Three captions are kept in Italian in every language.
  struct Case {
    const char* cause;
    const char* text;
    double kick;
  } cases[] = {
      {"beam", "Esposizione al fascio.", 4},
      {"sweep", "Intercepted by the sweeper beam.", 4},
      {"spikes", "Spikes. Protocol calls them \"passive deterrents\".", 6},
      {"acid", "Immersione in soluzione corrosiva.", 3},
      {"shot", "Hit by a sentinel.", 6},
      {"turret", "Hit by a wall turret.", 8},
      {"door", "Crushed by a closing door.", 9},
      {"platform", "Crushed by a moving platform.", 10},
      {"object", "Schiacciato da un oggetto in caduta.", 10},
  };
  for (const Case& c : cases) {
    load({"#####", "#P..#", "#####"});
    // Starting the shake at 1 lets every case's kick raise it to the cause's own value.
    g.play.shake = 1;
    die(SimCall(g), c.cause, 1, 2, 0, 1);
    EXPECT_TRUE(w().dead);
    // deadT starts at 0 at the moment of death.
    EXPECT_EQ(w().deadT, 0);
    // Three captions are kept in Italian in every language.
    EXPECT_EQ(w().deathCause, c.text) << c.cause;
    EXPECT_EQ(g.play.shake, c.kick) << c.cause;
  }
  g.play.shake = 20;
  load({"#####", "#P..#", "#####"});
  die(SimCall(g), "door", 1, 2, 0, 1);
  EXPECT_EQ(g.play.shake, 20) << "a kick never lowers a stronger shake";
}

TEST_F(Deaths, OnlyTheFirstDeathCountsAndAWonChamberIgnoresIt) {
  load({"#####", "#P..#", "#####"});
  BodyRef cube = add(BodyType::Cube, 100, 44);
  cube->held = true;
  cube->vx = 5;
  g.play.grab = Grab{1, cube.id};
  // die takes the cause, then the record's x, y and the direction dx, dy.
  die(SimCall(g), "acid", 10, 20, 0, 1);
  EXPECT_FALSE(g.play.grab);
  EXPECT_FALSE(cube->held);
  EXPECT_EQ(cube->vx, 5) << "dropped without a throw";
  // A second death in the same world changes nothing: cause, position, death sound and counter all
  // stay from the first.
  die(SimCall(g), "shot", 30, 40, 1, 0);
  EXPECT_EQ(w().deathFx->cause, "acid");
  EXPECT_EQ(w().deathFx->x, 10);
  EXPECT_EQ(rec.count("death"), 1);
  EXPECT_EQ(g.progress.deaths, 1);

  load({"#####", "#P..#", "#####"});
  // A nonzero winT marks the chamber as won, and die then leaves the world alive with no record.
  w().winT = 3;
  die(SimCall(g), "shot", 30, 40, 1, 0);
  EXPECT_FALSE(w().dead);
  EXPECT_FALSE(w().deathFx);
}

TEST_F(Deaths, CountedAndSavedOutsideSandboxAndTestRuns) {
  std::string dir = ::testing::TempDir() + "/vt_deaths";
  std::filesystem::remove_all(dir);
  openStore(dir);
  struct Case {
    const char* what;
    bool sandbox, testRun;
    long long counted;
  } cases[] = {{"campaign", false, false, 1}, {"sandbox", true, false, 0}, {"test run", false, true, 0}};
  for (const Case& c : cases) {
    // g is shared by all cases, so progress, sandbox and test-run state are reset around each one.
    g.progress = Progress{};
    g.progress.idx = 3;
    g.progress.max = 5;
    load({"#####", "#P..#", "#####"});
    g.sandboxActive = c.sandbox;
    if (c.testRun) g.testRun = TestRun{};
    // The key is removed first, so "none" proves this case wrote nothing.
    store().remove("vitrello_deaths");
    die(SimCall(g), "beam", 0, 0, 1, 0);
    EXPECT_EQ(g.progress.deaths, c.counted) << c.what;
    long long per = g.progress.deathsPer.size() > 3 ? g.progress.deathsPer[3] : 0;
    EXPECT_EQ(per, c.counted) << c.what;
    EXPECT_EQ(store().get("vitrello_deaths").value_or("none"), c.counted ? "1" : "none") << c.what;
    if (c.counted) {
      // Per-chamber counts are saved as a comma list indexed by progress.idx, here chamber 3.
      EXPECT_EQ(store().get("vitrello_deaths_per").value_or(""), "0,0,0,1");
    }
    g.sandboxActive = false;
    g.testRun.reset();
  }
}

TEST_F(Deaths, KilldemoGivesEachCauseItsRecord) {
  struct Case {
    const char* cause;
    // x is measured from 40, the left edge of the P tile. 8, 20 and 32 are the Subject's left
    // edge, centre and right edge, and y 40, 60 and 80 are its top, middle and bottom.
    double x, y, dx, dy;  // relative to the Subject: l/r edges, c centre, t/b top/bottom
  } cases[] = {
      {"beam", 8, 60, 1, 0},      {"sweep", 20, 60, 0.8, 0.6}, {"spikes", 20, 80, 0, 1},
      {"acid", 20, 80, 0, 1},     {"shot", 32, 54, -1, 0},     {"turret", 32, 54, -1, 0},
      {"door", 20, 60, 1, 0},     {"platform", 20, 40, 0, 1}, {"object", 20, 40, 0, 1},
  };
  for (const Case& c : cases) {
    load({"#####", "#P..#", "#####"});  // the Subject spans x 48..72, y 40..80
    killdemo(g, c.cause);
    ASSERT_TRUE(w().dead) << c.cause;
    EXPECT_EQ(w().deathFx->cause, c.cause);
    EXPECT_EQ(w().deathFx->x, 40 + c.x) << c.cause;
    EXPECT_EQ(w().deathFx->y, c.y) << c.cause;
    EXPECT_EQ(w().deathFx->dx, c.dx) << c.cause;
    EXPECT_EQ(w().deathFx->dy, c.dy) << c.cause;
    EXPECT_EQ(w().deathCause, captionOf(c.cause));
  }
  load({"#####", "#P..#", "#####"});
  // An unknown cause leaves the Subject alive.
  killdemo(g, "lava");
  EXPECT_FALSE(w().dead);
}

// The start-up parameter through the headless tool: the Subject of the first
// chamber dies 1.5 s in, and the frozen world shows the record.
TEST(KilldemoTool, EveryCauseThroughTheStartUpParameter) {
  setCurrentLang(Lang::En);  // the tool plays in English
  std::string dir = ::testing::TempDir() + "/vt_killdemo";
  std::filesystem::create_directories(dir);
  for (const char* cause : {"beam", "sweep", "spikes", "acid", "shot", "turret", "door", "platform", "object"}) {
    std::string cmd = std::string(VITRELLO_BINARY_DIR) + "/vitrello-cli world --campaign main --chamber 1 --killdemo=" +
                      cause + " --ticks 120 --data-dir " + dir;
    FILE* f = popen(cmd.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    ASSERT_EQ(pclose(f), 0) << cmd;
    // Passing false turns off nlohmann's exceptions, so bad output parses to a discarded value and
    // fails the is_object check.
    Json j = Json::parse(out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << cause;
    EXPECT_TRUE(j["dead"].get<bool>()) << cause;
    EXPECT_EQ(j["deathFx"]["cause"], cause);
    EXPECT_EQ(j["deathCause"], captionOf(cause));
    // After 120 ticks with death before the 90th tick, deadT reads 31.
    EXPECT_EQ(j["deadT"].get<int>(), 120 - 90 + 1) << "killed before the 90th tick (1.5 s) ran";
  }
  setCurrentLang(Lang::It);
}

}  // namespace
}  // namespace vt::simtest
