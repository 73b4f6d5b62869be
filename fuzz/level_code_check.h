#pragma once
// One round of the level-code fuzzer, shared with the regression test that
// replays every input the fuzzer once found troublesome. Returns what went
// wrong, or "" when every property held.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/json_read.h"
#include "editor/level_code.h"

namespace vt::fuzz {

inline bool hasNull(const std::string& json) { return json.find("null") != std::string::npos; }

// A decoded payload survives another trip through encode and decode as it is
// (values that are not numbers travel as null and come back as 0, so payloads
// carrying them are left out of the comparison).
inline std::string checkRoundTrip(const Payload& p) {
  if (p.chambers.empty() || p.chambers.size() > kMaxChambers) return "decoded payload holds a wrong number of chambers";
  for (const CustomChamber& c : p.chambers)
    if (c.width() < kMinWidth || c.width() > maxWidth() || c.height() < kMinHeight || c.height() > maxHeight())
      return "decoded chamber outside the size limits";
  std::string first = dumpCompact(payloadJson(p));
  std::optional<std::string> code = encode(p);
  if (!code) return "encode failed on a decoded payload";
  Decoded again = decode(*code);
  if (!again) return std::string("re-encoded payload does not decode: ") + codeFaultName(again.fault);
  if (!hasNull(first) && dumpCompact(payloadJson(*again.payload)) != first) return "round trip changed the payload";
  return "";
}

// Every editing primitive on a chamber read from anything.
inline void exerciseChamber(const CustomChamber& c, std::string_view text) {
  (void)faults(c);
  (void)toLevel(c);
  unsigned char a = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  unsigned char b = text.size() < 2 ? 0 : static_cast<unsigned char>(text[1]);
  const char sides[] = {'L', 'R', 'T', 'B'};
  CustomChamber r = resizeFrom(c, sides[a & 3], static_cast<int>(b % 41) - 20);
  (void)faults(r);
  (void)paint(r, a % 40 - 2, b % 30 - 2, static_cast<char>(b));
  (void)resize(c, a, b);
}

inline std::string checkOnce(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  // The text as a level code.
  Decoded d = decode(text);
  if (d) {
    if (std::string why = checkRoundTrip(*d.payload); !why.empty()) return why;
  } else if (d.message.empty()) {
    return "a refused code carries no message";
  }

  // The text as the payload inside a well-formed code.
  if (std::optional<std::string> packed = deflateRaw(text, 1)) {
    Decoded inner = decode(std::string(kCodePrefix) + base64Encode(*packed));
    if (inner)
      if (std::string why = checkRoundTrip(*inner.payload); !why.empty()) return why;
  }

  // The text as JSON: one chamber record, a payload, a stored list.
  if (std::optional<Json> j = parseBounded(text)) {
    CustomChamber c = norm(*j);
    exerciseChamber(c, text);
    (void)chamberJson(c).dump();
    Payload p = sanitize(*j);
    for (const CustomChamber& k : p.chambers) exerciseChamber(k, text);
    (void)payloadFromJson(*j);
    (void)structureFromJson(*j);
  }
  if (auto list = parseStructures(text)) (void)dumpCompact(structuresJson(*list));
  return "";
}

}  // namespace vt::fuzz
