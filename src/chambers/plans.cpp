/*
 * Turns the embedded plan files into BuiltInSolution records by parsing each file's name. The
 * records are then split into solutions, whose names have no third part, and refutations for one
 * chamber. Each public call rebuilds the full list from the embedded table, so the results do not
 * depend on earlier calls.
 */
#include "chambers/plans.h"

#include "core/util.h"

namespace vt {

// Generated at build time from the plan files under chambers/data.
extern const EmbeddedText kSolutionFiles[];
extern const std::size_t kSolutionFileCount;

namespace {
std::vector<BuiltInSolution> builtInPlans() {
  // The name "main/12" gives campaign "main", number from readInt("12"), and an empty refutes;
  // "main/12/rush" also sets refutes to "rush". A name without a slash is skipped.
  std::vector<BuiltInSolution> out;
  for (std::size_t i = 0; i < kSolutionFileCount; ++i) {
    std::string name = kSolutionFiles[i].name;
    auto slash = name.find('/');
    if (slash == std::string::npos) continue;
    BuiltInSolution s;
    s.campaign = name.substr(0, slash);
    auto second = name.find('/', slash + 1);
    s.number = static_cast<int>(readInt(name.substr(slash + 1, second == std::string::npos ? std::string::npos
                                                                                          : second - slash - 1)));
    if (second != std::string::npos) s.refutes = name.substr(second + 1);
    // The size is reached through a pointer. The bytes are copied into the text as they are, with
    // no terminator needed.
    s.text.assign(reinterpret_cast<const char*>(kSolutionFiles[i].data), *kSolutionFiles[i].size);
    out.push_back(std::move(s));
  }
  return out;
}
}  // namespace

std::vector<BuiltInSolution> builtInSolutions() {
  std::vector<BuiltInSolution> out;
  for (auto& s : builtInPlans())
    if (s.refutes.empty()) out.push_back(std::move(s));
  return out;
}

std::vector<BuiltInSolution> builtInRefutations(const std::string& campaign, int number) {
  std::vector<BuiltInSolution> out;
  for (auto& s : builtInPlans())
    if (!s.refutes.empty() && s.campaign == campaign && s.number == number) out.push_back(std::move(s));
  return out;
}

std::optional<std::string> builtInSolution(const std::string& campaign, int number) {
  // When one chamber has more than one solution, the first in table order is returned.
  for (auto& s : builtInSolutions())
    if (s.campaign == campaign && s.number == number) return s.text;
  return std::nullopt;
}

}  // namespace vt
