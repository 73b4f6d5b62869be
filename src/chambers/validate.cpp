/*
 * Checks chambers and campaign lists against the built-in catalogue, which is embedded as JSON,
 * and runs the shipped plans through the game. builtInCatalog parses that catalogue once.
 * chamberFaults checks one stored record; listFaults builds on it and adds list-wide checks on
 * counts and first use. elementStats compares element use with the catalogue's targets.
 * loadBuiltIn puts a fresh Game on a built-in chamber; replayBuiltIn, checkSolution and
 * refutationFaults replay plans on it, and cheapRouteFault hands the chamber to the probe.
 */
#include "chambers/validate.h"

#include <algorithm>
#include <cstddef>
#include <set>

#include "chambers/campaigns.h"
#include "chambers/catalog.h"
#include "chambers/legend.h"
#include "core/store.h"
#include "sim/probe.h"

extern const unsigned char chambers_catalog[];
extern const std::size_t chambers_catalog_size;

namespace vt {

const BuiltInCatalog& builtInCatalog() {
  static const BuiltInCatalog cat = [] {
    BuiltInCatalog c;
    // The parse runs with exceptions off, so malformed text gives a discarded value rather than a
    // throw; `contains` is then false and every list stays empty.
    Json j = Json::parse(std::string(reinterpret_cast<const char*>(chambers_catalog), chambers_catalog_size), nullptr, false);
    auto list = [&](const char* k, std::vector<CatalogChamber>& out) {
      if (!j.contains(k)) return;
      // A missing key reads as 0 or "". Chamber n of a campaign is found at index n - 1, so the
      // catalogue's order is what counts.
      for (const Json& e : j[k]) out.push_back({e.value("n", 0), e.value("name", ""), e.value("w", 0), e.value("h", 0), e.value("par", 0)});
    };
    list("main", c.main);
    list("portals", c.portals);
    list("lab", c.lab);
    if (j.contains("firstUse")) {
      for (auto& [k, v] : j["firstUse"]["main"].items()) {
        // `first` is the 1-based chamber where an element must first appear, and `count` is how
        // many chambers should use it.
        c.firstMain[k] = v.value("first", 0);
        c.countMain[k] = v.value("count", 0);
      }
      for (auto& [k, v] : j["firstUse"]["portals"].items()) {
        c.firstPortals[k] = v.value("first", 0);
        c.countPortals[k] = v.value("count", 0);
      }
    }
    return c;
  }();
  return cat;
}

namespace {
const std::vector<CatalogChamber>& catalogOf(const std::string& campaign) {
  const BuiltInCatalog& c = builtInCatalog();
  // Any campaign name other than "portals" or "lab" is checked against the main catalogue.
  return campaign == "portals" ? c.portals : campaign == "lab" ? c.lab : c.main;
}

// Static solidity, as the map is drawn (doors shut).
bool solidChar(char ch) { return ch == '\0' || tileInfo(ch).solid; }
}  // namespace

// Returns one readable line per fault, and an empty list when none is found. When the map cannot
// be read, the function stops early, because every later check needs the parsed chamber.
std::vector<std::string> chamberFaults(const Json& stored, const std::string& campaign, int number) {
  std::vector<std::string> f;
  if (!stored.is_object()) return {"not a JSON object"};
  // Texts in the three languages.
  if (!stored.contains("texts") || !stored["texts"].is_object()) {
    f.push_back("no texts");
  } else {
    for (const char* lang : {"it", "en", "es"}) {
      const Json& t = stored["texts"].value(lang, Json());
      // The voice is checked only when the name is present, so each language adds at most one
      // fault.
      if (!t.is_object() || t.value("name", "").empty()) f.push_back(std::string("no ") + lang + " name");
      else if (t.value("voice", "").empty()) f.push_back(std::string("no ") + lang + " voice line");
    }
  }
  // The English selection gives def->name as the English name, which the catalogue comparison
  // below relies on.
  auto def = chamberFromJson(selectTexts(stored, Lang::En));
  if (!def) {
    f.push_back("map is not a non-empty list of strings");
    return f;
  }
  const auto& cat = catalogOf(campaign);
  // A number outside the catalogue skips the size, name and par checks.
  if (number >= 1 && number <= static_cast<int>(cat.size())) {
    const CatalogChamber& want = cat[static_cast<std::size_t>(number - 1)];
    if (def->cols() != want.w || def->rows() != want.h)
      f.push_back("size " + std::to_string(def->cols()) + " x " + std::to_string(def->rows()) + ", expected " +
                  std::to_string(want.w) + " x " + std::to_string(want.h));
    if (campaign != "lab" && def->name != want.name) f.push_back("English name \"" + def->name + "\", expected \"" + want.name + "\"");
    // A catalogue par of 0 means there is nothing to check; a chamber without par counts as 0.
    if (want.par && def->par.value_or(0) != want.par) f.push_back("par " + std::to_string(def->par.value_or(0)) + ", expected " + std::to_string(want.par));
  }
  // Only the first row whose length differs from row 0 is reported.
  for (std::size_t r = 0; r < def->map.size(); ++r)
    if (static_cast<int>(def->map[r].size()) != def->cols()) {
      f.push_back("row " + std::to_string(r) + " has length " + std::to_string(def->map[r].size()) + ", expected " +
                  std::to_string(def->cols()));
      break;
    }
  int starts = 0, pc = 0, pr = 0;
  // The bounds start inverted, so the first exit cell sets all four.
  int c0 = 1 << 30, c1 = -1, r0 = 1 << 30, r1 = -1, exits = 0;
  std::set<char> present;
  for (int r = 0; r < def->rows(); ++r)
    for (int c = 0; c < static_cast<int>(def->map[static_cast<std::size_t>(r)].size()); ++c) {
      char ch = def->cell(c, r);
      present.insert(ch);
      if (ch == 'P') {
        ++starts;
        pc = c;
        pr = r;
      }
      if (ch == 'E') {
        ++exits;
        c0 = std::min(c0, c);
        c1 = std::max(c1, c);
        r0 = std::min(r0, r);
        r1 = std::max(r1, r);
      }
    }
  if (starts != 1) f.push_back(std::to_string(starts) + " start cells (P), expected exactly one");
  if (exits == 0) f.push_back("no exit (E)");
  else if (exits != (c1 - c0 + 1) * (r1 - r0 + 1)) f.push_back("the exit cells do not form a solid rectangle");
  // For a start on row 0, pr - 1 is -1; cell returns '\0' there, and solidChar treats that as
  // solid, so a fault is reported.
  if (starts == 1 && solidChar(def->cell(pc, pr - 1))) f.push_back("no head room above the Subject");
  // Every id a wiring list names must be a control on the map.
  auto checkLists = [&](const char* field, const std::map<char, TriggerList>& m) {
    for (const auto& [k, list] : m) {
      if (!present.count(k)) f.push_back(std::string(field) + ": " + std::string(1, k) + " is not on the map");
      if (list.empty()) f.push_back(std::string(field) + ": " + std::string(1, k) + " has an empty trigger list");
      for (const std::string& id : list)
        if (id.size() != 1 || !present.count(id[0]))
          f.push_back(std::string(field) + ": trigger " + id + " is not on the map");
    }
  };
  checkLists("doors", def->doors);
  checkLists("fields", def->fields);
  checkLists("turrets", def->turrets);
  checkLists("sweepers", def->sweepers);
  checkLists("dispensers", def->dispensers);
  checkLists("inhibitors", def->inhibitors);
  checkLists("panels", def->panels);
  checkLists("grills", def->grills);
  return f;
}

// Prefixes each fault with the campaign and its 1-based chamber number. solutionWins is optional:
// when it is given, a non-empty return is taken as the reason the solution fails.
std::vector<std::string> listFaults(const std::vector<Json>& list, const std::string& campaign,
                                    const std::function<std::string(int)>& solutionWins) {
  std::vector<std::string> out;
  const auto& cat = catalogOf(campaign);
  // A campaign without a single chamber leaves its title entries nothing to start.
  if (list.empty() && !cat.empty()) out.push_back(campaign + ": the list is empty, the catalogue has " + std::to_string(cat.size()) + " chambers");
  if (list.size() > cat.size()) out.push_back(campaign + ": " + std::to_string(list.size()) + " chambers, at most " + std::to_string(cat.size()));
  std::map<std::string, int> firstSeen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    for (const std::string& e : chamberFaults(list[i], campaign, n)) out.push_back(campaign + " " + std::to_string(n) + ": " + e);
    if (auto d = chamberFromJson(selectTexts(list[i], Lang::En)))
      for (const std::string& k : kindsIn(*d))
        if (!firstSeen.count(k)) firstSeen[k] = n;
    if (solutionWins) {
      std::string why = solutionWins(n);
      if (!why.empty()) out.push_back(campaign + " " + std::to_string(n) + ": solution does not win: " + why);
    }
  }
  // The lab has no first-use targets, so this check is skipped for it.
  if (campaign != "lab") {
    const auto& first = campaign == "portals" ? builtInCatalog().firstPortals : builtInCatalog().firstMain;
    int have = static_cast<int>(list.size());
    for (const auto& [k, seen] : firstSeen) {
      auto it = first.find(k);
      // An element can fail in two ways: it is used but absent from the targets, or its first use
      // comes earlier or later than the target.
      if (it == first.end()) out.push_back(campaign + ": element " + k + " is used (first in " + std::to_string(seen) + ") but never in this campaign");
      else if (seen != it->second) out.push_back(campaign + ": element " + k + " first used in " + std::to_string(seen) + ", expected " + std::to_string(it->second));
    }
    // Only targets within the list's length are required, so a list of 20 chambers is not faulted
    // for an element due in chamber 35.
    for (const auto& [k, want] : first)
      if (want <= have && !firstSeen.count(k))
        out.push_back(campaign + ": element " + k + " should first appear in " + std::to_string(want));
  }
  return out;
}

