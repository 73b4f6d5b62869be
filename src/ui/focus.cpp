#include "ui/focus.h"

#include <algorithm>
#include <cmath>

#include "render/layers_pending.h"

namespace vt::ui {

namespace {

int screenKey(const Game& g) { return static_cast<int>(g.scene) * 16 + static_cast<int>(g.sheet); }

// The targets a player can move to, in reading order: rows from the top,
// left to right within a row. Targets that cover the whole window (a
// sheet's backdrop) are ways out, not places; a rectangle registered twice
// is one place.
std::vector<int> readingOrder() {
  Ui& u = ui();
  std::vector<int> idx;
  for (int i = 0; i < static_cast<int>(u.targets.size()); ++i) {
    const HitTarget& t = u.targets[static_cast<std::size_t>(i)];
    if (t.w >= u.W - 1 && t.h >= u.H - 1) continue;
    if (t.w <= 0 || t.h <= 0) continue;
    bool twin = false;
    for (int j : idx) {
      const HitTarget& o = u.targets[static_cast<std::size_t>(j)];
      twin = twin || (o.x == t.x && o.y == t.y && o.w == t.w && o.h == t.h);
    }
    if (!twin) idx.push_back(i);
  }
  auto cy = [&](int i) { return u.targets[static_cast<std::size_t>(i)].y + u.targets[static_cast<std::size_t>(i)].h / 2; };
  auto cx = [&](int i) { return u.targets[static_cast<std::size_t>(i)].x + u.targets[static_cast<std::size_t>(i)].w / 2; };
  std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return cy(a) < cy(b); });
  // Centres within 16 px of a row's first one share its row.
  std::vector<int> out;
  for (std::size_t i = 0; i < idx.size();) {
    std::size_t j = i + 1;
    while (j < idx.size() && cy(idx[j]) - cy(idx[i]) < 16) ++j;
    std::vector<int> row(idx.begin() + static_cast<long>(i), idx.begin() + static_cast<long>(j));
    std::stable_sort(row.begin(), row.end(), [&](int a, int b) { return cx(a) < cx(b); });
    out.insert(out.end(), row.begin(), row.end());
    i = j;
  }
  return out;
}

// Moves the ring onto the target at `k` of the reading order, if any.
void settle(const std::vector<int>& order) {
  Ui& u = ui();
  if (order.empty()) {
    u.focusShown = false;
    return;
  }
  u.focusIndex = std::clamp(u.focusIndex, 0, static_cast<int>(order.size()) - 1);
  u.focusRect = u.targets[static_cast<std::size_t>(order[static_cast<std::size_t>(u.focusIndex)])];
}

}  // namespace

bool navActive(const Game& g) {
  if (g.intro || g.scene == Scene::Editor) return false;
  return g.sheetOpen() || g.scene == Scene::Title || g.scene == Scene::Select || g.scene == Scene::End;
}

bool navigate(Game& g, Nav n) {
  if (!navActive(g)) return false;
  Ui& u = ui();
  if (u.focusScreen != screenKey(g)) {
    u.focusShown = false;
    u.focusScreen = screenKey(g);
  }
  // On the title the sandbox's Subject walks with Left and Right, and the
  // chamber list pages with them: there only Up and Down move the ring.
  bool sideways = n == Nav::Left || n == Nav::Right;
  if (sideways && !g.sheetOpen() && (g.scene == Scene::Title || g.scene == Scene::Select)) return false;
  std::vector<int> order = readingOrder();
  switch (n) {
    case Nav::Up:
    case Nav::Down:
    case Nav::Left:
    case Nav::Right: {
      if (order.empty()) return false;
      int step = n == Nav::Down || n == Nav::Right ? 1 : -1;
      int count = static_cast<int>(order.size());
      if (!u.focusShown) u.focusIndex = step > 0 ? 0 : count - 1;
      else u.focusIndex = ((u.focusIndex + step) % count + count) % count;
      u.focusShown = true;
      settle(order);
      return true;
    }
    case Nav::Activate: {
      if (!u.focusShown || order.empty()) return false;
      settle(order);
      std::function<void()> act = u.targets[static_cast<std::size_t>(order[static_cast<std::size_t>(u.focusIndex)])].action;
      if (act) act();
      // What the press opened is a new screen; its ring starts hidden
      // unless the same screen stays (a switch, a colour chip).
      if (u.focusScreen != screenKey(g)) u.focusShown = false;
      return true;
    }
    case Nav::Back:
      // The end screen has no other way back by key.
      if (g.scene == Scene::End && !g.sheetOpen()) {
        returnToTitle(g);
        u.focusShown = false;
        return true;
      }
      u.focusShown = false;
      return false;  // sheets close and the select screen goes back by their own key handling
  }
  return false;
}

void hideFocus() { ui().focusShown = false; }

const HitTarget* focusedTarget() { return ui().focusShown ? &ui().focusRect : nullptr; }

}  // namespace vt::ui

namespace vt::gfx {

// After the screen and its sheet have registered their targets: the ring
// follows its target when that moves (entrances, the sliding title panel)
// and is drawn around it, through the sheet's scale.
void uiDrawFocus(cairo_t* cr, Game& g) {
  ui::Ui& u = ui::ui();
  if (!u.focusShown) return;
  if (!ui::navActive(g) || u.focusScreen != static_cast<int>(g.scene) * 16 + static_cast<int>(g.sheet)) {
    u.focusShown = false;
    return;
  }
  ui::settle(ui::readingOrder());
  if (!u.focusShown) return;
  const ui::HitTarget& f = u.focusRect;
  double s = u.sheetScale;
  double x = u.sheetCx + (f.x - u.sheetCx) * s, y = u.sheetCy + (f.y - u.sheetCy) * s;
  double w = f.w * s, h = f.h * s;
  double pad = 4;
  cairo_save(cr);
  gfx::roundRectPath(cr, x - pad - 1.5, y - pad - 1.5, w + 2 * pad + 3, h + 2 * pad + 3, 12);
  cairo_set_line_width(cr, 3);
  gfx::setColour(cr, ui::black(0.9));
  cairo_stroke(cr);
  gfx::roundRectPath(cr, x - pad, y - pad, w + 2 * pad, h + 2 * pad, 11);
  cairo_set_line_width(cr, 2);
  gfx::setColour(cr, ui::white());
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace vt::gfx
