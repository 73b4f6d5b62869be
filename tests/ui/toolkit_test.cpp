// The drawn interface's toolkit: targets, hover, eased values, text fitting
// and the sheet layer's pointer mapping.
#include <gtest/gtest.h>

#include "ui/icons.h"
#include "ui/toolkit.h"
#include "ui_fixture.h"

namespace vt::ui {
namespace {

using vt::testing::UiGame;

class Toolkit : public ::testing::Test {
 protected:
  void SetUp() override { ui() = Ui{}; }
};

TEST_F(Toolkit, OverlappingTargetsTheLaterOneWins) {
  std::string hit;
  addTarget(0, 0, 100, 100, [&] { hit = "first"; });
  addTarget(50, 50, 100, 100, [&] { hit = "second"; });
  EXPECT_TRUE(dispatchPointer(75, 75));
  EXPECT_EQ(hit, "second");
  EXPECT_TRUE(dispatchPointer(10, 10));
  EXPECT_EQ(hit, "first");
  // Edges belong to the rectangle; outside nothing is consumed.
  EXPECT_TRUE(dispatchPointer(150, 150));
  EXPECT_EQ(hit, "second");
  EXPECT_FALSE(dispatchPointer(151, 10));
}

TEST_F(Toolkit, IconButtonOnTouchAnswersWithin56AroundItsCentre) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 200);
  cairo_t* cr = cairo_create(s);
  struct Case {
    bool coarse;
    double x, y;
    bool hit;
  };
  // The button covers 100..144; on touch its target grows to 94..150.
  for (const Case& c : {Case{true, 95, 95, true}, Case{true, 150, 150, true}, Case{true, 93, 120, false},
                        Case{false, 95, 95, false}, Case{false, 100, 144, true}}) {
    ui() = Ui{};
    ui().coarse = c.coarse;
    int presses = 0;
    iconButton(cr, 100, 100, "menu", [&] { ++presses; });
    EXPECT_EQ(dispatchPointer(c.x, c.y), c.hit) << c.coarse << " " << c.x << "," << c.y;
    EXPECT_EQ(presses, c.hit ? 1 : 0);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

TEST_F(Toolkit, AnimValueStartsAtItsTargetAndAgainAfterAnAbsentFrame) {
  Game g;
  g.scene = Scene::Select;
  g.intro = false;
  beginFrame(g);
  EXPECT_DOUBLE_EQ(animValue("x", 1), 1);
  beginFrame(g);
  EXPECT_DOUBLE_EQ(animValue("x", 0, 0.25), 0.75);  // eases toward the new target
  beginFrame(g);
  beginFrame(g);  // a frame without the widget: its value is forgotten
  EXPECT_DOUBLE_EQ(animValue("x", 0, 0.25), 0);
  // Snaps when the gap gets small.
  beginFrame(g);
  animValue("y", 0);
  double v = 0;
  for (int i = 0; i < 40; ++i) v = animValue("y", 1, 0.25);
  EXPECT_DOUBLE_EQ(v, 1);
}

TEST_F(Toolkit, EllipsizeAndFitSize) {
  EXPECT_EQ(ellipsize("CAMERA", 12, 500), "CAMERA");
  EXPECT_EQ(ellipsize("SUPERCALIFRAGILISTICO", 12, 1), "S\xE2\x80\xA6");
  std::string cut = ellipsize("CONTENIMENTO DELLA STRUTTURA", 18, 120);
  EXPECT_LE(measureUiText(cut, 18), 120);
  EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6");
  // Multi-byte letters are never split.
  EXPECT_EQ(ellipsize("\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8", 40, 1), "\xC3\xA8\xE2\x80\xA6");
  double w = measureUiText("VITRELLO", 80);
  EXPECT_DOUBLE_EQ(fitSize("VITRELLO", 80, w + 1, 10), 80);
  EXPECT_NEAR(fitSize("VITRELLO", 80, w / 2, 10), 40, 1e-9);
  EXPECT_DOUBLE_EQ(fitSize("VITRELLO", 80, w / 100, 10), 10);
}

TEST_F(Toolkit, WrapKeepsLongWordsWhole) {
  double one = measureUiText("parola", 12, 400);
  auto lines = wrapText("parola parola supercalifragilistico parola", 12, 400, one * 2.2);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "parola parola");
  EXPECT_EQ(lines[1], "supercalifragilistico");
  EXPECT_EQ(lines[2], "parola");
  EXPECT_TRUE(wrapText("", 12, 400, 100).empty());
}

TEST_F(Toolkit, EaseCurveEndsAndMiddle) {
  EXPECT_EQ(easeCurve(-1), 0);
  EXPECT_EQ(easeCurve(0), 0);
  EXPECT_EQ(easeCurve(1), 1);
  EXPECT_EQ(easeCurve(2), 1);
  // A fast start: well past half at a quarter of the time, and monotone.
  EXPECT_GT(easeCurve(0.25), 0.6);
  double prev = 0;
  for (int i = 1; i <= 20; ++i) {
    double v = easeCurve(i / 20.0);
    EXPECT_GE(v, prev);
    prev = v;
  }
  EXPECT_DOUBLE_EQ(easeOut(0.5), 0.875);
}

TEST_F(UiGame, APressOnTheOpenSheetsPanelClosesIt) {
  loadLevel(g, 0);
  g.scene = Scene::Play;
  draw(0);
  openSheet(g, Sheet::Pause);
  draw(1);  // fully open
  draw(2);
  // The panel's top-left area, away from its buttons.
  EXPECT_TRUE(press(m.w / 2 - 150, m.h / 2 - 180 + 40));
  EXPECT_EQ(g.sheet, Sheet::None);
  // A button of the sheet acts instead of closing: RESUME also closes, so
  // check MENU, which leaves the chamber.
  openSheet(g, Sheet::Pause);
  draw(3);
  draw(4);
  bool found = false;
  for (double y = m.h / 2; y < m.h - 20 && !found; y += 4) {
    press(m.w / 2, y);
    if (g.scene == Scene::Title) found = true;
    if (g.sheet == Sheet::None && !found) {
      openSheet(g, Sheet::Pause);
      draw(5);
      draw(6);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(Toolkit, PressesUnderAScaledSheetMapBackToTheUnscaledSheet) {
  ui().W = 1000;
  ui().H = 600;
  ui().sheetCx = 500;
  ui().sheetCy = 300;
  ui().sheetScale = 0.9;
  int hits = 0;
  addTarget(600, 300, 50, 50, [&] { ++hits; });
  // The target's left edge 600 is drawn at 500 + 100 * 0.9 = 590.
  EXPECT_TRUE(dispatchPointer(591, 310));
  EXPECT_FALSE(dispatchPointer(588, 310));
  EXPECT_EQ(hits, 1);
}

TEST_F(Toolkit, HoverNeedsAFinePointerThatMoved) {
  ui().hoverEnabled = true;
  EXPECT_FALSE(isHovered(0, 0, 100, 100));  // pointer never moved
  ui().pointer = {50, 50};
  EXPECT_TRUE(isHovered(0, 0, 100, 100));
  EXPECT_TRUE(ui().wantPointerCursor);
  ui().coarse = true;
  EXPECT_FALSE(isHovered(0, 0, 100, 100));
  ui().coarse = false;
  ui().offsetX = 60;  // the sliding title panel
  EXPECT_FALSE(isHovered(0, 0, 5, 100));
  EXPECT_TRUE(isHovered(-15, 0, 10, 100));
}

TEST_F(Toolkit, TilesAtNoOpacityDrawNothingAndInvertedTilesAreWhite) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100);
  cairo_t* cr = cairo_create(s);
  auto px = [&](int x, int y) {
    cairo_surface_flush(s);
    return *reinterpret_cast<unsigned*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) +
                                        4 * x) & 0xffffff;
  };
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_paint(cr);
  pictogramTile(cr, 0, 0, 100, "crush", 1, {0.001, true, false});
  EXPECT_EQ(px(10, 50), 0x808080u);
  pictogramTile(cr, 0, 0, 100, "down", 1, {1, true, false});
  EXPECT_EQ(px(13, 30), 0xffffffu);  // the white ground inside the frame
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

}  // namespace
}  // namespace vt::ui