// Merges the catalogue's targets with the actual use. An element that is used but has no target
// keeps wantFirst 0 and so sorts first. Any campaign other than "portals" is measured against the
// main targets.
std::vector<ElementStat> elementStats(const std::vector<Json>& list, const std::string& campaign) {
  const BuiltInCatalog& cat = builtInCatalog();
  const bool portals = campaign == "portals";
  const auto& first = portals ? cat.firstPortals : cat.firstMain;
  const auto& count = portals ? cat.countPortals : cat.countMain;
  std::map<std::string, ElementStat> rows;
  for (const auto& [k, f] : first) {
    ElementStat& r = rows[k];
    r.key = k;
    r.wantFirst = f;
    auto c = count.find(k);
    r.wantCount = c == count.end() ? 0 : c->second;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto d = chamberFromJson(selectTexts(list[i], Lang::En));
    if (!d) continue;
    for (const std::string& k : kindsIn(*d)) {
      ElementStat& r = rows[k];
      r.key = k;
      // `first` stays 0 for an element no chamber uses.
      if (r.first == 0) r.first = static_cast<int>(i) + 1;
      ++r.count;
    }
  }
  const int remaining = std::max(0, static_cast<int>(catalogOf(campaign).size()) - static_cast<int>(list.size()));
  std::vector<ElementStat> out;
  for (auto& [k, r] : rows) {
    r.remaining = remaining;
    // Within 10 % either way of the target, rounded toward the target.
    const int lo = (r.wantCount * 9 + 9) / 10, hi = r.wantCount * 11 / 10;
    r.needLo = std::max(0, lo - r.count);
    // needHi is capped by the chambers remaining, and it goes negative once count passes hi.
    r.needHi = std::min(remaining, hi - r.count);
    out.push_back(r);
  }
  std::sort(out.begin(), out.end(), [](const ElementStat& a, const ElementStat& b) {
    return a.wantFirst != b.wantFirst ? a.wantFirst < b.wantFirst : a.key < b.key;
  });
  return out;
}

