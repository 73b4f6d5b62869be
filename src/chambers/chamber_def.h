#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/i18n.h"
#include "core/json_in.h"

namespace vt {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A trigger list: the ids (one-character texts: plate digits, `r` `s`, `L` `l`)
// that must all be active in a tick. Empty = never satisfied. An entry that is
// not a single character can never be active.
using TriggerList = std::vector<std::string>;

// Settings of one moving platform (units: tiles, world units per tick, cycles).
struct MoverDef {
  double dx = 0, dy = 0, spd = 1, ph = 0, w = 1;
};

// One chamber in played form: texts already chosen for the language.
struct ChamberDef {
  std::string name, voice, hint;
  std::vector<std::string> map;
  std::map<char, TriggerList> doors, fields, turrets, sweepers, dispensers, inhibitors, panels, grills;
  std::vector<char> inv, heavy;
  std::map<char, double> timed;
  std::map<char, MoverDef> movers;
  std::optional<std::map<char, char>> tubes;  // absent: {"[": "]"}
  std::optional<int> open;                    // finale column (last chamber only)
  std::optional<int> par;                     // target time in ticks (portal chambers)
  std::vector<std::pair<int, int>> guide;     // [column, row] pairs for the portal tutorial

  int rows() const { return static_cast<int>(map.size()); }
  int cols() const { return map.empty() ? 0 : static_cast<int>(map[0].size()); }
  // Cell of the map; beyond a shorter row or outside: '\0'.
  char cell(int c, int r) const;
};

// Played form from JSON (either a played-form record or a stored-form record
// whose texts have already been selected). Returns nothing when `map` is not
// a non-empty list of strings. Wiring fields of the wrong shape are ignored.
std::optional<ChamberDef> chamberFromJson(const Json& j);
// The played form as JSON (fields in the stored order, texts as name/voice/hint).
OrderedJson chamberToJson(const ChamberDef& d);

// Text selection: stored form -> played-form JSON for the language. A record
// without `texts` is returned unchanged.
Json selectTexts(const Json& stored, Lang lang);

// Normalisation of an archive entry at index n against the built-in list of
// the same campaign (stored form). Produces played-form JSON.
Json normaliseArchiveEntry(const Json& entry, std::size_t n, const std::vector<Json>& builtIn, Lang lang);

// A chamber file from outside (the headless tool's --def): read through the
// bounded JSON reader, texts chosen for the language. On a fault `def` is
// empty and `error` says why in one line.
struct ChamberRead {
  std::optional<ChamberDef> def;
  std::string error;
};
ChamberRead readChamberText(std::string_view text, Lang lang);

// An archive document is playable when it is a non-empty array of objects
// whose `map` is a non-empty list.
bool isPlayableDocument(const Json& doc);

}  // namespace vt
