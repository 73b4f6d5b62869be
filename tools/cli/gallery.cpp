// vitrello-cli render --gallery=NAME: small chambers whose fixtures and
// bodies are set into chosen states (a plate idle, loaded and on; a door
// closed, moving and open; a turret idle, tracking and firing; a held cube
// with its tether ...), drawn as the window would, for looking at them.
// NAME is "fixtures", "bodies" or "figure" (the Subject in many poses);
// "legend" draws the legend icon of every catalogue kind, large, and
// "pictograms" every pictogram at several moments of its loop.
#include <cairo.h>

#include <iostream>
#include <string>

#include "chambers/catalog.h"
#include "cli_common.h"
#include "core/store.h"
#include "core/util.h"
#include "render/draw_world.h"
#include "render/figure.h"
#include "render/fixtures.h"
#include "render/frame.h"
#include "render/kit.h"
#include "render/view.h"
#include "sim/sim.h"
#include "ui/icons.h"

namespace vt::cli {

namespace {

// Loads a hand-made definition straight into play: the store is closed first, the intro is skipped
// and the level list marked ready before loadDef runs. The definition comes by value, so naming it
// GALLERIA changes only this copy.
void play(Game& g, ChamberDef d) {
  closeStore();
  g.intro = false;
  g.levelsReady = true;
  d.name = "GALLERIA";
  loadDef(g, d);
}

// Finds the n-th body of type t, counting from zero in the order of w.bodies, or nullptr when
// there are fewer. n counts down only on matching bodies, so nth(w, BodyType::Cube, 1) is the
// second cube whatever lies between.
Body* nth(World& w, BodyType t, int n) {
  for (Body& b : w.bodies)
    if (b.type == t && n-- == 0) return &b;
  return nullptr;
}

// Builds one fixed chamber, then overwrites its live state so that each fixture shows the state
// named in the comments below.
void fixtures(Game& g) {
  ChamberDef d;
  d.map = {
      "######################",
      "#z.............O.....#",
      "#...........L.....l..#",
      "#z...................#",
      "#......@......@......#",
      "#z...................#",
      "#....................#",
      "#.r.s................#",
      "#....................#",
      "#...........A.B.D.Q.U#",
      "#P.1.2.3.4.5A.B.D.Q.U#",
      "######################",
  };
  // Each door letter is paired with the ids that drive it: door A with plate 1, door B with both r
  // and s, door Q with r alone.
  d.doors = {{'A', {"1"}}, {'B', {"r", "s"}}, {'D', {"2"}}, {'Q', {"r"}}, {'U', {"3"}}};
  // Marks 'U' as the inverted door of the row.
  d.inv = {'U'};
  d.heavy = {'4'};
  // Plate 5 is timed. Its countdown is set directly below, so it shows draining.
  d.timed = {{'5', 120}};
  play(g, d);
  World& w = *g.world;
  // A fixed clock makes every run draw the same frame. It also keeps the stamps below, such as w.t
  // - 1 and w.t - 3, at recent, positive moments.
  w.t = 200;
  // Plates: idle, loaded, on, heavy half loaded, timed draining.
  for (Plate& p : w.plates) {
    if (p.id == '2') p.amt = 0.5;
    if (p.id == '3') { p.on = true; p.amt = 1; }
    if (p.id == '4') p.amt = 0.66;
    // On, with a running timer and nothing on it: the draining state of a timed plate.
    if (p.id == '5') { p.on = true; p.timer = 70; p.amt = 0; }
  }
  // Doors: closed, moving, open, just under the strip's turn, inverted.
  w.doors['A'].open = 0;
  w.doors['B'].open = 0.5;
  w.doors['D'].open = 1;
  w.doors['Q'].open = 0.85;
  w.doors['U'].open = 0.3;
  // r is one of the ids listed for doors B and Q above.
  w.active['r'] = true;
  // Wall turrets: idle, tracking, firing.
  if (w.turrets.size() >= 3) {
    w.turrets[1].alert = 20;
    w.turrets[1].aim = Point{260, 150};
    w.turrets[2].alert = 52;
    w.turrets[2].aim = Point{300, 260};
    // Stamped one tick before the clock, so the firing state reads as just fired.
    w.turrets[2].shotT = w.t - 1;
  }
  for (Sweeper& s : w.sweepers) s.ang = M_PI - 0.4;
  for (Lever& l : w.levers) {
    // Lever L is on, flipped three ticks ago.
    if (l.id == 'L') { l.on = true; l.flipT = w.t - 3; }
  }
  if (w.dispensers.size() >= 2) {
    w.dispensers[0].on = true;
    w.dispensers[0].charge = 30;
    w.dispensers[1].on = false;
    w.dispensers[1].dropT = w.t - 4;
  }
  // Two segments in world units forming an L: down from (600, 60) to (600, 200), then right to
  // (820, 200).
  w.beams.push_back({600, 60, 600, 200});
  w.beams.push_back({600, 200, 820, 200});
}

void bodies(Game& g) {
  ChamberDef d;
  d.map = {
      "######################",
      "#....................#",
      "#....................#",
      "#....................#",
      "#...........H........#",
      "#....................#",
      "#..wwwww.............#",
      "#....................#",
      "#....................#",
      "#....................#",
      "#.c.P.C.m..t..T..c..w#",
      "######################",
  };
  d.movers = {{'H', MoverDef{4, 0, 1, 0, 2}}};
  play(g, d);
  World& w = *g.world;
  // A fixed clock, as in fixtures, for the stamps taken from w.t below.
  w.t = 300;
  Body* me = w.player();
  // Every lookup may return nullptr, so each one is checked before use.
  Body* cube = nth(w, BodyType::Cube, 0);
  Body* far = nth(w, BodyType::Cube, 1);
  Body* heavy = nth(w, BodyType::Heavy, 0);
  Body* mirror = nth(w, BodyType::Mirror, 0);
  Body* s1 = nth(w, BodyType::Turret, 0);
  Body* s2 = nth(w, BodyType::Turret, 1);
  Body* plat = nth(w, BodyType::Plat, 0);
  // The first cube is lifted 90 and moved 30 to the right, tilted and marked held. The grab
  // records its id and centre.
  if (cube) {
    cube->y -= 90;
    cube->x += 30;
    cube->held = true;
    cube->tilt = 0.2;
    g.play.grab = Grab{1, cube->id, cube->cx(), cube->cy()};
  }
  if (heavy) heavy->tilt = -0.1;
  if (mirror) mirror->tilt = 0.3;
  // Aimed at the Subject's centre.
  if (s1) {
    s1->alert = 30;
    s1->aim = Point{me->cx(), me->cy()};
    s1->burn = 12;
  }
  // The second turret is shown dead, with a 44 by 30 box moved 14 lower.
  if (s2) {
    s2->dead = true;
    s2->w = 44;
    s2->h = 30;
    s2->y += 14;
  }
  if (plat) plat->vx = 1;
  // The second cube gets an out-of-range record stamped 30 ticks after the clock.
  if (far) {
    g.play.outOfRange = OutOfRange{far->id, w.t + 30, false};
  }
  me->face = 1;
  Portal a;
  a.color = 0;
  a.c = 4;
  a.r = 6;
  a.nx = 0;
  a.ny = 1;
  a.cx = 200;
  a.cy = 280;
  a.bornT = w.t - 20;
  // Copied from a, so b keeps a's bornT and changes only its colour, cell, normal and centre. It
  // also gets a flash four ticks old.
  Portal b = a;
  b.color = 1;
  b.c = 20;
  b.r = 9;
  b.nx = -1;
  b.ny = 0;
  b.cx = 840;
  b.cy = 400;
  b.flashT = w.t - 4;
  w.portals[0] = a;
  w.portals[1] = b;
  // A shot trace from the Subject's centre to (840, 380), stamped three ticks ago.
  w.shot = ShotTrace{me->cx(), me->cy(), 840, 380, 1, true, w.t - 3};
  w.bullets.push_back({500, 380, -9, 0, 100, false});
  // The sparks draw from the program's effects generator, as every World does.
  SimCall call(g);
  // Thirty bursts at one point. Odd i uses ember and even i uses cyan, 15 each.
  for (int i = 0; i < 30; ++i) burst(w, 700, 300, 1, i % 2 ? colours::kEmber : colours::kCyan, 5);
}

// The Subject in a row of poses drawn straight onto the surface.
int figureSheet(const Args& a) {
  // The whole sheet scales by ratio, from 1 to 6.
  int ratio = clamp(static_cast<int>(readInt(a.get("ratio", "3"))), 1, 6);
  struct Pose {
    const char* name;
    bool grounded;
    double vx, vy, anim;
    int squash;
    bool holding;
    double hx, hy;
  } poses[] = {
      {"stand", true, 0, 0, 0, 0, false, 0, 0},          {"run 0", true, 4.2, 0, 0, 0, false, 0, 0},
      {"run 1.6", true, 4.2, 0, 1.6, 0, false, 0, 0},    {"run 3.1", true, 4.2, 0, 3.1, 0, false, 0, 0},
      {"run 4.7", true, 4.2, 0, 4.7, 0, false, 0, 0},    {"rise", false, 1, -8, 0, 0, false, 0, 0},
      {"fall", false, 1, 6, 0, 0, false, 0, 0},          {"land", true, 0, 0, 0, 8, false, 0, 0},
      {"hold ahead", true, 0, 0, 0, 0, true, 40, -27.2}, {"hold up", true, 0, 0, 0, 0, true, 14, -75},
      {"hold below", true, 0, 0, 0, 0, true, 34, 2},     {"hold back", true, 0, 0, 0, 0, true, -36, -40},
  };
  // 12 poses at six per row give rows = (12 + 5) / 6 = 2.
  const int n = sizeof(poses) / sizeof(poses[0]);
  const int cw = 110, ch = 110, perRow = 6, rows = (n + perRow - 1) / perRow;
  // The surface is 6 × 110 × ratio by 2 × 110 × ratio: 1980 by 660 at the default ratio of 3.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, perRow * cw * ratio, rows * ch * ratio);
  cairo_t* cr = cairo_create(s);
  // After this scale, everything is drawn in unscaled 110-pixel cells.
  cairo_scale(cr, ratio, ratio);
  gfx::fillRect(cr, 0, 0, perRow * cw, rows * ch, gfx::hex("#31353c"));
  for (int i = 0; i < n; ++i) {
    const Pose& p = poses[i];
    cairo_save(cr);
    // The x offset cancels the i * cw that the body, floor and label positions carry. For i = 7: 1
    // × 110 − 770 = −660, so b.x = 770 + 55 − 12 = 813 lands at 153, in the second cell of the
    // second row.
    cairo_translate(cr, (i % perRow) * cw - i * cw, (i / perRow) * ch);
    Body b;
    b.type = BodyType::Player;
    b.w = 24;
    b.h = 40;
    b.x = i * cw + cw / 2.0 - 12;
    // The body is 24 wide and 40 tall. This centres it in its cell with its feet on the floor
    // strip at y = 80.
    b.y = 80 - 40;
    b.grounded = p.grounded;
    b.vx = p.vx;
    b.vy = p.vy;
    b.anim = p.anim;
    b.squash = p.squash;
    b.face = 1;
    Body held;
    held.w = held.h = 36;
    // The 36-pixel box is centred at the pose's (hx, hy) offset from the Subject's centre x and
    // its feet.
    held.x = b.cx() + p.hx - 18;
    held.y = b.y + b.h + p.hy - 18;
    gfx::FigureCtx f;
    f.t = 0;
    if (p.holding) f.held = &held;
    // The lean relaxes 30 times, each time by 20% of the gap toward the negated, clamped velocity
    // term. For "run", 4.2 × 0.032 gives a target of −0.1344. After 30 steps only 0.8^30, about
    // 0.1%, of the gap is left.
    for (int k = 0; k < 30; ++k) b.lean += 0.2 * (-clamp(b.vx * (b.grounded ? 0.032 : 0.02), -0.2, 0.2) - b.lean);
    gfx::fillRect(cr, i * cw, 80, cw, 3, gfx::hex("#8f8c84"));
    if (p.holding) {
      // The held box is painted before the figure, so the Subject is drawn over it.
      gfx::roundRectPath(cr, held.x, held.y, 36, 36, 5);
      gfx::setColour(cr, gfx::hex("#c3c7ca"));
      cairo_fill(cr);
    }
    gfx::drawSubject(cr, b, f);
    // f.hand is read after drawSubject. When it is set, a red dot marks it.
    if (f.hand) gfx::dot(cr, f.hand->x, f.hand->y, 1, gfx::hex("#ff0000"));
    gfx::drawText(cr, p.name, i * cw + 4, 100, 8, gfx::hex("#e6e3db"));
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  return writePng(s, a.get("out"));
}

// Every catalogue kind's legend icon at 120 px on the legend's dark ground.
int legendSheet(const Args& a) {
  Game g;
  // The store is closed before drawing, as play does for the chambers.
  closeStore();
  const auto& cat = elementCatalogue();
  const int n = static_cast<int>(cat.size()), cw = 150, ch = 150, perRow = 6, rows = (n + perRow - 1) / perRow;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, perRow * cw, rows * ch);
  cairo_t* cr = cairo_create(s);
  gfx::fillRect(cr, 0, 0, perRow * cw, rows * ch, gfx::hex("#000000"));
  for (int i = 0; i < n; ++i) {
    // The 15-pixel inset centres the 120-pixel tile in its 150-pixel cell.
    double x = (i % perRow) * cw + 15, y = (i / perRow) * ch + 8;
    gfx::roundRectPath(cr, x, y, 120, 120, 18);
    gfx::setColour(cr, gfx::hex("#22252a"));
    cairo_fill(cr);
    cairo_save(cr);
    // cairo_fill consumed the path, so it is traced again to clip the icon to the rounded tile.
    gfx::roundRectPath(cr, x, y, 120, 120, 18);
    cairo_clip(cr);
    gfx::drawLegendIcon(cr, g, cat[static_cast<std::size_t>(i)].key, x, y, 120);
    cairo_restore(cr);
    gfx::drawText(cr, cat[static_cast<std::size_t>(i)].key, x, y + 134, 11, gfx::hex("#e6e3db"));
  }
  cairo_destroy(cr);
  return writePng(s, a.get("out"));
}

// Each pictogram in its framed tile at five moments of its loop, and the
// line icons in a last row.
int pictogramSheet(const Args& a) {
  static const char* names[] = {"drop", "crush", "turret", "laser", "jump", "grab", "acid", "spikes",
                                "glass", "plate", "fan", "field", "exit", "move", "down", "free"};
  static const char* icons[] = {"menu", "gear", "restart", "help", "play", "right", "left", "grid", "lock", "voice",
                                "check"};
  const double times[] = {0.1, 0.5, 0.9, 1.3, 1.7};
  // 16 pictogram rows plus one row of icons.
  const int cell = 110, cols = 6, rows = 17;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * cell, rows * cell);
  cairo_t* cr = cairo_create(s);
  gfx::fillRect(cr, 0, 0, cols * cell, rows * cell, gfx::hex("#31353c"));
  // Column 0 holds the name. Columns 1 to 5 hold the loop at the five times. The second flag is
  // set only for "crush" at the last moment.
  for (int r = 0; r < 16; ++r) {
    gfx::drawText(cr, names[r], 6, r * cell + cell / 2.0, 12, gfx::hex("#e6e3db"));
    for (int k = 0; k < 5; ++k)
      ui::pictogramTile(cr, (k + 1) * cell + 5, r * cell + 5, 100, names[r], times[k], {1, r == 1 && k == 4, false});
  }
  // 11 icons at 54-pixel steps end at 8 + 10 × 54 + 44 = 592, inside the 660-pixel width.
  for (int k = 0; k < 11; ++k)
    ui::drawIcon(cr, icons[k], 8 + k * 54, 16 * cell + 30, 44, gfx::hex("#ffffff"));
  cairo_destroy(cr);
  return writePng(s, a.get("out"));
}

}  // namespace

// figure, legend and pictograms draw their own sheets. fixtures and bodies set up a Game and draw
// it as one settled frame of the play scene.
int gallery(const Args& a) {
  std::string name = a.get("gallery");
  if (name == "figure") return figureSheet(a);
  if (name == "legend") return legendSheet(a);
  if (name == "pictograms") return pictogramSheet(a);
  Game g;
  if (name == "fixtures") fixtures(g);
  else if (name == "bodies") bodies(g);
  else {
    std::cerr << "--gallery wants fixtures, bodies, figure, legend or pictograms\n";
    return 2;
  }
  g.scene = Scene::Play;
  // Clamped to 1 or 2 here, unlike the other sheets.
  int ratio = clamp(static_cast<int>(readInt(a.get("ratio", "2"))), 1, 2);
  gfx::SurfaceMetrics m = gfx::makeMetrics(880 * 1.5, 520 * 1.5, ratio);
  cairo_surface_t* s = gfx::drawSettledFrame(g, m);
  return writePng(s, a.get("out"));
}

}  // namespace vt::cli
