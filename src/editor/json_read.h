#pragma once
// Reading JSON that comes from outside (level codes, the stored structure
// list) without trusting its shape: bounded parsing and forgiving
// conversions of any value to the number, text or flag a field expects.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "chambers/chamber_def.h"
#include "core/json_in.h"

namespace vt {

// Parses JSON text through the program's bounded reader; nothing when it is
// not JSON, nests deeper than maxDepth, or holds more than maxValues values.
// Never throws.
std::optional<Json> parseBounded(std::string_view text, int maxDepth = kMaxJsonDepth,
                                 std::size_t maxValues = static_cast<std::size_t>(-1));

// The number a value reads as: numbers as they are, true/false as 1/0, null
// and blank text as 0, text holding a decimal (or 0x/0o/0b, or Infinity)
// literal as that number; anything else is not-a-number.
double asNumber(const Json& v);
// The text a value reads as: text as it is, null as "", numbers in their
// shortest form, true/false, and arrays/objects as their compact JSON.
std::string asText(const Json& v);
// Whether a value counts as given: not null, false, 0, not-a-number or "".
bool truthy(const Json& v);

// A number for output: integral values are written without a fraction, so a
// record reads back as it was written; not-a-number is written as null.
OrderedJson numberJson(double v);

// Whitespace as a pasted text may carry it: ASCII blanks and the Unicode
// spaces (no-break, ideographic, line separators, byte-order mark...).
// Returns the byte length of the space at s[i], 0 when there is none.
std::size_t spaceAt(std::string_view s, std::size_t i);
std::string trimSpace(std::string_view s);
// The first n characters (code points) of UTF-8 text.
std::string firstChars(std::string_view s, std::size_t n);
// Whether a byte string is well-formed UTF-8 (no overlongs, surrogates or
// code points above U+10FFFF).
bool validUtf8(std::string_view s);

// Compact JSON text that never throws on text that is not UTF-8.
std::string dumpCompact(const OrderedJson& j);

}  // namespace vt
