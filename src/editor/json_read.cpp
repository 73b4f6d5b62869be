/*
 * Turns loosely typed JSON values into numbers, text and truth values, and supplies UTF-8 helpers
 * for trimming, character-limited prefixes and validation. asNumber reads strings through
 * textNumber, which trims with trimSpace, accepts 0x, 0o and 0b prefixes, signed decimals and
 * "Infinity", gives 0 for empty text and NaN for anything else. numberText and numberJson write
 * numbers back, keeping whole values free of fractions. parseBounded reads text under depth and
 * value-count limits.
 */
#include "editor/json_read.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace vt {

namespace {

bool isDigits(std::string_view s, int base) {
  if (s.empty()) return false;
  for (char c : s) {
    // A non-hexadecimal character maps to 99, which fails every base.
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
    if (d >= base) return false;
  }
  return true;
}

// Callers check with isDigits first; the value builds up in a double, so precision is lost past
// 2^53.
double radixValue(std::string_view s, int base) {
  double v = 0;
  for (char c : s) {
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
    v = v * base + d;
  }
  return v;
}

// A decimal literal: digits with an optional fraction and exponent, and at
// least one digit before the exponent.
bool decimalLiteral(std::string_view s) {
  std::size_t i = 0, n = s.size(), digits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // "5." and ".5" pass, while "." and ".e5" have no digit and fail.
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t e = i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    // An exponent needs at least one digit, so "1e" and "1e+" fail.
    if (i == e) return false;
  }
  return i == n;
}

// "  0x1F " gives 31; "0x" is too short for a prefix and falls through to NaN; "-0x10" gives NaN
// because a sign is only taken before decimals or Infinity; empty or all-space text gives 0.
double textNumber(std::string_view raw) {
  std::string t = trimSpace(raw);
  std::string_view s = t;
  if (s.empty()) return 0;
  if (s.size() > 2 && s[0] == '0') {
    char k = s[1];
    int base = (k == 'x' || k == 'X') ? 16 : (k == 'o' || k == 'O') ? 8 : (k == 'b' || k == 'B') ? 2 : 0;
    if (base) return isDigits(s.substr(2), base) ? radixValue(s.substr(2), base) : NAN;
  }
  double sign = 1;
  if (s[0] == '+' || s[0] == '-') {
    sign = s[0] == '-' ? -1 : 1;
    s.remove_prefix(1);
  }
  if (s == "Infinity") return sign * INFINITY;
  if (!decimalLiteral(s)) return NAN;
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond a double: a negative exponent rounds to zero, anything else to infinity.
    std::size_t e = s.find_first_of("eE");
    bool tiny = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
    return tiny ? sign * 0.0 : sign * INFINITY;
  }
  // from_chars must consume the whole text, or the result is NaN.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return NAN;
  return sign * v;
}

std::string numberText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Whole values below 1e21 print without exponent, with -0 as "0"; others use the JSON library's
  // own form.
  if (v == std::trunc(v) && std::fabs(v) < 1e21) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
    return buf;
  }
  return Json(v).dump();
}

}  // namespace

std::optional<Json> parseBounded(std::string_view text, int maxDepth, std::size_t maxValues) {
  JsonLimits limits;
  limits.depth = maxDepth;
  limits.values = maxValues;
  // Only the value part of readJson's result is returned.
  return readJson(text, limits).json;
}

// true gives 1, null gives 0, strings go through textNumber, arrays and objects give NaN.
double asNumber(const Json& v) {
  switch (v.type()) {
    case Json::value_t::number_integer: return static_cast<double>(v.get<std::int64_t>());
    case Json::value_t::number_unsigned: return static_cast<double>(v.get<std::uint64_t>());
    case Json::value_t::number_float: return v.get<double>();
    case Json::value_t::boolean: return v.get<bool>() ? 1 : 0;
    case Json::value_t::null: return 0;
    case Json::value_t::string: return textNumber(v.get_ref<const std::string&>());
    default: return NAN;
  }
}

// Floats go through numberText, so 3.0 gives "3"; arrays and objects become compact JSON with
// invalid UTF-8 replaced rather than throwing.
std::string asText(const Json& v) {
  switch (v.type()) {
    case Json::value_t::string: return v.get<std::string>();
    case Json::value_t::null:
    case Json::value_t::discarded: return "";
    case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return v.dump();
    case Json::value_t::number_float: return numberText(v.get<double>());
    default: return v.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

// Strings are true when non-empty, so "0" and "false" are true; arrays and objects are true even
// when empty; NaN is false.
bool truthy(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: return false;
    case Json::value_t::boolean: return v.get<bool>();
    case Json::value_t::string: return !v.get_ref<const std::string&>().empty();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
      double d = asNumber(v);
      return d != 0 && !std::isnan(d);
    }
    default: return true;
  }
}

OrderedJson numberJson(double v) {
  // Whole finite values below 2^53 in magnitude are stored as integers, exact in a double.
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9007199254740992.0)
    return OrderedJson(static_cast<std::int64_t>(v));
  if (std::isnan(v)) return OrderedJson(nullptr);
  return OrderedJson(v);
}

// Returns the byte length of the space character at `i`, or 0; `at` gives 0 past the end, so a
// cut-off sequence never matches.
std::size_t spaceAt(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
  auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
  if (c == 0xC2 && at(1) == 0xA0) return 2;                  // U+00A0
  if (c == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return 3;  // U+1680
  if (c == 0xE2 && at(1) == 0x80) {
    unsigned char d = at(2);
    if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;  // U+2000..200A, 2028, 2029, 202F
  }
  if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;  // U+3000
  if (c == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return 3;  // U+FEFF
  return 0;
}

std::string trimSpace(std::string_view s) {
  std::size_t b = 0;
  while (std::size_t n = spaceAt(s, b)) b += n;
  // From the end: find the last position that does not start a run of spaces
  // reaching the end.
  std::size_t e = b, i = b;
  // `e` moves past each byte that does not start a space, so "  x  " keeps only "x", and spaces
  // between words stay.
  while (i < s.size()) {
    std::size_t n = spaceAt(s, i);
    if (n) {
      i += n;
    } else {
      ++i;
      e = i;
    }
  }
  return std::string(s.substr(b, e - b));
}

// Counts characters by lead bytes and never splits one; n = 0 gives an empty string.
std::string firstChars(std::string_view s, std::size_t n) {
  std::size_t i = 0, count = 0;
  while (i < s.size() && count < n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    ++count;
  }
  return std::string(s.substr(0, i));
}

bool validUtf8(std::string_view s) {
  std::size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
    else return false;
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Rejects overlong 3- and 4-byte forms and code points above U+10FFFF; overlong 2-byte forms
    // are already excluded by the C2 lower bound.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    // Encoded surrogates are refused.
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    i += len;
  }
  return true;
}

// No indentation, non-ASCII kept as is, invalid UTF-8 replaced instead of throwing.
std::string dumpCompact(const OrderedJson& j) { return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace); }

}  // namespace vt
