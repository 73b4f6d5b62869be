// Tile characters the legend does not know play as empty air; tools name
// them once each.
#include <gtest/gtest.h>

#include "chambers/legend.h"

namespace vt {
namespace {

TEST(UnknownTiles, EachCharacterOnceInTheOrderItFirstAppears) {
  struct Case {
    const char* def;
    std::string unknown;
  } cases[] = {
      {R"({"map":["#P.E#"]})", ""},
      {R"({"map":["#PX?XE#","#X?XX##"]})", "X?"},
      // A tube pair claims its own characters; without one, '[' and ']' are the tube.
      {R"({"map":["#P.X.Y.[.]E#"],"tubes":{"X":"Y"}})", ""},
      {R"({"map":["#P.[.]E#"]})", ""},
      {R"({"map":["#P\u0000 \u00e9E#"]})", std::string("\0 \xc3\xa9", 4)},
  };
  for (const Case& c : cases) {
    ChamberRead r = readChamberText(c.def, Lang::En);
    ASSERT_TRUE(r.def) << c.def << ": " << r.error;
    EXPECT_EQ(unknownTiles(*r.def), c.unknown) << c.def;
  }
}

TEST(UnknownTiles, MessagesShowBytesThatAreNotPrintable) {
  EXPECT_EQ(tileName('X'), "'X'");
  EXPECT_EQ(tileName(' '), "'\\x20'");
  EXPECT_EQ(tileName('\0'), "'\\x00'");
  EXPECT_EQ(tileName(static_cast<char>(0xc3)), "'\\xc3'");
}

}  // namespace
}  // namespace vt
