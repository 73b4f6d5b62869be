#pragma once
#include <optional>
#include <string>
#include <vector>

#include "chambers/chamber_def.h"
#include "core/json_in.h"
#include "core/progress.h"

namespace vt {

// The three built-in lists in stored form (embedded at build time).
const std::vector<Json>& builtInMain();
const std::vector<Json>& builtInPortals();
const std::vector<Json>& builtInLab();
// A stored-form list in played form for a language.
std::vector<ChamberDef> playedList(const std::vector<Json>& stored, Lang lang);
// Parses a JSON array text of stored chambers; empty on any fault.
std::vector<Json> parseStoredList(const std::string& text);

// The built-in lists the list logic falls back on. The program uses the
// embedded ones; tests hand in lists of their own making.
struct BuiltIns {
  std::vector<Json> main, portals, lab;
};
const BuiltIns& builtIns();  // the embedded lists

// Store keys of the two archive caches.
inline constexpr const char* kMainCacheKey = "vitrello_levels";
inline constexpr const char* kPortalCacheKey = "vitrello_levels_portals";

// Which lists are in effect.
struct Campaigns {
  std::vector<ChamberDef> mainLevels;    // MAIN_LEVELS
  std::vector<ChamberDef> portalLevels;  // PORTAL_LEVELS
  std::string levelSet = "main";         // "main" or "portals"
  bool lab = false;                      // lab mode
  bool local = false;                    // local-lists mode (lab or locallevels)
  bool coarse = false;                   // finger pointer: the first chambers keep their touch hints

  bool portals() const { return levelSet == "portals"; }
  // LEVELS: the current campaign list.
  const std::vector<ChamberDef>& levels() const { return portals() ? portalLevels : mainLevels; }
  int count() const { return static_cast<int>(levels().size()); }
  // A campaign without chambers (a short archive, a broken cache, a build
  // without them) has nothing to start or choose.
  bool playable(bool portalSet) const { return !(portalSet ? portalLevels : mainLevels).empty(); }
};

// Archive text -> JSON through the bounded reader: anything that is not JSON,
// or is deeper or larger than any chamber list, gives the reason instead.
JsonRead parseArchiveText(const std::string& text);
// An archive document as a played list, every element normalised against the
// built-in list of the same campaign. Nothing unless the document is playable
// and every element can be played (a map of text rows).
std::optional<std::vector<ChamberDef>> archiveList(const Json& doc, const std::vector<Json>& builtIn, Lang lang);

// MAIN_LEVELS / PORTAL_LEVELS = list, with the fine-pointer hint of the
// campaign's first chamber; LEVELS follows when that campaign is current.
void setMainList(Campaigns& c, std::vector<ChamberDef> list);
void setPortalList(Campaigns& c, std::vector<ChamberDef> list);

// Start-up: the lists from the caches or the built-in copies. A cache that
// does not parse or is not playable is removed (outside local-lists mode,
// where the caches are neither read nor touched).
void chooseStartLists(Campaigns& c, const BuiltIns& b, Lang lang);

// The list half of switching campaigns: saves the progress of the campaign
// being left, makes `name` current and loads (or, in lab mode, clamps) the
// progress of the one entered. Names other than "main" and "portals" and
// the current name do nothing. Returns whether the set changed.
bool switchSet(Campaigns& c, Progress& p, const std::string& name);

// "camere: N da X, portali M da Y": the diagnostic line of a refresh.
std::string levelsLogLine(const Campaigns& c, const std::string& mainOutcome, const std::string& portalOutcome);

}  // namespace vt
