// A virtual pad made by SDL itself drives the game: its buttons and sticks
// come back as real controller events, which go through the same mapping
// the window uses.
#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/game.h"
#include "app/input_script.h"
#include "app/pad_sdl.h"
#include "core/store.h"
#include "render/frame.h"
#include "render/paint.h"
#include "render/view.h"
#include "sim/portals.h"
#include "ui/pad.h"

namespace vt {
namespace {

class Pad : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "test pad";
    int index = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    pad = SDL_GameControllerOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    joy = SDL_GameControllerGetJoystick(pad);
    pump();
    closeStore();
    g.camps.local = true;
    g.camps.mainLevels = playedList(builtInMain(), Lang::En);
    g.intro = false;
    g.scene = Scene::Title;
  }
  void TearDown() override {
    if (pad) SDL_GameControllerClose(pad);
    SDL_JoystickDetachVirtual(0);
    SDL_Quit();
  }
  // Hands every controller event SDL has to the mapping, as the window does.
  void pump() {
    SDL_GameControllerUpdate();
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (auto p = padEventFromSdl(e)) input.handle(g, *p);
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joy, b, down ? 1 : 0);
    pump();
  }
  void tap(SDL_GameControllerButton b) {
    button(b, true);
    button(b, false);
  }
  void axis(SDL_GameControllerAxis a, double v) {
    SDL_JoystickSetVirtualAxis(joy, a, static_cast<Sint16>(v * 32767));
    pump();
  }
  // A trigger's raw travel runs the whole axis; SDL reports it as 0..1.
  void trigger(double v) {
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, static_cast<Sint16>(-32768 + v * 65535));
    pump();
  }
  void play() {
    g.scene = Scene::Play;
    loadLevel(g, 0);
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      now += 1000.0 / 60;
      frame(g, now, {});
      input.frame(g, 1000.0 / 60);
    }
  }

  SDL_GameController* pad = nullptr;
  SDL_Joystick* joy = nullptr;
  Game g;
  ui::PadInput input;
  double now = 1000;
};

TEST_F(Pad, SouthOnTheTitleStartsTheFirstChamber) {
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(g.scene, Scene::Play);
  ASSERT_TRUE(g.world);
  EXPECT_EQ(g.progress.idx, 0);
}

