#pragma once
#include <string>
#include <vector>

#include "chambers/chamber_def.h"

namespace vt {

// The three built-in lists in stored form (embedded at build time).
const std::vector<Json>& builtInMain();
const std::vector<Json>& builtInPortals();
const std::vector<Json>& builtInLab();
// A stored-form list in played form for a language.
std::vector<ChamberDef> playedList(const std::vector<Json>& stored, Lang lang);
// Parses a JSON array text of stored chambers; empty on any fault.
std::vector<Json> parseStoredList(const std::string& text);

// Which lists are in effect.
struct Campaigns {
  std::vector<ChamberDef> mainLevels;    // MAIN_LEVELS
  std::vector<ChamberDef> portalLevels;  // PORTAL_LEVELS
  std::string levelSet = "main";         // "main" or "portals"
  bool lab = false;                      // lab mode
  bool local = false;                    // local-lists mode (lab or locallevels)

  bool portals() const { return levelSet == "portals"; }
  // LEVELS: the current campaign list.
  const std::vector<ChamberDef>& levels() const { return portals() ? portalLevels : mainLevels; }
  int count() const { return static_cast<int>(levels().size()); }
};

}  // namespace vt
