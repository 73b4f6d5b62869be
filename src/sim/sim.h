#pragma once
// The simulation: one fixed tick over a World and the play state it owns,
// and the input handlers that run between ticks. It includes nothing above
// the chambers, keeps nothing of its own between calls and touches no store
// and no global: what it needs from outside comes in as `Rules` and a
// `ScreenMap`, and what happened goes out as `Events`. Each topic has its own
// unit; the tick calls them in its fixed order.
//
// For a World stepped on its own (tests, searches) see sim/run.h; the game's
// spine (app/) runs the same calls for the one live World.
#include <functional>
#include <optional>
#include <string>

#include "chambers/world.h"
#include "sim/events.h"
#include "sim/play_state.h"

namespace vt {

// What the simulation needs to know that is not in the World or its play
// state: how the chamber is being played. The spine fills it from the game
// before every call; a standalone run keeps its own.
struct Rules {
  bool portalMode = false;    // presses fire the portal gun (portal campaign, portal title sandbox)
  double liftFactor = 1;      // heavy bodies and sentinels weigh this much more to the hold
  int grabAmt = 1;            // the touch hold's offset, in tiles (settings, 1..3)
  int grabDir = 0;            // its direction: 0 none, 1 up, 2 down, 3 toward, 4 away from the Subject
  Rgb portalRgb[2] = {{244, 114, 208}, {87, 227, 176}};  // the two portal colours (their particles)
  bool coarse = false;        // the primary pointer is a finger: no mouse hover
  bool lastChamber = false;   // the campaign's last chamber, outside a test run (the finale zone)
  bool bestTimes = false;     // a win reports its time (the portal campaign outside test runs)
  int deathFreeze = -1;       // the death countdown stops at this tick (-1: never)
};

// How screen pixels map onto the World, for the pointer handlers and the
// hover: given by whoever owns the view. Without a mapping the screen is
// the World; without a strip the World is its own strip.
struct ScreenMap {
  const std::function<Point(double sx, double sy)>* toWorld = nullptr;
  double stripX = 0, stripW = 0;  // the world strip on screen (width 0: none)

  Point world(double sx, double sy) const { return toWorld && *toWorld ? (*toWorld)(sx, sy) : Point{sx, sy}; }
};

// One call into the simulation: the World, its play state, the rules, the
// screen, and where the events go. Every entry point below takes one.
struct Ctx {
  World& w;
  PlayState& play;
  const Rules& rules;
  const ScreenMap& screen;
  Events& out;

