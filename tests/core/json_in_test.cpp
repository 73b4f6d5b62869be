// The bounded reader every JSON text from outside goes through.
#include <gtest/gtest.h>

#include <string>

#include "core/json_in.h"

namespace vt {
namespace {

std::string nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

TEST(BoundedJson, TakesWhatIsWithinTheLimitsAndSaysWhyNotOtherwise) {
  JsonLimits small;
  small.bytes = 64;
  small.values = 5;
  struct Case {
    std::string text;
    JsonLimits limits;
    std::string error;  // "" when taken; else the start of the message
  } cases[] = {
      {R"({"map":["#P.E#"]})", {}, ""},
      {nested(kMaxJsonDepth), {}, ""},
      {nested(kMaxJsonDepth + 1), {}, "nested deeper than 64 levels (at byte 64)"},
      {"{\"map\":[\"#P.E#\"],\"x\":" + nested(150000) + "}", {}, "nested deeper than 64 levels (at byte 84)"},
      // Brackets inside text do not nest, and an escaped quote does not end it.
      {"[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", {}, ""},
      {std::string(65, ' ') + "1", small, "66 bytes, more than the 64 allowed"},
      {"[1,2,3,4]", small, ""},
      {"[1,2,3,4,5]", small, "more than 5 values"},
      {"", {}, "not JSON: "},
      {"{\"map\": [\"#P.E#\",]}", {}, "not JSON: parse error at line 1, column 18"},
      {"\"\xff\xfe\"", {}, "not JSON: "},
      {"[1] [2]", {}, "not JSON: "},
  };
  for (const Case& c : cases) {
    JsonRead r = readJson(c.text, c.limits);
    SCOPED_TRACE(c.text.substr(0, 80));
    EXPECT_EQ(static_cast<bool>(r), c.error.empty()) << r.error;
    if (c.error.empty()) EXPECT_EQ(r.error, "");
    else EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << r.error;
  }
}

}  // namespace
}  // namespace vt
