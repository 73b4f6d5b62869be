#pragma once
// The simulation: one fixed tick and the input handlers that run between
// ticks. Each topic has its own unit; the tick calls them in its fixed order.
#include <optional>
#include <string>

#include "app/game.h"

namespace vt {

// One tick of the live World (requires one).
void step(Game& g);
// The exit check (phase 27) and the end sequences live in the tick's unit.

// --- tile queries, shared by every topic (motion.cpp) -----------------------
bool solidAt(const World& w, int c, int r);
char tileAt(const World& w, int c, int r);  // '\0' outside the map
bool overlapsSolid(const World& w, const Body& b, double margin);
int conveyorDir(const World& w, const Body& b);
bool lineOfSight(const World& w, Point from, Point to);
bool canSeeBody(const World& w, Point from, const Body& b);
bool clearShot(const World& w, Point from, Point to, const Body* excluded);
void moveBody(Game& g, Body& b);
// Pushes overlapping bodies apart, pair by pair in index order. Only bodies
// sharing a tile cell are compared; `everyPair` compares all of them instead,
// the slow way kept to check the fast one against.
void pairs(Game& g, bool everyPair = false);
void wreckSentinel(Game& g, Body& b);
void unstick(World& w, Body& b);
void breakGlass(Game& g, int c, int r);
// Resolves a body against the tiles along one axis after it moved along it.
void collideTiles(Game& g, Body& b, bool alongX);

// --- particle spawners (particles.cpp), fed by the effects generator ---------
void dustPuff(World& w, double x, double y, int count, double push = 0);
void smokePuff(World& w, double x, double y);
void burst(World& w, double x, double y, int count, const std::string& colour, double speed);
// One particle of a death burst: life and fade are both min(life, 58).
void makeParticle(World& w, double x, double y, double vx, double vy, double life, const std::string& colour,
                  double size, std::optional<double> gravity = std::nullopt, bool round = false);

// --- body motion and tile collision (motion.cpp) --------------------------
void moveParticles(World& w);           // phase 4
void tiltsAndSmoke(Game& g);            // phase 8
void movePlatforms(Game& g);            // phase 10
void fanLift(Game& g);                  // phase 11
void gravityConveyorFriction(Game& g);  // phase 12
void moveBodies(Game& g);               // phase 13
void pairsPhase(Game& g);               // phase 14 (pairs twice)
void ridingPhase(Game& g);              // phase 15

// --- the Subject (subject.cpp) --------------------------------------------
void subjectUpdate(Game& g);  // phase 7
void setJump(Game& g);        // arms the jump buffer, as a jump key does
// The main tutorial advances by one when it is showing and at exactly `step`.
void tutorialEvent(Game& g, int step);

// --- telekinesis (telekinesis.cpp) ----------------------------------------
void tkSpring(Game& g);     // phase 9
void hoverUpdate(Game& g);  // phase 32
void release(Game& g);      // ends the hold, if any
double liftFactor(const Game& g);
double liftMass(const Game& g, const Body& b);
// What a press at world point (x, y) would take; none when it hits no body.
std::optional<Pick> pickAny(const Game& g, double x, double y, bool touch);
// A press picked `pick` at world point (x, y): a hold starts, or the body is
// marked out of range.
void startHold(Game& g, int pointerId, const Pick& pick, double x, double y, bool touch);
// The holding pointer moved to world point p.
void moveHoldTarget(Game& g, Point p);
double dragEase(const Game& g, double d);
Point grabOffset(const Game& g, Point p);

// --- controls and actuators (actuators.cpp) ---------------------------------
// Takes a body out of the chamber with a burst of `colour`: violet (a field)
// zaps, anything else (acid) hisses.
void removeBody(Game& g, const BodyPtr& b, const std::string& colour = "rgba(170,140,255,");
bool inhibited(const World& w, double x, double y);  // the tile under the point is a live inhibitor field
bool inhibited(const World& w, const Body& b);  // the body's centre is inhibited
void fragileFloors(Game& g);   // phase 17
void controlsPhase(Game& g);   // phase 19: plates, lit receivers, levers -> active
void triggerStates(Game& g);   // phase 20: inhibitors, sweepers, wall turrets
void panelsAndGrills(Game& g); // phase 21 (with portal upkeep)
void doorsPhase(Game& g);      // phase 22
void fieldsPhase(Game& g);     // phase 23
void dispensersPhase(Game& g); // phase 25
void tubesPhase(Game& g);      // phase 26

// --- lasers (lasers.cpp) ----------------------------------------------------
void staticLasers(Game& g);    // phase 18
void sweepersPhase(Game& g);   // phase 29
void traceLasers(Game& g);     // beams emptied, receivers off, every emitter traced
void traceBeam(Game& g, double x, double y, int dx, int dy, const Body* ignored, int depth);
void sweepBeam(Game& g, Sweeper& s);

// --- hazards and death (hazards.cpp) ----------------------------------------
void spikesCheck(Game& g);     // phase 16
void acidPhase(Game& g);       // phase 24
void sentinelsPhase(Game& g);  // phase 28
void wallTurretsPhase(Game& g);// phase 30
void bulletsPhase(Game& g);    // phase 31
// The Subject dies of a cause (beam sweep spikes acid shot turret door
// platform object) at a point with a direction.
void die(Game& g, const std::string& cause, double x, double y, double dx, double dy);
// The caption of a cause, as stored in `deathCause` ("" for an unknown cause).
std::string deathText(const std::string& cause);
// Kills a live Subject with the cause's synthetic death record (start-up
// parameter killdemo); unknown causes do nothing.
void killdemo(Game& g, const std::string& cause);

// --- portals (portals.cpp) --------------------------------------------------
void portalUpkeep(Game& g);
// Tried by collideTiles when a body runs into tile (c, r) along an axis at
// velocity v; true when the body went through a portal.
bool enterPortal(Game& g, Body& b, int c, int r, bool alongX, double v);
// Used by the pointer routing in portal mode.
bool aimableSurface(const World& w, char tile);
bool portalPress(Game& g, int id, double sx, double sy, Point p, bool touch);
void resolvePortalTap(Game& g);  // release of the pending tap's pointer

// --- input handlers (subject.cpp), run between ticks -------------------------
void keyDown(Game& g, Key k, bool repeat);
void keyUp(Game& g, Key k);
void pointerDown(Game& g, int id, double sx, double sy, PointerKind kind);
void pointerMove(Game& g, int id, double sx, double sy, PointerKind kind);
void pointerUp(Game& g, int id, double sx, double sy, PointerKind kind);
void pointerCancel(Game& g, int id);
void focusLost(Game& g);

}  // namespace vt