TEST_F(Pad, LeftStickWalksPastItsDeadZoneOnly) {
  struct Case {
    double x;
    int dir;  // -1 left, 0 still, 1 right
  } cases[] = {{0.2, 0}, {-0.25, 0}, {0.9, 1}, {-0.9, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    play();
    ticks(30);  // settle on the floor
    double x0 = g.world->player->x;
    axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
    EXPECT_EQ(g.play.down(Key::Right), c.dir > 0);
    EXPECT_EQ(g.play.down(Key::Left), c.dir < 0);
    ticks(30);
    double moved = g.world->player->x - x0;
    if (c.dir == 0) EXPECT_NEAR(moved, 0, 0.5);
    else EXPECT_GT(moved * c.dir, 20);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_FALSE(g.play.down(Key::Left) || g.play.down(Key::Right));
  }
}

TEST_F(Pad, SouthJumpsThroughTheJumpBuffer) {
  play();
  ticks(30);
  double y0 = g.world->player->y;
  tap(SDL_CONTROLLER_BUTTON_A);
  ticks(8);
  EXPECT_LT(g.world->player->y, y0 - 10);
}

TEST_F(Pad, StartOpensAndClosesPause) {
  play();
  tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(g.sheet, Sheet::Pause);
  tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(g.sheet, Sheet::None);
  EXPECT_EQ(g.scene, Scene::Play);
}

TEST_F(Pad, EastInPlayDoesNotPauseButLeavesAMenu) {
  play();
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(g.sheet, Sheet::None);
  tap(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(g.sheet, Sheet::Legend);
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(g.sheet, Sheet::None);
}

TEST_F(Pad, RightStickMovesTheCursorAndTriggerHoldsWhatIsUnderIt) {
  // The first chamber where a body other than the Subject starts in reach.
  const Body* cube = nullptr;
  for (int i = 0; i < 10 && !cube; ++i) {
    g.scene = Scene::Play;
    loadLevel(g, i);
    ticks(20);
    for (const BodyPtr& b : g.world->bodies)
      if (b != g.world->player && std::hypot(b->cx() - g.world->player->cx(), b->cy() - g.world->player->cy()) < 250)
        cube = b.get();
  }
  ASSERT_NE(cube, nullptr);
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 1);
  ticks(10);
  ASSERT_TRUE(g.play.padCursor);
  Point before = *g.play.padCursor;
  ticks(10);
  EXPECT_GT(g.play.padCursor->x, before.x + 50);
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  // Aim straight at the body and squeeze.
  g.play.padCursor = Point{cube->cx(), cube->cy()};
  ticks(1);
  trigger(1);
  ASSERT_TRUE(g.play.grab);
  EXPECT_EQ(g.play.grab->body.get(), cube);
  EXPECT_EQ(g.play.grab->pointerId, ui::kPadPointer);
  trigger(0);
  EXPECT_FALSE(g.play.grab);
  // The shoulder holds too, and pulling the pad out lets go.
  ticks(1);
  g.play.padCursor = Point{cube->cx(), cube->cy()};
  button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  ASSERT_TRUE(g.play.grab);
  SDL_GameControllerClose(pad);
  pad = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
  SDL_Event e;
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  input.handle(g, *padEventFromSdl(e));
  EXPECT_FALSE(g.play.grab);
}

// The reticle is drawn where the cursor is, in the power colour.
TEST_F(Pad, ReticleIsDrawnAtTheCursorInThePowerColour) {
  play();
  ticks(30);
  gfx::SurfaceMetrics m = gfx::makeMetrics(1280, 720, 1);
  g.worldToScreen = [&](double wx, double wy) { return gfx::worldToScreen(g, m, wx, wy); };
  g.screenToWorld = [&](double sx, double sy) { return gfx::screenToWorld(g, m, sx, sy); };
  axis(SDL_CONTROLLER_AXIS_RIGHTY, -1);
  ticks(6);
  axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
  ASSERT_TRUE(g.play.padCursor);
  Point c = gfx::worldToScreen(g, m, g.play.padCursor->x, g.play.padCursor->y);
  auto shot = [&](bool withCursor) {
    std::optional<Point> keep = g.play.padCursor;
    if (!withCursor) g.play.padCursor.reset();
    cairo_surface_t* s = gfx::drawSettledFrame(g, m);
    cairo_surface_flush(s);
    g.play.padCursor = keep;
    return s;
  };
  cairo_surface_t* with = shot(true);
  cairo_surface_t* without = shot(false);
  if (const char* out = std::getenv("VITRELLO_TEST_SHOTS"))
    cairo_surface_write_to_png(with, (std::string(out) + "/pad_reticle.png").c_str());
  auto px = [](cairo_surface_t* s, int x, int y) {
    auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    std::uint32_t p = reinterpret_cast<std::uint32_t*>(row)[x];
    return std::array<int, 3>{int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
  };
  gfx::Rgba power = gfx::powerColour(g);
  std::array<int, 3> want{int(power.r * 255), int(power.g * 255), int(power.b * 255)};
  // A point on each of the four ticks, 11 units out from the centre.
  double scale = gfx::worldToScreen(g, m, 11, 0).x - gfx::worldToScreen(g, m, 0, 0).x;
  int hits = 0;
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    int x = int(std::lround(c.x + dx * scale)), y = int(std::lround(c.y + dy * scale));
    auto a = px(with, x, y), b = px(without, x, y);
    int off = 0, changed = 0;
    for (int i = 0; i < 3; ++i) {
      off = std::max(off, std::abs(a[i] - want[i]));
      changed = std::max(changed, std::abs(a[i] - b[i]));
    }
    if (off < 40 && changed > 20) ++hits;
  }
  EXPECT_EQ(hits, 4);
  cairo_surface_destroy(with);
  cairo_surface_destroy(without);
}

// In a portal chamber each shoulder fires its own portal along the line
// from the Subject through the cursor, on to the first surface, whether or
// not the cursor is on that surface and whichever colour is active.
TEST_F(Pad, ShouldersFireTheirPortalsAlongTheCursorsLine) {
  g.camps.portalLevels = playedList(builtInPortals(), Lang::En);
  useSet(g, "portals");
  play();  // the cage: a white wall behind the Subject, a white ceiling beyond the window
  ticks(30);
  const World& w = *g.world;
  Point m = portalMuzzle(w);
  struct Case {
    SDL_GameControllerButton shoulder;
    Point cursor;  // free air, part way to the surface
    int slot;
    int nx, ny;  // the face the portal must sit on
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {80, m.y}, 1, 1, 0},                // the wall behind, second colour first
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {(m.x + 660) / 2, (m.y + 20) / 2}, 0, 0, 1},  // the ceiling through the window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    g.play.padCursor = c.cursor;
    tap(c.shoulder);
    const auto& p = w.portals[static_cast<std::size_t>(c.slot)];
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nx, c.nx);
    EXPECT_EQ(p->ny, c.ny);
    // Where the line through the muzzle and the cursor meets the face.
    double along = c.nx != 0 ? (p->cx - m.x) / (c.cursor.x - m.x) : (p->cy - m.y) / (c.cursor.y - m.y);
    EXPECT_GT(along, 1) << "the shot goes on past the cursor";
    double x = m.x + along * (c.cursor.x - m.x), y = m.y + along * (c.cursor.y - m.y);
    EXPECT_NEAR(c.nx != 0 ? y : x, c.nx != 0 ? p->cy : p->cx, 40) << "the portal is on the cursor's line";
  }
  EXPECT_TRUE(w.portals[0] && w.portals[1]);
  EXPECT_FALSE(g.play.grab);
}

