#pragma once
// The plans that ship with the program, compiled in from src/chambers/data:
// solutions, named "<campaign>/<number>", and refutations (routes that must
// not win), named "<campaign>/<number>/<why>". Replaying them is the game's
// (app/solution.h).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vt {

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
