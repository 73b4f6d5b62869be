#include <iostream>

#include "chambers/campaigns.h"
#include "chambers/validate.h"
#include "cli_common.h"

namespace vt::cli {

// Checks every built-in list and prints what is wrong; exit 1 on any fault.
// Besides the static checks, every chamber's shipped solution is replayed
// through the real input handlers and must reach the exit.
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
    std::cout << l.name << ": " << l.list.size() << " chambers checked, their solutions replayed\n";
  }
  for (const std::string& f : faults) std::cout << "FAULT " << f << "\n";
  if (faults.empty()) std::cout << "all built-in chambers are sound\n";
  return faults.empty() ? 0 : 1;
}

}  // namespace vt::cli
