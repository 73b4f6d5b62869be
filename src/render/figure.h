#pragma once
// The Subject: a stick figure with a thick dark body and a light outline,
// posed every frame from its Body (standing and breathing, running, rising,
// falling, squash, stretch, lean, the holding arm), and the jointed stick
// record the death animations pose and draw.
//
// Local units: origin at the middle of the feet, +x the way the Subject
// faces, y down; drawn at 0.8 world units per local unit.
#include <cairo.h>

#include <array>
#include <optional>

#include "chambers/world.h"
#include "render/kit.h"

namespace vt::gfx {

inline constexpr double FIGURE_SCALE = 0.8;
inline constexpr Rgba FIGURE_DARK = hex("#111214");
inline constexpr Rgba FIGURE_LIGHT = hex("#f4f2ec");
inline constexpr Rgba STICK_DARK = hex("#3a1612");
inline constexpr Rgba STICK_LIGHT = hex("#ffb4a4");

// Twelve named joints and a head radius. Index 1 is the front leg and arm,
// index 2 the back ones.
struct Stick {
  Point hip, neck, sh, head, knee1, foot1, knee2, foot2, elbow1, hand1, elbow2, hand2;
  double hr = 8.6;

  static constexpr int JOINTS = 12;
  // The joints in the order hip, neck, sh, head, knee1, foot1, knee2, foot2,
  // elbow1, hand1, elbow2, hand2 (poses are 24-number arrays in this order).
  std::array<Point*, JOINTS> joints();
  std::array<const Point*, JOINTS> joints() const;
  std::array<double, 2 * JOINTS> numbers() const;
  void setNumbers(const std::array<double, 2 * JOINTS>& v);
  // Both passes: outline in `light` widened by `outline`, then `dark`.
  void draw(cairo_t* cr, const Rgba& dark = STICK_DARK, const Rgba& light = STICK_LIGHT, double outline = 3.2) const;
};
using StickNumbers = std::array<double, 2 * Stick::JOINTS>;

// The joint set of makeStick, in the order of Stick::joints.
Stick makeStick(const std::array<Point, Stick::JOINTS>& joints, double hr = 8.6);

// How a stick's parts are stroked; the defaults are the live figure's.
struct StickPen {
  double widthScale = 1;     // every line width multiplied by this
  bool torsoFromHip = false; // the torso starts at the hip, not 1 below it
  double footTurn1 = 0;      // front and back foot turned about their points
  double footTurn2 = 0;      // (the leg then ends at the turned ankle)
};
enum class StickPart { BackLeg, FrontLeg, BackArm, FrontArm, Torso, BackFoot, FrontFoot, Head };
// One part in one colour at an extra width (the outline pass strokes the
// feet too).
void drawStickPart(cairo_t* cr, const Stick& s, StickPart part, const Rgba& colour, double extra,
                   const StickPen& pen = {});
// The faint highlight on the head.
void drawHeadSheen(cairo_t* cr, const Stick& s);
// The two passes in the live order with a pen.
void drawStickWith(cairo_t* cr, const Stick& s, const Rgba& dark, const Rgba& light, double outline,
                   const StickPen& pen);

// What the figure reads besides its Body, and where it leaves the hand.
struct FigureCtx {
  int t = 0;
  bool dead = false;
  int deadT = 0;
  std::optional<DeathFx> deathFx;
  const World* world = nullptr;  // for the ground shadow (and the death's remembered objects)
  const Body* held = nullptr;    // the body held by telekinesis, if any
  Rgba power = CYAN;
  bool portalMode = false;
  std::optional<Point> hand;     // written: the holding hand in world units, or none
};

// The live pose of a Body (local units), bob and holding arm included; the
// per-frame numbers the drawing uses come with it.
struct FigurePose {
  Stick stick;
  double bob = 0;
  double sx = 1, sy = 1;  // squash and stretch
  bool holding = false;
};
FigurePose poseFigure(const Body& b, int t, bool dead, const Body* held);

// Draws the Subject and eases its lean; sets ctx.hand.
void drawSubject(cairo_t* cr, Body& b, FigureCtx& ctx);

}  // namespace vt::gfx
