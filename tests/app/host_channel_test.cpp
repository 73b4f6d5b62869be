/*
 * Checks that a host message, a JSON envelope holding an origin and data, is taken only when it
 * comes from the expected origin and carries a well-formed test run. A taken run starts play on
 * one of its definitions. Ending it fires the host's reply callback once and returns the game to
 * the scene it left. A run that replaces an editor run also calls the editor's own end callback.
 */
#include <gtest/gtest.h>

#include "app/host_channel.h"
#include "core/store.h"

namespace vt {
namespace {

// One small chamber map, used for every definition in these tests.
const char* kDef = R"({"map":["#####","#P.E#","#####"]})";

// The data text is spliced in unquoted, so it must already be JSON: an object for a run, or
// anything else for a refusal case.
std::string msg(const std::string& origin, const std::string& data) {
  return "{\"origin\":\"" + origin + "\",\"data\":" + data + "}";
}

TEST(HostChannel, TakesOnlyTestRunsFromItsOwnOrigin) {
  // Refused cases: a foreign origin, vtTest as a string, vtTest 2, an empty defs list, a non-JSON
  // line, and 100000 unclosed brackets that no parser should take.
  std::string three = std::string("{\"vtTest\":1,\"defs\":[") + kDef + "," + kDef + "," + kDef + "],\"from\":7}";
  struct Case {
    std::string line;
    bool taken;
  } cases[] = {
      {msg("vitrello://app", three), true},
      {msg("https://elsewhere.example", three), false},
      {msg("vitrello://app", R"({"vtTest":"1","defs":[]})"), false},
      {msg("vitrello://app", std::string("{\"vtTest\":2,\"defs\":[") + kDef + "]}"), false},
      {msg("vitrello://app", R"({"vtTest":1,"defs":[]})"), false},
      {"not json", false},
      {std::string(100000, '['), false},
  };
  // Only whether the message is taken is checked; a failure is labelled with the line's first 80
  // characters.
  for (const Case& c : cases) EXPECT_EQ(parseHostMessage(c.line, kDefaultOrigin, Lang::En).has_value(), c.taken) << c.line.substr(0, 80);
}

TEST(HostChannel, AValidRunFromSevenWithThreeDefinitionsStartsAtTheThirdAndReportsItsEnd) {
  closeStore();
  Game g;
  // With from 7 and three definitions, the test expects the run to start at index 2, the last
  // definition.
  std::string line = msg("vitrello://app", std::string("{\"vtTest\":1,\"defs\":[") + kDef + "," + kDef + "," + kDef + "],\"from\":7}");
  int replies = 0;
  ASSERT_TRUE(handleHostLine(g, line, kDefaultOrigin, [&] { ++replies; }));
  EXPECT_EQ(g.testRun->idx, 2);
  EXPECT_EQ(g.scene, Scene::Play);
  // The reply callback passed to handleHostLine fires only when endTestRun is called, and only
  // once.
  endTestRun(g);
  EXPECT_EQ(replies, 1);
}

TEST(HostChannel, ARunEndsWhereItStartedNotOnABlackEditorScene) {
  closeStore();
  std::string line = msg("vitrello://app", std::string("{\"vtTest\":1,\"defs\":[") + kDef + "]}");
  struct Case {
    Scene before;
    Scene after;
    // Title and Play end with a live World; Select and Editor end with none.
    bool world;  // a World is live again (the title's sandbox, the chamber being played)
  } cases[] = {
      {Scene::Title, Scene::Title, true},
      {Scene::Select, Scene::Select, false},
      {Scene::Play, Scene::Play, true},
      {Scene::Editor, Scene::Editor, false},
  };
  for (const Case& c : cases) {
    Game g;
    g.camps.local = true;
    chooseStartLists(g.camps, builtIns(), Lang::En);
    g.scene = c.before;
    int replies = 0;
    ASSERT_TRUE(handleHostLine(g, line, kDefaultOrigin, [&] { ++replies; }));
    endTestRun(g);
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(g.scene, c.after) << sceneName(c.before);
    EXPECT_EQ(g.world != nullptr, c.world) << sceneName(c.before);
  }
}

TEST(HostChannel, ARunThatReplacesAnEditorRunHandsBackToTheEditor) {
  closeStore();
  Game g;
  g.scene = Scene::Editor;
  bool editorBack = false;
  // This editor run has its own end callback; the host run started next replaces it.
  startTestRun(g, {*chamberFromJson(Json::parse(kDef))}, 0, [&] { editorBack = true; });
  std::string line = msg("vitrello://app", std::string("{\"vtTest\":1,\"defs\":[") + kDef + "]}");
  int replies = 0;
  ASSERT_TRUE(handleHostLine(g, line, kDefaultOrigin, [&] { ++replies; }));
  endTestRun(g);
  EXPECT_EQ(replies, 1);
  EXPECT_TRUE(editorBack);
  EXPECT_EQ(g.scene, Scene::Editor);
}

}  // namespace
}  // namespace vt
