/*
 * Converts structures to and from the stored JSON list and applies each edit as a pure function
 * that returns a changed copy, or the input unchanged when the request is out of range.
 * StructureShelf keeps the run's list. Each shelf operation finds a structure by id, calls the
 * matching free function, swaps the result in through replace, and then save writes the whole list
 * to the store. load clears the list and remembers any stored text that failed to parse. save
 * copies that text to a side key before it will overwrite the main key. revision_ rises on every
 * load and save.
 */
#include "editor/structures.h"

#include <chrono>
#include <cmath>

#include "core/i18n.h"
#include "core/log.h"
#include "editor/json_read.h"
#include "editor/level_code.h"

namespace vt {

// The time is truncated to whole milliseconds before dividing, so 12345 ms gives 12.345; no finer
// fraction survives.
double nowSeconds() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<double>(ms) / 1000.0;
}

// A structure without sourceID writes an explicit null instead of omitting the key, and
// structureFromJson reads that null back as no sourceID.
OrderedJson structureJson(const Structure& s) {
  OrderedJson chambers = OrderedJson::array();
  for (const CustomChamber& c : s.chambers) chambers.push_back(chamberJson(c));
  return OrderedJson{{"id", s.id},
                     {"name", s.name},
                     {"created", numberJson(s.created)},
                     {"chambers", chambers},
                     {"shared", s.shared},
                     {"sourceID", s.sourceID ? OrderedJson(*s.sourceID) : OrderedJson(nullptr)}};
}

OrderedJson structuresJson(const std::vector<Structure>& list) {
  OrderedJson a = OrderedJson::array();
  for (const Structure& s : list) a.push_back(structureJson(s));
  return a;
}

// Each field keeps its Structure default when its key is missing or when j is not an object, so
// any JSON value yields a usable record.
Structure structureFromJson(const Json& j) {
  Structure s;
  // Returns a pointer into j, or null. The object check keeps find away from arrays and scalars.
  auto get = [&](const char* k) -> const Json* {
    if (!j.is_object()) return nullptr;
    auto it = j.find(k);
    return it == j.end() ? nullptr : &*it;
  };
  const Json* id = get("id");
  // A missing or non-truthy id is replaced by a fresh newId().
  s.id = id && truthy(*id) ? asText(*id) : newId();
  if (const Json* n = get("name")) s.name = asText(*n);
  if (const Json* c = get("created")) {
    double v = asNumber(*c);
    // NaN or infinity is stored as 0, the "not known" value.
    s.created = std::isfinite(v) ? v : 0;
  }
  // A chambers value that is not an array is ignored, leaving no chambers; each element is passed
  // through norm.
  if (const Json* cs = get("chambers"); cs && cs->is_array())
    for (const Json& c : *cs) s.chambers.push_back(norm(c));
  if (const Json* sh = get("shared")) s.shared = truthy(*sh);
  if (const Json* src = get("sourceID"); src && !src->is_null()) s.sourceID = asText(*src);
  return s;
}

// Returns nullopt only when parseBounded fails or the top level is not an array. Non-object
// elements are skipped, so [1, {}] yields one structure with default fields and a fresh id.
std::optional<std::vector<Structure>> parseStructures(std::string_view text) {
  std::optional<Json> doc = parseBounded(text);
  if (!doc || !doc->is_array()) return std::nullopt;
  std::vector<Structure> out;
  for (const Json& e : *doc)
    if (e.is_object()) out.push_back(structureFromJson(e));
  return out;
}

// Trimming happens before cutting, so leading spaces do not use up the allowance. Whitespace-only
// input becomes empty, which every caller treats as "no name typed".
std::string typedName(std::string_view typed) { return firstChars(trimSpace(typed), kMaxNameChars); }

Structure newStructure(const std::vector<Structure>& list, std::string_view typed, double now) {
  Structure s;
  s.id = newId();
  s.name = typedName(typed);
  if (s.name.empty()) {
    // Only non-shared structures count: with two personal and three shared in the list, the
    // placeholder receives 3.
    std::size_t personal = 0;
    for (const Structure& e : list) personal += e.shared ? 0 : 1;
    s.name = fmt("Struttura %1", personal + 1);
  }
  s.created = now;
  // A new structure always starts with one 20 by 20 chamber.
  s.chambers.push_back(blank(20, 20, fmt("Livello %1", 1)));
  return s;
}

