#pragma once
// The pad's parts as small line drawings for the HUD's caps and hints: a
// stick, the d-pad, the four face buttons, shoulders, triggers, Start and
// Back. They are the game's own shapes, in the style of the key caps:
// outlines in the cap's ink, the part in use filled.
#include <cairo.h>

#include "ui/toolkit.h"

namespace vt::ui {

enum class PadGlyph {
  LeftStick, RightStick, Dpad,
  South, East, West, North,
  LeftShoulder, RightShoulder, LeftTrigger, RightTrigger,
  Start, Back
};

// Draws a glyph centred at (cx, cy) in a square of `size`. `ink` draws it,
// `paper` is the face it sits on (letters cut out of filled parts).
// `tilt` leans a stick's cap or lights a d-pad arm: x and y in -1..1
// (right and down positive); a d-pad with no tilt lights no arm.
void drawPadGlyph(cairo_t* cr, PadGlyph glyph, double cx, double cy, double size, const Rgba& ink,
                  const Rgba& paper, Point tilt = {0, 0});

}  // namespace vt::ui
