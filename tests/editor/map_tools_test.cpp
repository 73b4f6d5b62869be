// The chamber screen's tools without a screen: the palette's families, the
// line a stroke paints, the map view's limits, link taps and the edits of
// the properties sheet.
#include <gtest/gtest.h>

#include "core/i18n.h"
#include "editor/map_tools.h"

namespace vt {
namespace {

std::string marks(const std::vector<PaletteKey>& keys) {
  std::string s;
  for (const PaletteKey& k : keys) s += std::string(1, k.tile) + (k.mark.empty() ? "" : ":" + k.mark) + " ";
  return s;
}

TEST(Palette, FamiliesListTheirPresentMembersThenTheFirstAbsentOneAsPlus) {
  CustomChamber c = blank(20, 12, "x");
  // No plates, no doors: the first of each family, marked "+".
  EXPECT_EQ(marks(paletteGroup(c, 2)), "1:+ L:L l:l r:r s:s A:+ ");
  c = paint(paint(c, 3, 10, '1'), 5, 10, '3');
  EXPECT_EQ(marks(paletteGroup(c, 2)), "1:1 3:3 2:+ L:L l:l r:r s:s A:+ ");
  // Every platform present: no "+" key after them.
  for (char p : std::string("HIJK")) c = paint(c, 2 + (p - 'H'), 4, p);
  auto machines = paletteGroup(c, 3);
  EXPECT_EQ(marks(machines).substr(0, 24), "H:H I:I J:J K:K @ [:IN ]");
  EXPECT_EQ(machines[6].turn, IconTurn::Mirrored);  // the outlet faces back
  auto hazards = paletteGroup(c, 4);
  EXPECT_EQ(hazards[2].turn, IconTurn::Up);
  EXPECT_EQ(hazards[3].turn, IconTurn::Down);
  EXPECT_EQ(marks(paletteGroup(c, 0)), "G P E ");
}

TEST(Palette, NamesComeFromTheCatalogueOrTheCharacterItself) {
  Lang was = currentLang();
  setCurrentLang(Lang::En);
  EXPECT_EQ(paletteName('#'), "WALL");
  EXPECT_EQ(paletteName('P'), "START");
  EXPECT_EQ(paletteName('3'), "PRESSURE PLATE");
  EXPECT_EQ(paletteName('w'), "w");  // the portal wall is not in the palette
  setCurrentLang(was);
}

TEST(Stroke, EveryTileOnTheLineIsPaintedRoundingHalfUp) {
  using P = std::pair<int, int>;
  struct Case {
    P from, to;
    std::vector<P> tiles;
  };
  const Case cases[] = {
      {{2, 2}, {8, 5}, {{3, 3}, {4, 3}, {5, 4}, {6, 4}, {7, 5}, {8, 5}}},
      {{8, 5}, {2, 2}, {{7, 5}, {6, 4}, {5, 4}, {4, 3}, {3, 3}, {2, 2}}},  // halves go up, not back
      {{0, 0}, {0, 3}, {{0, 1}, {0, 2}, {0, 3}}},
      {{4, 4}, {4, 4}, {{4, 4}}},                                          // at least one step
      {{0, 0}, {-2, 1}, {{-1, 1}, {-2, 1}}},                               // half a row rounds up, to 1
      {{1, 1}, {2, 2}, {{2, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(strokeLine(c.from, c.to), c.tiles) << c.from.first << "," << c.from.second;
}

TEST(MapView, FitCentresAndClampsTheZoom) {
  MapView v = fitView(1000, 500, 20, 10);
  EXPECT_DOUBLE_EQ(v.zoom, 48);  // 50 would be too close
  EXPECT_DOUBLE_EQ(v.panX, 20);
  EXPECT_DOUBLE_EQ(v.panY, 10);
  v = fitView(600, 300, 112, 25);
  EXPECT_DOUBLE_EQ(v.zoom, 6);   // 5.36 would be too far: the map overflows and is centred
  EXPECT_DOUBLE_EQ(v.panX, (600 - 6 * 112) / 2.0);
}

TEST(MapView, PanStopsSixtyPixelsBeyondAnEdgeAndZoomKeepsThePointUnderThePointer) {
  MapView v{40, 0, 0};
  // 20 x 10 tiles at 40: 800 x 400 in a 500 x 300 view.
  MapView a = limitPan(MapView{40, 200, -500}, 500, 300, 20, 10);
  EXPECT_DOUBLE_EQ(a.panX, 60);
  EXPECT_DOUBLE_EQ(a.panY, 300 - 400 - 60);
  // A map smaller than the view is centred on that axis whatever the pan.
  MapView b = limitPan(MapView{10, -90, 33}, 500, 300, 20, 10);
  EXPECT_DOUBLE_EQ(b.panX, 150);
  EXPECT_DOUBLE_EQ(b.panY, 100);
  // The tile corner under the pointer stays there.
  v = MapView{20, -40, -20};
  MapView z = zoomAbout(v, 2, 260, 180, 300, 200, 40, 30);
  EXPECT_DOUBLE_EQ(z.zoom, 22);
  EXPECT_DOUBLE_EQ((260 - z.panX) / z.zoom, (260 - v.panX) / v.zoom);
  EXPECT_DOUBLE_EQ(zoomAbout(z, 100, 0, 0, 300, 200, 40, 30).zoom, kMaxZoom);
  EXPECT_DOUBLE_EQ(zoomAbout(z, -100, 0, 0, 300, 200, 40, 30).zoom, kMinZoom);
  EXPECT_EQ(tileUnder(MapView{10, 5, 5}, 4.9, 25), (std::pair<int, int>{-1, 2}));
}

TEST(Link, TappingADoorThenPlateOneTwiceLeavesItWithoutControls) {
  CustomChamber c = paint(paint(blank(20, 12, "x"), 10, 10, 'A'), 4, 10, '1');
  std::optional<char> from;
  bool changed = false;
  c = linkTap(c, from, 'A', changed);
  EXPECT_EQ(from, 'A');
  EXPECT_FALSE(changed);
  c = linkTap(c, from, '1', changed);
  EXPECT_TRUE(changed);
  ASSERT_EQ(c.doors.size(), 1u);
  EXPECT_EQ(c.doors[0], (WiredEntry{"A", {"1"}, false}));
  c = linkTap(c, from, '1', changed);
  ASSERT_EQ(c.doors.size(), 1u);
  EXPECT_TRUE(c.doors[0].trig.empty());
  // Tapping the door again lets it go; a wall lets any selection go.
  c = linkTap(c, from, 'A', changed);
  EXPECT_FALSE(from);
  from = 'A';
  c = linkTap(c, from, '#', changed);
  EXPECT_FALSE(from);
  // With nothing selected a control changes nothing.
  CustomChamber before = c;
  c = linkTap(c, from, '1', changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(c, before);
}

TEST(Properties, EntriesReplaceTheirTileAndKeepTheOthers) {
  CustomChamber c = blank(20, 12, "x");
  c.plates = {PlateEntry{"1", false, 60}, PlateEntry{"2", true, 0}};
  PlateEntry p = plateEntryOf(c, '1');
  p.timed = 90;
  c = withPlate(c, p);
  ASSERT_EQ(c.plates.size(), 2u);
  EXPECT_EQ(c.plates[0].timed, 90);
  EXPECT_TRUE(c.plates[1].heavy);
  // A missing entry starts from the defaults and is appended.
  MoverEntry m = moverEntryOf(c, 'H');
  EXPECT_EQ(m, (MoverEntry{"H", 0, -4, 1.2, 0, 2}));
  c = withMover(c, m);
  EXPECT_EQ(c.movers.size(), 1u);
  // A wired entry goes into its own kind's list.
  c = toggleTrigger(c, 'Z', 'L');
  ASSERT_EQ(c.turrets.size(), 1u);
  EXPECT_EQ(c.turrets[0].trig, std::vector<std::string>{"L"});
  EXPECT_TRUE(c.doors.empty());
  EXPECT_EQ(timedText(900), "15.0 s");
}

TEST(Properties, ControlsOnTheMapComeInTheirFixedOrder) {
  CustomChamber c = blank(20, 12, "x");
  for (auto [col, t] : std::vector<std::pair<int, char>>{{2, 's'}, {3, 'L'}, {4, '7'}, {5, '2'}, {6, 'r'}})
    c = paint(c, col, 5, t);
  EXPECT_EQ(controlsOnMap(c), (std::vector<char>{'2', '7', 'L', 'r', 's'}));
  auto centre = centreOf(paint(c, 2, 6, 's'), 's');
  ASSERT_TRUE(centre);
  EXPECT_DOUBLE_EQ(centre->first, 2.5);
  EXPECT_DOUBLE_EQ(centre->second, 6);
}

}  // namespace
}  // namespace vt
