#pragma once
// The map sizes the main campaign's 200 chambers are built to, in their
// order: the campaign's own catalogue, known before all of its chambers
// have been written.
#include <array>
#include <utility>

namespace vt {

struct ChamberSize {
  int w, h;  // tiles
};
const std::array<ChamberSize, 200>& mainCatalogueSizes();
// The widest and the tallest of them.
std::pair<int, int> mainCatalogueLimits();

}  // namespace vt