Structure addChamber(const Structure& s, int width, int height, std::string_view typed) {
  // At kMaxChambers the input comes back unchanged; the shelf also checks the limit before
  // calling.
  if (s.chambers.size() >= kMaxChambers) return s;
  Structure out = s;
  std::string name = typedName(typed);
  // The default number counts the new chamber: a structure holding 3 chambers names it with 4.
  if (name.empty()) name = fmt("Livello %1", out.chambers.size() + 1);
  out.chambers.push_back(blank(width, height, name));
  return out;
}

Structure duplicateChamber(const Structure& s, std::size_t index) {
  if (index >= s.chambers.size()) return s;
  Structure out = s;
  CustomChamber copy = s.chambers[index];
  copy.id = newId();
  // The copy is inserted at index + 1 so it follows its source. There is no kMaxChambers check
  // here.
  out.chambers.insert(out.chambers.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(copy));
  return out;
}

Structure moveChamber(const Structure& s, std::size_t index, int step) {
  // Only a step of exactly -1 or +1 is accepted; any other step, or an index out of range, returns
  // s unchanged.
  if (index >= s.chambers.size() || (step != -1 && step != 1)) return s;
  // Moving the first chamber up or the last one down also returns s unchanged; the shelf detects
  // this by comparing the result with the original.
  if ((step < 0 && index == 0) || (step > 0 && index + 1 == s.chambers.size())) return s;
  Structure out = s;
  std::swap(out.chambers[index], out.chambers[step < 0 ? index - 1 : index + 1]);
  return out;
}

Structure deleteChamber(const Structure& s, std::size_t index) {
  if (index >= s.chambers.size()) return s;
  Structure out = s;
  out.chambers.erase(out.chambers.begin() + static_cast<std::ptrdiff_t>(index));
  return out;
}

Structure renameStructure(const Structure& s, std::string_view typed) {
  std::string name = typedName(typed);
  if (name.empty()) return s;
  Structure out = s;
  out.name = name;
  return out;
}

CustomChamber renameChamber(const CustomChamber& c, std::string_view typed) {
  std::string name = typedName(typed);
  if (name.empty()) return c;
  CustomChamber out = c;
  out.name = name;
  return out;
}

Structure copyToPersonal(const Structure& s, double now) {
  Structure out = s;
  out.id = newId();
  out.created = now;
  // Every id is renewed so the copy never shares an id with its source. Clearing shared and
  // sourceID makes the copy personal, while the chamber contents are kept.
  for (CustomChamber& c : out.chambers) c.id = newId();
  out.shared = false;
  out.sourceID.reset();
  return out;
}

Structure storeBack(const Structure& s, std::size_t index, const CustomChamber& c) {
  if (index >= s.chambers.size()) return s;
  Structure out = s;
  out.chambers[index] = c;
  return out;
}

// --- the shelf -------------------------------------------------------------

StructureShelf::StructureShelf(Store& store) : store_(&store) {}

// With the default constructor store_ is null, so each call falls back to the program's store().
Store& StructureShelf::st() { return store_ ? *store_ : store(); }

void StructureShelf::load() {
  // load counts as a change, so anything worked out from the previous list is invalidated even
  // when nothing is stored.
  ++revision_;
  list_.clear();
  unreadable_.reset();
  std::optional<std::string> text = st().get(kEditorKey);
  if (!text) return;
  if (auto list = parseStructures(*text)) {
    list_ = std::move(*list);
    return;
  }
  // Left in the store as it is; the first save keeps a copy aside before it
  // writes the new list over it.
  logLine("editor: the stored structure list cannot be read; starting with an empty list");
  unreadable_ = std::move(*text);
}

bool StructureShelf::save() {
  // The revision rises before the ephemeral check, so an ephemeral shelf still reports changes;
  // for it, writing nothing counts as success.
  ++revision_;
  if (ephemeral_) return true;
  Store& s = st();
  // The unreadable text is dropped only after the copy to the side key succeeds. If that write
  // fails, every later save keeps refusing to write the main key.
  if (unreadable_ && s.set(kEditorUnreadableKey, *unreadable_)) unreadable_.reset();
  if (unreadable_) return false;  // never write over a list that could not be kept aside
  return s.set(kEditorKey, dumpCompact(structuresJson(list_)));
}

bool StructureShelf::walls() {
  std::optional<std::string> v = st().get(kEditorWallsKey);
  // A missing key means on; only the exact text "0" means off.
  return !v || *v != "0";
}

