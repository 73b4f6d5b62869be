/*
 * Turns a structure, or one of its chambers, into a shareable text code and back. Encoding builds
 * ordered JSON, dumps it compactly, packs it with raw DEFLATE and writes Base64 after kCodePrefix;
 * decode undoes the same steps in reverse, stopping at the first stage that fails and reporting it
 * as a CodeFault. Decoded JSON then passes through sanitize, which drops chambers of bad shape and
 * clamps lengths and numbers. receiveInto merges a received payload into a copy of the saved
 * structures, matching on the shared source id.
 */
#include "editor/level_code.h"

#include <zlib.h>

#include <array>
#include <climits>

#include "core/i18n.h"
#include "core/util.h"
#include "editor/json_read.h"

namespace vt {

OrderedJson payloadJson(const Payload& p) {
  OrderedJson chambers = OrderedJson::array();
  for (const CustomChamber& c : p.chambers) chambers.push_back(chamberJson(c));
  // The version 1 written here is the only one decode accepts.
  return OrderedJson{{"v", 1}, {"id", p.id}, {"name", p.name}, {"chambers", chambers}};
}

Payload payloadFromJson(const Json& j) {
  Payload p;
  // Unlike sanitize, this reader clamps nothing and keeps every chamber.
  if (!j.is_object()) return p;
  if (auto it = j.find("id"); it != j.end()) p.id = asText(*it);
  if (auto it = j.find("name"); it != j.end()) p.name = asText(*it);
  if (auto it = j.find("chambers"); it != j.end() && it->is_array())
    for (const Json& c : *it) p.chambers.push_back(norm(c));
  return p;
}

Payload payload(const Structure& s, std::optional<std::size_t> chamberIndex) {
  Payload p;
  // A structure that was itself received keeps the sender's id, so resharing it still matches in
  // receiveInto.
  p.id = s.sourceID && !s.sourceID->empty() ? *s.sourceID : s.id;
  p.name = s.name;
  // A missing or out-of-range index shares every chamber.
  if (chamberIndex && *chamberIndex < s.chambers.size()) p.chambers.push_back(s.chambers[*chamberIndex]);
  else p.chambers = s.chambers;
  return p;
}

// --- Base64 ----------------------------------------------------------------

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> decodeTable() {
  std::array<signed char, 256> t{};
  // Every byte outside the alphabet, '=' and spaces among them, maps to -1 and makes base64Decode
  // fail.
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  return t;
}
constexpr std::array<signed char, 256> kDecode = decodeTable();
}  // namespace

