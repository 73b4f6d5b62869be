#pragma once
// The built-in chambers played through the game, as the validator, the
// headless tool and the tests check them: shipped solutions and refutations
// replayed, and plans tried on changed chambers for the search for cheap
// routes (sim/probe.h).
#include <string>
#include <vector>

#include "app/game.h"
#include "app/solution.h"

namespace vt {

// A game playing chamber `number` (1-based) of a built-in list ("main",
// "portals", "lab") as a player meets it: local lists, the English texts,
// no store, no intro, no tutorial. False when there is no such chamber.
bool loadBuiltIn(Game& g, const std::string& campaign, int number);

// Replays the shipped solution of a built-in chamber in a fresh game.
ReplayOutcome replayBuiltIn(const std::string& campaign, int number, int maxTicks = 20000);

// The validator's solution check of a built-in chamber. `fault` is "" when
// the shipped solution wins it, and, where the catalogue gives the chamber a
// par, within that par (so three stars can be had); else why not. `warning`
// says when par is loose: more than half again the solution's time.
struct SolutionCheck {
  std::string fault, warning;
  int tick = 0;  // the tick of the win
};
SolutionCheck checkSolution(const std::string& campaign, int number);
std::string solutionFault(const std::string& campaign, int number);  // checkSolution(...).fault

// The search for cheap routes on a built-in chamber (movement, then carrying
// one body as a step unless the chamber is about steps): "" when it finds
// none, else the route as a plan with a line saying what it did.
std::string cheapRouteFault(const std::string& campaign, int number);

// The shipped refutations of a chamber (routes that skip its idea) that do
// reach the exit: each one is a fault of the chamber, not of the plan.
std::vector<std::string> refutationFaults(const std::string& campaign, int number, int maxTicks = 6000);

// Replays `plan` in a fresh game on `def`, played at chamber `number` of
// `campaign`; true when it reaches the exit.
bool planWins(const ChamberDef& def, const std::string& campaign, int number, const std::string& plan);

// True when `plan` wins the chamber with its wiring taken out: a chamber of
// steps, whose idea the carry stage would only rediscover.
bool stepChamber(const ChamberDef& def, const std::string& campaign, int number, const std::string& plan);

// The loose bodies (cubes, heavy cubes, mirrors, sentinels) whose removal
// leaves the shipped solution `plan` still winning: spares, as far as the
// designer's own route goes. Each entry names the body and its cell.
std::vector<std::string> spareBodies(const ChamberDef& def, const std::string& campaign, int number,
                                     const std::string& plan);

}  // namespace vt
