/*
 * Tests the functions that turn stored chamber JSON into what the game plays. `selectTexts` picks
 * one language's texts, and `normaliseArchiveEntry` rebuilds an archive entry around built-in
 * texts or a generated name. `isPlayableDocument` judges a whole archive document, and
 * `chamberFromJson` builds a ChamberDef with mover defaults. The language tests pass the language
 * explicitly, apart from the one `setCurrentLang` call in the archive test.
 */
#include <gtest/gtest.h>

#include "chambers/chamber_def.h"

namespace vt {
namespace {

// Spanish is absent, so English is chosen as a whole language: a field English lacks comes out
// empty rather than borrowed from Italian, and the "texts" object itself is dropped from the
// result.
TEST(TextSelection, FallsBackFromLanguageToEnglishToItalianWithoutMixing) {
  Json stored = Json::parse(R"({"map":["P"],"texts":{"it":{"name":"UNO","voice":"v","hint":"h"},
                                 "en":{"name":"ONE"}}})");
  Json es = selectTexts(stored, Lang::Es);
  EXPECT_EQ(es["name"], "ONE");
  EXPECT_EQ(es["voice"], "");  // not filled from another language
  EXPECT_FALSE(es.contains("texts"));
  Json onlyIt = Json::parse(R"({"map":["P"],"texts":{"it":{"name":"UNO"}}})");
  EXPECT_EQ(selectTexts(onlyIt, Lang::Es)["name"], "UNO");
  // An entry already flattened (no "texts") must come back identical, so selecting twice is
  // harmless.
  Json played = Json::parse(R"({"map":["P"],"name":"X"})");
  EXPECT_EQ(selectTexts(played, Lang::En), played);
}

// The five built-ins are named B0 to B4, so the name at index 4 shows the built-in text replaced
// the entry's own "ignored" name.
TEST(ArchiveEntry, TakesBuiltInTextsByIndexOrNamesItself) {
  setCurrentLang(Lang::En);
  std::vector<Json> builtIn;
  for (int i = 0; i < 5; ++i)
    builtIn.push_back(Json::parse("{\"map\":[\"P\"],\"texts\":{\"en\":{\"name\":\"B" + std::to_string(i) + "\"}}}"));
  Json bare = Json::parse(R"({"map":["P"],"name":"ignored","doors":{"A":["1"]},"extra":1,"par":null})");
  Json n4 = normaliseArchiveEntry(bare, 4, builtIn, Lang::En);
  EXPECT_EQ(n4["name"], "B4");
  EXPECT_TRUE(n4.contains("doors"));
  // Unknown keys and null values are dropped, while "doors" survives.
  EXPECT_FALSE(n4.contains("extra"));
  EXPECT_FALSE(n4.contains("par"));
  // Index 250 is past the five built-ins, so the name is generated from the one-based position:
  // 250 + 1 gives "CHAMBER 251".
  Json n250 = normaliseArchiveEntry(bare, 250, builtIn, Lang::En);
  EXPECT_EQ(n250["name"], "CHAMBER 251");
  // An "id" takes precedence over the index when the name is generated.
  Json withId = Json::parse(R"({"map":["P"],"id":"x7"})");
  EXPECT_EQ(normaliseArchiveEntry(withId, 250, builtIn, Lang::En)["name"], "CHAMBER x7");
}

// Only a non-empty array whose every element is an object with a non-empty map counts; one bad
// entry among good ones, a bare object or a number all fail.
TEST(ArchiveDocument, Playability) {
  struct Case {
    const char* doc;
    bool playable;
  } cases[] = {
      {R"([{"map":["P"]}])", true},  {"[]", false}, {R"([{"map":[]}])", false},
      {R"([{"map":["P"]},{"map":[]}])", false}, {R"({"map":["P"]})", false}, {R"([1])", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isPlayableDocument(Json::parse(c.doc)), c.playable) << c.doc;
}

// "dx" keeps its given 3, while a zero "spd" and a string "w" both fall back to 1.
TEST(ChamberDef, MoverDefaultsForMissingZeroOrNonNumbers) {
  auto d = chamberFromJson(Json::parse(R"({"map":["H"],"movers":{"H":{"dx":3,"spd":0,"w":"x"},"I":{}}})"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->movers['H'].dx, 3);
  EXPECT_EQ(d->movers['H'].spd, 1);
  EXPECT_EQ(d->movers['H'].w, 1);
  // An empty map or a map row that is not a string yields no chamber at all.
  EXPECT_FALSE(chamberFromJson(Json::parse(R"({"map":[]})")));
  EXPECT_FALSE(chamberFromJson(Json::parse(R"({"map":["ok", 3]})")));
}

}  // namespace
}  // namespace vt
