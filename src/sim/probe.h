#pragma once
// The search for cheap routes: what a player can do in a chamber without its
// idea. It plays the chamber through the real tick, trying every way of
// walking and jumping, and reports a route to the exit as a plan that the
// replay command accepts. A chamber that falls to it can be won without the
// mechanism it was built around.
//
// Two stages:
//  - movement: walking, jumping, running jumps and drops, with every door
//    held shut and every field on (the wiring taken out), the glass whole;
//  - carry: the same, after one loose body has been set down at a spot the
//    Subject can reach and from which it could have lifted it (the foot of a
//    ledge, the brink of a pit, the top of another body): the body as a step.
// Chambers whose shipped solution itself wins with the wiring taken out are
// about steps; the carry stage is their idea, not a cheap route.
#include <optional>
#include <string>
#include <vector>

#include "chambers/chamber_def.h"

namespace vt {

struct ProbeOptions {
  int maxNodes = 20000;   // states expanded, all stages together
  int maxTicks = 3600;    // how long one route may take
  bool carry = true;      // run the carry stage after the movement stage
};

struct ProbeRoute {
  std::string stage;    // "movement" or "carry"
  std::string summary;  // one line for the designer
  std::string plan;     // a plan for `replay` (timed key events, after the carry lines)
  int ticks = 0;        // when the exit was reached
};

struct ProbeReport {
  std::optional<ProbeRoute> route;
  int nodes = 0;          // states expanded
  bool exhausted = true;  // every reachable state was seen (false: the budget ran out first)
};

// The chamber with its wiring taken out: doors keep their start state (plain
// doors shut, inverted ones open), fields stay on.
ChamberDef unwired(const ChamberDef& def);

// Searches `def`, played at chamber `number` of `campaign` (the lift of heavy
// bodies grows along the campaign; portal chambers play in portal mode).
ProbeReport probeChamber(const ChamberDef& def, const std::string& campaign, int number, const ProbeOptions& o = {});

// Whether the shipped plan wins with the wiring taken out (a chamber of
// steps) and which bodies it can spare are plans replayed through the game:
// stepChamber and spareBodies in app/checks.h.

}  // namespace vt
