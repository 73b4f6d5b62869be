/*
 * Lists the element kinds and works out which of them a chamber uses. kindsIn gathers every
 * distinct map character once, then decides each kind from those characters and the chamber's
 * wiring. Plates are split by the heavy and timed lists, doors by the inv list, and tubes by the
 * chamber's own tube pairs. The result keeps catalogue order.
 */
#include "chambers/catalog.h"

#include <algorithm>
#include <set>

#include "chambers/legend.h"

namespace vt {

// Built once from the included table on first call.
const std::vector<ElementKind>& elementCatalogue() {
  static const std::vector<ElementKind> kinds = {
#include "chambers/catalog_table.inc"
  };
  return kinds;
}

std::vector<std::string> kindsIn(const ChamberDef& def) {
  std::set<char> P;
  for (const std::string& row : def.map) P.insert(row.begin(), row.end());
  auto has = [&](const char* chars) {
    for (const char* c = chars; *c; ++c)
      if (P.count(*c)) return true;
    return false;
  };
  bool plate = false, plateHeavy = false, plateTimed = false, door = false, doorInv = false;
  for (char ch : P) {
    // One digit can count as heavy and timed at once, and as a plain plate only when it is
    // neither. Example: '1' listed in heavy with timed 3 sets plateHeavy and plateTimed, not
    // plate. A timed value of 0 or less counts as untimed.
    if (isPlateDigit(ch)) {
      bool heavy = std::find(def.heavy.begin(), def.heavy.end(), ch) != def.heavy.end();
      auto t = def.timed.find(ch);
      bool timed = t != def.timed.end() && t->second > 0;
      plateHeavy = plateHeavy || heavy;
      plateTimed = plateTimed || timed;
      plate = plate || (!heavy && !timed);
    }
    if (isDoorLetter(ch)) {
      bool inv = std::find(def.inv.begin(), def.inv.end(), ch) != def.inv.end();
      (inv ? doorInv : door) = true;
    }
  }
  // A chamber without tubes uses the '[' to ']' pair. Only opening characters (the keys) mark a
  // tube; a present but empty tubes map finds none.
  std::map<char, char> tubes = def.tubes ? *def.tubes : std::map<char, char>{{'[', ']'}};
  bool tube = std::any_of(tubes.begin(), tubes.end(), [&](const auto& kv) { return P.count(kv.first) != 0; });
  std::map<std::string, bool> present = {
      {"cube", has("c")},         {"heavy", has("C")},          {"mirror", has("m")},
      {"sentinel", has("Tt")},    {"platform", has("HIJK")},    {"plate", plate},
      {"plateHeavy", plateHeavy}, {"plateTimed", plateTimed},   {"door", door},
      {"doorInv", doorInv},       {"lever", has("Ll")},         {"dispenser", has("@")},
      {"tube", tube},             {"gate", has("()")},          {"laser", has("<>^v")},
      {"receiver", has("rs")},    {"field", has("|:")},         {"inhibitor", has("n")},
      {"glass", has("G")},        {"portalWall", has("w")},     {"panel", has("k")},
      {"grill", has("%")},        {"conveyor", has("{}")},      {"fan", has("f")},
      {"trampoline", has("b")},   {"fragile", has("F")},        {"spikes", has("x")},
      {"acid", has("~")},         {"wallTurret", has("Zz")},    {"sweeper", has("Oo")},
  };
  std::vector<std::string> out;
  // operator[] reads a catalogue key missing from present as false.
  for (const ElementKind& k : elementCatalogue())
    if (present[k.key]) out.push_back(k.key);
  return out;
}

}  // namespace vt
