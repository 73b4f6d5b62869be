#include <iostream>

#include "chambers/campaigns.h"
#include "chambers/validate.h"
#include "cli_common.h"

namespace vt::cli {

// Checks every built-in list and prints what is wrong; exit 1 on any fault.
// Besides the static checks, every chamber's shipped solution is replayed
// through the real input handlers and must reach the exit, and every shipped
// refutation (a route that skips the chamber's idea) must not.
int cmd_validate(const Args& a) {
  setCurrentLang(Lang::En);
  std::vector<std::string> faults;
  struct L {
    const char* name;
    const std::vector<Json>& list;
  } lists[] = {{"main", builtInMain()}, {"portals", builtInPortals()}, {"lab", builtInLab()}};
  std::string only = a.get("campaign");
  for (const L& l : lists) {
    if (!only.empty() && only != l.name) continue;
    std::string campaign = l.name;
    auto f = listFaults(l.list, campaign, [&](int n) { return solutionFault(campaign, n); });
    faults.insert(faults.end(), f.begin(), f.end());
    int refuted = 0;
    for (int n = 1; n <= static_cast<int>(l.list.size()); ++n) {
      refuted += static_cast<int>(builtInRefutations(campaign, n).size());
      for (const std::string& e : refutationFaults(campaign, n)) faults.push_back(campaign + " " + std::to_string(n) + ": " + e);
    }
    std::cout << l.name << ": " << l.list.size() << " chambers checked, their solutions and " << refuted
              << " refutations replayed\n";
  }
  for (const std::string& f : faults) std::cout << "FAULT " << f << "\n";
  if (faults.empty()) std::cout << "all built-in chambers are sound\n";
  return faults.empty() ? 0 : 1;
}

}  // namespace vt::cli
