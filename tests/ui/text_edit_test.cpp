// The text field's editing model: limits counted in characters, typed
// text cleaned, word-wise moves and deletes, and moves by visual line.
#include <gtest/gtest.h>

#include "ui/text_edit.h"

namespace vt::ui {
namespace {

// Every character 10 px wide, so layouts are easy to read.
double tens(std::string_view s) { return 10.0 * static_cast<double>(charCount(s)); }

TEST(TextEdit, TheLimitCountsCharactersAndCutsWhatDoesNotFit) {
  struct Case {
    const char* start;
    std::size_t limit;
    const char* typed;
    const char* result;
  } cases[] = {
      {"", 5, "abcdefg", "abcde"},
      {"àèìòù", 5, "x", "àèìòù"},           // five characters of two bytes each: full
      {"ab", 4, "éé€€", "abéé"},            // cut on a character boundary
      {"", 3, "a\nb\tc", "a b"},            // a one-line field: a line break is a blank
      {"", 10, "a\x01\x7f" "b\rc", "abc"},  // control characters are not typed
      {"", 10, "x\xff" "y", "x\xEF\xBF\xBDy"},  // a broken byte becomes the replacement character
  };
  for (const Case& c : cases) {
    TextEdit e(c.start, c.limit);
    e.insert(c.typed);
    EXPECT_EQ(e.text, c.result) << c.typed;
    EXPECT_EQ(e.caret, e.text.size());
  }
}

TEST(TextEdit, TypingOverASelectionMakesRoomForIt) {
  TextEdit e("abcde", 5);
  e.selectAll();
  EXPECT_TRUE(e.insert("XYZ"));
  EXPECT_EQ(e.text, "XYZ");
  e.left(false, false);
  e.left(true, false);  // "Y" selected
  EXPECT_EQ(e.selected(), "Y");
  e.insert("1234");  // room for three: the other four characters stay
  EXPECT_EQ(e.text, "X123Z");
}

TEST(TextEdit, WordsAreSkippedAndDeletedWhole) {
  TextEdit e("Il livello più alto", 60);
  e.left(false, true);
  EXPECT_EQ(e.text.substr(e.caret), "alto");
  e.left(false, true);
  EXPECT_EQ(e.text.substr(e.caret), "più alto");  // "ù" is part of the word
  e.right(false, true);
  EXPECT_EQ(e.text.substr(e.caret), " alto");
  e.backspace(true);
  EXPECT_EQ(e.text, "Il livello  alto");
  e.home(false);
  e.del(true);
  EXPECT_EQ(e.text, " livello  alto");
  e.end(true);
  EXPECT_EQ(e.selected(), " livello  alto");
}

TEST(TextEdit, ArrowsStepOverWholeCharacters) {
  TextEdit e("aé€b", 60);
  std::vector<std::size_t> stops;
  e.home(false);
  for (int i = 0; i < 5; ++i) {
    e.right(false, false);
    stops.push_back(e.caret);
  }
  EXPECT_EQ(stops, (std::vector<std::size_t>{1, 3, 6, 7, 7}));
  e.backspace(false);
  e.backspace(false);
  EXPECT_EQ(e.text, "aé");
  // A caret put inside a character moves back to its start.
  e.moveTo(2, false);
  EXPECT_EQ(e.caret, 1u);
}

TEST(TextEdit, LinesWrapAtBlanksAndBreakLongWords) {
  auto lines = layoutLines("aaa bbb ccc\nddddddddd", 60, tens);
  std::vector<std::pair<std::size_t, std::size_t>> want = {{0, 4}, {4, 8}, {8, 11}, {12, 18}, {18, 21}};
  EXPECT_EQ(lines, want);
  EXPECT_EQ(layoutLines("", 60, tens).size(), 1u);
  EXPECT_EQ(layoutLines("a\n", 60, tens).size(), 2u);
}

TEST(TextEdit, UpAndDownFollowTheVisualLines) {
  TextEdit e("aaa bbb ccc", 240, true);
  e.measure = tens;
  e.lines = layoutLines(e.text, 40, tens);  // "aaa " / "bbb " / "ccc"
  e.moveTo(9, false);                       // "c|cc"
  e.up(false);
  EXPECT_EQ(e.caret, 5u);  // "b|bb"
  e.up(true);
  EXPECT_EQ(e.caret, 1u);
  EXPECT_EQ(e.selected(), "aa b");
  e.down(false);
  e.down(false);
  EXPECT_EQ(e.caret, 9u);
  e.down(false);
  EXPECT_EQ(e.caret, e.text.size());  // past the last line: the end
  // Home and End keep to the visual line; End stops before the wrap.
  e.moveTo(5, false);
  e.end(false);
  EXPECT_EQ(e.caret, 7u);
  e.home(false);
  EXPECT_EQ(e.caret, 4u);
}

TEST(TextEdit, ADoubleClickTakesTheWordUnderIt) {
  TextEdit e("VTLV1:abc def", 60);
  e.selectWordAt(8);
  EXPECT_EQ(e.selected(), "abc");
  e.selectWordAt(0);
  EXPECT_EQ(e.selected(), "VTLV1");
}

}  // namespace
}  // namespace vt::ui
