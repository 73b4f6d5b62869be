/*
 * Tests the pure editing functions for structures (named lists of chambers) and the StructureShelf
 * that keeps a list of them in a store. The pure functions take a Structure and return a changed
 * copy, leaving the argument as it was. They refuse bad indexes by returning the input unchanged.
 * The shelf must be loaded before use. Each shelf change reports success and is written through at
 * once, so a shelf reopened on the same store reads back the same list.
 */
#include <gtest/gtest.h>

#include "editor/level_code.h"
#include "editor/structures.h"
#include "editor_test_util.h"

namespace vt {
namespace {

// Builds a personal structure of 12×8 blank chambers named c0, c1 and so on, with a fresh id.
Structure personal(std::string name, int chambers) {
  Structure s;
  s.id = newId();
  s.name = std::move(name);
  for (int i = 0; i < chambers; ++i) s.chambers.push_back(blank(12, 8, "c" + std::to_string(i)));
  return s;
}

std::vector<std::string> names(const Structure& s) {
  std::vector<std::string> out;
  for (const CustomChamber& c : s.chambers) out.push_back(c.name);
  return out;
}

TEST(Structures, NewStructureNamesItselfAfterThePersonalCount) {
  setCurrentLang(Lang::It);
  Structure shared = personal("S", 1);
  shared.shared = true;
  shared.sourceID = "SRC";
  // Only A and B are personal, so a new default name counts them: two personal structures give
  // "Struttura 3". The shared one is not counted.
  std::vector<Structure> list = {personal("A", 1), shared, personal("B", 1)};
  struct Case {
    const char* typed;
    const char* name;
  } cases[] = {{"", "Struttura 3"}, {"   \n ", "Struttura 3"}, {"  Torre  ", "Torre"},
               {"\xC2\xA0Nbsp\xE3\x80\x80", "Nbsp"}};
  for (const Case& k : cases) {
    Structure s = newStructure(list, k.typed, 1234.5);
    EXPECT_EQ(s.name, k.name) << k.typed;
    EXPECT_EQ(s.created, 1234.5);
    EXPECT_FALSE(s.shared);
    EXPECT_FALSE(s.sourceID);
    ASSERT_EQ(s.chambers.size(), 1u);
    // Every new structure starts with one 20×20 chamber named after its position, with an id of
    // its own.
    EXPECT_EQ(s.chambers[0].name, "Livello 1");
    EXPECT_EQ(s.chambers[0].width(), 20);
    EXPECT_EQ(s.chambers[0].height(), 20);
    EXPECT_NE(s.id, s.chambers[0].id);
  }
  // A long typed name keeps its first 60 characters, whole.
  std::string longName;
  for (int i = 0; i < 70; ++i) longName += "è";
  // Each "è" takes two bytes in UTF-8, so the first 60 characters are the first 120 bytes.
  EXPECT_EQ(newStructure(list, longName, 0).name, longName.substr(0, 120));
}

TEST(Structures, AddingStopsAtFiftyButDuplicatingDoesNot) {
  setCurrentLang(Lang::It);
  Structure s = personal("S", 2);
  // A blank chamber name falls back to "Livello" and the new count: two chambers plus this one
  // give "Livello 3".
  Structure added = addChamber(s, 14, 9, "  ");
  ASSERT_EQ(added.chambers.size(), 3u);
  EXPECT_EQ(added.chambers[2].name, "Livello 3");
  EXPECT_EQ(added.chambers[2].width(), 14);
  EXPECT_EQ(added.chambers[2].height(), 9);
  EXPECT_EQ(addChamber(s, 12, 8, " Ponte ").chambers[2].name, "Ponte");
  EXPECT_EQ(s.chambers.size(), 2u);

  Structure full = personal("F", 50);
  // At 50 chambers adding is refused and the structure comes back unchanged.
  EXPECT_EQ(addChamber(full, 12, 8, "x"), full);
  // Duplicating ignores the limit: the copy of index 49 lands at index 50, with the same rows and
  // a new id.
  Structure over = duplicateChamber(full, 49);
  ASSERT_EQ(over.chambers.size(), 51u);
  EXPECT_EQ(over.chambers[50].rows, full.chambers[49].rows);
  EXPECT_NE(over.chambers[50].id, full.chambers[49].id);
}

TEST(Structures, DuplicateMoveDeleteRenameStoreBack) {
  Structure s = personal("S", 3);
  Structure dup = duplicateChamber(s, 0);
  // The copy is inserted right after its source. The source keeps its id at index 0 and the copy
  // at index 1 gets a new one.
  EXPECT_EQ(names(dup), (std::vector<std::string>{"c0", "c0", "c1", "c2"}));
  EXPECT_NE(dup.chambers[0].id, dup.chambers[1].id);
  EXPECT_EQ(dup.chambers[0].id, s.chambers[0].id);

  struct Move {
    std::size_t index;
    int step;
    std::vector<std::string> order;
  } moves[] = {{0, 1, {"c1", "c0", "c2"}}, {2, -1, {"c0", "c2", "c1"}}, {0, -1, {"c0", "c1", "c2"}},
               {2, 1, {"c0", "c1", "c2"}}, {7, 1, {"c0", "c1", "c2"}}};
  for (const Move& m : moves) EXPECT_EQ(names(moveChamber(s, m.index, m.step)), m.order) << m.index << m.step;

  EXPECT_EQ(names(deleteChamber(s, 1)), (std::vector<std::string>{"c0", "c2"}));
  EXPECT_EQ(deleteChamber(s, 3), s);
  EXPECT_EQ(renameStructure(s, "  Nuovo ").name, "Nuovo");
  // A name that trims to nothing keeps the old name, for structures and chambers alike.
  EXPECT_EQ(renameStructure(s, " \t").name, "S");
  EXPECT_EQ(renameChamber(s.chambers[0], "").name, "c0");
  EXPECT_EQ(renameChamber(s.chambers[0], " Due ").name, "Due");

  CustomChamber edited = paint(s.chambers[1], 4, 4, 'c');
  EXPECT_EQ(storeBack(s, 1, edited).chambers[1], edited);
  // An index past the end (3 of 3) stores nothing.
  EXPECT_EQ(storeBack(s, 3, edited), s);
  EXPECT_EQ(names(s), (std::vector<std::string>{"c0", "c1", "c2"}));  // nothing above changed it
}

TEST(Structures, CopyToPersonalGivesNewIdsAndLeavesTheSharedOne) {
  Structure shared = personal("Arrivata", 3);
  shared.shared = true;
  shared.sourceID = "FAR-AWAY";
  shared.created = 5;
  // 99 is the creation time the copy gets.
  Structure copy = copyToPersonal(shared, 99);
  EXPECT_NE(copy.id, shared.id);
  EXPECT_EQ(copy.name, "Arrivata");
  EXPECT_EQ(copy.created, 99);
  EXPECT_FALSE(copy.shared);
  EXPECT_FALSE(copy.sourceID);
  ASSERT_EQ(copy.chambers.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(copy.chambers[i].id, shared.chambers[i].id);
    EXPECT_EQ(copy.chambers[i].rows, shared.chambers[i].rows);
  }
  // Sent on, the copy travels under its own id; the shared one under its source.
  EXPECT_EQ(payload(copy).id, copy.id);
  EXPECT_EQ(payload(shared).id, "FAR-AWAY");
}

// The clock is replaced so that creation times can be compared exactly after reopening.
TEST(StructureShelf, EveryChangeIsWrittenThroughAndReadBackAsItWas) {
  setCurrentLang(Lang::It);
  test::TempStore ts;
  StructureShelf shelf(ts.store());
  shelf.clock = [] { return 1700000000.123; };
  shelf.load();
  EXPECT_TRUE(shelf.structs().empty());
  std::string a = shelf.create("");
  std::string b = shelf.create("Seconda");
  ASSERT_TRUE(shelf.addChamber(a, 12, 9, "Stanza"));
  ASSERT_TRUE(shelf.duplicateChamber(a, 1));
  // Trace: "Livello 1" and "Stanza" become "Livello 1", "Stanza", "Stanza" after the duplicate.
  // The move swaps the two Stanzas. The rename then gives "Prima", "Stanza", "Stanza".
  ASSERT_TRUE(shelf.moveChamber(a, 2, -1));
  ASSERT_TRUE(shelf.renameChamber(a, 0, "Prima"));
  ASSERT_TRUE(shelf.renameStructure(b, "Altra"));
  CustomChamber edited = shelf.find(a)->chambers[0];
  // Plates, movers and doors are filled in so that the round trip covers every chamber field.
  edited.plates = {{"3", true, 120}};
  edited.movers = {{"H", 1.5, -2, 0.7, 0.25, 3}};
  edited.doors = {{"A", {"1", "L"}, true}};
  ASSERT_TRUE(shelf.storeBack(a, 0, edited));
  // The copy of b outlives the deletion of b, so the shelf ends with a and the copy named "Altra".
  std::optional<Structure> copy = shelf.copyToPersonal(b);
  ASSERT_TRUE(copy);
  ASSERT_TRUE(shelf.deleteStructure(b));
  // Index 9 is out of range and "missing" is an unknown id, so both calls report failure.
  EXPECT_FALSE(shelf.storeBack(a, 9, edited));
  EXPECT_FALSE(shelf.addChamber("missing", 12, 8, ""));

  auto again = ts.reopen();
  StructureShelf next(*again);
  next.load();
  EXPECT_EQ(next.structs(), shelf.structs());
  ASSERT_EQ(next.structs().size(), 2u);
  // a was created with no name while no personal structure existed, so it is number 1.
  EXPECT_EQ(next.structs()[0].name, "Struttura 1");
  EXPECT_EQ(next.structs()[0].created, 1700000000.123);
  EXPECT_EQ(names(next.structs()[0]), (std::vector<std::string>{"Prima", "Stanza", "Stanza"}));
  EXPECT_EQ(next.structs()[1].name, "Altra");
  EXPECT_EQ(next.structs()[1].id, copy->id);
  // The stored text keeps every field, in order.
  Json stored = Json::parse(*ts.store().get(kEditorKey));
  // A personal structure stores its sourceID as null, not as an absent key.
  EXPECT_EQ(stored[0]["sourceID"], nullptr);
  EXPECT_EQ(stored[0]["chambers"][0]["movers"][0]["w"], 3);
}

TEST(StructureShelf, LoadingNormalisesWhatItFinds) {
  test::TempStore ts;
  // The second element is not an object and is dropped. The third has no id, so loading gives it a
  // fresh 36-character one and turns the unreadable created into 0.
  ts.store().set(kEditorKey, R"([{"id":"S1","name":7,"created":"12.5","chambers":[{"rows":["#"]}],"shared":1,
                                   "sourceID":"SRC","junk":true}, 3, {"created":"soon"}])");
  StructureShelf shelf(ts.store());
  shelf.load();
  ASSERT_EQ(shelf.structs().size(), 2u);
  const Structure& s = shelf.structs()[0];
  EXPECT_EQ(s.id, "S1");
  EXPECT_EQ(s.name, "7");
  EXPECT_EQ(s.created, 12.5);
  EXPECT_TRUE(s.shared);
  EXPECT_EQ(s.sourceID, "SRC");
  ASSERT_EQ(s.chambers.size(), 1u);
  EXPECT_EQ(s.chambers[0].rows, std::vector<std::string>{"#"});
  const Structure& t = shelf.structs()[1];
  EXPECT_EQ(t.id.size(), 36u);
  EXPECT_EQ(t.created, 0);
  EXPECT_FALSE(t.shared);
  EXPECT_FALSE(t.sourceID);
}