// Returns false for an unknown campaign or for a number outside 1..count. Otherwise it returns
// whether loadLevel produced a world. The start lists must be chosen before levelSet is switched
// to portals.
bool loadBuiltIn(Game& g, const std::string& campaign, int number) {
  closeStore();  // a check never touches a player's progress
  g.camps = Campaigns{};
  g.camps.lab = campaign == "lab";
  g.camps.local = true;
  chooseStartLists(g.camps, builtIns(), Lang::En);
  if (campaign == "portals") g.camps.levelSet = "portals";
  else if (campaign != "main" && campaign != "lab") return false;
  if (number < 1 || number > g.camps.count()) return false;
  g.intro = false;
  g.levelsReady = true;
  g.settings.tutStep = 3;
  g.progress.idx = number - 1;
  g.progress.max = std::max(g.progress.max, number - 1);
  g.scene = Scene::Play;
  loadLevel(g, g.progress.idx);
  return g.world != nullptr;
}

// The message says "no solution" or "no such chamber" when the replay cannot start; otherwise
// replaySolution supplies the outcome.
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

std::vector<std::string> listWarnings(const std::vector<Json>& list, const std::string& campaign) {
  const auto& cat = catalogOf(campaign);
  // Only a non-empty list that is shorter than the catalogue warns: a list of 150 against 200
  // gives "50 of 200 chambers still to make".
  if (list.empty() || list.size() >= cat.size()) return {};
  return {campaign + ": " + std::to_string(cat.size() - list.size()) + " of " + std::to_string(cat.size()) +
          " chambers still to make"};
}

