// Menus without a mouse: the focus ring reaches every target of a screen
// with arrows alone, Enter presses it and Escape goes back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <tuple>

#include "sim/sim.h"
#include "ui/focus.h"
#include "ui_fixture.h"

namespace vt::ui {
namespace {

using Place = std::tuple<int, int, int, int>;

Place placeOf(const HitTarget& t) {
  return {static_cast<int>(t.x), static_cast<int>(t.y), static_cast<int>(t.w), static_cast<int>(t.h)};
}

class Focus : public vt::testing::UiGame {
 protected:
  // Frames long enough apart for every entrance to be over.
  void settle() {
    for (double t : {0.0, 2.0, 4.0, 6.0}) draw(now += t == 0 ? 0.02 : 2.0);
  }
  std::set<Place> places() {
    std::set<Place> out;
    for (const HitTarget& t : ui().targets)
      if (!(t.w >= m.w - 1 && t.h >= m.h - 1)) out.insert(placeOf(t));
    return out;
  }
  double now = 10;
};

TEST_F(Focus, ArrowsAloneReachEveryTargetOfEachScreen) {
  struct Screen {
    const char* name;
    std::function<void(Game&)> open;
    Nav forward;
  };
  const Screen screens[] = {
      {"title", [](Game&) {}, Nav::Down},
      {"select", [](Game& g) { g.scene = Scene::Select; }, Nav::Down},
      {"pause", [](Game& g) { playChamber(g, 0); openSheet(g, Sheet::Pause); }, Nav::Down},
      {"settings", [](Game& g) { playChamber(g, 0); openSheet(g, Sheet::Settings); }, Nav::Right},
      {"legend", [](Game& g) { playChamber(g, 0); openSheet(g, Sheet::Legend); }, Nav::Down},
  };
  for (const Screen& s : screens) {
    g.intro = false;
    s.open(g);
    settle();
    std::set<Place> all = places();
    ASSERT_FALSE(all.empty()) << s.name;
    std::set<Place> seen;
    for (std::size_t i = 0; i < all.size(); ++i) {
      ASSERT_TRUE(navigate(g, s.forward)) << s.name;
      draw(now += 0.02);
      ASSERT_NE(focusedTarget(), nullptr) << s.name;
      seen.insert(placeOf(*focusedTarget()));
    }
    EXPECT_EQ(seen, all) << s.name;
    // One more step wraps round to the first.
    navigate(g, s.forward);
    draw(now += 0.02);
    EXPECT_EQ(ui().focusIndex, 0) << s.name;
    closeSheets(g);
    returnToTitle(g);
    hideFocus();
  }
}

TEST_F(Focus, TheFocusedTargetLooksHoveredAndEnterPressesIt) {
  g.intro = false;
  settle();
  // Down until the ring is on the title's first row, the start.
  TitleLayout L = titleLayout(m.w, m.h, false, false, false);
  const HitTarget* f = nullptr;
  for (int i = 0; i < 12 && !(f && std::abs(f->y - L.rowsY) < 1); ++i) {
    ASSERT_TRUE(navigate(g, Nav::Down));
    draw(now += 0.02);
    f = focusedTarget();
  }
  ASSERT_NE(f, nullptr);
  ASSERT_NEAR(f->y, L.rowsY, 1);
  // It shows hovered, and nothing else does.
  EXPECT_TRUE(isHovered(f->x - ui().offsetX, f->y, f->w, f->h));
  EXPECT_FALSE(isHovered(f->x - ui().offsetX, f->y + f->h + 50, f->w, f->h));
  ASSERT_TRUE(navigate(g, Nav::Activate));
  EXPECT_EQ(g.scene, Scene::Play);
  // Play without a sheet is not a menu: arrows go to the Subject.
  EXPECT_FALSE(navigate(g, Nav::Down));
}

TEST_F(Focus, EnterWithoutTheRingAndEscapeKeepTheirOwnMeaning) {
  g.intro = false;
  settle();
  EXPECT_FALSE(navigate(g, Nav::Activate));  // Enter on the title then starts, as ever
  // On the title and the chamber list Left and Right are not the ring's.
  EXPECT_FALSE(navigate(g, Nav::Left));
  // The end screen is one whole-window target: nothing to ring; Escape
  // goes back like Enter.
  g.scene = Scene::End;
  settle();
  EXPECT_FALSE(navigate(g, Nav::Down));
  EXPECT_TRUE(navigate(g, Nav::Back));
  EXPECT_EQ(g.scene, Scene::Title);
  // On a sheet Escape is left to the key handler, which closes it.
  playChamber(g, 0);
  openSheet(g, Sheet::Pause);
  settle();
  navigate(g, Nav::Down);
  EXPECT_FALSE(navigate(g, Nav::Back));
  EXPECT_EQ(focusedTarget(), nullptr);
  keyDown(g, Key::Escape, false);
  EXPECT_FALSE(g.sheetOpen());
}

}  // namespace
}  // namespace vt::ui
