/*
 * Holds the chamber lists built into the program, turns stored-form JSON into played lists, and
 * installs lists into Campaigns. At start-up, chooseStartLists takes each campaign from its
 * archive cache when that text still parses and is playable, else from the built-in copy. Local
 * mode neither reads nor touches the caches. Both start-up and the archive refresh replace lists
 * through setMainList and setPortalList, which put the fine-pointer hint on the first chamber.
 * switchSet saves and loads progress around a change of campaign.
 */
#include "chambers/campaigns.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "core/store.h"
#include "core/util.h"

// Raw bytes and lengths of the three built-in lists; embedded() reads them as JSON text using the
// given size.
extern const unsigned char chambers_main[];
extern const std::size_t chambers_main_size;
extern const unsigned char chambers_portals[];
extern const std::size_t chambers_portals_size;
extern const unsigned char chambers_lab[];
extern const std::size_t chambers_lab_size;

namespace vt {

// Anything that is not a JSON array gives an empty list; elements are copied without any
// per-element check.
std::vector<Json> parseStoredList(const std::string& text) {
  std::vector<Json> out;
  JsonRead doc = readJson(text);
  if (!doc || !doc.json->is_array()) return out;
  for (const Json& e : *doc.json) out.push_back(e);
  return out;
}

namespace {
std::vector<Json> embedded(const unsigned char* data, std::size_t size) {
  return parseStoredList(std::string(reinterpret_cast<const char*>(data), size));
}

const char* kMainHint = "Trascina il cubo con il mouse e lancialo contro il vetro.";
const char* kPortalHint =
    "Clicca il muro bianco dietro di te: ci spari un portale. Clicca te stesso per cambiare colore, poi spara "
    "l\u2019altro portale fuori dalla finestrella.";

// The cached candidate of one campaign, or nothing. An unusable cache is
// removed so it is not tried again; a failing removal changes nothing.
std::optional<std::vector<ChamberDef>> cachedList(const char* key, const std::vector<Json>& builtIn, Lang lang) {
  std::optional<std::string> text = store().get(key);
  if (!text) return std::nullopt;
  if (JsonRead doc = parseArchiveText(*text))
    if (auto list = archiveList(*doc.json, builtIn, lang)) return list;
  store().remove(key);
  return std::nullopt;
}
}  // namespace

const std::vector<Json>& builtInMain() { return builtIns().main; }
const std::vector<Json>& builtInPortals() { return builtIns().portals; }
const std::vector<Json>& builtInLab() { return builtIns().lab; }

// Built once on first call and shared afterwards. An embedded text that does not parse yields an
// empty list, which leaves that campaign unplayable.
const BuiltIns& builtIns() {
  static const BuiltIns b{embedded(chambers_main, chambers_main_size),
                          embedded(chambers_portals, chambers_portals_size),
                          embedded(chambers_lab, chambers_lab_size)};
  return b;
}

// Elements that do not form a chamber are dropped silently, so later chambers move up. archiveList
// instead rejects the whole document.
std::vector<ChamberDef> playedList(const std::vector<Json>& stored, Lang lang) {
  std::vector<ChamberDef> out;
  for (const Json& s : stored)
    if (auto d = chamberFromJson(selectTexts(s, lang))) out.push_back(std::move(*d));
  return out;
}

JsonRead parseArchiveText(const std::string& text) { return readJson(text); }

std::optional<std::vector<ChamberDef>> archiveList(const Json& doc, const std::vector<Json>& builtIn, Lang lang) {
  // The shape check comes first; chamberFromJson can still fail below when a map row is not text.
  if (!isPlayableDocument(doc)) return std::nullopt;
  std::vector<ChamberDef> out;
  out.reserve(doc.size());
  for (std::size_t i = 0; i < doc.size(); ++i) {
    // Element i borrows its texts from builtIn[i] when it carries none of its own.
    auto d = chamberFromJson(normaliseArchiveEntry(doc[i], i, builtIn, lang));
    // A map that is a list but not of text rows cannot be played; taking the
    // rest would shift every index after it, so the document goes as a whole.
    if (!d) return std::nullopt;
    out.push_back(std::move(*d));
  }
  return out;
}

void setMainList(Campaigns& c, std::vector<ChamberDef> list) {
  // The built-in first hints speak of fingers; a mouse gets its own.
  if (!c.coarse && !c.lab && !list.empty()) list[0].hint = translate(kMainHint);
  c.mainLevels = std::move(list);
}

void setPortalList(Campaigns& c, std::vector<ChamberDef> list) {
  if (!c.coarse && !list.empty()) list[0].hint = translate(kPortalHint);
  c.portalLevels = std::move(list);
}

void chooseStartLists(Campaigns& c, const BuiltIns& b, Lang lang) {
  if (c.local) {
    // In lab mode the main campaign plays the lab list; the portal list is the built-in one either
    // way.
    setMainList(c, playedList(c.lab ? b.lab : b.main, lang));
    setPortalList(c, playedList(b.portals, lang));
    return;
  }
  auto mainList = cachedList(kMainCacheKey, b.main, lang);
  setMainList(c, mainList ? std::move(*mainList) : playedList(b.main, lang));
  auto portalList = cachedList(kPortalCacheKey, b.portals, lang);
  setPortalList(c, portalList ? std::move(*portalList) : playedList(b.portals, lang));
}

// Progress is saved before levelSet changes because saveProgress uses c.portals() to pick the
// campaign. Lab mode only clamps to the new count instead of loading. Example: "main" to "portals"
// saves under main, then loads portals progress against portalLevels.size().
bool switchSet(Campaigns& c, Progress& p, const std::string& name) {
  if (name == c.levelSet || (name != "main" && name != "portals")) return false;
  saveProgress(p, c.portals(), c.lab);
  c.levelSet = name;
  if (c.lab) clampProgress(p, c.count());
  else loadProgress(p, c.portals(), c.count());
  return true;
}

// The first count is c.count(), the list of the current campaign, whichever set that is.
std::string levelsLogLine(const Campaigns& c, const std::string& mainOutcome, const std::string& portalOutcome) {
  return "camere: " + std::to_string(c.count()) + " da " + mainOutcome + ", portali " +
         std::to_string(c.portalLevels.size()) + " da " + portalOutcome;
}

}  // namespace vt
