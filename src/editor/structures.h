#pragma once
// Structures: named collections of custom chambers, kept as one JSON list in
// the store. The operations on a structure are pure (they return a new
// record); StructureShelf holds the list for the run and writes every change
// through to the store.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store.h"
#include "editor/custom_chamber.h"

namespace vt {

struct Structure {
  std::string id;                       // identity on this device
  std::string name;                     // typed names are at most 60 characters
  double created = 0;                   // seconds since the epoch (ms fraction); 0 = not known
  std::vector<CustomChamber> chambers;  // played in order
  bool shared = false;                  // arrived by a level code: read-only in the editor
  std::optional<std::string> sourceID;  // shared: the id the code carried; personal: none
  bool operator==(const Structure&) const = default;
};

// Adding a chamber stops here (duplicating does not).
inline constexpr std::size_t kMaxChambers = 50;
// Typed names are cut to this many characters.
inline constexpr std::size_t kMaxNameChars = 60;
inline constexpr std::size_t kMaxIntroChars = 240;

inline constexpr const char* kEditorKey = "vitrello_editor";
inline constexpr const char* kEditorWallsKey = "vitrello_editor_walls";
// Where a stored list that could not be read is kept before the first save
// writes over it, so a damaged list is never simply thrown away.
inline constexpr const char* kEditorUnreadableKey = "vitrello_editor_unreadable";

double nowSeconds();  // the wall clock, seconds since the epoch with milliseconds

OrderedJson structureJson(const Structure& s);
OrderedJson structuresJson(const std::vector<Structure>& list);
// A structure from any JSON value, with the defaults for what is missing.
Structure structureFromJson(const Json& j);
// The stored list; nothing when the text is not a JSON array.
std::optional<std::vector<Structure>> parseStructures(std::string_view text);

// A typed name: trimmed and cut to 60 characters.
std::string typedName(std::string_view typed);

// --- operations on one structure (pure) -----------------------------------
// A personal structure with one 20 x 20 chamber; an empty typed name becomes
// "Struttura <number of personal structures + 1>".
Structure newStructure(const std::vector<Structure>& list, std::string_view typed, double now);
// A blank chamber appended; nothing changes at 50 chambers.
Structure addChamber(const Structure& s, int width, int height, std::string_view typed);
// A copy with a new id right after the original (no limit of 50).
Structure duplicateChamber(const Structure& s, std::size_t index);
// Swapped with its neighbour (step -1 up, +1 down); nothing at either end.
Structure moveChamber(const Structure& s, std::size_t index, int step);
Structure deleteChamber(const Structure& s, std::size_t index);
// An empty typed name keeps the old one.
Structure renameStructure(const Structure& s, std::string_view typed);
CustomChamber renameChamber(const CustomChamber& c, std::string_view typed);
// A personal copy: new ids for the structure and every chamber.
Structure copyToPersonal(const Structure& s, double now);
// The editor's working copy written back at its index; nothing when the
// index no longer exists.
Structure storeBack(const Structure& s, std::size_t index, const CustomChamber& c);

// What a reception did: the local shared structure and the chambers it took.
struct Reception {
  std::string id, name;
  int added = 0, updated = 0;
  bool operator==(const Reception&) const = default;
};

struct Payload;

// The player's structures for the run, written through to the store.
class StructureShelf {
 public:
  StructureShelf() = default;             // works on the program's store
  explicit StructureShelf(Store& store);  // works on the given store

  // Reads the list (an unreadable text gives an empty list and stays stored).
  void load();
  const std::vector<Structure>& structs() const { return list_; }
  const Structure* find(std::string_view id) const;

  // A demonstration sets it: from then on nothing is written for the run.
  void setEphemeral() { ephemeral_ = true; }
  bool ephemeral() const { return ephemeral_; }
  // The "outer walls follow" switch: anything but "0" (or nothing) is on.
  bool walls();
  void setWalls(bool on);

  // Each operation saves at once. Those on a missing id do nothing.
  std::string create(std::string_view typed);  // the new structure's id
  bool addChamber(std::string_view id, int width, int height, std::string_view typed);
  bool duplicateChamber(std::string_view id, std::size_t index);
  bool moveChamber(std::string_view id, std::size_t index, int step);
  bool deleteChamber(std::string_view id, std::size_t index);
  bool deleteStructure(std::string_view id);
  bool renameStructure(std::string_view id, std::string_view typed);
  bool renameChamber(std::string_view id, std::size_t index, std::string_view typed);
  std::optional<Structure> copyToPersonal(std::string_view id);
  bool storeBack(std::string_view id, std::size_t index, const CustomChamber& c);
  // A structure appended as it is (the demonstration builds its own).
  void append(const Structure& s);
  // Merges a decoded level code into the shared structures.
  Reception receive(const Payload& p);

  // Writes the whole list (not when ephemeral); false when the write failed.
  bool save();
  // Counts the changes to the list (every change saves): what is worked out
  // from the list stays good while this stays the same.
  std::uint64_t revision() const { return revision_; }

  // The clock for `created`; tests set a fixed one.
  std::function<double()> clock = nowSeconds;

 private:
  Store& st();
  bool replace(const Structure& s);

  Store* store_ = nullptr;
  std::vector<Structure> list_;
  bool ephemeral_ = false;
  std::uint64_t revision_ = 0;
  std::optional<std::string> unreadable_;  // a stored text that did not parse, not yet kept aside
};

// The program's shelf (the editor's structure list).
StructureShelf& shelf();

}  // namespace vt
