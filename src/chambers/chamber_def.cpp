/*
 * Converts between JSON chamber objects and ChamberDef, and prepares archive entries for that
 * conversion. chamberFromJson requires an object whose map is a non-empty array of strings and
 * reads every other field leniently, dropping or defaulting wrong types, multi-character keys and
 * non-finite numbers. selectTexts puts one language's texts into name, voice and hint.
 * normaliseArchiveEntry builds a fresh object from an archive element, with texts from the entry
 * or from the built-in chamber at the same index, and copies only known fields. chamberToJson
 * writes fields in a fixed order and leaves out empty ones.
 */
#include "chambers/chamber_def.h"

#include <cmath>

namespace vt {

// Rows may differ in length; a row index outside the map, a negative column or a column past the
// row's end gives '\0'.
char ChamberDef::cell(int c, int r) const {
  if (r < 0 || r >= rows() || c < 0) return '\0';
  const std::string& row = map[static_cast<std::size_t>(r)];
  return c < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(c)] : '\0';
}

namespace {

// Wiring keys are single characters; anything longer cannot name a tile.
std::optional<char> keyChar(const std::string& k) {
  if (k.size() == 1) return k[0];
  return std::nullopt;
}

// Integers become their decimal text (3 gives "3"). Other element types are skipped, and a value
// that is not an array gives an empty list.
TriggerList triggerList(const Json& v) {
  TriggerList out;
  if (!v.is_array()) return out;
  for (const Json& e : v) {
    if (e.is_string()) out.push_back(e.get<std::string>());
    else if (e.is_number_integer()) out.push_back(std::to_string(e.get<long long>()));
  }
  return out;
}

// A missing or non-object field leaves out unchanged.
void triggerMap(const Json& j, const char* field, std::map<char, TriggerList>& out) {
  auto it = j.find(field);
  if (it == j.end() || !it->is_object()) return;
  for (auto e = it->begin(); e != it->end(); ++e)
    if (auto k = keyChar(e.key())) out[*k] = triggerList(e.value());
}

// Accepts one-character strings and the integers 0 to 9 as digit characters (4 gives '4'); 12 or
// "ab" are dropped.
std::vector<char> charList(const Json& j, const char* field) {
  std::vector<char> out;
  auto it = j.find(field);
  if (it == j.end() || !it->is_array()) return out;
  for (const Json& e : *it) {
    if (e.is_string() && e.get<std::string>().size() == 1) out.push_back(e.get<std::string>()[0]);
    else if (e.is_number_integer()) {
      long long n = e.get<long long>();
      if (n >= 0 && n <= 9) out.push_back(static_cast<char>('0' + n));
    }
  }
  return out;
}

// A number field: missing, non-numeric (or zero where zero is not allowed)
// takes the default.
double numberOr(const Json& o, const char* k, double def, bool zeroIsDefault) {
  auto it = o.find(k);
  if (it == o.end() || !it->is_number()) return def;
  // Non-finite values also take the default; with zeroIsDefault, spd 0 becomes 1.
  double v = it->get<double>();
  if (!std::isfinite(v)) return def;
  if (zeroIsDefault && v == 0) return def;
  return v;
}

std::string textOr(const Json& j, const char* k) {
  auto it = j.find(k);
  if (it != j.end() && it->is_string()) return it->get<std::string>();
  return "";
}

// Floors the value, so 2.7 gives 2 and -0.5 gives -1; magnitudes above 1e9 are refused so the cast
// stays within int.
std::optional<int> intField(const Json& j, const char* k) {
  auto it = j.find(k);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  double v = it->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e9) return std::nullopt;
  return static_cast<int>(std::floor(v));
}

}  // namespace

