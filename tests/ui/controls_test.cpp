// The editor layer's controls: clicks that act on release, scrolling areas
// (wheel, drag, the scroll bar's grip), fields that take the keyboard and
// the clipboard, Tab, sheets that block what lies under them, tooltips.
#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/controls.h"

namespace vt::ui {
namespace {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 300);
    cr = cairo_create(surface);
    c.host.readClipboard = [this]() -> std::optional<std::string> { return clipboard; };
    c.host.writeClipboard = [this](const std::string& t) {
      clipboard = t;
      return true;
    };
    c.host.textInput = [this](bool on, const Rect&) { textOn = on; };
  }
  void TearDown() override {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // One frame drawn by `build` at time t.
  void frame(const std::function<void()>& build, double t = 0) {
    c.beginFrame(t, 400, 300, false);
    build();
    c.endFrame();
  }
  void click(double x, double y) {
    c.pointerMove(x, y);
    c.pointerDown(x, y);
    c.pointerUp(x, y);
  }

  Controls c;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::optional<std::string> clipboard;
  bool textOn = false;
};

TEST_F(ControlsTest, AClickActsOnReleaseOverTheSameControl) {
  int a = 0, b = 0;
  auto build = [&] {
    c.add("a", Rect{10, 10, 100, 40}, [&] { ++a; });
    c.add("b", Rect{10, 60, 100, 40}, [&] { ++b; });
  };
  frame(build);
  click(50, 30);
  EXPECT_EQ(a, 1);
  // Pressed on a, released on b: neither acts.
  c.pointerDown(50, 30);
  c.pointerMove(50, 80);
  c.pointerUp(50, 80);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  // Overlapping: the one registered later is on top.
  frame([&] {
    build();
    c.add("top", Rect{0, 0, 400, 300}, nullptr);
  });
  click(50, 30);
  EXPECT_EQ(a, 1);
}

TEST_F(ControlsTest, ABlockedLayerNoLongerAnswers) {
  int under = 0, sheet = 0;
  frame([&] {
    c.add("under", Rect{10, 10, 100, 40}, [&] { ++under; });
    c.block();
    c.add("sheet", Rect{200, 10, 100, 40}, [&] { ++sheet; });
  });
  click(50, 30);
  click(250, 30);
  EXPECT_EQ(under, 0);
  EXPECT_EQ(sheet, 1);
  EXPECT_EQ(c.ids(), std::vector<std::string>{"sheet"});
}

TEST_F(ControlsTest, AListScrollsByWheelAndDragAndADragDoesNotClick) {
  int clicks = 0;
  Rect view{0, 0, 200, 100};
  auto build = [&] {
    double off = c.scrollArea("list", view, 500);
    c.pushClip(view);
    for (int i = 0; i < 10; ++i) c.add("row" + std::to_string(i), Rect{0, i * 50.0 - off, 180, 50}, [&] { ++clicks; });
    c.popClip();
  };
  frame(build);
  c.pointerMove(100, 50);
  c.wheel(-1);  // toward the player: down the list
  EXPECT_DOUBLE_EQ(c.scrollOffset("list"), 48);
  c.wheel(-100);
  EXPECT_DOUBLE_EQ(c.scrollOffset("list"), 400);  // clamped at the end
  c.wheel(100);
  EXPECT_DOUBLE_EQ(c.scrollOffset("list"), 0);
  frame(build);
  // A press that moves past the slop drags the list instead of clicking.
  c.pointerDown(100, 90);
  c.pointerMove(100, 60);
  c.pointerMove(100, 10);
  c.pointerUp(100, 10);
  EXPECT_EQ(clicks, 0);
  EXPECT_DOUBLE_EQ(c.scrollOffset("list"), 80);
  // The grip at the right edge moves the list by the bar's scale.
  frame(build);
  c.pointerDown(195, 20);
  c.pointerMove(195, 30);
  c.pointerUp(195, 30);
  EXPECT_DOUBLE_EQ(c.scrollOffset("list"), 130);
  EXPECT_EQ(clicks, 0);
  // A row reaching out of the view answers only inside it.
  frame(build);
  click(100, 150);
  EXPECT_EQ(clicks, 0);
  click(100, 10);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, AFocusedFieldTakesTheKeysAndTheClipboard) {
  int entered = 0, escaped = 0;
  FieldOptions o;
  o.maxChars = 10;
  o.onEnter = [&] { ++entered; };
  o.onEscape = [&] { ++escaped; };
  auto build = [&] { c.textField(cr, "name", Rect{10, 10, 300, Controls::fieldHeight(1)}, "Livello", o); };
  frame(build);
  EXPECT_FALSE(c.typing());
  click(200, 20);
  frame(build);
  EXPECT_TRUE(c.typing());
  EXPECT_TRUE(textOn);  // the shell was asked for typed text
  c.text(" 2");
  EXPECT_EQ(c.field("name")->text, "Livello 2");
  EXPECT_TRUE(c.key({EdKey::A, true}));
  EXPECT_TRUE(c.key({EdKey::C, true}));
  EXPECT_EQ(clipboard, "Livello 2");
  EXPECT_TRUE(c.key({EdKey::Right}));
  clipboard = "ABCDEFG";
  c.key({EdKey::V, true});
  EXPECT_EQ(c.field("name")->text, "Livello 2A");  // the limit holds for pasted text
  EXPECT_TRUE(c.key({EdKey::Escape}));
  EXPECT_TRUE(c.key({EdKey::Enter}));
  EXPECT_TRUE(c.key({EdKey::Other}));  // any other key stays with the field too
  EXPECT_EQ(escaped, 1);
  EXPECT_EQ(entered, 1);
  // A press elsewhere takes the keyboard away.
  click(390, 290);
  frame(build);
  EXPECT_FALSE(c.typing());
  EXPECT_FALSE(textOn);
  EXPECT_FALSE(c.key({EdKey::Escape}));
}

