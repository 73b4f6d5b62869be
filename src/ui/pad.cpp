#include "ui/pad.h"

#include <algorithm>
#include <cmath>

#include "core/audio_hooks.h"
#include "sim/portals.h"
#include "ui/focus.h"

namespace vt::ui {

void routeKey(Game& g, Key k, bool repeat) {
  std::optional<Nav> nav;
  switch (k) {
    case Key::Up: nav = Nav::Up; break;
    case Key::Down: nav = Nav::Down; break;
    case Key::Left: nav = Nav::Left; break;
    case Key::Right: nav = Nav::Right; break;
    case Key::Enter: if (!repeat) nav = Nav::Activate; break;
    case Key::Escape: if (!repeat) nav = Nav::Back; break;
    default: break;
  }
  if (nav && navigate(g, *nav)) {
    audio().resume();
    return;
  }
  keyDown(g, k, repeat);
}

namespace {

bool playing(const Game& g) {
  return g.scene == Scene::Play && !g.sheetOpen() && !g.intro && g.world && g.world->player;
}

}  // namespace

void PadInput::setDir(Game& g, Key k, bool& held, bool want) {
  if (held == want) return;
  held = want;
  if (want) routeKey(g, k, false);
  else keyUp(g, k);
}

void PadInput::updateWalk(Game& g) {
  setDir(g, Key::Left, leftHeld_, dpad_[2] || stickLeft_);
  setDir(g, Key::Right, rightHeld_, dpad_[3] || stickRight_);
  setDir(g, Key::Up, upHeld_, dpad_[0] || stickUp_);
  setDir(g, Key::Down, downHeld_, dpad_[1] || stickDown_);
}

bool PadInput::ensureCursor(Game& g) {
  if (!playing(g)) {
    g.play.padCursor.reset();
    return false;
  }
  if (!g.play.padCursor) {
    const Body& s = *g.world->player;
    g.play.padCursor = Point{s.cx() + 120 * (s.face < 0 ? -1 : 1), s.cy()};
  }
  return true;
}

Point PadInput::cursorScreen(const Game& g) const {
  Point p = *g.play.padCursor;
  return g.worldToScreen ? g.worldToScreen(p.x, p.y) : p;
}

void PadInput::setGrab(Game& g, bool want) {
  if (want == grabbing_) return;
  if (want) {
    if (!ensureCursor(g)) return;
    grabbing_ = true;
    Point s = cursorScreen(g);
    pointerMove(g, kPadPointer, s.x, s.y, PointerKind::Mouse);
    pointerDown(g, kPadPointer, s.x, s.y, PointerKind::Mouse);
  } else {
    grabbing_ = false;
    Point s = g.play.padCursor ? cursorScreen(g) : Point{0, 0};
    pointerUp(g, kPadPointer, s.x, s.y, PointerKind::Mouse);
  }
}

void PadInput::button(Game& g, PadButton b, bool down) {
  switch (b) {
    case PadButton::DpadUp: dpad_[0] = down; updateWalk(g); return;
    case PadButton::DpadDown: dpad_[1] = down; updateWalk(g); return;
    case PadButton::DpadLeft: dpad_[2] = down; updateWalk(g); return;
    case PadButton::DpadRight: dpad_[3] = down; updateWalk(g); return;
    case PadButton::South:
      if (down == southHeld_) return;
      southHeld_ = down;
      if (down) {
        // In a menu it presses what the ring is on (or starts, on the
        // title); in play it is the jump key, buffer and coyote time alike.
        southKey_ = playing(g) ? Key::Space : Key::Enter;
        routeKey(g, southKey_, false);
      } else {
        keyUp(g, southKey_);
      }
      return;
    default: break;
  }
  if (!down) {
    if (b == PadButton::RightShoulder) {
      shoulder_ = false;
      if (!trigger_) setGrab(g, false);
    }
    return;
  }
  switch (b) {
    case PadButton::East:
      // Back out of a menu or a sheet; in play it does nothing, so a
      // thumb slipping off the jump button never pauses.
      if (!playing(g)) {
        routeKey(g, Key::Escape, false);
        keyUp(g, Key::Escape);
      }
      break;
    case PadButton::Start: {
      Key k = (g.scene == Scene::Play || g.sheetOpen()) ? Key::Escape : Key::Enter;
      keyDown(g, k, false);
      keyUp(g, k);
      break;
    }
    case PadButton::Back:
      if (playing(g)) {
        keyDown(g, Key::R, false);
        keyUp(g, Key::R);
      }
      break;
    case PadButton::North:
      if (g.sheet == Sheet::Legend) closeSheets(g);
      else if (playing(g)) openSheet(g, Sheet::Legend);
      break;
    case PadButton::LeftShoulder:
    case PadButton::RightShoulder:
      if (playing(g) && portalMode(g)) {
        // Each shoulder fires its own portal along the line from the
        // Subject through the cursor: a stick cannot land on a wall's edge
        // the way a mouse does, so the shot goes on past the cursor to the
        // first surface. A cursor on a surface aims at its face, as a click
        // there would.
        if (!ensureCursor(g) || g.world->dead || g.world->winT > 0) break;
        audio().resume();
        g.play.portalColor = b == PadButton::LeftShoulder ? 0 : 1;
        Point c = *g.play.padCursor;
        std::optional<Point> q = portalAim(*g.world, c.x, c.y, 2, portalMuzzle(*g.world));
        firePortal(g, q ? q->x : c.x, q ? q->y : c.y);
      } else if (b == PadButton::RightShoulder) {
        shoulder_ = true;
        setGrab(g, true);
      }
      break;
    default: break;
  }
}

void PadInput::install(Game& g) {
  g.padEvent = [this, &g](const PadEvent& e) { handle(g, e); };
  g.padFrame = [this, &g](double dtMs) { frame(g, dtMs); };
}

void PadInput::handle(Game& g, const PadEvent& e) {
  // A button pressed or a stick pushed past its rest: the HUD speaks pad.
  if ((e.kind == PadEvent::Kind::Button && e.down) ||
      (e.kind == PadEvent::Kind::Axis && std::abs(e.value) > kStickDeadZone))
    g.padLast = true;
  switch (e.kind) {
    case PadEvent::Kind::Removed: dropAll(g); return;
    case PadEvent::Kind::Button:
      if (e.button >= 0 && e.button < static_cast<int>(PadButton::Count))
        button(g, static_cast<PadButton>(e.button), e.down);
      return;
    case PadEvent::Kind::Axis: break;
  }
  if (e.axis < 0 || e.axis >= static_cast<int>(PadAxis::Count)) return;
  double v = std::clamp(e.value, -1.0, 1.0);
  axes_[e.axis] = v;
  switch (static_cast<PadAxis>(e.axis)) {
    case PadAxis::LeftX:
      stickLeft_ = v < -kStickDeadZone;
      stickRight_ = v > kStickDeadZone;
      updateWalk(g);
      break;
    case PadAxis::LeftY:
      // The stick walks but never jumps: up and down on it are for menus.
      stickUp_ = navActive(g) && v < -kStickDeadZone;
      stickDown_ = navActive(g) && v > kStickDeadZone;
      updateWalk(g);
      break;
    case PadAxis::RightTrigger: {
      bool pressed = trigger_ ? v > 0.3 : v > 0.5;  // a little give, so a half-press does not flicker
      if (pressed == trigger_) break;
      trigger_ = pressed;
      if (pressed) setGrab(g, true);
      else if (!shoulder_) setGrab(g, false);
      break;
    }
    default: break;
  }
}

void PadInput::frame(Game& g, double dtMs) {
  double x = axes_[static_cast<int>(PadAxis::RightX)], y = axes_[static_cast<int>(PadAxis::RightY)];
  double mag = std::hypot(x, y);
  bool aiming = mag > kStickDeadZone;
  if (!aiming && !g.play.padCursor) return;
  if (!ensureCursor(g)) {
    if (grabbing_) setGrab(g, false);
    return;
  }
  Point& c = *g.play.padCursor;
  if (aiming) {
    // Past the dead zone the speed rises with the square of the travel, so
    // small pushes place the cursor finely.
    double t = std::min(1.0, (mag - kStickDeadZone) / (1 - kStickDeadZone));
    double step = kCursorSpeed * t * t * std::min(dtMs, 100.0) / 1000.0;
    c.x += x / mag * step;
    c.y += y / mag * step;
  }
  const World& w = *g.world;
  c.x = std::clamp(c.x, 0.0, std::max(0.0, w.cols * 40.0));
  c.y = std::clamp(c.y, 0.0, std::max(0.0, w.rows * 40.0));
  Point s = cursorScreen(g);
  pointerMove(g, kPadPointer, s.x, s.y, PointerKind::Mouse);
}

void PadInput::dropAll(Game& g) {
  for (bool& d : dpad_) d = false;
  stickLeft_ = stickRight_ = stickUp_ = stickDown_ = false;
  updateWalk(g);
  for (double& a : axes_) a = 0;
  shoulder_ = trigger_ = false;
  setGrab(g, false);
  if (southHeld_) keyUp(g, southKey_);
  southHeld_ = false;
}

}  // namespace vt::ui
