#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

// clamp(v, lo, hi) as the game uses it everywhere: lo wins when lo > hi.
template <class T>
constexpr T clamp(T v, T lo, T hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The effects random generator: an LCG that starts at 7. It feeds particles and
// visual jitter only, never a decision of the simulation.
struct FxRandom {
  std::int64_t state = 7;
  double next() {
    state = (1103515245LL * state + 12345LL) & 2147483647LL;
    return static_cast<double>(state) / 2147483647.0;
  }
};
FxRandom& fxRng();  // the program's one generator
inline double fxRandom() { return fxRng().next(); }

// Reads a decimal number the way stored values and start-up parameters are
// read: leading blanks skipped, fraction dropped; anything that does not
// read as a number gives 0.
long long readInt(std::string_view s);
bool readNumber(std::string_view s, double& out);

}  // namespace vt
