// The Subject's own update (walking, facing, coyote time, buffered jumps)
// and the key and pointer handlers that run between ticks and route every
// press to its consumer: the intro, the drawn interface, telekinesis, the
// portal gun, the touch joystick or a jump.
#include <algorithm>
#include <cmath>

#include "core/audio_hooks.h"
#include "core/progress.h"
#include "core/util.h"
#include "sim/sim.h"

namespace vt {
namespace {

// The target walk speed in world units per tick. Acceleration toward it is capped per tick below,
// at 0.7 on ground and 0.4 in the air.
constexpr double kWalkSpeed = 4.2;
constexpr double kJumpVelocity = -10.5;
// kCoyote is how many airborne ticks are counted down after leaving ground; kJumpBuffer is how
// many ticks a jump press waits for a chance to fire.
constexpr int kCoyote = 6;
constexpr int kJumpBuffer = 8;
// Joystick input is the horizontal finger offset divided by kJoyScale. Deflection up to kJoyDead
// reads as zero; beyond it, the rest is rescaled to start from zero, multiplied by kJoyGain and
// clamped to ±1.
constexpr double kJoyScale = 44;
constexpr double kJoyDead = 0.15;
constexpr double kJoyGain = 1.2;

// Returns -1, 0 or 1.
double sign(double v) { return (v > 0) - (v < 0); }

Point toWorld(const Game& g, double sx, double sy) {
  // Without a screenToWorld mapping, screen coordinates are used as world coordinates.
  return g.screenToWorld ? g.screenToWorld(sx, sy) : Point{sx, sy};
}

// The world strip on screen; without a view the World is its own strip.
void strip(const Game& g, double& x, double& w) {
  if (g.simW > 0) {
    x = g.simX;
    w = g.simW;
  } else {
    x = 0;
    // Tiles are 40 units wide, so a World of 20 columns spans 800.
    w = g.world ? g.world->cols * 40.0 : 0;
  }
}

// Portal aiming applies when the World has a portal set, or in the title sandbox while the title
// portal shows.
bool portalMode(const Game& g) { return g.world && (g.world->portalSet || (g.sandboxActive && g.titlePortal)); }

// Ends the hold, the joystick and a pending portal tap of one pointer.
void pointerRelease(Game& g, int id) {
  // resolvePortalTap runs before the reset, while the pending tap is still in g.play. Each check
  // compares pointer ids, so lifting one finger leaves another finger's hold or joystick alone.
  if (g.play.portalTap && g.play.portalTap->id == id) {
    resolvePortalTap(g);
    g.play.portalTap.reset();
  }
  if (g.play.grab && g.play.grab->pointerId == id) release(g);
  if (g.play.joy && g.play.joy->id == id) g.play.joy.reset();
}

bool mainTutorialShowing(const Game& g) {
  // The main tutorial shows only in regular play of a campaign without portals, on the first
  // chamber, until three steps are done.
  return g.scene == Scene::Play && !g.inTestRun() && !g.camps.portals() && g.progress.idx == 0 &&
         g.settings.tutStep < 3;
}

}  // namespace

void tutorialEvent(Game& g, int step) {
  // An event counts only when it matches the current step, so the steps advance strictly in order.
  // Reaching step 3 saves the tutorial as done.
  if (!mainTutorialShowing(g) || g.settings.tutStep != step) return;
  g.settings.tutStep += 1;
  if (g.settings.tutStep >= 3) saveTutorialDone(false, true);
}

// A press is only stored here. subjectUpdate consumes it within kJumpBuffer ticks, so a jump
// pressed just before landing still fires.
void setJump(Game& g) { g.play.jumpBuffer = kJumpBuffer; }

void subjectUpdate(Game& g) {
  World& w = *g.world;
  if (!w.player) return;
  Body& s = *w.player;
  PlayState& ps = g.play;

  // i is the walk input in [-1, 1]. Keys give -1, 0 or 1, and a joystick past its dead zone
  // overrides them. Example: a 33 px offset gives e = 0.75, then (0.75 - 0.15) / 0.85 * 1.2 ≈
  // 0.847; a 44 px offset gives 1.2, which is clamped to 1.
  double i = 0;
  if (ps.down(Key::Left) || ps.down(Key::A)) i -= 1;
  if (ps.down(Key::Right) || ps.down(Key::D)) i += 1;
  if (ps.joy) {
    double e = (ps.joy->x - ps.joy->ox) / kJoyScale;
    if (std::abs(e) > kJoyDead) i = clamp(sign(e) * (std::abs(e) - kJoyDead) / (1 - kJoyDead) * kJoyGain, -1.0, 1.0);
  }

  if (i != 0) {
    s.face = static_cast<int>(sign(i));
  } else if (ps.grab && ps.grab->body) {
    double off = ps.grab->body->cx() - s.cx();
    if (std::abs(off) > 14) s.face = static_cast<int>(sign(off));
  }

  double a = s.grounded ? 0.7 : 0.4;
  double belt = s.grounded ? 2.0 * conveyorDir(w, s) : 0;
  // vx moves toward the walk speed times the input, plus a belt drift of 2 per conveyorDir unit on
  // ground, by at most a per tick. Example: from rest at full input on ground, vx goes 0.7, 1.4,
  // and so on, reaching 4.2 after 6 ticks.
  s.vx += clamp(kWalkSpeed * i + belt - s.vx, -a, a);

  // The walking step counts only once the Subject actually moves faster than 0.5.
  if (i != 0 && std::abs(s.vx) > 0.5) tutorialEvent(g, 0);

  // Each grounded tick refills coyote to 6. The airborne ticks that follow see 5, 4, 3, 2 and 1,
  // so the first five of them can still jump.
  s.coyote = s.grounded ? kCoyote : s.coyote - 1;

  // The buffer counts down every tick. When a jump fires, both the buffer and coyote are zeroed,
  // so one press gives one jump and one coyote window gives only one jump.
  if (ps.jumpBuffer > 0) {
    ps.jumpBuffer -= 1;
    if (s.coyote > 0) {
      s.vy = kJumpVelocity;
      s.coyote = 0;
      s.grounded = false;
      ps.jumpBuffer = 0;
      audio().fx("jump");
      tutorialEvent(g, 1);
    }
  }

  if (s.squash > 0) s.squash -= 1;
  s.anim += s.grounded ? 0.11 * std::abs(s.vx) : 0.05;

  // Running on ground makes dust on every 9th World tick and a step sound on every 13th.
  if (s.grounded && std::abs(s.vx) > 3 && w.t % 9 == 0) dustPuff(w, s.cx() - 6 * s.face, s.y + s.h, 1, -0.8 * s.face);
  if (s.grounded && std::abs(s.vx) > 2.5 && w.t % 13 == 0) audio().fx("step");
}

// --- keys ---------------------------------------------------------------------

void keyDown(Game& g, Key k, bool repeat) {
  // F3 reaches perfToggle in every scene, including the editor, and ignores auto-repeat.
  if (k == Key::F3) {
    if (!repeat) perfToggle(g.perf);
    return;
  }
  if (g.scene == Scene::Editor) return;
  // The key is recorded before any routing, so held-key state for walking stays correct even when
  // the intro or a sheet takes the press.
  g.play.keysDown[static_cast<int>(k)] = true;
  audio().resume();
  syncSet(g);
  if (g.intro) {
    if (g.introPress) g.introPress();
    return;
  }
  // M works even while a sheet is open. Everything below ignores auto-repeat, while keysDown above
  // still records it.
  if (k == Key::M && !repeat) audio().toggleAll();
  if (repeat) return;

  if (g.sheetOpen()) {
    if (k == Key::Escape || k == Key::Enter) {
      // Held keys are cleared as the sheets close, so movement after a sheet starts with no keys
      // held.
      g.play.clearKeys();
      closeSheets(g);
    }
    return;
  }
  switch (g.scene) {
    case Scene::Title:
      if (k == Key::Enter || k == Key::Space) {
        if (g.titlePortal) startPortals(g);
        else startGame(g, false);
      } else if (k == Key::L) {
        if (g.titlePortal) {
          openPortalSet(g);
        } else if (g.camps.playable(false)) {
          // Opens the page that holds the current chamber, at 50 chambers per page. Example: idx
          // 123 gives page 2.
          g.selectPage = std::max(0, g.progress.idx) / 50;
          g.scene = Scene::Select;
        }
      }
      break;
    case Scene::Select: {
      // Example: 120 chambers give (119) / 50 = page 2 as the last page; an empty campaign still
      // gives page 0.
      int lastPage = std::max(0, g.camps.count() - 1) / 50;
      if (k == Key::Escape || k == Key::Enter) g.scene = Scene::Title;
      else if (k == Key::Left) g.selectPage = clamp(g.selectPage - 1, 0, lastPage);
      else if (k == Key::Right) g.selectPage = clamp(g.selectPage + 1, 0, lastPage);
      break;
    }
    case Scene::End:
      if (k == Key::Enter || k == Key::Space) g.scene = Scene::Title;
      break;
    case Scene::Play:
      // During play, jump keys only fill the jump buffer, and subjectUpdate jumps on the next
      // tick.
      if (k == Key::Escape) openSheet(g, Sheet::Pause);
      else if (k == Key::Space || k == Key::Up || k == Key::W) setJump(g);
      else if (k == Key::R) restartChamber(g);
      break;
    case Scene::Editor:
      break;
  }
}

void keyUp(Game& g, Key k) { g.play.keysDown[static_cast<int>(k)] = false; }

// --- pointers -------------------------------------------------------------------

void pointerDown(Game& g, int id, double sx, double sy, PointerKind kind) {
  audio().resume();
  syncSet(g);
  if (g.intro) {
    if (g.introPress) g.introPress();
    return;
  }
  if (g.scene == Scene::Editor) return;
  // A press is offered first to the intro, then the editor check, the drawn interface and an open
  // sheet, then the scene checks, and only then to telekinesis, the portal gun and the touch
  // controls.
  if (g.uiPress && g.uiPress(id, sx, sy, kind)) return;
  if (g.sheetOpen()) return;
  double stripX = 0, stripW = 0;
  if (g.scene == Scene::Title) {
    // On the title screen, presses reach only the sandbox World inside its strip. The
    // inSandboxStrip seam, when set, replaces the horizontal check.
    if (!g.sandboxActive || !g.world) return;
    if (g.inSandboxStrip) {
      if (!g.inSandboxStrip(sx, sy)) return;
    } else {
      strip(g, stripX, stripW);
      if (sx < stripX || sx > stripX + stripW) return;
    }
  } else if (g.scene == Scene::Select) {
    return;
  } else if (g.scene == Scene::End) {
    g.scene = Scene::Title;
    return;
  }
  if (!g.world || g.world->dead || g.world->winT > 0) return;
  World& w = *g.world;
  const bool touch = kind == PointerKind::Touch;
  Point p = toWorld(g, sx, sy);

  bool onAimable = false;
  // Over a surface that takes portals, a press aims instead of grabbing. The 1e9 bound keeps
  // non-finite and huge points out of the integer tile conversion.
  if (portalMode(g) && std::abs(p.x) < 1e9 && std::abs(p.y) < 1e9) {
    int c = static_cast<int>(std::floor(p.x / 40)), r = static_cast<int>(std::floor(p.y / 40));
    onAimable = aimableSurface(w, w.tile(c, r));
  }
  if (!g.play.grab && !onAimable) {
    if (auto pick = pickAny(g, p.x, p.y, touch)) {
      startHold(g, id, *pick, p.x, p.y, touch);
      return;
    }
  }
  if (portalMode(g) && portalPress(g, id, sx, sy, p, touch)) return;
  // Mouse presses stop here. A touch on the left half of the strip starts the joystick, or jumps
  // if the joystick is already in use; a touch on the right half jumps.
  if (!touch) return;
  strip(g, stripX, stripW);
  if (sx - stripX < 0.5 * stripW) {
    // The joystick's origin and its current position both start at the press point.
    if (!g.play.joy) g.play.joy = Joy{id, sx, sy, sx, sy};
    else setJump(g);  // a second finger on the left half jumps
  } else {
    setJump(g);
  }
}

void pointerMove(Game& g, int id, double sx, double sy, PointerKind kind) {
  // mousePos holds screen coordinates and only mouse moves update it.
  if (kind == PointerKind::Mouse) g.play.mousePos = {sx, sy};
  if (g.play.grab && g.play.grab->pointerId == id) {
    moveHoldTarget(g, toWorld(g, sx, sy));
  } else if (g.play.joy && g.play.joy->id == id) {
    g.play.joy->x = sx;
    g.play.joy->y = sy;
  }
  // A pending portal tap is dropped once its pointer moves more than 12 px from where it pressed,
  // so a drag never places a portal on release.
  if (g.play.portalTap && g.play.portalTap->id == id &&
      std::hypot(sx - g.play.portalTap->sx, sy - g.play.portalTap->sy) > 12)
    g.play.portalTap.reset();
}

void pointerUp(Game& g, int id, double, double, PointerKind) { pointerRelease(g, id); }

void pointerCancel(Game& g, int id) { pointerRelease(g, id); }

void focusLost(Game& g) {
  dropInput(g);
  // The pending tap is discarded here, so a later release cannot resolve it.
  g.play.portalTap.reset();
}


}  // namespace vt
