// A World is a value: a copy taken in the middle of a chamber steps exactly
// like the original under the same input, and stepping a copy leaves the
// original as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/checks.h"
#include "app/game.h"
#include "app/input_script.h"
#include "chambers/campaigns.h"
#include "sim/run.h"

namespace vt {
namespace {

ChamberDef mainChamber(int n) { return playedList(builtInMain(), Lang::En)[static_cast<std::size_t>(n - 1)]; }

// Ten bodies, mirrors in a laser's path, fans, platforms, belts, a sweeper,
// a wall turret and a sentinel (the bench's stress chamber).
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

std::string json(const Sim& s) { return worldToJson(s.world).dump(); }

// The loose body nearest the Subject.
const Body* nearestLoose(const Sim& s) {
  const Body* me = s.subject();
  const Body* best = nullptr;
  for (const Body& b : s.world.bodies) {
    if (b.isPlayer() || b.kin || !me) continue;
    if (!best || std::hypot(b.cx() - me->cx(), b.cy() - me->cy()) <
                     std::hypot(best->cx() - me->cx(), best->cy() - me->cy()))
      best = &b;
  }
  return best;
}

// Input by tick: a walk with jumps, a press on the nearest loose body, a drag
// up and about, a fast fling, then a walk back. `other` plays a different hand.
void drive(Sim& s, int t, bool other = false) {
  const Key ahead = other ? Key::Left : Key::Right, back = other ? Key::Right : Key::Left;
  if (t == 3) s.key(ahead, true);
  if (t == 30 || t == 150 || t == 330) s.key(Key::Space, true);
  if (t == 31 || t == 151 || t == 331) s.key(Key::Space, false);
  if (t == 70) s.key(ahead, false);
  if (t == 80) {
    if (const Body* b = nearestLoose(s)) {
      s.move(1, {b->cx(), b->cy()});
      s.press(1, {b->cx(), b->cy()});
    }
  }
  if (t > 80 && t < 200 && t % 4 == 0) {
    const Body* me = s.subject();
    double a = t / 17.0;
    if (me) s.move(1, {me->cx() + 90 * std::cos(a) * (other ? -1 : 1), me->cy() - 60 + 30 * std::sin(a)});
  }
  if (t == 200 && s.subject()) s.move(1, {s.subject()->cx() + (other ? -400 : 400), s.subject()->cy() - 300});
  if (t == 202) s.release(1);
  if (t == 260) s.key(back, true);
  if (t == 320) s.key(back, false);
  if (t == 340) s.key(Key::D, true);
  if (t == 400) s.key(Key::D, false);
}

struct Chamber {
  const char* what;
  ChamberDef def;
  Rules rules;
};

std::vector<Chamber> chambers() {
  std::vector<Chamber> out;
  for (int n : {1, 3, 5, 12, 20, 25}) out.push_back({"main", mainChamber(n), Sim::rulesFor("main", n)});
  out.push_back({"stress", stressChamber(), Sim::rulesFor("main", 60)});
  return out;
}

TEST(WorldCopy, ACopyMidChamberStepsLikeTheOriginal) {
  for (const Chamber& c : chambers()) {
    SCOPED_TRACE(std::string(c.what) + " " + c.def.name);
    Sim a = Sim::start(c.def, c.rules);
    int t = 0;
    for (; t < 120; ++t) {
      drive(a, t);
      a.tick();
    }
    Sim b = a;  // in the middle of the chamber, a body in the hand if it could be reached
    ASSERT_EQ(json(a), json(b));
    for (; t < 480; ++t) {
      drive(a, t);
      drive(b, t);
      Events ea = a.tick(), eb = b.tick();
      ASSERT_EQ(ea.size(), eb.size()) << "tick " << t;
      for (std::size_t i = 0; i < ea.size(); ++i) {
        EXPECT_EQ(ea[i].kind, eb[i].kind) << "tick " << t;
        EXPECT_EQ(ea[i].name, eb[i].name) << "tick " << t;
        EXPECT_EQ(ea[i].a, eb[i].a) << "tick " << t;
      }
      if (t % 20 == 0) {
        ASSERT_EQ(json(a), json(b)) << "tick " << t;
      }
    }
    EXPECT_EQ(json(a), json(b));
    EXPECT_EQ(a.world.parts.size(), b.world.parts.size());
    for (std::size_t i = 0; i < a.world.parts.size(); ++i) EXPECT_EQ(a.world.parts[i].x, b.world.parts[i].x);
    EXPECT_EQ(a.play.camX, b.play.camX);
    EXPECT_EQ(a.play.shake, b.play.shake);
    EXPECT_EQ(a.play.grab.has_value(), b.play.grab.has_value());
  }
}

TEST(WorldCopy, SteppingACopyWithOtherInputLeavesTheOriginalUntouched) {
  for (const Chamber& c : chambers()) {
    SCOPED_TRACE(std::string(c.what) + " " + c.def.name);
    Sim a = Sim::start(c.def, c.rules);
    for (int t = 0; t < 120; ++t) {
      drive(a, t);
      a.tick();
    }
    const std::string before = json(a);
    const PlayState play = a.play;
    Sim b = a;
    for (int t = 120; t < 480; ++t) {
      drive(b, t, true);
      b.tick();
    }
    EXPECT_NE(json(b), before) << "the copy moved on";
    EXPECT_EQ(json(a), before) << "the original stayed where it was";
    EXPECT_EQ(a.play.camX, play.camX);
    EXPECT_EQ(a.play.grab.has_value(), play.grab.has_value());
    EXPECT_EQ(a.play.keysDown, play.keysDown);
    // ... and it still steps as it would have without the copy.
    Sim fresh = Sim::start(c.def, c.rules);
    for (int t = 0; t < 200; ++t) {
      drive(fresh, t);
      fresh.tick();
    }
    for (int t = 120; t < 200; ++t) {
      drive(a, t);
      a.tick();
    }
    EXPECT_EQ(json(a), json(fresh));
  }
}

TEST(WorldCopy, DispensedCubesAndDeathsStayWithTheirCopy) {
  // A dispenser drops a new body into each copy: each takes its own next id.
  ChamberDef d = *chamberFromJson(Json::parse(R"({"map": ["#######", "#..@..#", "#.....#", "#P....#", "#######"]})"));
  Sim a = Sim::start(d);
  for (int t = 0; t < 30; ++t) a.tick();
  Sim b = a;
  for (int t = 0; t < 30; ++t) {
    a.tick();
    b.tick();
  }
  ASSERT_EQ(a.world.bodies.size(), 2u);
  EXPECT_EQ(json(a), json(b));
  EXPECT_EQ(a.world.bodies[0].id, b.world.bodies[0].id);
  EXPECT_EQ(a.world.dispensers[0].cube, a.world.bodies[0].id);
  // A death in one copy is that copy's alone.
  Sim c = a;
  ScreenMap screen;
  Ctx x{c.world, c.play, c.rules, screen, c.events};
  killdemo(x, "door");
  EXPECT_TRUE(c.dead());
  EXPECT_FALSE(a.dead());
  EXPECT_FALSE(a.world.deathMemory);
}

TEST(WorldCopy, AGameWorldCopiedOutStepsLikeTheGame) {
  registerSolutionCommands();
  for (int n : {3, 12, 25}) {
    SCOPED_TRACE(n);
    Game g;
    ASSERT_TRUE(loadBuiltIn(g, "main", n));
    std::string err;
    auto plan = parseScript(*builtInSolution("main", n), err);
    ASSERT_TRUE(plan);
    runScript(g, *plan, 100);
    ASSERT_TRUE(g.world);
    // The game's World and play state, on their own.
    Sim s{*g.world, g.play, rulesOf(g), {}};
    for (int t = 0; t < 60 && !g.world->dead && g.world->winT == 0; ++t) {
      step(g);
      s.tick();
    }
    EXPECT_EQ(worldToJson(*g.world).dump(), json(s));
  }
}

}  // namespace
}  // namespace vt
