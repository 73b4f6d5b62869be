#pragma once
// The Subject's death animations: one per cause, drawn from the stick of
// the pose at the moment of death, 48 ticks long and then held.
#include <cairo.h>

#include <optional>

#include "chambers/world.h"
#include "render/figure.h"

namespace vt::gfx {

// Animation ticks; after this the last frame is held.
inline constexpr int DEATH_TICKS = 48;

// Draws the death of the Subject whose feet are at (cx, fy) in world units,
// in a frame already translated to that point. Without a record (or with a
// cause it does not know) the Subject is shot from the front. `w` is the
// World the death happened in: the door and the falling body remembered at
// the moment of death are only used for their own death.
void drawDeath(cairo_t* cr, double cx, double fy, int face, const Stick& stick, const std::optional<DeathFx>& fx,
               int deadT, const World* w);

}  // namespace vt::gfx