  void sound(std::string_view name, double a = 0, double b = 0) { out.push_back(Event::sound(name, a, b)); }
  void emit(EventKind k, int n = 0) { out.push_back(Event::of(k, n)); }
  // The strip of the screen the World is drawn in (the World itself without a view).
  void strip(double& x, double& width) const {
    if (screen.stripW > 0) {
      x = screen.stripX;
      width = screen.stripW;
    } else {
      x = 0;
      width = w.cols * 40.0;
    }
  }
};

// One tick. While the Subject is dead or the chamber is won it
// only counts (`deadT`, `winT`) and returns: restarting 180 ticks after a
// death and moving on 49 ticks after a win are the caller's.
void step(Ctx& x);

// The colours of the simulation's particles.
namespace colours {
inline constexpr Rgb kDust{205, 200, 185}, kSmoke{140, 140, 140}, kShard{200, 240, 255}, kRubble{200, 196, 185},
    kFanAir{200, 235, 245}, kCyan{95, 211, 232}, kViolet{170, 140, 255}, kAcid{180, 230, 80}, kPink{255, 150, 170},
    kSpark{255, 220, 150}, kEmber{255, 200, 120}, kBurn{255, 140, 80};
}  // namespace colours

// --- tile queries, shared by every topic (motion.cpp) -----------------------
bool solidAt(const World& w, int c, int r);
char tileAt(const World& w, int c, int r);  // '\0' outside the map
bool overlapsSolid(const World& w, const Body& b, double margin);
int conveyorDir(const World& w, const Body& b);
bool lineOfSight(const World& w, Point from, Point to);
bool canSeeBody(const World& w, Point from, const Body& b);
bool clearShot(const World& w, Point from, Point to, const Body* excluded);
void moveBody(Ctx& x, Body& b);
// Pushes overlapping bodies apart, pair by pair in index order. Only bodies
// sharing a tile cell are compared; `everyPair` compares all of them instead,
// the slow way kept to check the fast one against.
void pairs(Ctx& x, bool everyPair = false);
void wreckSentinel(Ctx& x, Body& b);
void unstick(World& w, Body& b);
void breakGlass(Ctx& x, int c, int r);
// Resolves a body against the tiles along one axis after it moved along it.
void collideTiles(Ctx& x, Body& b, bool alongX);

// --- particle spawners (particles.cpp), fed by the World's effects generator -
void dustPuff(World& w, double x, double y, int count, double push = 0);
void smokePuff(World& w, double x, double y);
void burst(World& w, double x, double y, int count, Rgb colour, double speed);
// One particle of a death burst: life and fade are both min(life, 58).
void makeParticle(World& w, double x, double y, double vx, double vy, double life, Rgb colour, double size,
                  std::optional<double> gravity = std::nullopt, bool round = false);

// --- body motion and tile collision (motion.cpp) --------------------------
void moveParticles(World& w);         // phase 4
void tiltsAndSmoke(Ctx& x);           // phase 8
void movePlatforms(Ctx& x);           // phase 10
void fanLift(Ctx& x);                 // phase 11
void gravityConveyorFriction(Ctx& x); // phase 12
void moveBodies(Ctx& x);              // phase 13
void pairsPhase(Ctx& x);              // phase 14 (pairs twice)
void ridingPhase(Ctx& x);             // phase 15

// --- the Subject (subject.cpp) --------------------------------------------
void subjectUpdate(Ctx& x);        // phase 7
void setJump(PlayState& p);        // arms the jump buffer, as a jump key does

// --- telekinesis (telekinesis.cpp) ----------------------------------------
void tkSpring(Ctx& x);     // phase 9
void hoverUpdate(Ctx& x);  // phase 32
void release(Ctx& x);      // ends the hold, if any
double liftMass(const Rules& r, const Body& b);
// What a press at world point (x, y) would take; none when it hits no body.
std::optional<Pick> pickAny(const World& w, double x, double y, bool touch);
// A press picked `pick` at world point (x, y): a hold starts, or the body is
// marked out of range.
void startHold(Ctx& x, int pointerId, const Pick& pick, double px, double py, bool touch);
// The holding pointer moved to world point p.
void moveHoldTarget(Ctx& x, Point p);
double dragEase(const Rules& r, double d);
Point grabOffset(const Ctx& x, Point p);

// --- controls and actuators (actuators.cpp) ---------------------------------
// How a body leaves the chamber: dissolved by a field (violet, zap) or by
// acid (green, hiss).
enum class Dissolve { Field, Acid };
// Takes the body with that id out of the chamber with a burst of its colour.
void removeBody(Ctx& x, int id, Dissolve how = Dissolve::Field);
bool inhibited(const World& w, double x, double y);  // the tile under the point is a live inhibitor field
bool inhibited(const World& w, const Body& b);  // the body's centre is inhibited
void fragileFloors(Ctx& x);   // phase 17
void controlsPhase(Ctx& x);   // phase 19: plates, lit receivers, levers -> active
void triggerStates(Ctx& x);   // phase 20: inhibitors, sweepers, wall turrets
void panelsAndGrills(Ctx& x); // phase 21 (with portal upkeep)
void doorsPhase(Ctx& x);      // phase 22
void fieldsPhase(Ctx& x);     // phase 23
void dispensersPhase(Ctx& x); // phase 25
void tubesPhase(Ctx& x);      // phase 26

// --- lasers (lasers.cpp) ----------------------------------------------------
void staticLasers(Ctx& x);    // phase 18
void sweepersPhase(Ctx& x);   // phase 29
void traceLasers(Ctx& x);     // beams emptied, receivers off, every emitter traced
void traceBeam(Ctx& x, double bx, double by, int dx, int dy, const Body* ignored, int depth);
void sweepBeam(Ctx& x, Sweeper& s);

// --- hazards and death (hazards.cpp) ----------------------------------------
void spikesCheck(Ctx& x);      // phase 16
void acidPhase(Ctx& x);        // phase 24
void sentinelsPhase(Ctx& x);   // phase 28
void wallTurretsPhase(Ctx& x); // phase 30
void bulletsPhase(Ctx& x);     // phase 31
// The caption a death shows: its Italian source text, and whether it is
// shown translated (some are kept in Italian in every language).
struct Caption {
  std::string_view text;
  bool translated = false;
};
// The caption of a cause (empty text for an unknown cause).
Caption deathCaption(std::string_view cause);
// The Subject dies of a cause (beam sweep spikes acid shot turret door
// platform object) at a point with a direction; `caption` replaces the
// cause's own.
void die(Ctx& x, std::string_view cause, double px, double py, double dx, double dy,
         std::optional<Caption> caption = std::nullopt);
// Kills a live Subject with the cause's synthetic death record (start-up
// parameter killdemo); unknown causes do nothing.
void killdemo(Ctx& x, const std::string& cause);

// --- portals (portals.cpp) --------------------------------------------------
void portalUpkeep(Ctx& x);
// Tried by collideTiles when a body runs into tile (c, r) along an axis at
// velocity v; true when the body went through a portal.
bool enterPortal(Ctx& x, Body& b, int c, int r, bool alongX, double v);
// Used by the pointer routing in portal mode.
bool aimableSurface(const World& w, char tile);
bool portalPress(Ctx& x, int id, double sx, double sy, Point p, bool touch);
void resolvePortalTap(Ctx& x);  // release of the pending tap's pointer
// The rgb of a colour of the seven the player picks the portal pair from.
Rgb portalPaletteRgb(int index);

// --- input handlers (input.cpp), run between ticks ---------------------------
// The game's own routing (the intro, the drawn interface, scenes and sheets)
// happens before these; they are what a press, a move or a key does in play.
// Screen points map to the World through the call's ScreenMap.
void holdKey(PlayState& p, Key k, bool down);
// A press that reached the World: a hold, a portal shot or tap, the touch
// joystick or a jump.
void pointerDown(Ctx& x, int id, double sx, double sy, PointerKind kind);
void pointerMove(Ctx& x, int id, double sx, double sy, PointerKind kind);
// The pointer let go (or was cancelled): its hold, joystick and pending tap end.
void pointerUp(Ctx& x, int id);
// A shot of the portal gun in that colour (0 or 1) from the Subject through
// world point `at`, on to the first surface past it unless `at` lies on one:
// the pad's shoulders, whose cursor cannot be laid on a wall's edge.
void aimedPortalShot(Ctx& x, int colour, Point at);
// Clears the hold, the joystick and the keys.
void dropInput(Ctx& x);

}  // namespace vt
