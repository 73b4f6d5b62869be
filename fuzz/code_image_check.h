#pragma once
// One round of the code-image fuzzer, shared with the regression test that
// replays its kept inputs: any bytes as an image file dropped or chosen in
// the reception sheet. Returns what went wrong, or "" when every property
// held.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/level_code.h"
#include "editor/qr_code.h"

namespace vt::fuzz {

inline std::string checkCodeImage(const std::uint8_t* data, std::size_t size) {
  std::optional<GrayImage> img = decodeImage(data, size);
  if (!img) return "";
  if (img->w <= 0 || img->h <= 0 || img->px.size() != static_cast<std::size_t>(img->w) * static_cast<std::size_t>(img->h))
    return "a decoded image does not hold its own pixels";
  GrayImage small = scaledToFit(*img);
  if (std::max(small.w, small.h) > kQrReadLongest && std::max(small.w, small.h) != std::max(img->w, img->h))
    return "a large image was not brought down";
  if (std::max(small.w, small.h) > std::max(img->w, img->h)) return "an image was enlarged";
  std::string text = readQr(small);
  // Whatever was found goes through the level-code reader as it would in
  // the sheet: a refusal always says why.
  Decoded d = decode(text);
  if (!d && d.message.empty()) return "a refused image carries no message";
  return "";
}

}  // namespace vt::fuzz
