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

TEST(InputScript, PadLinesNameAButtonOrAnAxisWithinItsTravel) {
  struct Case {
    const char* text;
    const char* error;  // empty: taken
  } cases[] = {
      {"5 pad button south down", ""},
      {"5 pad button right-shoulder up", ""},
      {"5 pad axis left-x -1", ""},
      {"5 pad axis right-trigger 0.6", ""},
      {"5 pad button A down", "line 1: unknown pad button A"},
      {"5 pad button south pressed", "line 1: pad button south down|up expected"},
      {"5 pad axis left-x 1.5", "line 1: pad axis left-x takes a value from -1 to 1"},
      {"5 pad axis left-trigger -0.2", "line 1: pad axis left-trigger takes a value from 0 to 1"},
      {"5 pad axis wheel 0", "line 1: unknown pad axis wheel"},
      {"5 pad axis right-y", "line 1: pad axis <name> <value> expected"},
      {"5 pad rumble", "line 1: pad button|axis expected"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto s = parseScript(c.text, error);
    EXPECT_EQ(s.has_value(), !*c.error) << c.text;
    if (*c.error) {
      EXPECT_EQ(error, c.error) << c.text;
    }
  }
  std::string error;
  auto s = parseScript("5 pad axis right-trigger 0.6\n", error);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->events.size(), 1u);
  EXPECT_EQ(s->events[0].kind, ScriptEvent::Pad);
  EXPECT_EQ(s->events[0].pad.kind, PadEvent::Kind::Axis);
  EXPECT_EQ(s->events[0].pad.axis, static_cast<int>(PadAxis::RightTrigger));
  EXPECT_DOUBLE_EQ(s->events[0].pad.value, 0.6);
}

// A game with no pad input cannot take a pad line: the run stops and says
// which line, rather than playing on as if the pad were never pressed.
TEST(InputScript, APadLineWithoutPadInputStopsTheRunAtItsLine) {
  std::string error;
  auto s = parseScript("# walk\n3 pad axis left-x 1\n", error);
  ASSERT_TRUE(s) << error;
  Game g;
  ScriptResult r = runScript(g, *s, 10);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, "line 2: no pad input to take the pad event");
  EXPECT_EQ(r.ticks, 2);
}

}  // namespace
}  // namespace vt
