#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "chambers/chamber_def.h"
#include "sim/solution.h"

namespace vt {

// What the catalogue of built-in chambers promises: number, English name
// and size of each chamber, and where each element is first used.
struct CatalogChamber {
  int n = 0;
  std::string name;
  int w = 0, h = 0;
  int par = 0;
};
struct BuiltInCatalog {
  std::vector<CatalogChamber> main, portals, lab;
  std::map<std::string, int> firstMain, firstPortals;  // element key -> chamber number
  std::map<std::string, int> countMain, countPortals;  // element key -> chambers of the finished campaign using it
};
const BuiltInCatalog& builtInCatalog();

// Faults of one stored chamber at its 1-based number in a campaign
// ("main", "portals", "lab"). Empty when it is sound.
std::vector<std::string> chamberFaults(const Json& stored, const std::string& campaign, int number);

// Faults of a whole list: an empty list, every chamber's faults, prefixed
// with its number, and the first use of each element (for the chambers that
// exist so far). `solutionWins` (when given) replays a chamber's solution and
// returns "" when it wins, else why not.
std::vector<std::string> listFaults(const std::vector<Json>& list, const std::string& campaign,
                                    const std::function<std::string(int number)>& solutionWins = {});

// Warnings about a list that is sound but unfinished: how many chambers it
// still lacks against its catalogue.
std::vector<std::string> listWarnings(const std::vector<Json>& list, const std::string& campaign);

// How often each element occurs in a list so far, against the figures the
// finished campaign aims at: the first chamber and the count of chambers
// that use it. `needLo`..`needHi` is how many of the chambers still to make
// must carry it for the final count to land within 10 % of the target.
struct ElementStat {
  std::string key;
  int first = 0, count = 0;          // in the list as it stands (first 0: unused)
  int wantFirst = 0, wantCount = 0;  // the campaign's target
  int needLo = 0, needHi = 0;
  int remaining = 0;                 // chambers the catalogue still lists beyond this list
  bool firstWrong() const { return first != 0 && first != wantFirst; }
  bool countOff() const { return needHi < 0 || needLo > remaining; }
};
std::vector<ElementStat> elementStats(const std::vector<Json>& list, const std::string& campaign);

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

}  // namespace vt
