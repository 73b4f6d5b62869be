// Input scripts come from files a player or a designer hands the tools, so
// their numbers are checked before they become ticks.
#include <gtest/gtest.h>

#include "app/input_script.h"

namespace vt {
namespace {

TEST(InputScript, TicksOutsideWhatARunCanReachAreRefused) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"10 key down Right", true},
      {"1000000000 key up Right", true},
      {"-1 key down Right", false},
      {"612147483648 pointer cancel 2", false},  // once turned into a wrapped int
      {"1e300 key down Space", false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(parseScript(c.text, error).has_value(), c.ok) << c.text << ": " << error;
  }
}

}  // namespace
}  // namespace vt
