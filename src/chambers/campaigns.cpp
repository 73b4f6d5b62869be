#include "chambers/campaigns.h"

#include <cstddef>

extern const unsigned char chambers_main[];
extern const std::size_t chambers_main_size;
extern const unsigned char chambers_portals[];
extern const std::size_t chambers_portals_size;
extern const unsigned char chambers_lab[];
extern const std::size_t chambers_lab_size;

namespace vt {

std::vector<Json> parseStoredList(const std::string& text) {
  std::vector<Json> out;
  Json doc = Json::parse(text, nullptr, false);
  if (!doc.is_array()) return out;
  for (const Json& e : doc) out.push_back(e);
  return out;
}

namespace {
std::vector<Json> embedded(const unsigned char* data, std::size_t size) {
  return parseStoredList(std::string(reinterpret_cast<const char*>(data), size));
}
}  // namespace

const std::vector<Json>& builtInMain() {
  static const std::vector<Json> l = embedded(chambers_main, chambers_main_size);
  return l;
}
const std::vector<Json>& builtInPortals() {
  static const std::vector<Json> l = embedded(chambers_portals, chambers_portals_size);
  return l;
}
const std::vector<Json>& builtInLab() {
  static const std::vector<Json> l = embedded(chambers_lab, chambers_lab_size);
  return l;
}

std::vector<ChamberDef> playedList(const std::vector<Json>& stored, Lang lang) {
  std::vector<ChamberDef> out;
  for (const Json& s : stored)
    if (auto d = chamberFromJson(selectTexts(s, lang))) out.push_back(std::move(*d));
  return out;
}

}  // namespace vt
