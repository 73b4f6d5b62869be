/*
 * Sets up games on built-in chambers the way a player meets them, then replays plans through them.
 * loadBuiltIn fills a Game with local English lists, no intro and tutorial step 3, and loads the
 * chamber by index. replayBuiltIn, checkSolution and refutationFaults each build on it in a fresh
 * Game. gameOn makes the same setup for any definition through loadDef and feeds planWins, which
 * stepChamber and spareBodies call on changed copies of a definition.
 */
#include "app/checks.h"

#include <algorithm>

#include "chambers/campaigns.h"
#include "chambers/validate.h"
#include "core/store.h"
#include "sim/probe.h"

namespace vt {

namespace {
// A game on `def` played at chamber `number` of `campaign` (the lift of heavy
// bodies grows along the campaign; portal chambers play in portal mode).
std::unique_ptr<Game> gameOn(const ChamberDef& def, const std::string& campaign, int number) {
  auto g = std::make_unique<Game>();
  g->camps = Campaigns{};
  g->camps.lab = campaign == "lab";
  g->camps.local = true;
  // Unlike loadBuiltIn, any campaign name is taken here; the name only switches lab and portal
  // mode.
  chooseStartLists(g->camps, builtIns(), Lang::En);
  if (campaign == "portals") g->camps.levelSet = "portals";
  g->intro = false;
  g->levelsReady = true;
  g->settings.tutStep = 3;
  // Chamber 1 becomes idx 0, which gives the definition its position in the campaign even though
  // it plays outside the list.
  g->progress.idx = number - 1;
  g->scene = Scene::Play;
  loadDef(*g, def);
  // No World was built, so planWins reports a loss instead of replaying.
  if (!g->world) return nullptr;
  return g;
}
}  // namespace

bool loadBuiltIn(Game& g, const std::string& campaign, int number) {
  closeStore();  // a check never touches a player's progress
  g.camps = Campaigns{};
  g.camps.lab = campaign == "lab";
  g.camps.local = true;
  chooseStartLists(g.camps, builtIns(), Lang::En);
  // levelSet is chosen before count() is read below, so the range check uses the portal list for
  // "portals".
  if (campaign == "portals") g.camps.levelSet = "portals";
  else if (campaign != "main" && campaign != "lab") return false;
  if (number < 1 || number > g.camps.count()) return false;
  g.intro = false;
  g.levelsReady = true;
  g.settings.tutStep = 3;
  g.progress.idx = number - 1;
  // max keeps any higher value the game already held.
  g.progress.max = std::max(g.progress.max, number - 1);
  g.scene = Scene::Play;
  loadLevel(g, g.progress.idx);
  return g.world != nullptr;
}

ReplayOutcome replayBuiltIn(const std::string& campaign, int number, int maxTicks) {
  ReplayOutcome out;
  auto text = builtInSolution(campaign, number);
  if (!text) {
    out.message = "no solution";
    return out;
  }
  Game g;
  if (!loadBuiltIn(g, campaign, number)) {
    out.message = "no such chamber";
    return out;
  }
  return replaySolution(g, *text, maxTicks);
}

SolutionCheck checkSolution(const std::string& campaign, int number) {
  SolutionCheck c;
  ReplayOutcome r = replayBuiltIn(campaign, number);
  if (!r.won) {
    c.fault = r.message;
    return c;
  }
  c.tick = r.tick;
  const BuiltInCatalog& all = builtInCatalog();
  const auto& cat = campaign == "portals" ? all.portals : campaign == "lab" ? all.lab : all.main;
  // A number outside the catalogue gives par 0, and a solution that wins is then accepted with no
  // par check.
  int par = number >= 1 && number <= static_cast<int>(cat.size()) ? cat[static_cast<std::size_t>(number - 1)].par : 0;
  if (par <= 0) return c;
  // Integer form of the par rules: par 100 with a win at tick 120 is a fault; a win at 60 warns
  // because 200 > 180; a win at 70 does not, because 200 > 210 is false.
  if (r.tick > par)
    c.fault = "solution wins at tick " + std::to_string(r.tick) + ", after its par of " + std::to_string(par);
  else if (2 * par > 3 * r.tick)
    c.warning = "par " + std::to_string(par) + " is more than half again the solution's " + std::to_string(r.tick) +
                " ticks: a first play may beat it";
  return c;
}

std::string solutionFault(const std::string& campaign, int number) { return checkSolution(campaign, number).fault; }

std::string cheapRouteFault(const std::string& campaign, int number) {
  const std::vector<Json>& list = campaign == "lab" ? builtInLab() : campaign == "portals" ? builtInPortals() : builtInMain();
  if (number < 1 || number > static_cast<int>(list.size())) return "no such chamber";
  auto def = chamberFromJson(selectTexts(list[number - 1], Lang::En));
  if (!def) return "not a chamber";
  ProbeOptions o;
  auto plan = builtInSolution(campaign, number);
  // If the shipped plan still wins with the wiring taken out, the chamber is about steps and the
  // carry stage is turned off.
  if (plan && stepChamber(*def, campaign, number, *plan)) o.carry = false;
  ProbeReport r = probeChamber(*def, campaign, number, o);
  if (!r.route) return "";
  return "cheap route (" + r.route->stage + "): " + r.route->summary + "\n" + r.route->plan;
}

std::vector<std::string> refutationFaults(const std::string& campaign, int number, int maxTicks) {
  std::vector<std::string> out;
  for (const BuiltInSolution& r : builtInRefutations(campaign, number)) {
    Game g;
    // Every refutation loads the same chamber, so once one load fails the rest would fail too.
    if (!loadBuiltIn(g, campaign, number)) break;
    ReplayOutcome o = replaySolution(g, r.text, maxTicks);
    if (o.won) out.push_back("refutation '" + r.refutes + "' reaches the exit (" + o.message + ")");
  }
  return out;
}

bool planWins(const ChamberDef& def, const std::string& campaign, int number, const std::string& plan) {
  auto g = gameOn(def, campaign, number);
  if (!g) return false;
  // 20000 ticks is the same cap as replayBuiltIn's default.
  return replaySolution(*g, plan, 20000).won;
}

bool stepChamber(const ChamberDef& def, const std::string& campaign, int number, const std::string& plan) {
  return planWins(unwired(def), campaign, number, plan);
}

std::vector<std::string> spareBodies(const ChamberDef& def, const std::string& campaign, int number,
                                     const std::string& plan) {
  std::vector<std::string> out;
  for (int r = 0; r < def.rows(); ++r)
    for (int c = 0; c < def.cols(); ++c) {
      const char ch = def.cell(c, r);
      // Only these four letters count as loose bodies; every other cell is skipped.
      const char* kind = ch == 'c' ? "cube" : ch == 'C' ? "heavy cube" : ch == 'm' ? "mirror" : ch == 'T' ? "sentinel" : nullptr;
      if (!kind) continue;
      // Each trial removes a single body from a fresh copy, so a body is reported as spare on its
      // own; two spares removed together may still lose.
      ChamberDef without = def;
      without.map[r][c] = '.';
      if (planWins(without, campaign, number, plan))
        out.push_back(std::string(kind) + " at column " + std::to_string(c) + ", row " + std::to_string(r));
    }
  return out;
}

}  // namespace vt