std::optional<ChamberDef> chamberFromJson(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  auto m = j.find("map");
  if (m == j.end() || !m->is_array() || m->empty()) return std::nullopt;
  ChamberDef d;
  for (const Json& row : *m) {
    // A single non-text row rejects the whole chamber.
    if (!row.is_string()) return std::nullopt;
    d.map.push_back(row.get<std::string>());
  }
  d.name = textOr(j, "name");
  d.voice = textOr(j, "voice");
  d.hint = textOr(j, "hint");
  triggerMap(j, "doors", d.doors);
  triggerMap(j, "fields", d.fields);
  triggerMap(j, "turrets", d.turrets);
  triggerMap(j, "sweepers", d.sweepers);
  triggerMap(j, "dispensers", d.dispensers);
  triggerMap(j, "inhibitors", d.inhibitors);
  triggerMap(j, "panels", d.panels);
  triggerMap(j, "grills", d.grills);
  d.inv = charList(j, "inv");
  d.heavy = charList(j, "heavy");
  // Only one-character keys with finite numbers are kept; the sign is not checked here.
  if (auto t = j.find("timed"); t != j.end() && t->is_object()) {
    for (auto e = t->begin(); e != t->end(); ++e) {
      auto k = keyChar(e.key());
      if (k && e.value().is_number() && std::isfinite(e.value().get<double>())) d.timed[*k] = e.value().get<double>();
    }
  }
  if (auto mv = j.find("movers"); mv != j.end() && mv->is_object()) {
    for (auto e = mv->begin(); e != mv->end(); ++e) {
      auto k = keyChar(e.key());
      if (!k) continue;
      MoverDef md;
      // A key whose value is not an object still gets a default-constructed MoverDef.
      if (e.value().is_object()) {
        md.dx = numberOr(e.value(), "dx", 0, false);
        md.dy = numberOr(e.value(), "dy", 0, false);
        md.spd = numberOr(e.value(), "spd", 1, true);
        md.ph = numberOr(e.value(), "ph", 0, false);
        md.w = numberOr(e.value(), "w", 1, true);
      }
      d.movers[*k] = md;
    }
  }
  if (auto tb = j.find("tubes"); tb != j.end() && tb->is_object()) {
    std::map<char, char> tubes;
    for (auto e = tb->begin(); e != tb->end(); ++e) {
      auto k = keyChar(e.key());
      if (k && e.value().is_string() && e.value().get<std::string>().size() == 1)
        tubes[*k] = e.value().get<std::string>()[0];
    }
    // Set even when no pair survives, so kindsIn then finds no tube instead of falling back to
    // '['.
    d.tubes = tubes;
  }
  d.open = intField(j, "open");
  d.par = intField(j, "par");
  if (auto gd = j.find("guide"); gd != j.end() && gd->is_array()) {
    // A pair that names no tile the map could have is left out.
    auto cellIndex = [](const Json& v) -> std::optional<int> {
      if (!v.is_number()) return std::nullopt;
      double x = v.get<double>();
      if (!std::isfinite(x) || std::fabs(x) > 1e9) return std::nullopt;
      return static_cast<int>(x);
    };
    for (const Json& p : *gd)
      if (p.is_array() && p.size() >= 2)
        if (auto c = cellIndex(p[0]), r = cellIndex(p[1]); c && r) d.guide.emplace_back(*c, *r);
  }
  return d;
}

// name, voice, hint and map are always written; other fields only when non-empty or set. inv and
// heavy are written as one-character strings, which charList reads back.
OrderedJson chamberToJson(const ChamberDef& d) {
  OrderedJson j;
  j["name"] = d.name;
  j["voice"] = d.voice;
  j["hint"] = d.hint;
  j["map"] = d.map;
  auto trig = [&](const char* k, const std::map<char, TriggerList>& m) {
    if (m.empty()) return;
    OrderedJson o = OrderedJson::object();
    for (const auto& [c, l] : m) o[std::string(1, c)] = l;
    j[k] = o;
  };
  auto chars = [&](const char* k, const std::vector<char>& v) {
    if (v.empty()) return;
    OrderedJson a = OrderedJson::array();
    for (char c : v) a.push_back(std::string(1, c));
    j[k] = a;
  };
  trig("doors", d.doors);
  chars("inv", d.inv);
  trig("fields", d.fields);
  chars("heavy", d.heavy);
  if (!d.timed.empty()) {
    OrderedJson o = OrderedJson::object();
    for (const auto& [c, v] : d.timed) o[std::string(1, c)] = v;
    j["timed"] = o;
  }
  if (!d.movers.empty()) {
    OrderedJson o = OrderedJson::object();
    for (const auto& [c, m] : d.movers)
      o[std::string(1, c)] = OrderedJson{{"dx", m.dx}, {"dy", m.dy}, {"spd", m.spd}, {"ph", m.ph}, {"w", m.w}};
    j["movers"] = o;
  }
  trig("turrets", d.turrets);
  trig("sweepers", d.sweepers);
  trig("dispensers", d.dispensers);
  trig("inhibitors", d.inhibitors);
  trig("panels", d.panels);
  trig("grills", d.grills);
  if (d.tubes) {
    OrderedJson o = OrderedJson::object();
    for (const auto& [a, b] : *d.tubes) o[std::string(1, a)] = std::string(1, b);
    j["tubes"] = o;
  }
  if (d.open) j["open"] = *d.open;
  if (d.par) j["par"] = *d.par;
  if (!d.guide.empty()) {
    OrderedJson a = OrderedJson::array();
    for (auto [c, r] : d.guide) a.push_back({c, r});
    j["guide"] = a;
  }
  return j;
}

