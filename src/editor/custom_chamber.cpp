/*
 * Reads player-made chamber records from loose JSON into CustomChamber with per-field defaults,
 * writes them back as ordered JSON, and offers the editing steps (blank, paint, resize,
 * resizeFrom), each of which copies its input and returns a changed chamber. Rows are UTF-8
 * strings, and rowLength and charOffset turn them into character columns, so every column index
 * here counts characters, not bytes. The size limits are computed once, on first use, from the
 * campaign's catalogue sizes and the built-in maps. faults lists what keeps a chamber from being
 * played, and toLevel builds the played ChamberDef, dropping wiring for characters absent from the
 * map.
 */
#include "editor/custom_chamber.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>

#include "chambers/campaigns.h"
#include "chambers/main_sizes.h"
#include "core/i18n.h"
#include "core/util.h"
#include "editor/json_read.h"

namespace vt {

namespace {

// Starts from the catalogue's limits raised to the minimum size, then widens them by each built-in
// map's row count and longest string row, counted in characters; entries without an array "map"
// and rows that are not strings are skipped.
std::pair<int, int> builtInLimits() {
  // The sizes the campaign's 200 chambers are made to, so the limits hold
  // before every one of them is in the built-in list.
  auto [w, h] = mainCatalogueLimits();
  w = std::max(w, kMinWidth);
  h = std::max(h, kMinHeight);
  for (const Json& c : builtInMain()) {
    auto m = c.find("map");
    if (m == c.end() || !m->is_array()) continue;
    h = std::max(h, static_cast<int>(m->size()));
    for (const Json& row : *m)
      if (row.is_string()) w = std::max(w, rowLength(row.get_ref<const std::string&>()));
  }
  return {w, h};
}

// The function-local static is built on the first call only, so every later call returns the same
// pair without scanning the built-in list again.
const std::pair<int, int>& limits() {
  static const std::pair<int, int> l = builtInLimits();
  return l;
}

// Null for a value that is not an object or lacks the key; the pointer refers into `o` and is
// valid only while `o` lives.
const Json* field(const Json& o, const char* k) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(k);
  return it == o.end() ? nullptr : &*it;
}

// A missing key gives an empty string; any present value goes through asText, so a number 5
// becomes "5" and null becomes "".
std::string textField(const Json& o, const char* k) {
  const Json* v = field(o, k);
  return v ? asText(*v) : std::string();
}

// Anything but an array gives an empty list; each element is turned into text with asText, so
// non-string elements are kept as text rather than dropped.
std::vector<std::string> textList(const Json& o, const char* k) {
  std::vector<std::string> out;
  const Json* v = field(o, k);
  if (!v || !v->is_array()) return out;
  out.reserve(v->size());
  for (const Json& e : *v) out.push_back(asText(e));
  return out;
}

// Both a missing key and a value that reads as not-a-number give 0; infinities pass through.
double numberOr0(const Json& o, const char* k) {
  const Json* v = field(o, k);
  double d = v ? asNumber(*v) : 0;
  return std::isnan(d) ? 0 : d;
}

// Present values are read as numbers (not-a-number is carried); absent ones
// take the default.
double numberOrDefault(const Json& o, const char* k, double def) {
  const Json* v = field(o, k);
  return v ? asNumber(*v) : def;
}

// Rounds toward zero and saturates at the int range, with NaN as 0: 2.9 gives 2, -2.9 gives -2,
// 1e12 gives INT_MAX.
int truncated(double d) {
  if (std::isnan(d)) return 0;
  if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(std::trunc(d));
}

// One Entry per object element of the array under `k`; elements that are not objects are skipped,
// so positions in the result need not match the source array.
template <class Entry, class Make>
std::vector<Entry> entries(const Json& o, const char* k, Make make) {
  std::vector<Entry> out;
  const Json* v = field(o, k);
  if (!v || !v->is_array()) return out;
  for (const Json& e : *v)
    if (e.is_object()) out.push_back(make(e));
  return out;
}

// `inverted` follows truthy, so any non-empty string or nonzero number sets it, and only an absent
// or falsy value leaves it false.
WiredEntry wiredEntry(const Json& e) {
  WiredEntry w;
  w.tile = textField(e, "tile");
  w.trig = textList(e, "trig");
  const Json* inv = field(e, "inverted");
  w.inverted = inv && truthy(*inv);
  return w;
}

// `heavy` follows the same truthy rule; a missing or NaN `timed` becomes 0, meaning no hold time.
PlateEntry plateEntry(const Json& e) {
  PlateEntry p;
  p.tile = textField(e, "tile");
  const Json* h = field(e, "heavy");
  p.heavy = h && truthy(*h);
  p.timed = numberOr0(e, "timed");
  return p;
}

// Absent dx, dy and spd keep the struct defaults (0, -4, 1.2), but a present value that is not a
// number is kept as NaN for toLevel to replace; `ph` falls to 0; `w` changes only when present and
// is truncated, so NaN gives 0, which toLevel raises to 1.
MoverEntry moverEntry(const Json& e) {
  MoverEntry m;
  m.tile = textField(e, "tile");
  m.dx = numberOrDefault(e, "dx", m.dx);
  m.dy = numberOrDefault(e, "dy", m.dy);
  m.spd = numberOrDefault(e, "spd", m.spd);
  m.ph = numberOr0(e, "ph");
  if (const Json* w = field(e, "w")) m.w = truncated(asNumber(*w));
  return m;
}

// Every entry is written with all three keys in this order, `inverted` included even for lists
// other than doors.
OrderedJson wiredJson(const std::vector<WiredEntry>& list) {
  OrderedJson a = OrderedJson::array();
  for (const WiredEntry& w : list)
    a.push_back(OrderedJson{{"tile", w.tile}, {"trig", w.trig}, {"inverted", w.inverted}});
  return a;
}

// Writes exactly 16 bytes as 32 upper-case hexadecimal digits, high nibble first; `b` must hold at
// least 16 bytes.
std::string hex16(const unsigned char* b) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (int i = 0; i < 16; ++i) {
    s.push_back(digits[b[i] >> 4]);
    s.push_back(digits[b[i] & 15]);
  }
  return s;
}

}  // namespace

// Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", two bytes, counts as
// one; the bytes are not validated.
int rowLength(std::string_view row) {
  int n = 0;
  for (unsigned char c : row) n += (c & 0xC0) != 0x80;
  return n;
}

// Counts lead bytes and returns the byte index of the `column`-th one: for "aéb", column 2 gives
// byte 3; column 0 or below gives 0, a column past the end gives the row's size.
std::size_t charOffset(std::string_view row, int column) {
  if (column <= 0) return 0;
  int n = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) {
      if (n == column) return i;
      ++n;
    }
  }
  return row.size();
}

// Only the first row is measured; rows of other lengths are reported by faults.
int CustomChamber::width() const { return rows.empty() ? 0 : rowLength(rows[0]); }

int maxWidth() { return limits().first; }
int maxHeight() { return limits().second; }
std::string limitsNote() { return fmt("fino a %1 × %2, la più grande delle 200", maxWidth(), maxHeight()); }

// Four 32-bit draws fill the 16 bytes, low byte first from each draw; the fallback path returns
// before the version and variant bits and the dashes are added.
std::string newId() {
  unsigned char b[16];
  try {
    std::random_device rd;
    for (int i = 0; i < 16; i += 4) {
      std::uint32_t v = rd();
      for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
  } catch (const std::exception&) {
    // No system random source: a generator seeded from the clock and an
    // address still gives ids that do not collide in practice.
    static std::mt19937_64 gen(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&b)) ^
                               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The generator is static, so it is seeded once per process and later fallback calls continue
    // the same sequence.
    for (int i = 0; i < 16; i += 8) {
      std::uint64_t v = gen();
      for (int k = 0; k < 8; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    return hex16(b);
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  std::string h = hex16(b);
  // Splits the 32 digits into groups of 8, 4, 4, 4 and 12.
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

// The names returned are the list fields and JSON keys that norm and chamberJson use for the same
// lists.
std::string_view wiredKind(char c) {
  switch (c) {
    case 'A': case 'B': case 'D': case 'Q': case 'U': case 'W': case 'Y': return "doors";
    case '|': case ':': return "fields";
    case 'Z': case 'z': return "turrets";
    case 'O': case 'o': return "sweepers";
    case '@': return "dispensers";
    case 'n': return "inhibitors";
    default: return "";
  }
}

bool isControl(char c) { return (c >= '1' && c <= '9') || c == 'L' || c == 'l' || c == 'r' || c == 's'; }

// An id is kept only when present and truthy, so a missing, empty, null, zero or false id gets a
// fresh newId each time; a record that is not an object yields an empty chamber with a new id.
CustomChamber norm(const Json& r) {
  CustomChamber c;
  const Json* id = field(r, "id");
  c.id = id && truthy(*id) ? asText(*id) : newId();
  c.name = textField(r, "name");
  c.intro = textField(r, "intro");
  c.rows = textList(r, "rows");
  c.doors = entries<WiredEntry>(r, "doors", wiredEntry);
  c.plates = entries<PlateEntry>(r, "plates", plateEntry);
  c.fields = entries<WiredEntry>(r, "fields", wiredEntry);
  c.turrets = entries<WiredEntry>(r, "turrets", wiredEntry);
  c.sweepers = entries<WiredEntry>(r, "sweepers", wiredEntry);
  c.dispensers = entries<WiredEntry>(r, "dispensers", wiredEntry);
  c.inhibitors = entries<WiredEntry>(r, "inhibitors", wiredEntry);
  c.movers = entries<MoverEntry>(r, "movers", moverEntry);
  return c;
}

// Numbers go through numberJson, so whole values are written as integers and NaN as null; a mover
// with a NaN dx is therefore saved as null and read back by norm as 0.
OrderedJson chamberJson(const CustomChamber& c) {
  OrderedJson plates = OrderedJson::array();
  for (const PlateEntry& p : c.plates)
    plates.push_back(OrderedJson{{"tile", p.tile}, {"heavy", p.heavy}, {"timed", numberJson(p.timed)}});
  OrderedJson movers = OrderedJson::array();
  for (const MoverEntry& m : c.movers)
    movers.push_back(OrderedJson{{"tile", m.tile},
                                 {"dx", numberJson(m.dx)},
                                 {"dy", numberJson(m.dy)},
                                 {"spd", numberJson(m.spd)},
                                 {"ph", numberJson(m.ph)},
                                 {"w", m.w}});
  return OrderedJson{{"id", c.id},
                     {"name", c.name},
                     {"intro", c.intro},
                     {"rows", c.rows},
                     {"doors", wiredJson(c.doors)},
                     {"plates", plates},
                     {"fields", wiredJson(c.fields)},
                     {"turrets", wiredJson(c.turrets)},
                     {"sweepers", wiredJson(c.sweepers)},
                     {"dispensers", wiredJson(c.dispensers)},
                     {"inhibitors", wiredJson(c.inhibitors)},
                     {"movers", movers}};
}

// Rows outside the map, negative columns and columns past a row's end all read as '#', so a short
// row is walled on its right; a character of several bytes reads as '?'.
char tileAt(const CustomChamber& c, int column, int row) {
  if (row < 0 || column < 0 || row >= c.height()) return '#';
  const std::string& r = c.rows[static_cast<std::size_t>(row)];
  std::size_t at = charOffset(r, column);
  if (at >= r.size()) return '#';
  // A character the tile legend cannot hold is no tile the game knows.
  return static_cast<unsigned char>(r[at]) < 0x80 ? r[at] : '?';
}

CustomChamber blank(int width, int height, std::string_view name) {
  // Callers keep the size within the limits; below the smallest size the
  // start and the exit would fall off the map, so it is brought up to it.
  int w = std::max(width, kMinWidth);
  int h = std::max(height, kMinHeight);
  // Starting from an empty record gives a fresh id and empty wiring lists.
  CustomChamber c = norm(Json::object());
  c.name = std::string(name);
  const std::string wall(static_cast<std::size_t>(w), '#');
  // For width 10 an inner row is "#........#".
  std::string inside = "#" + std::string(static_cast<std::size_t>(w - 2), '.') + "#";
  c.rows.assign(static_cast<std::size_t>(h), inside);
  c.rows.front() = wall;
  c.rows.back() = wall;
  // The row just above the bottom wall carries the start at column 2 and a two-tile exit at
  // columns w-3 and w-2; for width 10 that is P at 2 and E at 7 and 8.
  std::string& floor = c.rows[static_cast<std::size_t>(h - 2)];
  floor[2] = 'P';
  floor[static_cast<std::size_t>(w - 3)] = 'E';
  floor[static_cast<std::size_t>(w - 2)] = 'E';
  return c;
}

// Cells outside the map, and painting a single-byte tile over itself, return an unchanged copy,
// which compares equal to the input.
CustomChamber paint(const CustomChamber& c, int column, int row, char tile) {
  if (row < 0 || column < 0 || row >= c.height()) return c;
  const std::string& line = c.rows[static_cast<std::size_t>(row)];
  std::size_t at = charOffset(line, column);
  if (at >= line.size()) return c;
  // The byte length of the character being replaced, so a character of several bytes gives way to
  // the single byte of `tile`.
  std::size_t len = charOffset(line, column + 1) - at;
  if (len == 1 && line[at] == tile) return c;
  CustomChamber out = c;
  // The start and the two tube ends exist at most once: painting one moves it.
  if (tile == 'P' || tile == '[' || tile == ']')
    for (std::string& r : out.rows) std::replace(r.begin(), r.end(), tile, '.');
  // The earlier removal runs first, so for P and the tube ends the painted cell is their only one;
  // any other tile may repeat.
  out.rows[static_cast<std::size_t>(row)].replace(at, len, 1, tile);
  return out;
}

// Keeps the first `w` characters of each old row and pads with '.', with new rows all floor; the
// walls are not redrawn, so widening 10 to 12 leaves the old right wall at column 9 and floor at
// 10 and 11.
CustomChamber resize(const CustomChamber& c, int width, int height) {
  int w = clamp(width, kMinWidth, maxWidth());
  int h = clamp(height, kMinHeight, maxHeight());
  CustomChamber out = c;
  out.rows.assign(static_cast<std::size_t>(h), std::string());
  for (int r = 0; r < h; ++r) {
    std::string& line = out.rows[static_cast<std::size_t>(r)];
    int kept = 0;
    if (r < c.height()) {
      const std::string& old = c.rows[static_cast<std::size_t>(r)];
      line = old.substr(0, charOffset(old, w));
      kept = rowLength(line);
    }
    line.append(static_cast<std::size_t>(w - kept), '.');
  }
  return out;
}

// For width 10, side 'R', delta 2: target 12, growAt 9, copyFrom 8, so the top and bottom rows
// gain two copies of column 8 before column 9 and the rest gain "..", leaving the wall at column
// 11; delta -2 gives cutAt 7, removing columns 7 and 8.
CustomChamber resizeFrom(const CustomChamber& c, char side, int delta) {
  bool horizontal = side == 'L' || side == 'R';
  bool far = side == 'R' || side == 'B';
  if (!horizontal && side != 'T' && side != 'B') return c;
  if (c.rows.empty() || c.width() == 0) return c;
  int size = horizontal ? c.width() : c.height();
  int target = horizontal ? clamp(size + delta, kMinWidth, maxWidth()) : clamp(size + delta, kMinHeight, maxHeight());
  int change = target - size;
  if (change == 0) return c;
  const std::size_t n = static_cast<std::size_t>(std::abs(change));
  // Growing puts new cells just inside the moving wall (before the last cell
  // on the far side, after the first on the near side); along the two edges
  // that run across the change they copy their neighbour, so the wall ring
  // stays closed. Shrinking removes the cells just inside the wall.
  std::size_t growAt = far ? static_cast<std::size_t>(std::max(size - 1, 0)) : 1;
  std::size_t copyFrom = far ? static_cast<std::size_t>(std::max(size - 2, 0)) : 1;
  std::size_t cutAt = far ? static_cast<std::size_t>(std::max(size - 1 - static_cast<int>(n), 0)) : 1;
  CustomChamber out = c;
  if (horizontal) {
    for (std::size_t i = 0; i < out.rows.size(); ++i) {
      std::string& line = out.rows[i];
      int len = rowLength(line);
      if (change > 0) {
        std::string fill = ".";
        // Only the first and last rows copy a neighbour, and only when that column exists in the
        // row; otherwise the fill stays floor.
        if ((i == 0 || i + 1 == out.rows.size()) && static_cast<int>(copyFrom) < len) {
          std::size_t a = charOffset(line, static_cast<int>(copyFrom));
          fill = line.substr(a, charOffset(line, static_cast<int>(copyFrom) + 1) - a);
        }
        std::string run;
        for (std::size_t k = 0; k < n; ++k) run += fill;
        // A row shorter than the insertion column gets the new cells at its end.
        line.insert(charOffset(line, std::min(static_cast<int>(growAt), len)), run);
      } else {
        // Both ends of the removed span are capped at the row's length, so a short row loses only
        // what it has.
        int from = std::min(static_cast<int>(cutAt), len);
        int to = std::min(len, from + static_cast<int>(n));
        std::size_t a = charOffset(line, from);
        line.erase(a, charOffset(line, to) - a);
      }
    }
    return out;
  }
  // A vertical change works on whole rows: the edges across it are the first
  // and the last column.
  std::vector<std::string>& rows = out.rows;
  if (change > 0) {
    const int w = c.width();
    // For 'B' this is the row just above the bottom wall, for 'T' row 1; the new rows copy its
    // first and last character so the side walls continue, and a column past that row's end gives
    // floor.
    const std::string& src = rows[std::min(copyFrom, rows.size() - 1)];
    auto charOf = [&](int col) {
      std::size_t a = charOffset(src, col);
      return a >= src.size() ? std::string(".") : src.substr(a, charOffset(src, col + 1) - a);
    };
    std::string fresh = charOf(0) + std::string(static_cast<std::size_t>(std::max(0, w - 2)), '.') + charOf(w - 1);
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(growAt, rows.size())), n, fresh);
  } else {
    // The erased span is clipped to the rows present, so a chamber with fewer rows than expected
    // loses only what it has.
    std::size_t from = std::min(cutAt, rows.size());
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from),
               rows.begin() + static_cast<std::ptrdiff_t>(from + std::min(n, rows.size() - from)));
  }
  return out;
}