std::string base64Encode(std::string_view in) {
  std::string out;
  // Four characters per started group of three bytes: 5 bytes reserve 8.
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto b = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(in[k])); };
  for (; i + 3 <= in.size(); i += 3) {
    // Three bytes form 24 bits, cut into four 6-bit indexes from the top.
    unsigned v = (b(i) << 16) | (b(i + 1) << 8) | b(i + 2);
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
  }
  // One leftover byte gives two characters and "==", two give three and "=".
  if (in.size() - i == 1) {
    unsigned v = b(i) << 16;
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], '=', '='};
  } else if (in.size() - i == 2) {
    unsigned v = (b(i) << 16) | (b(i + 1) << 8);
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view s) {
  // Padding is optional: a text of whole quads may end in one or two '=',
  // and a text without them decodes the same.
  if (s.size() % 4 == 0 && !s.empty() && s.back() == '=') {
    s.remove_suffix(1);
    if (!s.empty() && s.back() == '=') s.remove_suffix(1);
  }
  // A remainder of one character holds only 6 bits, not a whole byte.
  if (s.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(s.size() / 4 * 3 + 2);
  unsigned acc = 0;
  int bits = 0;
  for (char c : s) {
    signed char v = kDecode[static_cast<unsigned char>(c)];
    if (v < 0) return std::nullopt;
    // A byte is written each time 8 bits are pending; the 2 or 4 bits left at the end are dropped,
    // and the old high bits of acc are never read.
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

// --- raw DEFLATE -------------------------------------------------------------

std::optional<std::string> deflateRaw(std::string_view in, int level) {
  // Keeps the length, and the bound computed from it, within the uInt counts zlib takes.
  if (in.size() > UINT_MAX / 2) return std::nullopt;
  z_stream zs{};
  // Window bits of -15 give raw DEFLATE with no zlib header or checksum.
  if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  // The buffer is sized by deflateBound so one Z_FINISH call can finish; any other result is
  // treated as failure.
  std::string out(deflateBound(&zs, static_cast<uLong>(in.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  std::size_t produced = zs.total_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  out.resize(produced);
  return out;
}

std::optional<std::string> inflateRaw(std::string_view in, std::size_t limit, InflateFault* fault) {
  auto fail = [&](InflateFault f) -> std::optional<std::string> {
    if (fault) *fault = f;
    return std::nullopt;
  };
  if (fault) *fault = InflateFault::None;
  z_stream zs{};
  if (inflateInit2(&zs, -15) != Z_OK) return fail(InflateFault::Broken);
  std::string out;
  // Output arrives in 64 KiB pieces; input is handed over in slices of at most 1 GiB because
  // avail_in is a uInt.
  std::array<char, 1 << 16> chunk;
  const char* next = in.data();
  std::size_t left = in.size();
  int rc = Z_OK;
  bool tooLarge = false;
  while (rc != Z_STREAM_END) {
    if (zs.avail_in == 0 && left > 0) {
      std::size_t take = std::min<std::size_t>(left, 1u << 30);
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
      zs.avail_in = static_cast<uInt>(take);
      next += take;
      left -= take;
    }
    zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
    zs.avail_out = static_cast<uInt>(chunk.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    std::size_t got = chunk.size() - zs.avail_out;
    if (rc != Z_OK && rc != Z_STREAM_END) break;  // broken, or ended early (Z_BUF_ERROR)
    // The limit is checked before appending, so out never grows past it: 98304 bytes held plus
    // 65536 more with a limit of 100000 fails as TooLarge.
    if (out.size() + got > limit) {
      tooLarge = true;
      break;
    }
    out.append(chunk.data(), got);
  }
  // Input still unread after the stream's end marks the data as Broken.
  bool trailing = zs.avail_in != 0 || left != 0;
  inflateEnd(&zs);
  if (tooLarge) return fail(InflateFault::TooLarge);
  // A stream must end, and nothing may follow its end.
  if (rc != Z_STREAM_END || trailing) return fail(InflateFault::Broken);
  return out;
}

// --- the code --------------------------------------------------------------

std::optional<std::string> encode(const Payload& p) {
  std::optional<std::string> packed = deflateRaw(dumpCompact(payloadJson(p)));
  if (!packed) return std::nullopt;
  return std::string(kCodePrefix) + base64Encode(*packed);
}

// Short fixed names for each fault; any value outside the enum gives "?".
const char* codeFaultName(CodeFault f) {
  switch (f) {
    case CodeFault::None: return "none";
    case CodeFault::Prefix: return "prefix";
    case CodeFault::Base64: return "base64";
    case CodeFault::Deflate: return "deflate";
    case CodeFault::TooLarge: return "too large";
    case CodeFault::Utf8: return "utf-8";
    case CodeFault::Json: return "json";
    case CodeFault::Version: return "version";
    case CodeFault::Id: return "id";
    case CodeFault::NoChamber: return "no chamber";
  }
  return "?";
}

// A chamber survives only if it has rows, every row is exactly the width, and width and height lie
// within the limits; its texts are then cut and its plate and mover numbers clamped, e.g. a mover
// speed of 10 becomes 4.
Payload sanitize(const Json& j) {
  Payload p;
  auto get = [&](const char* k) -> const Json* {
    if (!j.is_object()) return nullptr;
    auto it = j.find(k);
    return it == j.end() ? nullptr : &*it;
  };
  if (const Json* id = get("id")) p.id = asText(*id);
  if (const Json* n = get("name")) p.name = firstChars(asText(*n), kMaxNameChars);
  const Json* list = get("chambers");
  if (!list || !list->is_array()) return p;
  // The cut to 50 comes first: a dropped chamber does not make room for a later one.
  std::size_t n = std::min(list->size(), kMaxChambers);
  for (std::size_t i = 0; i < n; ++i) {
    CustomChamber c = norm((*list)[i]);
    int w = c.width(), h = c.height();
    bool even = true;
    for (const std::string& r : c.rows) even = even && rowLength(r) == w;
    if (h == 0 || !even || w < kMinWidth || w > maxWidth() || h < kMinHeight || h > maxHeight()) continue;
    c.name = firstChars(c.name, kMaxNameChars);
    c.intro = firstChars(c.intro, kMaxIntroChars);
    for (PlateEntry& e : c.plates) e.timed = clamp(e.timed, 0.0, 900.0);
    for (MoverEntry& m : c.movers) {
      m.dx = clamp(m.dx, -24.0, 24.0);
      m.dy = clamp(m.dy, -24.0, 24.0);
      m.spd = clamp(m.spd, 0.2, 4.0);
      m.ph = clamp(m.ph, 0.0, 0.9);
      m.w = clamp(m.w, 1, 8);
    }
    p.chambers.push_back(std::move(c));
  }
  return p;
}

Decoded decode(std::string_view text) {
  Decoded d;
  auto fail = [&](CodeFault f) {
    d.payload.reset();
    d.fault = f;
    // The message only tells an empty input from a wrong one; the fault field carries the stage.
    d.message = translate(text.empty() ? "Nessun codice di livello in quella immagine."
                                        : "Questo codice non contiene livelli di Vitrello.");
    return d;
  };
  try {
    std::string t = trimSpace(text);
    if (std::string_view(t).substr(0, kCodePrefix.size()) != kCodePrefix) return fail(CodeFault::Prefix);
    std::string_view rest = std::string_view(t).substr(kCodePrefix.size());
    std::string body;
    body.reserve(rest.size());
    // Spaces anywhere after the prefix are skipped, so a code broken over lines still decodes.
    for (std::size_t i = 0; i < rest.size();) {
      if (std::size_t n = spaceAt(rest, i)) i += n;
      else body.push_back(rest[i++]);
    }
    std::optional<std::string> packed = base64Decode(body);
    if (!packed) return fail(CodeFault::Base64);
    InflateFault why = InflateFault::None;
    std::optional<std::string> raw = inflateRaw(*packed, kMaxPayloadBytes, &why);
    if (!raw) return fail(why == InflateFault::TooLarge ? CodeFault::TooLarge : CodeFault::Deflate);
    if (!validUtf8(*raw)) return fail(CodeFault::Utf8);
    std::string_view json = *raw;
    if (json.substr(0, 3) == "\xEF\xBB\xBF") json.remove_prefix(3);  // a byte-order mark is not text
    std::optional<Json> doc = parseBounded(json, kMaxJsonDepth, kMaxPayloadValues);
    if (!doc) return fail(CodeFault::Json);
    if (!doc->is_object()) return fail(CodeFault::Version);
    auto v = doc->find("v");
    // The version must be the number 1; the text "1" fails.
    if (v == doc->end() || !v->is_number() || v->get<double>() != 1) return fail(CodeFault::Version);
    auto id = doc->find("id");
    // A missing or falsy id fails, even though sanitize would read any value as text.
    if (id == doc->end() || !truthy(*id)) return fail(CodeFault::Id);
    Payload p = sanitize(*doc);
    if (p.chambers.empty()) return fail(CodeFault::NoChamber);
    d.payload = std::move(p);
    return d;
  } catch (const std::exception&) {
    // Out of memory or a library fault on a hostile text: still just not a code.
    return fail(CodeFault::Json);
  }
}

// Works on a copy of the list. The first shared structure whose source id equals the payload's id
// takes the sender's name; chambers with a matching id are replaced, the others appended until
// kMaxChambers, and any past that are left out of the counts.
Received receiveInto(const std::vector<Structure>& list, const Payload& p, double now) {
  Received r;
  r.structs = list;
  for (Structure& s : r.structs) {
    if (!s.shared || !s.sourceID || *s.sourceID != p.id) continue;
    std::vector<CustomChamber> chambers = s.chambers;
    for (const CustomChamber& c : p.chambers) {
      auto same = std::find_if(chambers.begin(), chambers.end(), [&](const CustomChamber& e) { return e.id == c.id; });
      if (same != chambers.end()) {
        *same = c;
        ++r.result.updated;
      } else if (chambers.size() < kMaxChambers) {
        chambers.push_back(c);
        ++r.result.added;
      }
    }
    s.name = p.name;
    s.chambers = std::move(chambers);
    r.result.id = s.id;
    r.result.name = p.name;
    return r;
  }
  // No match: the payload becomes a new shared structure with a fresh id, and the reception
  // reports its id, name, chamber count and a zero.
  Structure s;
  s.id = newId();
  s.name = p.name;
  s.created = now;
  s.chambers = p.chambers;
  s.shared = true;
  s.sourceID = p.id;
  r.structs.push_back(s);
  r.result = Reception{s.id, s.name, static_cast<int>(s.chambers.size()), 0};
  return r;
}

}  // namespace vt