TEST_F(ControlsTest, TabGoesRoundTheFocusableControlsOfTheTopLayer) {
  int pressed = 0;
  FieldOptions o;
  auto build = [&] {
    c.add("under", Rect{0, 0, 50, 50}, nullptr);
    c.block();
    c.textField(cr, "f1", Rect{10, 60, 200, 36}, "uno", o);
    c.add("decor", Rect{10, 100, 10, 10}, nullptr, "", false);
    c.add("ok", Rect{10, 120, 100, 40}, [&] { ++pressed; });
  };
  frame(build);
  c.key({EdKey::Tab});
  EXPECT_EQ(c.focusId(), "f1");
  EXPECT_EQ(c.field("f1")->selected(), "uno");  // tabbed into: the text is taken whole
  c.key({EdKey::Tab});
  EXPECT_EQ(c.focusId(), "ok");
  c.key({EdKey::Enter});
  EXPECT_EQ(pressed, 1);
  c.key({EdKey::Tab});
  EXPECT_EQ(c.focusId(), "f1");
  c.key({EdKey::Tab, false, true});
  EXPECT_EQ(c.focusId(), "ok");
}

TEST_F(ControlsTest, TypingBeforeTheFieldIsFirstDrawnIsKept) {
  FieldOptions o;
  c.setField("new", "Struttura 1", o);
  c.focus("new");
  c.key({EdKey::Backspace});
  c.text("9");
  frame([&] { c.textField(cr, "new", Rect{10, 10, 300, 36}, "ignored", o); });
  EXPECT_EQ(c.field("new")->text, "Struttura 9");
  EXPECT_TRUE(c.typing());
}

TEST_F(ControlsTest, ATooltipShowsOnlyAfterAShortHover) {
  auto build = [&] { c.add("tip", Rect{100, 100, 36, 32}, [] {}, "Gioca"); };
  auto tipDrawn = [&](double t) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    c.beginFrame(t, 400, 300, false);
    build();
    c.drawTooltip(cr);
    c.endFrame();
    cairo_surface_flush(surface);
    // The tip sits below the control.
    int lit = 0;
    unsigned char* d = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 138; y < 162; ++y)
      for (int x = 60; x < 180; ++x) lit += d[y * stride + 4 * x + 1] > 128;
    return lit > 20;
  };
  frame(build, 0);
  c.pointerMove(110, 110);
  EXPECT_FALSE(tipDrawn(0.2));
  EXPECT_TRUE(tipDrawn(0.8));
  c.pointerMove(10, 10);
  EXPECT_FALSE(tipDrawn(0.9));
}

}  // namespace
}  // namespace vt::ui
