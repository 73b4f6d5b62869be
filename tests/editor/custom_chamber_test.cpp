/*
 * Tests the chamber editing primitives and what is built from them: painting, resizing at the
 * right and bottom or from a named side, the ordered fault list, field-by-field reading of JSON
 * records, and conversion to the played level definition. Most tests build a room with `room`,
 * pass it through one primitive, and compare rows, single tiles or tile counts. `paint`, `resize`
 * and `resizeFrom` return a new chamber, and one test checks that the argument is left as it was.
 * Tests that compare message text set the language to Italian first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "editor/custom_chamber.h"
#include "editor/level_code.h"

namespace vt {
namespace {

// A walled room w x h with the start and a two-tile exit, built by hand so
// the tests of the editing primitives do not lean on `blank`.
CustomChamber room(int w, int h) {
  // For room(20, 20), rows 0 and 19 are all walls, and each other row is a wall, 18 floor tiles
  // and a wall. The start is at column 2 and the only exit at column 18, both on row 18. w must be
  // at least 3 and h at least 2 for the indexing below to stay in range.
  CustomChamber c;
  c.id = "ROOM";
  for (int r = 0; r < h; ++r) {
    std::string row(static_cast<std::size_t>(w), '.');
    row.front() = row.back() = '#';
    // The top and bottom rows are overwritten whole, so the side walls set just above only count
    // on inner rows.
    if (r == 0 || r == h - 1) row.assign(static_cast<std::size_t>(w), '#');
    c.rows.push_back(row);
  }
  c.rows[static_cast<std::size_t>(h - 2)][2] = 'P';
  c.rows[static_cast<std::size_t>(h - 2)][static_cast<std::size_t>(w - 2)] = 'E';
  return c;
}

// Counts the bytes equal to t in every row, which matches the tile count while tiles are single
// bytes.
int count(const CustomChamber& c, char t) {
  int n = 0;
  for (const std::string& r : c.rows) n += static_cast<int>(std::count(r.begin(), r.end(), t));
  return n;
}

TEST(CustomChamber, LimitsAreTheLargestOfTheCampaignsTwoHundredSizes) {
  // Chamber 200 is the widest (112), chambers 159 and 191 the tallest (25),
  // whether or not their maps are in the built-in list yet.
  EXPECT_EQ(maxWidth(), 112);
  EXPECT_EQ(maxHeight(), 25);
  setCurrentLang(Lang::It);
  // The note names the same two limits and the number of campaign chambers, in the current
  // language.
  EXPECT_EQ(limitsNote(), "fino a 112 × 25, la più grande delle 200");
  // The editor's own default room is within them.
  EXPECT_TRUE(faults(blank(20, 20, "x")).empty());
}

TEST(CustomChamber, ARowIsCountedInCharactersNotBytes) {
  setCurrentLang(Lang::It);
  CustomChamber c = blank(12, 8, "x");
  // In UTF-8 the é takes two bytes, so this row is 13 bytes long but 12 columns wide.
  c.rows[3] = "#..é.......#";  // a character the legend has no tile for, two bytes long
  EXPECT_EQ(rowLength(c.rows[3]), 12);
  EXPECT_EQ(c.width(), 12);
  EXPECT_TRUE(faults(c).empty());
  // Column 3 holds the é, which reads as '?'. Column 4 is the character after it, not its second
  // byte.
  EXPECT_EQ(tileAt(c, 3, 3), '?');
  EXPECT_EQ(tileAt(c, 4, 3), '.');
  // Painting after it lands on the tile the player sees there, and painting
  // over it leaves a row of plain tiles.
  CustomChamber p = paint(c, 4, 3, 'c');
  // Column 4 is the first '.' after the é, so the é stays and only that dot turns into 'c'.
  EXPECT_EQ(p.rows[3], "#..éc......#");
  // Painting column 3 swaps the two-byte é for the one-byte '#', so the row is 12 bytes again.
  EXPECT_EQ(paint(p, 3, 3, '#').rows[3], "#..#c......#");
  // Resizing keeps whole characters.
  EXPECT_EQ(resize(c, 10, 8).rows[3], "#..é......");
  // Growing from the left inserts one floor column just inside the left wall, which moves the é to
  // column 4.
  EXPECT_EQ(resizeFrom(c, 'L', 1).rows[3], "#...é.......#");
  // Shrinking from the right drops the two columns just inside the right wall and keeps that wall.
  EXPECT_EQ(resizeFrom(c, 'R', -2).rows[3], "#..é.....#");
  // The played map has one tile per character.
  ChamberDef d = toLevel(c);
  for (const std::string& r : d.map) EXPECT_EQ(r.size(), 12u);
  // In the played map, the character that has no tile comes out as plain floor.
  EXPECT_EQ(d.map[3], "#..........#");
  // A code carrying it keeps it.
  Payload pl;
  pl.id = "S";
  pl.chambers = {c};
  EXPECT_EQ(sanitize(payloadJson(pl)).chambers.size(), 1u);
}

TEST(CustomChamber, IdsAreUpperCaseVersion4UuidsAndDistinct) {
  // Upper-case hex with the version digit 4 and a variant digit of 8, 9, A or B. The 200 draws
  // must also all differ.
  std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = newId();
    EXPECT_TRUE(std::regex_match(id, uuid)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(CustomChamber, BlankTwentyByTwentyIsAWalledReadyRoom) {
  setCurrentLang(Lang::It);
  CustomChamber c = blank(20, 20, "Uno");
  ASSERT_EQ(c.height(), 20);
  EXPECT_EQ(c.name, "Uno");
  EXPECT_FALSE(c.id.empty());
  for (int r = 0; r < 20; ++r) {
    ASSERT_EQ(c.rows[static_cast<std::size_t>(r)].size(), 20u);
    for (int col = 0; col < 20; ++col) {
      bool ring = r == 0 || r == 19 || col == 0 || col == 19;
      char t = tileAt(c, col, r);
      if (ring) EXPECT_EQ(t, '#') << col << "," << r;
      else if (r == 18 && col == 2) EXPECT_EQ(t, 'P');
      else if (r == 18 && (col == 17 || col == 18)) EXPECT_EQ(t, 'E');
      else EXPECT_EQ(t, '.') << col << "," << r;
    }
  }
  EXPECT_TRUE(faults(c).empty());
  // Outside the map on any side, tileAt reads as wall: column -1, column 20 and row 20 are one
  // step past the 20 x 20 edge.
  EXPECT_EQ(tileAt(c, -1, 3), '#');
  EXPECT_EQ(tileAt(c, 20, 3), '#');
  EXPECT_EQ(tileAt(c, 3, 20), '#');
}

TEST(CustomChamber, PaintingStartOrTubeEndMovesItButExitsAccumulate) {
  struct Case {
    char tile;
    int expected;  // occurrences after painting two of them
  } cases[] = {{'P', 1}, {'[', 1}, {']', 1}, {'E', 3}, {'#', 0}};
  CustomChamber base = room(20, 20);
  for (const Case& k : cases) {
    CustomChamber once = paint(base, 5, 5, k.tile);
    CustomChamber twice = paint(once, 9, 9, k.tile);
    EXPECT_EQ(tileAt(twice, 9, 9), k.tile) << k.tile;
    if (k.expected) {
      EXPECT_EQ(count(twice, k.tile), k.expected) << k.tile;
    }
    if (k.expected == 1) {
      // Only for unique tiles is the first painted spot cleared back to floor.
      EXPECT_EQ(tileAt(twice, 5, 5), '.') << k.tile;
    }
  }
  // The old start is cleared, and the argument is untouched.
  CustomChamber moved = paint(base, 5, 5, 'P');
  // In room(20, 20) the start sits at (2, 18), so moving it clears that tile in the result but not
  // in base.
  EXPECT_EQ(tileAt(moved, 2, 18), '.');
  EXPECT_EQ(tileAt(base, 2, 18), 'P');
  EXPECT_EQ(tileAt(base, 5, 5), '.');
}

TEST(CustomChamber, PaintOutsideOrOnTheSameTileChangesNothing) {
  CustomChamber c = room(12, 8);
  c.doors.push_back({"A", {"1"}, false});
  // Column 12 and row 8 are one past the edge of the 12 x 8 room, and -1 is one before it. Each
  // such paint gives back an equal chamber.
  for (auto [col, row] : {std::pair{-1, 2}, {12, 2}, {3, -1}, {3, 8}})
    EXPECT_EQ(paint(c, col, row, 'x'), c) << col << "," << row;
  // (2, 6) already holds the start of room(12, 8), so painting it there leaves the chamber
  // unchanged.
  EXPECT_EQ(paint(c, 2, 6, 'P'), c);  // already the start: it is not cleared first
  CustomChamber painted = paint(c, 3, 3, 'A');
  EXPECT_EQ(painted.doors, c.doors);  // wiring lists are not touched
}

TEST(CustomChamber, ResizeCropsAndExtendsAtRightAndBottomWithinLimits) {
  CustomChamber c = room(20, 20);
  // Asking for 5 x 5 gives 10 x 8, the smallest size resize allows. The cut keeps the left part of
  // each row, so row 7 is a wall followed by nine floor tiles.
  CustomChamber tiny = resize(c, 5, 5);
  EXPECT_EQ(tiny.width(), 10);
  EXPECT_EQ(tiny.height(), 8);
  EXPECT_EQ(tiny.rows[0], "##########");
  EXPECT_EQ(tiny.rows[7], "#.........");
  CustomChamber small = room(12, 8);
  CustomChamber big = resize(small, 15, 9);
  EXPECT_EQ(big.width(), 15);
  EXPECT_EQ(big.height(), 9);
  // Growing 12 x 8 to 15 x 9 pads each row with floor, so the old right wall stays at column 11
  // and the old bottom wall gets three floor tiles. The new row 8 is all floor.
  EXPECT_EQ(big.rows[5], "#..........#...");  // the old right wall stays where it was
  EXPECT_EQ(big.rows[7], "############...");
  EXPECT_EQ(big.rows[8], std::string(15, '.'));
  // Sizes past the limits are clamped to maxWidth and maxHeight.
  CustomChamber huge = resize(c, 10000, 10000);
  EXPECT_EQ(huge.width(), maxWidth());
  EXPECT_EQ(huge.height(), maxHeight());
}

TEST(CustomChamber, ResizeFromMovesTheOuterWallWithTheSide) {
  CustomChamber c = paint(room(20, 12), 1, 1, 'c');  // a mark in the top-left inner corner
  c = paint(c, 18, 10, 'x');                         // and one in the bottom-right
  struct Case {
    char side;
    int delta, width, height;
    // A mark position of -1 means that mark was cut away. For example, 'R' -4 drops column 18,
    // which held the 'x', and 'T' -1 drops row 1, which held the 'c', while the 'x' moves up from
    // row 10 to row 9. 'L' +3 and 'T' +2 shift both marks by the delta.
    int markC, markR, markX, markY;  // where the two marks end up
  } cases[] = {
      {'R', 3, 23, 12, 1, 1, 18, 10}, {'L', 3, 23, 12, 4, 1, 21, 10}, {'B', 2, 20, 14, 1, 1, 18, 10},
      {'T', 2, 20, 14, 1, 3, 18, 12}, {'R', -4, 16, 12, 1, 1, -1, -1}, {'T', -1, 20, 11, 1, -1, 18, 9},
  };
  for (const Case& k : cases) {
    CustomChamber r = resizeFrom(c, k.side, k.delta);
    SCOPED_TRACE(std::string(1, k.side) + std::to_string(k.delta));
    ASSERT_EQ(r.width(), k.width);
    ASSERT_EQ(r.height(), k.height);
    for (const std::string& row : r.rows) {
      ASSERT_EQ(static_cast<int>(row.size()), k.width);
      EXPECT_EQ(row.front(), '#');
      EXPECT_EQ(row.back(), '#');
    }
    EXPECT_EQ(r.rows.front(), std::string(static_cast<std::size_t>(k.width), '#'));
    EXPECT_EQ(r.rows.back(), std::string(static_cast<std::size_t>(k.width), '#'));
    if (k.markR >= 0) {
      EXPECT_EQ(tileAt(r, k.markC, k.markR), 'c');
    }
    if (k.markX >= 0) {
      EXPECT_EQ(tileAt(r, k.markX, k.markY), 'x');
    }
    // The start survives every case, exactly once, whichever side moves.
    EXPECT_EQ(count(r, 'P'), 1);
  }
}

TEST(CustomChamber, ResizeFromRightKeepsTheOldInteriorUnchanged) {
  CustomChamber c = paint(room(20, 10), 7, 4, 'C');
  CustomChamber r = resizeFrom(c, 'R', 3);
  // Adding three columns on the right leaves columns 0 to 18 of every inner row as they were,
  // since new floor goes in just before the right wall.
  for (int row = 1; row < 9; ++row)
    EXPECT_EQ(r.rows[static_cast<std::size_t>(row)].substr(0, 19), c.rows[static_cast<std::size_t>(row)].substr(0, 19));
}

TEST(CustomChamber, ResizeFromTopRemovesTheFirstInnerRowAndStopsAtTheLimits) {
  CustomChamber c = paint(room(20, 10), 5, 1, 'c');
  // Removing at the top drops row 1, the first inner row, so the 'c' painted there is gone and row
  // 1 now equals the old row 2.
  CustomChamber r = resizeFrom(c, 'T', -1);
  EXPECT_EQ(count(r, 'c'), 0);
  EXPECT_EQ(r.rows[1], c.rows[2]);
  CustomChamber eight = room(20, 8);
  // A room 8 high is already at the smallest height, so shrinking is refused and the chamber comes
  // back equal. The same holds for width 10 on the left. An unknown side changes nothing.
  EXPECT_EQ(resizeFrom(eight, 'T', -1), eight);
  CustomChamber ten = room(10, 8);
  EXPECT_EQ(resizeFrom(ten, 'L', -3), ten);
  EXPECT_EQ(resizeFrom(ten, 'R', 100000).width(), maxWidth());
  EXPECT_EQ(resizeFrom(ten, 'X', 2), ten);
}

TEST(CustomChamber, FaultsInOrder) {
  setCurrentLang(Lang::It);
  const std::string noStart = "Nessuna partenza: posiziona il soggetto.";
  const std::string twoStarts = "Più di una partenza.";
  const std::string noExit = "Nessuna uscita: metti almeno una casella d’uscita.";
  const std::string ragged = "Le righe non hanno tutte la stessa lunghezza.";
  const std::string rect = "Le caselle d’uscita devono formare un rettangolo pieno.";
  const std::string tall = "Il soggetto è alto 2 caselle: lascia libera la casella sopra la partenza.";
  struct Case {
    std::vector<std::string> rows;
    std::vector<std::string> faults;
  } cases[] = {
      {{"#####", "#...#", "#P.E#", "#####"}, {}},
      {{"#####", "#...#", "#..E#", "#####"}, {noStart}},
      {{"#####", "#...#", "#PPE#", "#####"}, {twoStarts}},
      {{"#####", "#...#", "#P..#", "#####"}, {noExit}},
      {{"#####", "#...#", "#P.E#", "####"}, {ragged}},
      {{"######", "#..EE#", "#P.EE#", "######"}, {}},      // a 2 x 2 block of exits
      {{"######", "#...E#", "#P.EE#", "######"}, {rect}},  // an L of exits
      {{"#####", "#E..#", "#P.E#", "#####"}, {rect}},
      {{"#P.E#", "#####"}, {tall}},  // the row above the map counts as wall
      {{"#G###", "#P.E#", "#####"}, {tall}},
      {{"##.##", "#P.E#", "#####"}, {tall}},
      {{"#x###", "#P.E#", "#####"}, {}},  // other solid tiles are not reported
      {{"##.", "....", "P.."}, {noExit, ragged}},
      {{}, {noStart, noExit}},
      {{"..P..P", "#....."}, {twoStarts, noExit, tall, tall}},
  };
  for (const Case& k : cases) {
    CustomChamber c;
    c.rows = k.rows;
    EXPECT_EQ(faults(c), k.faults) << (k.rows.empty() ? "" : k.rows[0]);
  }
}

TEST(CustomChamber, NormReadsAnyRecordFieldByField) {
  Json in = Json::parse(R"({
    "id": "", "name": 5, "intro": null, "rows": ["#", 7, true], "extra": 1,
    "doors": [{"tile": "A", "trig": ["1", 2, null], "inverted": 1, "x": 3}, 4, null],
    "plates": [{"tile": 1, "heavy": "yes", "timed": "abc"}, {"tile": "2", "timed": " 120 "}],
    "fields": "no", "turrets": [{}],
    "movers": [{"tile": "H", "dx": "x", "spd": "2.5", "ph": "y", "w": 3.7},
               {"tile": "I", "w": -2.5}, {"tile": "J", "w": "wide"}, {"tile": "K", "dy": null}]
  })");
  // Each field is read on its own. Strings are taken as they are, numbers and booleans become
  // their JSON text, and null becomes an empty string. In arrays of records, entries that are not
  // objects are dropped.
  CustomChamber c = norm(in);
  EXPECT_EQ(c.id.size(), 36u);  // an empty id is replaced
  EXPECT_EQ(c.name, "5");
  EXPECT_EQ(c.intro, "");
  EXPECT_EQ(c.rows, (std::vector<std::string>{"#", "7", "true"}));
  ASSERT_EQ(c.doors.size(), 1u);
  EXPECT_EQ(c.doors[0].trig, (std::vector<std::string>{"1", "2", ""}));
  // The number 1 counts as true for inverted, and the string "yes" counts as true for heavy.
  EXPECT_TRUE(c.doors[0].inverted);
  ASSERT_EQ(c.plates.size(), 2u);
  EXPECT_EQ(c.plates[0].tile, "1");
  EXPECT_TRUE(c.plates[0].heavy);
  // Text that is not a number reads as 0 for timed, while " 120 " with spaces around it reads as
  // 120.
  EXPECT_EQ(c.plates[0].timed, 0);
  EXPECT_EQ(c.plates[1].timed, 120);
  EXPECT_TRUE(c.fields.empty());
  ASSERT_EQ(c.turrets.size(), 1u);
  EXPECT_EQ(c.turrets[0], WiredEntry{});
  ASSERT_EQ(c.movers.size(), 4u);
  // Non-number text is treated differently per field: for dx it stays as NaN, for ph it becomes 0.
  // A missing dy becomes -4 and a missing spd becomes 1.2.
  EXPECT_TRUE(std::isnan(c.movers[0].dx));  // present but not a number: carried along
  EXPECT_EQ(c.movers[0].dy, -4);
  EXPECT_EQ(c.movers[0].spd, 2.5);
  EXPECT_EQ(c.movers[0].ph, 0);
  // Widths are cut toward zero, so 3.7 gives 3 and -2.5 gives -2. A width that is not a number
  // gives 0, and a missing one gives 2.
  EXPECT_EQ(c.movers[0].w, 3);
  EXPECT_EQ(c.movers[1].w, -2);
  EXPECT_EQ(c.movers[1].spd, 1.2);
  EXPECT_EQ(c.movers[2].w, 0);
  EXPECT_EQ(c.movers[3].w, 2);
  EXPECT_EQ(c.movers[3].dy, 0);
  EXPECT_EQ(norm(Json::parse(R"({"id":"KEEP"})")).id, "KEEP");
  // Input that is not an object yields an empty map with a fresh 36-character id.
  CustomChamber fromNothing = norm(Json(42));
  EXPECT_TRUE(fromNothing.rows.empty());
  EXPECT_EQ(fromNothing.id.size(), 36u);
  // Only the listed fields are written back, in their order.
  OrderedJson out = chamberJson(c);
  std::vector<std::string> keys;
  for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
  // The unknown "extra" key is not written back. The three lists absent from the input are written
  // all the same.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "intro", "rows", "doors", "plates", "fields", "turrets",
                                            "sweepers", "dispensers", "inhibitors", "movers"}));
}

TEST(CustomChamber, ToLevelWiresOnlyElementsOnTheMap) {
  CustomChamber c = room(12, 8);
  c.name = "Nome";
  c.intro = "Ciao.";
  c.rows[3] = "#A.|.1.2.H.#";
  c.doors = {{"A", {"1", "", "L"}, true}, {"Bee", {"2"}, false}};
  c.fields = {{"|", {"2x", "9"}, true}};  // a control not on the map is kept
  c.plates = {{"1", true, 120}, {"2", false, 0}, {"3", true, 50}};
  c.movers = {{"H", 2, -3, 0.5, 0.3, 0}, {"I", 1, 1, 1, 0, 4}};
  ChamberDef d = toLevel(c);
  EXPECT_EQ(d.name, "Nome");
  EXPECT_EQ(d.voice, "Ciao.");
  EXPECT_EQ(d.hint, "");
  EXPECT_EQ(d.map, c.rows);
  // Only doors whose letter is on the map are wired, so "Bee" is dropped. Empty triggers are
  // removed, but "L" is kept though it is not on the map.
  EXPECT_EQ(d.doors, (std::map<char, TriggerList>{{'A', {"1", "L"}}}));
  EXPECT_EQ(d.inv, std::vector<char>{'A'});
  // The trigger "2x" is read as "2", and "9", absent from the map, stays. Only the door appears in
  // inv, even though the field is also inverted.
  EXPECT_EQ(d.fields, (std::map<char, TriggerList>{{'|', {"2", "9"}}}));
  EXPECT_EQ(d.heavy, std::vector<char>{'1'});
  // Plate 3 is not on the map, and plate 2 has no time, so both lists hold plate 1 alone.
  EXPECT_EQ(d.timed, (std::map<char, double>{{'1', 120}}));
  ASSERT_EQ(d.movers.size(), 1u);
  EXPECT_EQ(d.movers['H'].dx, 2);
  EXPECT_EQ(d.movers['H'].dy, -3);
  EXPECT_EQ(d.movers['H'].spd, 0.5);
  EXPECT_EQ(d.movers['H'].ph, 0.3);
  // Mover "I" is not on the map and is left out.
  EXPECT_EQ(d.movers['H'].w, 1);  // raised to at least 1
  ASSERT_TRUE(d.tubes);
  // The tube pairing is present even though no tube ends are painted.
  EXPECT_EQ(*d.tubes, (std::map<char, char>{{'[', ']'}}));
  EXPECT_TRUE(d.turrets.empty());
  EXPECT_FALSE(d.par);
}

TEST(CustomChamber, DoorWiringReturnsWhenItsLetterIsPaintedBack) {
  CustomChamber c = paint(room(12, 8), 5, 3, 'A');
  c.doors = {{"A", {"1"}, false}};
  // Painting over the door removes it from the level but leaves its wiring record in the chamber.
  // Painting the letter back anywhere brings the wiring back.
  CustomChamber gone = paint(c, 5, 3, '.');
  EXPECT_EQ(toLevel(gone).doors.count('A'), 0u);
  EXPECT_EQ(gone.doors, c.doors);
  EXPECT_EQ(toLevel(paint(gone, 7, 4, 'A')).doors.at('A'), TriggerList{"1"});
}

TEST(CustomChamber, MoverValuesThatAreNotNumbersPlayAsTheWorldDefaults) {
  CustomChamber c = paint(room(12, 8), 4, 3, 'H');
  c.movers = {{"H", NAN, NAN, NAN, 0, 3}};
  MoverDef m = toLevel(c).movers.at('H');
  // NaN distances play as 0 and a NaN speed as 1. The width of 3 is kept as given.
  EXPECT_EQ(m.dx, 0);
  EXPECT_EQ(m.dy, 0);
  EXPECT_EQ(m.spd, 1);
  EXPECT_EQ(m.w, 3);
}

}  // namespace
}  // namespace vt