// Uses replayBuiltIn's default tick limit. The par comes from the catalogue, not from the
// chamber's own field. Finishing after par is a fault; a par above 1.5 times the winning tick is a
// warning. For a win at tick 100, a par of 160 warns, since 320 > 300, while a par of 150 does
// not.
SolutionCheck checkSolution(const std::string& campaign, int number) {
  SolutionCheck c;
  ReplayOutcome r = replayBuiltIn(campaign, number);
  if (!r.won) {
    c.fault = r.message;
    return c;
  }
  c.tick = r.tick;
  const auto& cat = catalogOf(campaign);
  int par = number >= 1 && number <= static_cast<int>(cat.size()) ? cat[static_cast<std::size_t>(number - 1)].par : 0;
  if (par <= 0) return c;
  if (r.tick > par)
    c.fault = "solution wins at tick " + std::to_string(r.tick) + ", after its par of " + std::to_string(par);
  else if (2 * par > 3 * r.tick)
    c.warning = "par " + std::to_string(par) + " is more than half again the solution's " + std::to_string(r.tick) +
                " ticks: a first play may beat it";
  return c;
}

std::string solutionFault(const std::string& campaign, int number) { return checkSolution(campaign, number).fault; }

// Reads the stored built-in list directly. When a shipped plan exists and stepChamber accepts it,
// the probe runs with carry off. The result is an empty string when the probe finds no route;
// otherwise it gives the stage and summary, then the plan on the next line.
std::string cheapRouteFault(const std::string& campaign, int number) {
  const std::vector<Json>& list = campaign == "lab" ? builtInLab() : campaign == "portals" ? builtInPortals() : builtInMain();
  if (number < 1 || number > static_cast<int>(list.size())) return "no such chamber";
  auto def = chamberFromJson(selectTexts(list[number - 1], Lang::En));
  if (!def) return "not a chamber";
  ProbeOptions o;
  auto plan = builtInSolution(campaign, number);
  if (plan && stepChamber(*def, campaign, number, *plan)) o.carry = false;
  ProbeReport r = probeChamber(*def, campaign, number, o);
  if (!r.route) return "";
  return "cheap route (" + r.route->stage + "): " + r.route->summary + "\n" + r.route->plan;
}

std::vector<std::string> refutationFaults(const std::string& campaign, int number, int maxTicks) {
  std::vector<std::string> out;
  // Each refutation gets a fresh Game, so every replay starts from the chamber as loaded. A load
  // failure ends the loop, because every later load would be the same. A refutation that wins is
  // reported.
  for (const BuiltInSolution& r : builtInRefutations(campaign, number)) {
    Game g;
    if (!loadBuiltIn(g, campaign, number)) break;
    ReplayOutcome o = replaySolution(g, r.text, maxTicks);
    if (o.won) out.push_back("refutation '" + r.refutes + "' reaches the exit (" + o.message + ")");
  }
  return out;
}

}  // namespace vt