// A non-object, or an object without texts, comes back unchanged. Otherwise the first non-null
// text set in the order lang, "en", "it" wins, even if it is not an object, in which case all
// three texts become empty. Top-level name, voice and hint are always overwritten.
Json selectTexts(const Json& stored, Lang lang) {
  if (!stored.is_object()) return stored;
  auto tx = stored.find("texts");
  if (tx == stored.end()) return stored;
  Json set = Json::object();
  if (tx->is_object()) {
    const char* order[] = {langCode(lang), "en", "it"};
    for (const char* code : order) {
      auto s = tx->find(code);
      if (s != tx->end() && !s->is_null()) {
        set = *s;
        break;
      }
    }
  }
  Json out = stored;
  out.erase("texts");
  out["name"] = set.is_object() ? Json(textOr(set, "name")) : Json("");
  out["voice"] = set.is_object() ? Json(textOr(set, "voice")) : Json("");
  out["hint"] = set.is_object() ? Json(textOr(set, "hint")) : Json("");
  return out;
}

Json normaliseArchiveEntry(const Json& entry, std::size_t n, const std::vector<Json>& builtIn, Lang lang) {
  Json out = Json::object();
  std::string name, voice, hint;
  Json texts;
  // When the built-in element has no texts, selectTexts returns it whole, and its own top-level
  // name, voice and hint are read.
  if (entry.is_object() && entry.contains("texts")) texts = selectTexts(entry, lang);
  else if (n < builtIn.size()) texts = selectTexts(builtIn[n], lang);
  if (texts.is_object()) {
    name = textOr(texts, "name");
    voice = textOr(texts, "voice");
    hint = textOr(texts, "hint");
  }
  // Fallback name "CAMERA " plus the id: a string id as is, any other id as JSON text (7 gives
  // "7"), else the 1-based position. The third entry without either gives "CAMERA 3". A top-level
  // name on the entry is never read.
  if (name.empty()) {
    std::string id;
    if (entry.is_object() && entry.contains("id") && !entry["id"].is_null()) {
      const Json& v = entry["id"];
      id = v.is_string() ? v.get<std::string>() : v.dump();
    } else {
      id = std::to_string(n + 1);
    }
    name = translate("CAMERA ") + id;
  }
  out["name"] = name;
  out["voice"] = voice;
  out["hint"] = hint;
  if (entry.is_object() && entry.contains("map")) out["map"] = entry["map"];
  static const char* kCopied[] = {"doors", "fields", "heavy", "inv", "timed", "movers", "open", "turrets",
                                  "sweepers", "dispensers", "inhibitors", "tubes", "par", "panels", "grills", "guide"};
  // Only listed keys are copied, and null values are left out, so they take chamberFromJson's
  // defaults.
  if (entry.is_object())
    for (const char* k : kCopied) {
      auto it = entry.find(k);
      if (it != entry.end() && !it->is_null()) out[k] = *it;
    }
  return out;
}

// A JSON fault reports the reader's reason; a wrong shape reports the fixed message.
ChamberRead readChamberText(std::string_view text, Lang lang) {
  ChamberRead r;
  JsonRead j = readJson(text);
  if (!j) {
    r.error = j.error;
    return r;
  }
  r.def = chamberFromJson(selectTexts(*j.json, lang));
  if (!r.def) r.error = "not a chamber definition (a JSON object whose map is a non-empty list of text rows)";
  return r;
}

bool isPlayableDocument(const Json& doc) {
  // An empty array is not playable. Only the shape is checked; whether the rows are text is left
  // to chamberFromJson.
  if (!doc.is_array() || doc.empty()) return false;
  for (const Json& e : doc) {
    if (!e.is_object()) return false;
    auto m = e.find("map");
    if (m == e.end() || !m->is_array() || m->empty()) return false;
  }
  return true;
}

}  // namespace vt
