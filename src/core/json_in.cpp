#include "core/json_in.h"

namespace vt {

namespace {

// Depth and number of values, counted outside strings. For any text the
// parser accepts this is exact; for any other the parser refuses it anyway.
std::optional<std::string> outOfBounds(std::string_view t, const JsonLimits& lim) {
  int depth = 0;
  std::size_t values = 1;
  bool inString = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > lim.depth)
          return "nested deeper than " + std::to_string(lim.depth) + " levels (at byte " + std::to_string(i) + ")";
        ++values;
        break;
      case ']':
      case '}': --depth; break;
      case ',': ++values; break;
      default: break;
    }
    if (values > lim.values) return "more than " + std::to_string(lim.values) + " values";
  }
  return std::nullopt;
}

}  // namespace

JsonRead readJson(std::string_view text, const JsonLimits& limits) {
  JsonRead r;
  if (text.size() > limits.bytes) {
    r.error = std::to_string(text.size()) + " bytes, more than the " + std::to_string(limits.bytes) + " allowed";
    return r;
  }
  if (auto why = outOfBounds(text, limits)) {
    r.error = *why;
    return r;
  }
  try {
    r.json = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 3: ..."
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0)
      if (std::size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    r.error = "not JSON: " + what;
  } catch (const std::exception& e) {
    r.error = std::string("not JSON: ") + e.what();
  }
  return r;
}

}  // namespace vt
