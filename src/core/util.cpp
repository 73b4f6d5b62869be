/*
 * Reads numbers from text and holds the program's one effects random generator. readInt builds on
 * readNumber, so the same whitespace and rejection rules apply to both.
 */
#include "core/util.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vt {

FxRandom& fxRng() {
  static FxRandom r;
  return r;
}

bool readNumber(std::string_view s, double& out) {
  std::size_t i = 0, j = s.size();
  while (i < j && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  while (j > i && std::isspace(static_cast<unsigned char>(s[j - 1]))) --j;
  // Blank or all-whitespace input fails. strtod must consume the whole trimmed text, so "12abc"
  // fails, and infinities and NaN are refused.
  if (i == j) return false;
  std::string t(s.substr(i, j - i));
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

long long readInt(std::string_view s) {
  double v = 0;
  if (!readNumber(s, v)) return 0;
  // Values beyond ±9e18 saturate so the cast stays within long long. The fraction is cut toward
  // zero: "2.9" gives 2 and "-2.9" gives -2.
  if (v > 9.0e18) return 9000000000000000000LL;
  if (v < -9.0e18) return -9000000000000000000LL;
  return static_cast<long long>(std::trunc(v));
}

}  // namespace vt
