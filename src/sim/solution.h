#pragma once
// Closed-loop commands for input scripts: a chamber's solution reads like a
// player's plan ("walk-to 900", "grab 460 500", "throw 14 0", "click 780 405",
// "wait-until won") and drives the real key and pointer handlers between ticks.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"

namespace vt {

// Installs the command runner for input scripts. Whoever runs solutions calls
// it first; calling it again changes nothing.
void registerSolutionCommands();

struct ReplayOutcome {
  bool won = false;
  int tick = 0;         // World tick of the win, or of the failure
  std::string message;  // "won at tick T", or what failed and where
};
// Plays a solution script against the chamber loaded in `g` until the exit is
// reached, a command fails or `maxTicks` ticks have run.
ReplayOutcome replaySolution(Game& g, const std::string& script, int maxTicks = 20000);

// The plans that ship with the program: solutions, named "<campaign>/<number>",
// and refutations (routes that must not win), named "<campaign>/<number>/<why>".
struct EmbeddedText {
  const char* name;
  const unsigned char* data;
  const std::size_t* size;
};
struct BuiltInSolution {
  std::string campaign;
  int number = 0;  // 1-based chamber number
  std::string text;
  std::string refutes;  // empty for a solution; what a refutation tries ("rush", "no-plate")
};
std::vector<BuiltInSolution> builtInSolutions();
std::optional<std::string> builtInSolution(const std::string& campaign, int number);
// The refutations shipped for one chamber, in file-name order.
std::vector<BuiltInSolution> builtInRefutations(const std::string& campaign, int number);

}  // namespace vt
