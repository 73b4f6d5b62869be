#include <iostream>

#include "chambers/campaigns.h"
#include "chambers/validate.h"
#include "cli_common.h"
#include "core/util.h"
#include "sim/probe.h"
#include "sim/solution.h"

namespace vt::cli {

// probe: the search for cheap routes in one chamber. Prints the route it
// finds as a plan (exit 1), or that it found none (exit 0). With --spares,
// also lists the loose bodies the shipped solution does not need.
int cmd_probe(const Args& a) {
  setCurrentLang(Lang::En);
  std::string campaign = a.get("campaign", "main");
  if (campaign != "main" && campaign != "portals" && campaign != "lab") {
    std::cerr << "unknown campaign " << campaign << " (main, portals, lab)\n";
    return 2;
  }
  long long number = readInt(a.get("chamber", "1"));
  if (number < 1 || number > 1000) {
    std::cerr << "chamber " << a.get("chamber", "1") << " is not a chamber number\n";
    return 2;
  }
  std::optional<ChamberDef> def;
  std::optional<std::string> plan;
  if (a.has("def")) {
    std::string text;
    if (!readFile(a.get("def"), text)) {
      std::cerr << "cannot read " << a.get("def") << "\n";
      return 2;
    }
    ChamberRead read = readChamberText(text, Lang::En);
    if (!read.def) {
      std::cerr << a.get("def") << ": " << read.error << "\n";
      return 2;
    }
    def = std::move(read.def);
    if (a.has("solution")) {
      std::string p;
      if (!readFile(a.get("solution"), p)) {
        std::cerr << "cannot read " << a.get("solution") << "\n";
        return 2;
      }
      plan = p;
    }
  } else {
    const std::vector<Json>& list = campaign == "lab" ? builtInLab() : campaign == "portals" ? builtInPortals() : builtInMain();
    if (number > static_cast<long long>(list.size())) {
      std::cerr << "chamber " << number << " is not in the " << campaign << " list (1.." << list.size() << ")\n";
      return 2;
    }
    def = chamberFromJson(selectTexts(list[number - 1], Lang::En));
    plan = builtInSolution(campaign, static_cast<int>(number));
  }
  ProbeOptions o;
  if (a.has("nodes")) o.maxNodes = static_cast<int>(std::max(1LL, readInt(a.get("nodes"))));
  o.carry = !a.has("no-carry");
  const int n = static_cast<int>(number);
  // A chamber whose own solution needs no wiring is about steps: carrying a
  // body to climb on is its idea, so only the movement stage applies.
  if (o.carry && plan && stepChamber(*def, campaign, n, *plan)) {
    std::cout << "the shipped solution wins with every door shut: a chamber of steps, the carry stage is its idea\n";
    o.carry = false;
  }
  ProbeReport r = probeChamber(*def, campaign, n, o);
  int rc = 0;
  if (r.route) {
    std::cout << "ROUTE (" << r.route->stage << ", after " << r.nodes << " states): " << r.route->summary << "\n" << r.route->plan;
    rc = 1;
  } else {
    std::cout << "no cheap route: " << r.nodes << " states searched"
              << (r.exhausted ? ", all that walking and jumping reach" : ", the budget ran out first") << "\n";
  }
  if (a.has("spares")) {
    if (!plan) {
      std::cout << "no solution to test the bodies against\n";
    } else {
      auto spares = spareBodies(*def, campaign, n, *plan);
      if (spares.empty()) std::cout << "every loose body is needed by the shipped solution\n";
      for (const std::string& s : spares) std::cout << "SPARE " << s << ": the shipped solution wins without it\n";
    }
  }
  return rc;
}

}  // namespace vt::cli
