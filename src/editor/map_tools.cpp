/*
 * Implements the chamber editor's tools without their drawing: palette groups and per-character
 * icon, name and alpha lookups; the map view's fit, pan limits and anchored zoom; the tiles a
 * stroke paints; and the copy-then-edit helpers behind the properties sheet and link mode. The
 * palette and icon lookups share the plate, door and platform character sets, so changing a set
 * moves a character between family, group and icon together. Every edit copies the chamber, and an
 * entry is found by the first character of its tile, with the last match winning. fitView and
 * zoomAbout both finish through limitPan, so any view they return already respects the pan limits.
 */
#include "editor/map_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chambers/catalog.h"
#include "core/i18n.h"
#include "core/util.h"

namespace vt {

namespace {

const std::string kPlates = "123456789";
const std::string kDoors = "ABDQUWY";
const std::string kPlatforms = "HIJK";

bool in(const std::string& set, char c) { return set.find(c) != std::string::npos; }

// A family's present members (marked with their own character), then its
// first absent member marked "+".
void family(std::vector<PaletteKey>& out, const CustomChamber& c, const std::string& members) {
  // The first pass adds every member found on the map. The second adds only the first missing one,
  // so with plates 1 and 3 placed the keys are 1, 3 and then 2 marked "+". When every member is
  // present, no "+" key follows.
  for (char m : members)
    if (present(c, m)) out.push_back({m, std::string(1, m), IconTurn::None});
  for (char m : members)
    if (!present(c, m)) {
      out.push_back({m, "+", IconTurn::None});
      break;
    }
}

// C++ division truncates toward zero, so one is subtracted when there is a remainder and the signs
// differ: floorDiv(-3, 2) is -2 rather than -1. b must not be zero.
long floorDiv(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Maps the element's wired kind to the chamber's matching list. Being a template, it returns a
// const pointer for a const chamber and a mutable one otherwise. A kind it does not know gives
// null, which the callers treat as "not wired".
template <class C>
auto wiredList(C& c, char element) -> decltype(&c.doors) {
  std::string_view k = wiredKind(element);
  if (k == "doors") return &c.doors;
  if (k == "fields") return &c.fields;
  if (k == "turrets") return &c.turrets;
  if (k == "sweepers") return &c.sweepers;
  if (k == "dispensers") return &c.dispensers;
  if (k == "inhibitors") return &c.inhibitors;
  return nullptr;
}

// The later of two entries for one character counts, as in play.
template <class E>
const E* entryFor(const std::vector<E>& list, char tile) {
  const E* found = nullptr;
  for (const E& e : list)
    if (!e.tile.empty() && e.tile[0] == tile) found = &e;
  return found;
}

// Overwrites the first entry with the same first character and erases any later ones, so exactly
// one entry for that character remains. When nothing matched, the entry is appended. An entry
// whose tile is empty never matches and is always appended.
template <class E>
void replaceEntry(std::vector<E>& list, const E& e) {
  bool done = false;
  for (auto it = list.begin(); it != list.end();) {
    if (!it->tile.empty() && !e.tile.empty() && it->tile[0] == e.tile[0]) {
      if (done) {
        it = list.erase(it);
        continue;
      }
      *it = e;
      done = true;
    }
    ++it;
  }
  if (!done) list.push_back(e);
}

}  // namespace

const char* groupLabel(int group) {
  static const char* labels[kPaletteGroups] = {"STANZA", "OGGETTI", "COMANDI", "MACCHINE", "PERICOLI"};
  // An out-of-range group takes the nearest end: -1 gives "STANZA" and 7 gives "PERICOLI".
  return labels[std::clamp(group, 0, kPaletteGroups - 1)];
}

// Groups 0, 1 and 4 are fixed lists. Groups 2 and 3 depend on the map through family. Any other
// group gives an empty list.
std::vector<PaletteKey> paletteGroup(const CustomChamber& c, int group) {
  using T = IconTurn;
  std::vector<PaletteKey> out;
  switch (group) {
    case 0: out = {{'G', "", T::None}, {'P', "", T::None}, {'E', "", T::None}}; break;
    case 1: out = {{'c', "", T::None}, {'C', "", T::None}, {'m', "", T::None}, {'T', "", T::Mirrored}, {'t', "", T::None}}; break;
    // Controls are listed as the plate family, then the four fixed lever and receiver keys
    // carrying their own letter, then the door family.
    case 2:
      family(out, c, kPlates);
      out.insert(out.end(), {{'L', "L", T::None}, {'l', "l", T::None}, {'r', "r", T::None}, {'s', "s", T::None}});
      family(out, c, kDoors);
      break;
    case 3:
      family(out, c, kPlatforms);
      out.insert(out.end(), {{'@', "", T::None},
                             {'[', "IN", T::None},
                             {']', "OUT", T::Mirrored},
                             {'(', "", T::Mirrored},
                             {')', "", T::None},
                             {'{', "", T::Mirrored},
                             {'}', "", T::None},
                             {'f', "", T::None},
                             {'b', "", T::None},
                             {'n', "", T::None}});
      break;
    case 4:
      out = {{'<', "", T::Mirrored}, {'>', "", T::None},     {'^', "", T::Up},   {'v', "", T::Down},
             {'|', "|", T::None},    {':', ":", T::None},    {'Z', "", T::Mirrored}, {'z', "", T::None},
             {'O', "", T::Mirrored}, {'o', "", T::None},     {'x', "", T::None}, {'~', "", T::None},
             {'F', "", T::None}};
      break;
    default: break;
  }
  return out;
}

// These sets must agree with the keys paletteGroup builds. Every other character, such as '#' or
// '.', gets -1.
int groupOf(char t) {
  if (t == 'G' || t == 'P' || t == 'E') return 0;
  if (in("cCmTt", t)) return 1;
  if (in(kPlates, t) || in("LlrsABDQUWY", t)) return 2;
  if (in("HIJK@[](){}fbn", t)) return 3;
  if (in("<>^v|:ZzOoxF~", t)) return 4;
  return -1;
}

// Single characters are handled first, then the three family sets. Each returned kind must equal a
// catalogue key for paletteName to find a name.
std::string iconKind(char t) {
  switch (t) {
    case 'G': return "glass";
    case 'P': return "subject";
    case 'E': return "exit";
    case 'c': return "cube";
    case 'C': return "heavy";
    case 'm': return "mirror";
    case 'T': case 't': return "sentinel";
    case 'L': case 'l': return "lever";
    case 'r': case 's': return "receiver";
    case '@': return "dispenser";
    case '[': case ']': return "tube";
    case '(': case ')': return "gate";
    case '{': case '}': return "conveyor";
    case 'f': return "fan";
    case 'b': return "trampoline";
    case 'n': return "inhibitor";
    case '<': case '>': case '^': case 'v': return "laser";
    case '|': case ':': return "field";
    case 'Z': case 'z': return "wallTurret";
    case 'O': case 'o': return "sweeper";
    case 'x': return "spikes";
    case '~': return "acid";
    case 'F': return "fragile";
    default: break;
  }
  if (in(kPlates, t)) return "plate";
  if (in(kDoors, t)) return "door";
  if (in(kPlatforms, t)) return "platform";
  return "";
}

IconTurn iconTurn(char t) {
  // The same turns paletteGroup gives these characters' keys, so a tile on the map and its key
  // look alike.
  switch (t) {
    case 'T': case ']': case '(': case '{': case '<': case 'Z': case 'O': return IconTurn::Mirrored;
    case '^': return IconTurn::Up;
    case 'v': return IconTurn::Down;
    default: return IconTurn::None;
  }
}

std::string paletteName(char t) {
  // '#', '.', 'P' and 'E' have fixed names. Other palette characters take the name of the
  // catalogue entry whose key equals their icon kind. Anything else, including a kind the
  // catalogue lacks, falls back to the character itself.
  switch (t) {
    case '#': return translate("MURO");
    case '.': return translate("VUOTO");
    case 'P': return translate("PARTENZA");
    case 'E': return translate("USCITA");
    default: break;
  }
  if (groupOf(t) >= 0) {
    std::string kind = iconKind(t);
    for (const ElementKind& k : elementCatalogue())
      if (kind == k.key) return translate(k.name);
  }
  return std::string(1, t);
}

double tileAlpha(char t) {
  switch (t) {
    case '#': return 0.82;
    case 'G': return 0.22;
    case 'P': case 'E': case 'L': case 'l': case 'r': case 's': return 1;
    case 'A': case 'B': case 'D': case 'Q': case 'U': case 'W': case 'Y': return 0.9;
    case '<': case '>': case '^': case 'v': case '|': case ':': case 'Z': case 'z': case 'O': case 'o': case 'x':
    case '~': case 'F': return 1;
    case 'c': case 'C': case 'm': case 'T': case 't': return 0.9;
    // Plate digits are not listed above and reach this default, so '5' gives 1 while, for example,
    // 'H' gives 0.62.
    default: return t >= '1' && t <= '9' ? 1 : 0.62;
  }
}

bool cornerLetter(char t) { return in(kPlates, t) || in(kDoors, t) || in("Llrs|:HIJK[]", t); }

// These are exactly the characters plateEntryOf, moverEntryOf and wiredEntryOf serve.
bool hasProperties(char t) { return in(kPlates, t) || in(kPlatforms, t) || !wiredKind(t).empty(); }

bool present(const CustomChamber& c, char t) {
  for (const std::string& r : c.rows)
    if (r.find(t) != std::string::npos) return true;
  return false;
}

// --- the map view ----------------------------------------------------------------------

MapView fitView(double w, double h, int cols, int rows) {
  MapView v;
  // With no columns or rows, the default view comes back unchanged.
  if (cols <= 0 || rows <= 0) return v;
  // The smaller of the two per-axis scales fits both axes. For a 440×300 view and a 20×10 map, the
  // zoom is min(22, 30) = 22 and the pan is (0, 40).
  v.zoom = clamp(std::min(w / cols, h / rows), kMinZoom, kMaxZoom);
  v.panX = (w - v.zoom * cols) / 2;
  v.panY = (h - v.zoom * rows) / 2;
  return limitPan(v, w, h, cols, rows);
}

MapView limitPan(MapView v, double w, double h, int cols, int rows) {
  // A map that fits on an axis is centred whatever the pan. A larger one is clamped so that at
  // most kPanSlack shows past either edge: a 1000 px map in a 400 px view allows a pan from -660
  // to 60.
  auto axis = [](double pan, double view, double size) {
    if (size <= view) return (view - size) / 2;
    return clamp(pan, view - size - kPanSlack, kPanSlack);
  };
  v.panX = axis(v.panX, w, v.zoom * cols);
  v.panY = axis(v.panY, h, v.zoom * rows);
  return v;
}

MapView zoomAbout(MapView v, double d, double ax, double ay, double w, double h, int cols, int rows) {
  double nz = clamp(v.zoom + d, kMinZoom, kMaxZoom);
  // The map point under the anchor, in tiles, is found before the zoom changes. The pan is then
  // solved so that point stays put: at zoom 20, pan 0 and anchor 100, the point is 5, and at zoom
  // 30 the pan becomes -50. limitPan may still move it.
  double mx = (ax - v.panX) / v.zoom, my = (ay - v.panY) / v.zoom;
  v.zoom = nz;
  v.panX = ax - mx * nz;
  v.panY = ay - my * nz;
  return limitPan(v, w, h, cols, rows);
}

std::pair<int, int> tileUnder(const MapView& v, double x, double y) {
  // floor rather than truncation, so a point just left of or above the map gives -1 instead of 0.
  return {static_cast<int>(std::floor((x - v.panX) / v.zoom)), static_cast<int>(std::floor((y - v.panY) / v.zoom))};
}

std::vector<std::pair<int, int>> strokeLine(std::pair<int, int> from, std::pair<int, int> to) {
  long dc = to.first - from.first, dr = to.second - from.second;
  // Taking at least one step means equal endpoints yield one tile, the endpoint itself.
  long n = std::max({std::labs(dc), std::labs(dr), 1L});
  std::vector<std::pair<int, int>> out;
  out.reserve(static_cast<std::size_t>(n));
  // from + d × k ÷ n rounded half up is ⌊(2 d k + n) ÷ 2n⌋, in whole numbers.
  for (long k = 1; k <= n; ++k)
    out.emplace_back(from.first + static_cast<int>(floorDiv(2 * dc * k + n, 2 * n)),
                     from.second + static_cast<int>(floorDiv(2 * dr * k + n, 2 * n)));
  return out;
}

// --- wiring and properties ----------------------------------------------------------------

WiredEntry wiredEntryOf(const CustomChamber& c, char element) {
  // An unwired character, or one with no entry, gets an entry holding just that character, with no
  // triggers.
  if (const std::vector<WiredEntry>* list = wiredList(c, element))
    if (const WiredEntry* e = entryFor(*list, element)) return *e;
  return WiredEntry{std::string(1, element), {}, false};
}

CustomChamber withWired(const CustomChamber& c, const WiredEntry& e) {
  CustomChamber out = c;
  // An entry without a tile, or for a character that is not wired, leaves the copy unchanged.
  if (e.tile.empty()) return out;
  if (std::vector<WiredEntry>* list = wiredList(out, e.tile[0])) replaceEntry(*list, e);
  return out;
}

PlateEntry plateEntryOf(const CustomChamber& c, char plate) {
  if (const PlateEntry* e = entryFor(c.plates, plate)) return *e;
  PlateEntry p;
  p.tile = std::string(1, plate);
  return p;
}

CustomChamber withPlate(const CustomChamber& c, const PlateEntry& p) {
  CustomChamber out = c;
  replaceEntry(out.plates, p);
  return out;
}

MoverEntry moverEntryOf(const CustomChamber& c, char platform) {
  if (const MoverEntry* e = entryFor(c.movers, platform)) return *e;
  MoverEntry m;
  m.tile = std::string(1, platform);
  return m;
}

CustomChamber withMover(const CustomChamber& c, const MoverEntry& m) {
  CustomChamber out = c;
  replaceEntry(out.movers, m);
  return out;
}

CustomChamber toggleTrigger(const CustomChamber& c, char element, char control) {
  // When the element is not wired or the control is not a control, the chamber is returned
  // unchanged.
  if (wiredKind(element).empty() || !isControl(control)) return c;
  WiredEntry e = wiredEntryOf(c, element);
  auto same = [control](const std::string& t) { return !t.empty() && t[0] == control; };
  auto it = std::find_if(e.trig.begin(), e.trig.end(), same);
  // Removal drops every trigger starting with that control, duplicates included; otherwise the
  // control is appended once.
  if (it != e.trig.end()) e.trig.erase(std::remove_if(e.trig.begin(), e.trig.end(), same), e.trig.end());
  else e.trig.push_back(std::string(1, control));
  return withWired(c, e);
}

std::vector<char> controlsOnMap(const CustomChamber& c) {
  std::vector<char> out;
  // The fixed string sets the order of the result, not the order on the map.
  for (char k : std::string("123456789Llrs"))
    if (present(c, k)) out.push_back(k);
  return out;
}

CustomChamber linkTap(const CustomChamber& c, std::optional<char>& linkFrom, char tile, bool& changed) {
  changed = false;
  // A wired element is checked first, so it is selected even if it also counts as a control.
  // Tapping the selected element again deselects it.
  if (!wiredKind(tile).empty()) {
    if (linkFrom == tile) linkFrom.reset();
    else linkFrom = tile;
    return c;
  }
  // The selection is kept after a toggle, so several controls can be linked in a row.
  if (isControl(tile) && linkFrom) {
    changed = true;
    return toggleTrigger(c, *linkFrom, tile);
  }
  // Any other tap, or a control tapped with nothing selected, clears the selection.
  linkFrom.reset();
  return c;
}

std::optional<std::pair<double, double>> centreOf(const CustomChamber& c, char tile) {
  double sx = 0, sy = 0;
  long n = 0;
  for (int r = 0; r < c.height(); ++r) {
    const std::string& line = c.rows[static_cast<std::size_t>(r)];
    if (line.find(tile) == std::string::npos) continue;
    int col = -1;
    for (unsigned char b : line) {
      // Columns count characters, not bytes: UTF-8 continuation bytes are skipped, so a multi-byte
      // character before the tile shifts it by one column.
      if ((b & 0xC0) == 0x80) continue;  // inside a character of several bytes
      ++col;
      if (b != static_cast<unsigned char>(tile)) continue;
      sx += col + 0.5;
      sy += r + 0.5;
      ++n;
    }
  }
  if (n == 0) return std::nullopt;
  // The mean of the tile centres: tiles at (0,0) and (2,0) give (1.5, 0.5).
  return std::pair<double, double>{sx / static_cast<double>(n), sy / static_cast<double>(n)};
}

std::string cursorText(const CustomChamber& c, int column, int row) {
  return std::to_string(column) + ", " + std::to_string(row) + "   \xC2\xB7   " + paletteName(vt::tileAt(c, column, row));
}

std::string timedText(double ticks) {
  // Zero or negative ticks show the translated "none" text.
  if (ticks <= 0) return translate("NIENTE");
  char b[32];
  // Ticks are divided by 60 and shown with one decimal, so 120 becomes "2.0 s".
  std::snprintf(b, sizeof b, "%.1f s", ticks / 60.0);
  return b;
}

}  // namespace vt
