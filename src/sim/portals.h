#pragma once
// The portal gun: surfaces, the shot, placing and closing portals, taps, and
// the passage of a body from one portal to the other. The entry points that
// the tick, the motion and the input handlers call are declared in sim.h.
#include <optional>
#include <string>

#include "sim/sim.h"

namespace vt {

// Range of a portal shot in world units.
inline constexpr double kShotRange = 1600;
// A pending tap resolves only within this many ticks of its press.
inline constexpr int kTapWindow = 15;

// What a shot met: the tile, the normal of the face it crossed into that tile
// (pointing back toward the shooter), the ray length to that face.
struct ShotHit {
  int c = 0, r = 0;
  int nx = 0, ny = 0;
  double dist = 0;
  bool landed = false;   // stopped by a solid tile
  bool blocked = false;  // stopped by a grill that is on
};

bool takesPortal(const World& w, int c, int r);
// A tile a press may aim a portal at (also when it does not take one now).
bool aimableSurface(const World& w, int c, int r);
bool grillBlocks(const World& w, int c, int r);

// Walks the grid from `from` toward (x, y); none when the target is closer
// than one unit.
std::optional<ShotHit> castShot(const World& w, Point from, double x, double y);
// Where the shots leave: a little in front of the Subject, at chest height.
Point portalMuzzle(const World& w);
// Turns a press near a portal surface into the point a shot should aim at.
std::optional<Point> portalAim(const World& w, double x, double y, double tol, Point muzzle);
// Fires the active colour toward (x, y); true when a portal was placed.
bool firePortal(Ctx& x, double tx, double ty);
Portal mkPortal(int colour, int c, int r, int nx, int ny, int tick);
void closePortal(Ctx& x, int colour);
void switchPortalColour(Ctx& x);
// Moves b out of Q after it ran into P. False (and b untouched) when the
// exit has no room.
bool teleport(Ctx& x, Body& b, const Portal& P, const Portal& Q);

// Scatters a portal into `count` particles of its colour.
void burstPortal(Ctx& x, const Portal& p, int count, double speed);

}  // namespace vt