TEST(StructureShelf, AnUnreadableListLoadsEmptyAndIsKeptAsideBeforeTheNextSave) {
  std::string deep(20000, '[');
  // The cases are a cut-off list, an object, empty text, nesting 20000 deep and bytes that are not
  // valid text.
  const std::string texts[] = {"[{\"id\":", "{\"not\":\"a list\"}", "", deep, "\xff\xfe"};
  for (const std::string& broken : texts) {
    test::TempStore ts;
    ts.store().set(kEditorKey, broken);
    StructureShelf shelf(ts.store());
    shelf.load();
    EXPECT_TRUE(shelf.structs().empty());
    EXPECT_EQ(ts.store().get(kEditorKey), broken);  // loading writes nothing
    std::string id = shelf.create("Nuova");
    // The first save copies the unreadable text to its own key before replacing it with a list
    // that holds only the new structure.
    EXPECT_EQ(ts.store().get(kEditorUnreadableKey), broken);
    auto list = parseStructures(*ts.store().get(kEditorKey));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].id, id);
  }
}

TEST(StructureShelf, EphemeralWritesNothingAndWallsDefaultOn) {
  test::TempStore ts;
  StructureShelf shelf(ts.store());
  shelf.load();
  EXPECT_TRUE(shelf.walls());
  struct Case {
    const char* stored;
    bool on;
  } cases[] = {{"0", false}, {"1", true}, {"no", true}, {"", true}};
  for (const Case& k : cases) {
    ts.store().set(kEditorWallsKey, k.stored);
    EXPECT_EQ(shelf.walls(), k.on) << k.stored;
  }
  shelf.setWalls(false);
  EXPECT_EQ(ts.store().get(kEditorWallsKey), "0");
  shelf.create("Vera");
  std::string saved = *ts.store().get(kEditorKey);

  // After this, creating and setting walls change only memory, and the store keeps the values
  // saved before.
  shelf.setEphemeral();
  shelf.create("Demo");
  shelf.setWalls(true);
  EXPECT_EQ(shelf.structs().size(), 2u);  // the change lives in memory
  EXPECT_EQ(ts.store().get(kEditorKey), saved);
  EXPECT_EQ(ts.store().get(kEditorWallsKey), "0");
}

}  // namespace
}  // namespace vt