void StructureShelf::setWalls(bool on) {
  // On an ephemeral shelf the switch is never written, so walls() keeps returning the stored
  // value.
  if (!ephemeral_) st().set(kEditorWallsKey, on ? "1" : "0");
}

// Returns a pointer into list_, which push_back or erase can invalidate; each shelf method below
// uses it before changing the list.
const Structure* StructureShelf::find(std::string_view id) const {
  for (const Structure& s : list_)
    if (s.id == id) return &s;
  return nullptr;
}

// Overwrites the first entry with the same id. The result says whether the id was found, not
// whether the save succeeded.
bool StructureShelf::replace(const Structure& s) {
  for (Structure& e : list_) {
    if (e.id == s.id) {
      e = s;
      save();
      return true;
    }
  }
  return false;
}

std::string StructureShelf::create(std::string_view typed) {
  // The default name is worked out from the list before the new structure is appended.
  Structure s = newStructure(list_, typed, clock());
  list_.push_back(s);
  save();
  return s.id;
}

bool StructureShelf::addChamber(std::string_view id, int width, int height, std::string_view typed) {
  const Structure* s = find(id);
  // The limit is checked here too, so a full structure returns false instead of saving an
  // unchanged copy.
  if (!s || s->chambers.size() >= kMaxChambers) return false;
  return replace(vt::addChamber(*s, width, height, typed));
}

bool StructureShelf::duplicateChamber(std::string_view id, std::size_t index) {
  const Structure* s = find(id);
  if (!s || index >= s->chambers.size()) return false;
  return replace(vt::duplicateChamber(*s, index));
}

bool StructureShelf::moveChamber(std::string_view id, std::size_t index, int step) {
  const Structure* s = find(id);
  if (!s) return false;
  Structure moved = vt::moveChamber(*s, index, step);
  // A refused move returns an equal structure; comparing first skips the save and makes the call
  // return false.
  return moved != *s && replace(moved);
}

bool StructureShelf::deleteChamber(std::string_view id, std::size_t index) {
  const Structure* s = find(id);
  if (!s || index >= s->chambers.size()) return false;
  return replace(vt::deleteChamber(*s, index));
}

bool StructureShelf::deleteStructure(std::string_view id) {
  for (auto it = list_.begin(); it != list_.end(); ++it) {
    if (it->id == id) {
      list_.erase(it);
      save();
      return true;
    }
  }
  return false;
}

bool StructureShelf::renameStructure(std::string_view id, std::string_view typed) {
  const Structure* s = find(id);
  if (!s) return false;
  Structure r = vt::renameStructure(*s, typed);
  // An empty typed name, or the same name again, gives an equal record, so nothing is saved and
  // false is returned.
  return r != *s && replace(r);
}

bool StructureShelf::renameChamber(std::string_view id, std::size_t index, std::string_view typed) {
  const Structure* s = find(id);
  if (!s || index >= s->chambers.size()) return false;
  CustomChamber c = vt::renameChamber(s->chambers[index], typed);
  // The chamber is compared before storing, so an unchanged name causes no save and returns false.
  return c != s->chambers[index] && replace(vt::storeBack(*s, index, c));
}

std::optional<Structure> StructureShelf::copyToPersonal(std::string_view id) {
  const Structure* s = find(id);
  if (!s) return std::nullopt;
  // The copy is appended at the end and returned by value, so the caller holds no pointer into
  // list_.
  Structure copy = vt::copyToPersonal(*s, clock());
  list_.push_back(copy);
  save();
  return copy;
}

bool StructureShelf::storeBack(std::string_view id, std::size_t index, const CustomChamber& c) {
  const Structure* s = find(id);
  if (!s || index >= s->chambers.size()) return false;
  return replace(vt::storeBack(*s, index, c));
}

void StructureShelf::append(const Structure& s) {
  list_.push_back(s);
  save();
}

Reception StructureShelf::receive(const Payload& p) {
  // receiveInto builds the whole new list from the current one; it replaces list_ before a single
  // save.
  Received r = receiveInto(list_, p, clock());
  list_ = std::move(r.structs);
  save();
  return r.result;
}

StructureShelf& shelf() {
  // A function-local static, built on first use with the program's store and shared by every later
  // caller.
  static StructureShelf s;
  return s;
}

}  // namespace vt
