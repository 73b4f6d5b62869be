#pragma once
// The one way JSON from outside the program comes in: chamber files given to
// the headless tool, archive documents and their cached copies, the
// embedding host's lines, level codes and the editor's stored records. The
// text is measured before anything is built from it, so a hostile document
// is refused with a message instead of exhausting the stack or the memory.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vt {

using Json = nlohmann::json;

// Deeper than anything the game writes (a stored structure list nests seven
// levels, a chamber five); the tree is copied recursively, so depth is what
// a document must never be allowed to choose.
inline constexpr int kMaxJsonDepth = 64;
// Far above the largest document the game handles (the main campaign as an
// archive document is a few hundred kilobytes).
inline constexpr std::size_t kMaxJsonBytes = std::size_t{16} << 20;

struct JsonLimits {
  int depth = kMaxJsonDepth;
  std::size_t bytes = kMaxJsonBytes;
  std::size_t values = static_cast<std::size_t>(-1);  // arrays, objects and commas
};

struct JsonRead {
  std::optional<Json> json;  // the document, when it was taken
  std::string error;         // otherwise why not, one line
  explicit operator bool() const { return json.has_value(); }
};

// Parses JSON text within the limits; never throws.
JsonRead readJson(std::string_view text, const JsonLimits& limits = {});

}  // namespace vt
