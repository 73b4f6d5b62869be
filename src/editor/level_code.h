#pragma once
// Level codes: the text form in which a structure, or one of its chambers,
// travels to another device. "VTLV1:" followed by standard Base64 (with
// padding) of raw DEFLATE of the compact JSON payload.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/structures.h"

namespace vt {

inline constexpr std::string_view kCodePrefix = "VTLV1:";
// A payload inflating beyond this is refused: a full structure of 50 of the
// largest chambers with every text at its limit stays far below it.
inline constexpr std::size_t kMaxPayloadBytes = 8u << 20;
// Values a payload may hold: a full structure needs a few ten thousand.
inline constexpr std::size_t kMaxPayloadValues = 1u << 20;

struct Payload {
  std::string id;    // the structure's sourceID when it has one, else its id
  std::string name;  // the structure's name
  std::vector<CustomChamber> chambers;
  bool operator==(const Payload&) const = default;
};
// {v: 1, id, name, chambers} in this order.
OrderedJson payloadJson(const Payload& p);
// A payload as given, without limits applied: id and name as texts and each
// chamber through norm (used to encode a hand-made payload).
Payload payloadFromJson(const Json& j);

// The whole structure, or the one chamber an existing index designates.
Payload payload(const Structure& s, std::optional<std::size_t> chamberIndex = std::nullopt);

// The level code; nothing when compression fails.
std::optional<std::string> encode(const Payload& p);

// Why a text is not a level code (for diagnostics; the player sees one message).
enum class CodeFault { None, Prefix, Base64, Deflate, TooLarge, Utf8, Json, Version, Id, NoChamber };
const char* codeFaultName(CodeFault f);

struct Decoded {
  std::optional<Payload> payload;   // sanitised
  CodeFault fault = CodeFault::None;
  std::string message;              // translated text for the player; empty on success
  explicit operator bool() const { return payload.has_value(); }
};
// Never throws. An empty text gets the message for an image without a code,
// any other bad text the message for a foreign code.
Decoded decode(std::string_view text);

// Limits applied to a payload from outside: at most 50 chambers (cut before
// anything is dropped), each through norm, wrong-sized ones dropped, names,
// intros and mover and plate values clamped.
Payload sanitize(const Json& payload);

// The merge of a reception into a structure list (pure; the shelf saves).
struct Received {
  std::vector<Structure> structs;
  Reception result;
};
Received receiveInto(const std::vector<Structure>& list, const Payload& p, double now);

// Building blocks, exposed for tests and tools.
std::string base64Encode(std::string_view bytes);
// Forgiving: missing padding accepted, anything outside the alphabet refused.
std::optional<std::string> base64Decode(std::string_view text);
std::optional<std::string> deflateRaw(std::string_view bytes, int level = 9);
// Nothing when the stream is broken, does not end, is followed by other
// bytes, or inflates to more than `limit` bytes.
enum class InflateFault { None, Broken, TooLarge };
std::optional<std::string> inflateRaw(std::string_view bytes, std::size_t limit, InflateFault* fault = nullptr);

}  // namespace vt