// The HUD's tutorial caps show the pad while it was the last thing used,
// and the keys again from the next key.
TEST_F(Pad, TutorialCapsShowThePadUntilAKeyIsPressed) {
  play();  // chamber 1, the tutorial's walking step
  ticks(240);  // past the chamber card and the tutorial's fade
  ASSERT_EQ(g.settings.tutStep, 0);
  gfx::SurfaceMetrics m = gfx::makeMetrics(1280, 720, 1);
  auto shot = [&] {
    cairo_surface_t* s = gfx::drawSettledFrame(g, m);
    cairo_surface_flush(s);
    return s;
  };
  // The two walking caps: 46 wide, 6 px either side of the centre, under
  // the banner (anchor 0.14 H, banner 46 below it and 46 high, 10 px gap).
  double capsY = 0.14 * 720 + 46 + 46 + 10;
  auto capsDiffer = [&](cairo_surface_t* a, cairo_surface_t* b) {
    int n = 0;
    for (int y = int(capsY); y < int(capsY) + 38; ++y)
      for (int x = 640 - 52; x < 640 + 52; ++x) {
        auto pa = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a))[x];
        auto pb = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b))[x];
        if ((pa & 0xffffff) != (pb & 0xffffff)) ++n;
      }
    return n;
  };
  cairo_surface_t* keys = shot();
  EXPECT_FALSE(g.padLast);
  tap(SDL_CONTROLLER_BUTTON_X);  // a button that does nothing in play still says "pad"
  EXPECT_TRUE(g.padLast);
  cairo_surface_t* pad = shot();
  if (const char* out = std::getenv("VITRELLO_TEST_SHOTS"))
    cairo_surface_write_to_png(pad, (std::string(out) + "/pad_tutorial_caps.png").c_str());
  EXPECT_GT(capsDiffer(keys, pad), 200);
  // A key (delivered as the window delivers one) brings the keys back.
  ScriptEvent key;
  key.kind = ScriptEvent::KeyDown;
  key.key = Key::Left;
  ASSERT_TRUE(deliver(g, key));
  EXPECT_FALSE(g.padLast);
  cairo_surface_t* back = shot();
  EXPECT_EQ(capsDiffer(keys, back), 0);
  for (cairo_surface_t* s : {keys, pad, back}) cairo_surface_destroy(s);
}

}  // namespace
}  // namespace vt
