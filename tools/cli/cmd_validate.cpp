#include <cstdio>
#include <iostream>

#include "chambers/campaigns.h"
#include "chambers/legend.h"
#include "chambers/validate.h"
#include "cli_common.h"

namespace vt::cli {

// Checks every built-in list and prints what is wrong; exit 1 on any fault.
// Besides the static checks, every chamber's shipped solution is replayed
// through the real input handlers and must reach the exit (within its par,
// where the catalogue gives one), and every shipped refutation (a route that
// skips the chamber's idea) must not, nor may the search for cheap routes
// find one (--no-probe leaves the search out). Warnings (an unfinished list,
// a loose par, an unknown tile) are printed but do not fail.
namespace {
// The element table of --stats: what each campaign uses so far against what
// the finished campaign aims at, and what the chambers still to make must
// carry. Counts are a guide (a warning); first appearances are checked as
// faults by the validation itself.
void printStats(const std::string& campaign, const std::vector<Json>& list) {
  std::vector<ElementStat> rows = elementStats(list, campaign);
  std::printf("%s: %zu chambers, %d still to make\n", campaign.c_str(), list.size(), rows.empty() ? 0 : rows[0].remaining);
  std::printf("  %-12s %6s %6s | %6s %6s | %s\n", "", "so far", "", "target", "", "");
  std::printf("  %-12s %6s %6s | %6s %6s | %s\n", "element", "first", "uses", "first", "uses", "the rest must carry");
  for (const ElementStat& r : rows) {
    std::string first = r.first ? std::to_string(r.first) : "-";
    std::string need = std::to_string(r.needLo) + " to " + std::to_string(r.needHi);
    if (r.remaining > 0 && r.needHi >= 0 && r.needLo <= r.remaining)
      need += " (" + std::to_string(r.needLo * 100 / r.remaining) + "-" + std::to_string(r.needHi * 100 / r.remaining) + " %)";
    if (r.needHi < 0) need = "none: already " + std::to_string(-r.needHi) + " over";
    else if (r.needLo > r.remaining) need = "all " + std::to_string(r.remaining) + " and still " + std::to_string(r.needLo - r.remaining) + " short";
    std::printf("  %-12s %6s %6d | %6d %6d | %s%s%s\n", r.key.c_str(), first.c_str(), r.count, r.wantFirst, r.wantCount,
                need.c_str(), r.firstWrong() ? "  FIRST USE WRONG" : "", r.countOff() ? "  (warning)" : "");
  }
}
}  // namespace

int cmd_validate(const Args& a) {
  setCurrentLang(Lang::En);
  if (a.has("stats")) {
    std::string only = a.get("campaign");
    if (only.empty() || only == "main") printStats("main", builtInMain());
    if (only.empty() || only == "portals") printStats("portals", builtInPortals());
    return 0;
  }
  std::vector<std::string> faults, warnings;
  struct L {
    const char* name;
    const std::vector<Json>& list;
  } lists[] = {{"main", builtInMain()}, {"portals", builtInPortals()}, {"lab", builtInLab()}};
  std::string only = a.get("campaign");
  for (const L& l : lists) {
    if (!only.empty() && only != l.name) continue;
    std::string campaign = l.name;
    auto f = listFaults(l.list, campaign, [&](int n) {
      SolutionCheck c = checkSolution(campaign, n);
      if (!c.warning.empty()) warnings.push_back(campaign + " " + std::to_string(n) + ": " + c.warning);
      return c.fault;
    });
    faults.insert(faults.end(), f.begin(), f.end());
    auto w = listWarnings(l.list, campaign);
    warnings.insert(warnings.end(), w.begin(), w.end());
    // Characters the legend does not know play as empty air: worth a word, not a fault.
    for (std::size_t i = 0; i < l.list.size(); ++i)
      if (auto d = chamberFromJson(selectTexts(l.list[i], Lang::En)))
        for (char ch : unknownTiles(*d))
          warnings.push_back(campaign + " " + std::to_string(i + 1) + ": tile " + tileName(ch) +
                             " is not in the legend; it is kept as empty air");
    int refuted = 0;
    const bool probe = !a.has("no-probe");
    for (int n = 1; n <= static_cast<int>(l.list.size()); ++n) {
      refuted += static_cast<int>(builtInRefutations(campaign, n).size());
      for (const std::string& e : refutationFaults(campaign, n)) faults.push_back(campaign + " " + std::to_string(n) + ": " + e);
      if (probe && campaign != "lab")  // the lab shows elements; it sets no puzzles
        if (std::string e = cheapRouteFault(campaign, n); !e.empty()) faults.push_back(campaign + " " + std::to_string(n) + ": " + e);
    }
    std::cout << l.name << ": " << l.list.size() << " chambers checked, their solutions and " << refuted
              << " refutations replayed" << (probe ? ", searched for cheap routes" : "") << "\n";
  }
  for (const std::string& w : warnings) std::cout << "warning: " << w << "\n";
  for (const std::string& f : faults) std::cout << "FAULT " << f << "\n";
  if (faults.empty()) std::cout << "all built-in chambers are sound\n";
  return faults.empty() ? 0 : 1;
}

}  // namespace vt::cli