// Messages come in a fixed order: start count, missing exit, ragged rows, exit shape, then one per
// start whose head tile is blocked.
std::vector<std::string> faults(const CustomChamber& c) {
  std::vector<std::string> out;
  int starts = 0, exits = 0;
  int minC = INT_MAX, maxC = -1, minR = INT_MAX, maxR = -1;
  std::vector<std::pair<int, int>> startAt;
  for (int r = 0; r < c.height(); ++r) {
    const std::string& row = c.rows[static_cast<std::size_t>(r)];
    int col = -1;
    for (unsigned char t : row) {
      if ((t & 0xC0) == 0x80) continue;  // inside a character of several bytes
      ++col;
      if (t == 'P') {
        ++starts;
        startAt.emplace_back(col, r);
      } else if (t == 'E') {
        ++exits;
        minC = std::min(minC, col);
        maxC = std::max(maxC, col);
        minR = std::min(minR, r);
        maxR = std::max(maxR, r);
      }
    }
  }
  if (starts == 0) out.push_back(translate("Nessuna partenza: posiziona il soggetto."));
  else if (starts > 1) out.push_back(translate("Più di una partenza."));
  if (exits == 0) out.push_back(translate("Nessuna uscita: metti almeno una casella d’uscita."));
  bool ragged = false;
  // Each row is compared with the first row's length, in characters.
  for (const std::string& r : c.rows) ragged = ragged || rowLength(r) != c.width();
  if (ragged) out.push_back(translate("Le righe non hanno tutte la stessa lunghezza."));
  // Exits fill a rectangle only when their count equals their bounding box: (7,6) and (8,6) give 2
  // = 2×1, while an L of three gives 3 ≠ 2×2; the product is taken in long long.
  if (exits > 0 && static_cast<long long>(exits) != static_cast<long long>(maxC - minC + 1) * (maxR - minR + 1))
    out.push_back(translate("Le caselle d’uscita devono formare un rettangolo pieno."));
  for (auto [col, r] : startAt) {
    // Through tileAt, a start on the top row sees wall above it and is reported.
    char above = tileAt(c, col, r - 1);
    if (above == '#' || above == 'G')
      out.push_back(translate("Il soggetto è alto 2 caselle: lascia libera la casella sopra la partenza."));
  }
  return out;
}

