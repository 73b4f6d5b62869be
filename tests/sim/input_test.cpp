// Keys and pointers routed by scene, between ticks.
#include <cmath>
#include <limits>

#include "sim_fixture.h"

namespace vt {
namespace {

using testing::Play;

const std::vector<std::string> kRoom = {"##########", "#P...c...#", "##########"};

// Each case presses pointer 4 at height 62 in a fresh, settled chamber and checks which of three
// gameplay outcomes follows. The map is 10 tiles of 40, so with simW 0 the strip is 400 wide: x =
// 300 lies in the right half and jumps, and x = 100 in the left half and steers. With simW 1000
// the halfway mark is 500, so the same x = 300 steers. x = 220 falls in column 5, the cube's tile,
// and takes it.
TEST(PointerPress, GameplayRoutingInPlay) {
  struct Case {
    const char* what;
    PointerKind kind;
    double x;
    double simW;  // 0: no view, the World is the strip
    bool jump, joystick, grab;
  } cases[] = {
      {"mouse on empty floor does nothing", PointerKind::Mouse, 300, 0, false, false, false},
      {"touch on the right half jumps", PointerKind::Touch, 300, 0, true, false, false},
      {"touch on the left half steers", PointerKind::Touch, 100, 0, false, true, false},
      {"the strip comes from the view when there is one", PointerKind::Touch, 300, 1000, false, true, false},
      {"a press on a body takes it", PointerKind::Touch, 220, 0, false, false, true},
  };
  for (const Case& c : cases) {
    Play p(kRoom);
    p.settle();
    p.g.simW = c.simW;
    pointerDown(p.g, 4, c.x, 62, c.kind);
    // A jump request shows as jumpBuffer refilled to 8, the same value a jump key gives.
    EXPECT_EQ(p.g.play.jumpBuffer == 8, c.jump) << c.what;
    EXPECT_EQ(p.g.play.joy.has_value(), c.joystick) << c.what;
    EXPECT_EQ(p.g.play.grab.has_value(), c.grab) << c.what;
  }
}

// Pointer 1 at x = 40 takes the joystick, and pointer 2, also on the left half, finds it owned and
// jumps instead. The joystick then follows only its owner: moves of pointer 2 leave it at 40,
// while moves of pointer 1 carry it to (84, 70). Lifting the other finger keeps the joystick, and
// cancelling its owner drops it, even though a cancel carries no point.
TEST(PointerPress, SecondFingerOnTheLeftHalfJumpsAndJoystickFollowsItsPointer) {
  Play p(kRoom);
  p.settle();
  pointerDown(p.g, 1, 40, 62, PointerKind::Touch);
  pointerDown(p.g, 2, 60, 62, PointerKind::Touch);
  ASSERT_TRUE(p.g.play.joy);
  EXPECT_EQ(p.g.play.joy->id, 1);
  EXPECT_EQ(p.g.play.jumpBuffer, 8);
  pointerMove(p.g, 2, 90, 62, PointerKind::Touch);
  EXPECT_EQ(p.g.play.joy->x, 40);
  pointerMove(p.g, 1, 84, 70, PointerKind::Touch);
  EXPECT_EQ(p.g.play.joy->x, 84);
  EXPECT_EQ(p.g.play.joy->y, 70);
  EXPECT_EQ(p.g.play.mousePos.x, -1);  // touch moves are not the mouse
  pointerUp(p.g, 2, 0, 0, PointerKind::Touch);
  EXPECT_TRUE(p.g.play.joy);
  pointerCancel(p.g, 1);
  EXPECT_FALSE(p.g.play.joy);
}

// Each case stops the press before gameplay routing. The touch lands on the cube's centre, which
// in play would grab it, so a stopped press shows as no grab, no joystick and an empty jump
// buffer.
TEST(PointerPress, PressesThatNeverReachTheGame) {
  struct Case {
    const char* what;
    std::function<void(Game&)> setUp;
  } cases[] = {
      {"taken by a hit target of the interface",
       [](Game& g) { g.uiPress = [](int, double, double, PointerKind) { return true; }; }},
      {"a sheet is open", [](Game& g) { g.sheet = Sheet::Pause; }},
      {"the Subject is dead", [](Game& g) { g.world->dead = true; }},
      {"the chamber is won", [](Game& g) { g.world->winT = 3; }},
      {"the chamber select", [](Game& g) { g.scene = Scene::Select; }},
      {"the editor", [](Game& g) { g.scene = Scene::Editor; }},
  };
  for (const Case& c : cases) {
    Play p(kRoom);
    p.settle();
    c.setUp(p.g);
    Body& cube = p.body(BodyType::Cube);
    pointerDown(p.g, 1, cube.cx(), cube.cy(), PointerKind::Touch);
    EXPECT_FALSE(cube.held) << c.what;
    EXPECT_FALSE(p.g.play.joy) << c.what;
    EXPECT_EQ(p.g.play.jumpBuffer, 0) << c.what;
  }
}

// While intro is set, both the pointer press and the key go to introPress, counted as 2. Neither
// grabs the cube nor fills the jump buffer.
TEST(PointerPress, IntroTakesEveryPressAndKey) {
  Play p(kRoom);
  int presses = 0;
  p.g.intro = true;
  p.g.introPress = [&] { ++presses; };
  Body& cube = p.body(BodyType::Cube);
  pointerDown(p.g, 1, cube.cx(), cube.cy(), PointerKind::Mouse);
  keyDown(p.g, Key::Space, false);
  EXPECT_EQ(presses, 2);
  EXPECT_FALSE(cube.held);
  EXPECT_EQ(p.g.play.jumpBuffer, 0);
}

// In the title sandbox a press reaches the World only where inSandboxStrip accepts the screen
// point. With a check that needs sx above 1000, the press on the cube misses. With no check set,
// the same press grabs it. On the End scene any press returns to the title, even with no World
// loaded.
TEST(PointerPress, TitleSandboxOnlyInsideItsStripAndEndGoesBack) {
  Play p(kRoom);
  p.g.scene = Scene::Title;
  loadSandbox(p.g);
  p.ticks(3);
  Body& cube = p.body(BodyType::Cube);
  p.g.inSandboxStrip = [](double sx, double) { return sx > 1000; };
  pointerDown(p.g, 1, cube.cx(), cube.cy(), PointerKind::Mouse);
  EXPECT_FALSE(cube.held);
  p.g.inSandboxStrip = nullptr;
  pointerDown(p.g, 1, cube.cx(), cube.cy(), PointerKind::Mouse);
  EXPECT_TRUE(cube.held);

  p.g.scene = Scene::End;
  p.g.world.reset();
  pointerDown(p.g, 1, 10, 10, PointerKind::Mouse);
  EXPECT_EQ(p.g.scene, Scene::Title);
}

// Each case sets a scene and a sheet, presses one key, and judges the result with its own
// predicate.
TEST(Keys, ByScene) {
  struct Case {
    const char* what;
    Scene scene;
    Sheet sheet;
    Key key;
    std::function<bool(const Game&)> check;
  } cases[] = {
      {"title Enter starts the campaign", Scene::Title, Sheet::None, Key::Enter,
       [](const Game& g) { return g.scene == Scene::Play && g.world && !g.sandboxActive; }},
      {"title L opens the select at the current page", Scene::Title, Sheet::None, Key::L,
       [](const Game& g) { return g.scene == Scene::Select && g.selectPage == 2; }},
      {"select Escape goes back", Scene::Select, Sheet::None, Key::Escape,
       [](const Game& g) { return g.scene == Scene::Title; }},
      {"end Space goes back", Scene::End, Sheet::None, Key::Space,
       [](const Game& g) { return g.scene == Scene::Title; }},
      {"play Escape pauses", Scene::Play, Sheet::None, Key::Escape,
       [](const Game& g) { return g.sheet == Sheet::Pause && !g.play.down(Key::Right); }},
      {"play Up jumps", Scene::Play, Sheet::None, Key::Up, [](const Game& g) { return g.play.jumpBuffer == 8; }},
      {"Enter closes a sheet and lets go of every key", Scene::Play, Sheet::Settings, Key::Enter,
       [](const Game& g) { return g.sheet == Sheet::None && !g.play.down(Key::Right) && !g.play.down(Key::Enter); }},
      {"other keys do nothing under a sheet", Scene::Play, Sheet::Legend, Key::Space,
       [](const Game& g) { return g.sheet == Sheet::Legend && g.play.jumpBuffer == 0; }},
      {"the editor records no key", Scene::Editor, Sheet::None, Key::Space,
       [](const Game& g) { return !g.play.down(Key::Space); }},
  };
  for (const Case& c : cases) {
    Play p(kRoom);
    p.g.scene = c.scene;
    if (c.scene == Scene::Title) {
      loadSandbox(p.g);
      // Only the L case sets the progress index, and its check expects selectPage 2 from an index
      // of 120.
      if (c.key == Key::L) p.g.progress.idx = 120;  // only the list's page reads it
    }
    // Right is recorded before any sheet opens, so the pause and sheet-closing cases can check
    // that it was let go.
    keyDown(p.g, Key::Right, false);
    p.g.sheet = c.sheet;
    keyDown(p.g, c.key, false);
    EXPECT_TRUE(c.check(p.g)) << c.what;
  }
}

// F3 acts in the editor too. The second press is an auto-repeat, which does not toggle the overlay
// back, so it stays shown.
TEST(Keys, F3AlwaysTogglesTheOverlay) {
  Play p(kRoom);
  p.g.scene = Scene::Editor;
  keyDown(p.g, Key::F3, false);
  EXPECT_TRUE(p.g.perf.shown);
  keyDown(p.g, Key::F3, true);
  EXPECT_TRUE(p.g.perf.shown);
}

// R reloads the chamber in every case. It adds a death only while the Subject lives, has not
// reached the exit and no test run is on: alive gives 1 and the other cases give 0.
TEST(Keys, RestartCountsADeathOnlyForALivingSubjectOutsideTestRuns) {
  struct Case {
    const char* what;
    std::function<void(Play&)> setUp;
    long long deaths;
  } cases[] = {
      {"alive", [](Play&) {}, 1},
      {"dead", [](Play& p) { p.w().dead = true; }, 0},
      {"exit reached", [](Play& p) { p.w().winT = 10; }, 0},
      {"test run",
       [](Play& p) { startTestRun(p.g, {testing::defOf(kRoom)}, 0, nullptr); }, 0},
  };
  for (const Case& c : cases) {
    Play p(kRoom);
    c.setUp(p);
    World* before = p.g.world.get();
    keyDown(p.g, Key::R, false);
    EXPECT_EQ(p.g.progress.deaths, c.deaths) << c.what;
    EXPECT_NE(p.g.world.get(), before) << c.what;  // reloaded in every case
    EXPECT_FALSE(p.g.world->dead);
  }
}

// One of each held input is set up: a mouse grab on the cube, a touch joystick at x = 40, a held
// Left key and a pending portal tap. focusLost clears all four.
TEST(Focus, LossDropsHoldJoystickTapAndKeys) {
  Play p(kRoom);
  p.settle();
  Body& cube = p.body(BodyType::Cube);
  pointerDown(p.g, 1, cube.cx(), cube.cy(), PointerKind::Mouse);
  pointerDown(p.g, 2, 40, 60, PointerKind::Touch);
  keyDown(p.g, Key::Left, false);
  p.g.play.portalTap = PortalTap{3, 0, 0, 0, std::nullopt, std::nullopt};
  ASSERT_TRUE(cube.held);
  ASSERT_TRUE(p.g.play.joy);
  focusLost(p.g);
  EXPECT_FALSE(cube.held);
  EXPECT_FALSE(p.g.play.joy);
  EXPECT_FALSE(p.g.play.portalTap);
  EXPECT_FALSE(p.g.play.down(Key::Left));
}

// The tap at (100, 100) survives a move of exactly 12 units to (112, 100). It is cancelled by a
// move to (112, 101), which is √145 ≈ 12.04 away, so the 12 unit limit is inclusive.
TEST(PointerMove, PortalTapCancelledBeyondTwelvePixels) {
  Play p(kRoom);
  p.g.play.portalTap = PortalTap{3, 100, 100, 0, std::nullopt, std::nullopt};
  pointerMove(p.g, 3, 112, 100, PointerKind::Touch);
  EXPECT_TRUE(p.g.play.portalTap);
  pointerMove(p.g, 3, 112, 101, PointerKind::Touch);
  EXPECT_FALSE(p.g.play.portalTap);
}


// NaN, both infinities and 1e300 go through down, move and up for both pointer kinds, and none may
// grab the cube. A real grab followed by a NaN move must still leave the cube finite after five
// ticks.
TEST(PointerPress, WildCoordinatesAndMissingSubjectAreHarmless) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Play p(kRoom);
  p.settle();
  Body& cube = p.body(BodyType::Cube);
  for (double v : {nan, inf, -inf, 1e300}) {
    for (PointerKind kind : {PointerKind::Mouse, PointerKind::Touch}) {
      pointerDown(p.g, 1, v, v, kind);
      pointerMove(p.g, 1, v, 62, kind);
      pointerUp(p.g, 1, v, v, kind);
    }
  }
  EXPECT_FALSE(cube.held);
  pointerDown(p.g, 1, cube.cx(), cube.cy(), PointerKind::Mouse);
  pointerMove(p.g, 1, nan, inf, PointerKind::Mouse);  // the target keeps its last good point
  p.ticks(5);
  EXPECT_TRUE(std::isfinite(cube.x) && std::isfinite(cube.y));

  // A chamber without a start cell: ticks, presses and keys go on quietly.
  Play empty({"######", "#.c..#", "######"});
  pointerDown(empty.g, 1, 60, 60, PointerKind::Mouse);
  keyDown(empty.g, Key::Space, false);
  empty.ticks(30);
  // With no start cell the clock still counts every tick.
  EXPECT_EQ(empty.w().t, 30);
  EXPECT_FALSE(empty.body(BodyType::Cube).held);
}

}  // namespace
}  // namespace vt
