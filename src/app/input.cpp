// The key and pointer handlers of the game: every press is routed to its
// consumer (the intro, the drawn interface, the scene's keys, a sheet) and
// only what reaches play goes on to the simulation's handlers (sim/input.cpp),
// with the view's screen-to-world mapping.
#include <algorithm>
#include <cmath>

#include "app/game.h"
#include "core/audio_hooks.h"
#include "core/util.h"

namespace vt {

// --- keys ---------------------------------------------------------------------

void keyDown(Game& g, Key k, bool repeat) {
  // F3 is handled before the editor and intro checks, so it works in every scene; repeats are
  // ignored so holding it does not toggle the overlay back and forth.
  if (k == Key::F3) {
    if (!repeat) perfToggle(g.perf);
    return;
  }
  if (g.scene == Scene::Editor) return;
  // Held state is recorded before the intro and sheet checks, so keyUp always finds a matching
  // press even when the press itself is consumed elsewhere.
  holdKey(g.play, k, true);
  audio().resume();
  syncSet(g);
  if (g.intro) {
    if (g.introPress) g.introPress();
    return;
  }
  // Mute acts past the intro in every scene, even with a sheet open.
  if (k == Key::M && !repeat) audio().toggleAll();
  if (repeat) return;

  if (g.sheetOpen()) {
    if (k == Key::Escape || k == Key::Enter) {
      // Keys are cleared first so the Escape or Enter that closed the sheet is not still held when
      // play resumes.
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
          // Pages hold 50 chambers: idx 120 opens page 2; max guards an idx of -1.
          g.selectPage = std::max(0, g.progress.idx) / 50;
          g.scene = Scene::Select;
        }
      }
      break;
    case Scene::Select: {
      // With 0 chambers the last page is 0; with 100 chambers it is 99 / 50 = 1.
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
      if (k == Key::Escape) openSheet(g, Sheet::Pause);
      else if (k == Key::Space || k == Key::Up || k == Key::W) setJump(g.play);
      else if (k == Key::R) restartChamber(g);
      break;
    case Scene::Editor:
      break;
  }
}

void keyUp(Game& g, Key k) { holdKey(g.play, k, false); }

// --- pointers -------------------------------------------------------------------

void pointerDown(Game& g, int id, double sx, double sy, PointerKind kind) {
  audio().resume();
  syncSet(g);
  if (g.intro) {
    if (g.introPress) g.introPress();
    return;
  }
  if (g.scene == Scene::Editor) return;
  if (g.uiPress && g.uiPress(id, sx, sy, kind)) return;
  if (g.sheetOpen()) return;
  if (g.scene == Scene::Title) {
    if (!g.sandboxActive || !g.world) return;
    if (g.inSandboxStrip) {
      if (!g.inSandboxStrip(sx, sy)) return;
    } else {
      // Without a view the World is its own strip.
      double stripX = g.simW > 0 ? g.simX : 0, stripW = g.simW > 0 ? g.simW : g.world->cols * 40.0;
      // The fallback strip starts at 0 and is 40 pixels for each World column.
      if (sx < stripX || sx > stripX + stripW) return;
    }
  } else if (g.scene == Scene::Select) {
    return;
  } else if (g.scene == Scene::End) {
    // On the end screen any press that the interface did not consume goes back to the title and
    // never reaches the simulation.
    g.scene = Scene::Title;
    return;
  }
  if (!g.world) return;
  pointerDown(SimCall(g), id, sx, sy, kind);
}

void pointerMove(Game& g, int id, double sx, double sy, PointerKind kind) {
  if (g.world) {
    pointerMove(SimCall(g), id, sx, sy, kind);
    return;
  }
  // Without a World only the pointer's own state follows it.
  PlayState& ps = g.play;
  if (kind == PointerKind::Mouse) ps.mousePos = {sx, sy};
  // A pointer that holds a grab does not also steer the joystick.
  if (ps.joy && ps.joy->id == id && !(ps.grab && ps.grab->pointerId == id)) {
    ps.joy->x = sx;
    ps.joy->y = sy;
  }
  // A tap that moves more than 12 pixels from its start is no longer a portal tap.
  if (ps.portalTap && ps.portalTap->id == id && std::hypot(sx - ps.portalTap->sx, sy - ps.portalTap->sy) > 12)
    ps.portalTap.reset();
}

namespace {
void pointerRelease(Game& g, int id) {
  if (g.world) {
    pointerUp(SimCall(g), id);
    return;
  }
  // Without a World, release only clears the state this pointer owned.
  if (g.play.portalTap && g.play.portalTap->id == id) g.play.portalTap.reset();
  if (g.play.grab && g.play.grab->pointerId == id) g.play.grab.reset();
  if (g.play.joy && g.play.joy->id == id) g.play.joy.reset();
}
}  // namespace

void pointerUp(Game& g, int id, double, double, PointerKind) { pointerRelease(g, id); }

void pointerCancel(Game& g, int id) { pointerRelease(g, id); }

void focusLost(Game& g) {
  dropInput(g);
  // A pending portal tap is also dropped, on top of the hold, joystick and keys that dropInput
  // clears.
  g.play.portalTap.reset();
}

}  // namespace vt