ChamberDef toLevel(const CustomChamber& c) {
  std::set<char> present;
  // Holds every byte of the rows, so a wiring entry counts as live when its first byte appears
  // anywhere, and an empty tile never counts.
  for (const std::string& r : c.rows) present.insert(r.begin(), r.end());
  auto live = [&](const std::string& tile) { return !tile.empty() && present.count(tile[0]) != 0; };

  // Keeps the first character of each non-empty trigger; a later entry for the same tile replaces
  // an earlier one.
  auto wired = [&](const std::vector<WiredEntry>& list) {
    std::map<char, TriggerList> m;
    for (const WiredEntry& e : list) {
      if (!live(e.tile)) continue;
      TriggerList t;
      for (const std::string& s : e.trig)
        if (!s.empty()) t.push_back(s.substr(0, 1));
      m[e.tile[0]] = t;
    }
    return m;
  };

  ChamberDef d;
  d.name = c.name;
  d.voice = c.intro;
  d.hint = "";
  // One tile per character: a character of several bytes, which no tile
  // uses, plays as empty space instead of widening its row.
  d.map = c.rows;
  for (std::string& r : d.map) {
    // Rows whose length in characters equals their byte count are pure ASCII and kept; others are
    // rebuilt one byte per character, so "#é#" becomes "#.#".
    if (rowLength(r) == static_cast<int>(r.size())) continue;
    std::string ascii;
    for (unsigned char ch : r)
      if ((ch & 0xC0) != 0x80) ascii.push_back(ch < 0x80 ? static_cast<char>(ch) : '.');
    r = ascii;
  }
  d.doors = wired(c.doors);
  d.fields = wired(c.fields);
  d.turrets = wired(c.turrets);
  d.sweepers = wired(c.sweepers);
  d.dispensers = wired(c.dispensers);
  d.inhibitors = wired(c.inhibitors);

  // One entry per character; should a list hold two, the later one counts.
  std::map<char, const PlateEntry*> plates;
  for (const PlateEntry& p : c.plates)
    if (live(p.tile)) plates[p.tile[0]] = &p;
  // The map is ordered, so `heavy` lists its characters in ascending order; only a positive hold
  // time becomes a timed entry.
  for (auto [ch, p] : plates) {
    if (p->heavy) d.heavy.push_back(ch);
    if (p->timed > 0) d.timed[ch] = p->timed;
  }

  for (const MoverEntry& m : c.movers) {
    if (!live(m.tile)) continue;
    // A value that does not read as a number plays as the world's default.
    MoverDef md;
    md.dx = std::isfinite(m.dx) ? m.dx : 0;
    md.dy = std::isfinite(m.dy) ? m.dy : 0;
    // A speed of zero also becomes 1, and a width below 1 becomes 1; a later mover for the same
    // character replaces an earlier one.
    md.spd = std::isfinite(m.spd) && m.spd != 0 ? m.spd : 1;
    md.ph = std::isfinite(m.ph) ? m.ph : 0;
    md.w = std::max(1, m.w);
    d.movers[m.tile[0]] = md;
  }

  // Only door entries carry inversion; the last live entry for a character decides, and `inv`
  // comes out in character order.
  std::map<char, bool> inv;
  for (const WiredEntry& e : c.doors)
    if (live(e.tile)) inv[e.tile[0]] = e.inverted;
  for (auto [ch, on] : inv)
    if (on) d.inv.push_back(ch);

  // The tube pair is always '[' to ']', whether or not the map holds them.
  d.tubes = std::map<char, char>{{'[', ']'}};
  return d;
}

}  // namespace vt
