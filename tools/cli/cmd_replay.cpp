// replay: plays a chamber's solution through the real input handlers and
// tells whether it reaches the exit.
#include <iostream>

#include "cli_common.h"
#include "core/util.h"
#include "app/solution.h"

namespace vt::cli {

// Takes the plan from --solution, or else the built-in plan for --campaign and --chamber; a --def
// chamber has no built-in plan, so it must bring its own. Exits 0 when won, 1 when not, 2 on a
// setup fault.
int cmd_replay(const Args& a) {
  if (a.has("help")) {
    std::cout << "usage: vitrello-cli replay [--campaign main|portals|lab] (--chamber N | --def FILE)\n"
                 "                           [--solution FILE] [--ticks MAX]\n"
                 "A chamber given by --def plays by the campaign's rules: with --campaign portals\n"
                 "the Subject carries the portal gun.\n";
    return 0;
  }
  std::string text;
  if (a.has("solution")) {
    if (!readFile(a.get("solution"), text)) {
      std::cerr << "cannot read " << a.get("solution") << "\n";
      return 2;
    }
  } else if (a.has("def")) {
    std::cerr << "a chamber given by --def needs its --solution FILE\n";
    return 2;
  } else {
    std::string campaign = a.get("campaign", "main");
    int n = static_cast<int>(readInt(a.get("chamber", "1")));
    auto builtIn = builtInSolution(campaign, n);
    if (!builtIn) {
      std::cerr << "no built-in solution for " << campaign << " chamber " << a.get("chamber", "1") << "\n";
      return 2;
    }
    text = *builtIn;
  }
  // The plan is found before the game starts up, so a missing plan stops with exit 2 without any
  // start-up.
  Game g;
  if (!setUpGame(g, a)) return 2;
  // Without --ticks the run is capped at 20000 ticks.
  int maxTicks = a.has("ticks") ? static_cast<int>(readInt(a.get("ticks"))) : 20000;
  ReplayOutcome r = replaySolution(g, text, maxTicks);
  // The outcome's message is printed either way; only the exit code tells a win from a loss.
  if (r.won) {
    std::cout << r.message << "\n";
    return 0;
  }
  std::cout << r.message << "\n";
  return 1;
}

}  // namespace vt::cli
