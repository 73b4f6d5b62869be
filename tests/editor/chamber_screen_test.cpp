// The chamber screen in the game, driven as the shell drives it: strokes,
// the pinch, panning and zoom on the map, link taps, undo and redo, the
// palette, and the properties and options sheets reaching the store.
#include "editor/layer_fixture.h"

namespace vt::testing {
namespace {

using editor::ModalKind;
using editor::Screen;
using ui::EdKey;

class ChamberScreen : public EditorLayer {
 protected:
  // A structure of one 20 x 12 walled room, open on the chamber screen.
  void openRoom(CustomChamber c = blank(20, 12, "Room")) {
    id = addStructure({c});
    ed().open();
    ed().showStructure(id);
    ed().openChamber(0);
    settle();
  }
  // The window point at the middle of a map tile.
  std::pair<double, double> at(int col, int row) {
    MapView v = ed().mapView();
    const ui::Rect& m = ed().mapRect();
    return {m.x + v.panX + (col + 0.5) * v.zoom, m.y + v.panY + (row + 0.5) * v.zoom};
  }
  void down(int col, int row, int button = 1) {
    auto [x, y] = at(col, row);
    ed().pointerMove(x, y);
    ed().pointerDown(x, y, button);
  }
  void move(int col, int row) {
    auto [x, y] = at(col, row);
    ed().pointerMove(x, y);
  }
  void up(int col, int row, int button = 1) {
    auto [x, y] = at(col, row);
    ed().pointerUp(x, y, button);
    frame();
  }
  void tap(int col, int row) {
    down(col, row);
    up(col, row);
  }
  char tile(int col, int row) { return tileAt(*ed().st.draft, col, row); }
  CustomChamber storedRoom() { return stored().at(0).chambers.at(0); }
  std::string id;
};

TEST_F(ChamberScreen, AFastStrokePaintsEveryTileOnItsLineAndIsStoredOnce) {
  openRoom();
  ASSERT_TRUE(click("key:#"));
  down(2, 2);
  EXPECT_EQ(tile(2, 2), '#');
  EXPECT_EQ(ed().st.history.size(), 1u);
  move(8, 5);
  for (auto [c, r] : std::vector<std::pair<int, int>>{{3, 3}, {4, 3}, {5, 4}, {6, 4}, {7, 5}, {8, 5}})
    EXPECT_EQ(tile(c, r), '#') << c << "," << r;
  EXPECT_EQ(tile(3, 2), '.');
  EXPECT_EQ(tileAt(storedRoom(), 8, 5), '.');  // not stored while the stroke goes on
  up(8, 5);
  EXPECT_EQ(tileAt(storedRoom(), 8, 5), '#');
  EXPECT_EQ(ed().st.history.size(), 1u);  // one stroke, one step back
  key(EdKey::Z, true);
  EXPECT_EQ(tile(2, 2), '.');
  EXPECT_EQ(tileAt(storedRoom(), 8, 5), '.');
  // Ctrl+Y brings it back.
  key(EdKey::Y, true);
  EXPECT_EQ(tile(8, 5), '#');
}

TEST_F(ChamberScreen, PaintingASecondStartMovesItAndTheExitGrows) {
  openRoom();
  ASSERT_TRUE(click("groups:0"));
  ASSERT_TRUE(click("key:P"));
  tap(4, 10);
  EXPECT_EQ(tile(4, 10), 'P');
  EXPECT_EQ(tile(2, 10), '.');  // the room's own start is gone
  ASSERT_TRUE(click("key:E"));
  tap(16, 10);
  EXPECT_EQ(tile(16, 10), 'E');
  EXPECT_TRUE(faults(*ed().st.draft).empty()) << faults(*ed().st.draft).front();
}

TEST_F(ChamberScreen, APinchTakesTheStrokeBackAndZooms) {
  openRoom();
  CustomChamber before = *ed().st.draft;
  ASSERT_TRUE(click("key:#"));
  auto [x0, y0] = at(3, 3);
  auto [x1, y1] = at(9, 3);
  ASSERT_TRUE(ed().fingerDown(7, x0, y0));
  ASSERT_TRUE(ed().fingerMove(7, x1, y1));
  EXPECT_EQ(tile(6, 3), '#');
  double zoom = ed().mapView().zoom;
  ASSERT_TRUE(ed().fingerDown(8, x1 + 100, y1));
  EXPECT_EQ(ed().st.draft->rows, before.rows);
  EXPECT_TRUE(ed().st.history.empty());
  EXPECT_FALSE(ed().st.cursor);
  // Fingers spreading to twice their distance double the zoom (within 48).
  ed().fingerMove(8, x1 + 200, y1);
  EXPECT_DOUBLE_EQ(ed().mapView().zoom, std::min(48.0, zoom * 2));
  // A third finger is let be; lifting all ends the pinch without painting.
  EXPECT_TRUE(ed().fingerDown(9, x0, y0 + 20));
  ed().fingerUp(7, x1, y1);
  ed().fingerUp(8, x1 + 200, y1);
  ed().fingerUp(9, x0, y0 + 20);
  EXPECT_EQ(storedRoom().rows, before.rows);
}

TEST_F(ChamberScreen, RightButtonPansWithinTheLimitsAndTheWheelZoomsAtThePointer) {
  openRoom(blank(100, 25, "Wide"));
  MapView fit = ed().mapView();
  // The wheel at a tile: that tile stays under the pointer.
  auto [x, y] = at(30, 10);
  ed().pointerMove(x, y);
  ed().wheel(1);
  MapView z = ed().mapView();
  EXPECT_DOUBLE_EQ(z.zoom, fit.zoom + 2);
  EXPECT_EQ(tileUnder(z, x - ed().mapRect().x, y - ed().mapRect().y), (std::pair<int, int>{30, 10}));
  // Dragging with the right button pans, and paints nothing.
  ed().pointerDown(x, y, 3);
  ed().pointerMove(x + 5000, y);
  EXPECT_DOUBLE_EQ(ed().mapView().panX, 60);
  ed().pointerUp(x + 5000, y, 3);
  EXPECT_TRUE(ed().st.history.empty());
  EXPECT_TRUE(click("strip:fit"));
  EXPECT_DOUBLE_EQ(ed().mapView().zoom, fit.zoom);
}

TEST_F(ChamberScreen, LinkTapsWireAPlateToADoorAndBackOff) {
  CustomChamber c = paint(paint(blank(20, 12, "Room"), 10, 10, 'A'), 4, 10, '1');
  openRoom(c);
  ASSERT_TRUE(click("rail:link"));
  tap(10, 10);
  EXPECT_EQ(ed().st.linkFrom, 'A');
  EXPECT_TRUE(has("strip:props"));
  tap(4, 10);
  ASSERT_EQ(storedRoom().doors.size(), 1u);
  EXPECT_EQ(storedRoom().doors[0].trig, std::vector<std::string>{"1"});
  EXPECT_TRUE(ed().st.history.empty());  // wiring is not in the history
  tap(4, 10);
  EXPECT_TRUE(storedRoom().doors[0].trig.empty());
  // Back to drawing lets go of the door.
  ASSERT_TRUE(click("rail:draw"));
  EXPECT_FALSE(ed().st.linkFrom);
}

TEST_F(ChamberScreen, TheHistoryKeepsThirtyStrokes) {
  openRoom();
  ASSERT_TRUE(click("key:#"));
  for (int i = 0; i < 35; ++i) tap(1 + i % 18, 1 + i / 18);
  EXPECT_EQ(ed().st.history.size(), 30u);
  for (int i = 0; i < 40; ++i) ed().undo();
  // The five oldest strokes are beyond reach.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tile(1 + i, 1), '#') << i;
  EXPECT_EQ(tile(6, 1), '.');
}

TEST_F(ChamberScreen, UndoAfterAResizeRestoresTheSizeAndKeepsTheWiring) {
  CustomChamber c = paint(paint(blank(20, 12, "Room"), 10, 10, 'A'), 4, 10, '1');
  c.doors = {WiredEntry{"A", {"1"}, false}};
  openRoom(c);
  ASSERT_TRUE(click("bar:options"));
  ASSERT_TRUE(click("step:width:5"));  // walls follow, from the right
  EXPECT_EQ(storedRoom().width(), 25);
  // The right wall moved out with the room.
  EXPECT_EQ(tileAt(storedRoom(), 24, 5), '#');
  EXPECT_EQ(tileAt(storedRoom(), 19, 5), '.');
  ASSERT_TRUE(click("step:height:-1"));
  EXPECT_EQ(storedRoom().height(), 11);
  ASSERT_TRUE(click("sheet:right"));
  key(EdKey::Z, true);
  key(EdKey::Z, true);
  EXPECT_EQ(storedRoom().width(), 20);
  EXPECT_EQ(storedRoom().height(), 12);
  EXPECT_EQ(storedRoom().doors, c.doors);
}

TEST_F(ChamberScreen, WithoutFollowingWallsTheRoomGrowsAtTheRightAndBottom) {
  openRoom();
  ed().setWalls(false);
  ed().resizeStep(5, 1);
  EXPECT_EQ(storedRoom().width(), 25);
  EXPECT_EQ(tileAt(storedRoom(), 19, 5), '#');  // the old wall stays
  EXPECT_EQ(tileAt(storedRoom(), 24, 5), '.');
  EXPECT_EQ(store().get(kEditorWallsKey), "0");
}

TEST_F(ChamberScreen, ThePropertiesSheetEditsReachTheStoredChamber) {
  CustomChamber c = paint(paint(paint(blank(20, 12, "Room"), 10, 10, 'A'), 4, 10, '1'), 7, 5, 'H');
  c.plates = {PlateEntry{"1", false, 870}};
  openRoom(c);
  ASSERT_TRUE(click("groups:2"));
  ASSERT_TRUE(click("key:1"));
  ASSERT_TRUE(click("palette:props"));
  ASSERT_TRUE(ed().st.modal);
  EXPECT_EQ(ed().st.modal->tile, '1');
  ASSERT_TRUE(click("props:timed:1"));
  EXPECT_EQ(storedRoom().plates[0].timed, 900);
  ASSERT_TRUE(click("props:timed:1"));  // the cap holds
  EXPECT_EQ(storedRoom().plates[0].timed, 900);
  ASSERT_TRUE(click("props:heavy"));
  EXPECT_TRUE(storedRoom().plates[0].heavy);
  ASSERT_TRUE(click("sheet:right"));

  // The door: its chip wires plate 1, its switch makes it start open.
  ed().propsSheet('A');
  ASSERT_TRUE(click("chip:1"));
  ASSERT_TRUE(click("props:inverted"));
  ASSERT_EQ(storedRoom().doors.size(), 1u);
  EXPECT_EQ(storedRoom().doors[0], (WiredEntry{"A", {"1"}, true}));
  ASSERT_TRUE(click("sheet:right"));

  // The platform's speed steps by 0.2 and shows one decimal.
  ed().propsSheet('H');
  ASSERT_TRUE(click("props:spd:1"));
  ASSERT_TRUE(click("props:w:-1"));
  ASSERT_EQ(storedRoom().movers.size(), 1u);
  EXPECT_DOUBLE_EQ(storedRoom().movers[0].spd, 1.4);
  EXPECT_EQ(storedRoom().movers[0].w, 1);
}

TEST_F(ChamberScreen, AWiredElementWithoutControlsOnTheMapSaysSo) {
  openRoom(paint(blank(20, 12, "Room"), 10, 10, 'A'));
  ed().propsSheet('A');
  frame();
  EXPECT_FALSE(ed().controls.find("chip:1"));
  EXPECT_TRUE(has("props:inverted"));
}

TEST_F(ChamberScreen, TheOpeningLineIsTypedIntoTheDraftAndStoredOnClose) {
  openRoom();
  ASSERT_TRUE(click("bar:options"));
  ed().controls.focus(ed().fieldId(ModalKind::Options));
  type("Hello");
  EXPECT_EQ(ed().st.draft->intro, "Hello");
  key(EdKey::Escape);  // Escape belongs to the field
  EXPECT_TRUE(ed().st.modal);
  ed().controls.blur();
  key(EdKey::Escape);
  EXPECT_FALSE(ed().st.modal);
  EXPECT_EQ(storedRoom().intro, "Hello");
}

TEST_F(ChamberScreen, KeysChooseModesAndGroupsAndTheLegendListsTheRoom) {
  openRoom(paint(blank(20, 12, "Room"), 4, 10, 'c'));
  key(EdKey::L);
  EXPECT_EQ(ed().st.mode, "link");
  key(EdKey::H);
  EXPECT_EQ(ed().st.mode, "pan");
  key(EdKey::Num4);
  EXPECT_EQ(ed().st.group, 3);
  EXPECT_TRUE(has("key:@"));
  ASSERT_TRUE(click("key:f"));
  EXPECT_EQ(ed().st.mode, "draw");
  EXPECT_EQ(ed().st.tool, 'f');
  ASSERT_TRUE(click("bar:legend"));
  EXPECT_EQ(ed().st.modal->kind, ModalKind::Legend);
}

}  // namespace
}  // namespace vt::testing

namespace vt::testing {
namespace {

TEST_F(EditorLayer, ArrowsMoveTheFocusInReadingOrderAndEnterPresses) {
  std::string id = addStructure({blank(20, 12, "Room")});
  ed().open();
  ed().showStructure(id);
  ed().openChamber(0);
  settle();
  key(ui::EdKey::Down);
  EXPECT_EQ(ed().controls.focusId(), "bar:back");
  key(ui::EdKey::Right);
  EXPECT_EQ(ed().controls.focusId(), "bar:name");
  key(ui::EdKey::Up);
  EXPECT_EQ(ed().controls.focusId(), "bar:back");
  key(ui::EdKey::Right);
  key(ui::EdKey::Enter);
  ASSERT_TRUE(ed().st.modal);
  EXPECT_EQ(ed().st.modal->kind, editor::ModalKind::RenameChamber);
}

}  // namespace
}  // namespace vt::testing
