// The Subject's own update: walking, facing, coyote time, buffered jumps.
#include <algorithm>
#include <cmath>

#include "core/util.h"
#include "sim/sim.h"

namespace vt {
namespace {

constexpr double kWalkSpeed = 4.2;
constexpr double kJumpVelocity = -10.5;
constexpr int kCoyote = 6;
constexpr int kJumpBuffer = 8;
constexpr double kJoyScale = 44;
constexpr double kJoyDead = 0.15;
constexpr double kJoyGain = 1.2;

double sign(double v) { return (v > 0) - (v < 0); }

}  // namespace

void setJump(PlayState& p) { p.jumpBuffer = kJumpBuffer; }

void subjectUpdate(Ctx& x) {
  World& w = x.w;
  Body* sp = w.player();
  if (!sp) return;
  Body& s = *sp;
  PlayState& ps = x.play;

  double i = 0;
  if (ps.down(Key::Left) || ps.down(Key::A)) i -= 1;
  if (ps.down(Key::Right) || ps.down(Key::D)) i += 1;
  if (ps.joy) {
    double e = (ps.joy->x - ps.joy->ox) / kJoyScale;
    if (std::abs(e) > kJoyDead) i = clamp(sign(e) * (std::abs(e) - kJoyDead) / (1 - kJoyDead) * kJoyGain, -1.0, 1.0);
  }

  const Body* held = ps.grab ? w.body(ps.grab->body) : nullptr;
  if (i != 0) {
    s.face = static_cast<int>(sign(i));
  } else if (held) {
    double off = held->cx() - s.cx();
    if (std::abs(off) > 14) s.face = static_cast<int>(sign(off));
  }

  double a = s.grounded ? 0.7 : 0.4;
  double belt = s.grounded ? 2.0 * conveyorDir(w, s) : 0;
  s.vx += clamp(kWalkSpeed * i + belt - s.vx, -a, a);

  if (i != 0 && std::abs(s.vx) > 0.5) x.emit(EventKind::Tutorial, 0);

  s.coyote = s.grounded ? kCoyote : s.coyote - 1;

  if (ps.jumpBuffer > 0) {
    ps.jumpBuffer -= 1;
    if (s.coyote > 0) {
      s.vy = kJumpVelocity;
      s.coyote = 0;
      s.grounded = false;
      ps.jumpBuffer = 0;
      x.sound("jump");
      x.emit(EventKind::Tutorial, 1);
    }
  }

  if (s.squash > 0) s.squash -= 1;
  s.anim += s.grounded ? 0.11 * std::abs(s.vx) : 0.05;

  if (s.grounded && std::abs(s.vx) > 3 && w.t % 9 == 0) dustPuff(w, s.cx() - 6 * s.face, s.y + s.h, 1, -0.8 * s.face);
  if (s.grounded && std::abs(s.vx) > 2.5 && w.t % 13 == 0) x.sound("step");
}

}  // namespace vt
