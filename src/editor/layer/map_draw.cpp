/*
 * Draws the chamber editor's tile map: a dark board, a grid at high zoom, walls, element icons or
 * letter tiles, the exit door, and dashed wires from wired elements to their triggers. Icons are
 * rendered once per kind and turn into a master image 2.4 times their design. Each master is then
 * scaled once per device-pixel size and kept in one shared map, so a tile costs a single copy. A
 * change of the power setting empties that whole map. drawTileIcon fits one icon into a square,
 * while drawMap places icons by the view's zoom and pan and falls back to simpler marks as the
 * zoom drops.
 */
#include "editor/layer/map_draw.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "chambers/world.h"
#include "render/chamber_shell.h"
#include "render/figure.h"
#include "render/fixtures.h"
#include "render/fonts.h"
#include "ui/screens.h"
#include "ui/toolkit.h"

namespace vt::editor {

using ui::white;

namespace {

// Icons are drawn once at 2.4 times their 40-unit design.
constexpr double kIconScale = 2.4;

// raise and tall let a tall icon reach above its tile: the subject starts 0.6 tile above and is
// 1.6 tiles high.
struct IconShape {
  double w = 40, h = 40;   // design size in units
  double raise = 0;        // on the map: tiles above the tile's top
  double tall = 1;         // on the map: tiles high
};

// Only the subject and the exit differ from the 40×40, one-tile default.
IconShape shapeOf(const std::string& kind) {
  if (kind == "subject") return {40, 64, 0.6, 1.6};
  if (kind == "exit") return {40, 80, 1, 2};
  return {};
}

// Kinds other than the subject and the exit go to the legend icon at 40 units.
void drawDesign(cairo_t* cr, const Game& g, const std::string& kind) {
  if (kind == "subject") {
    // Standing, facing right, feet on the design's floor.
    Body b;
    b.type = BodyType::Player;
    b.w = 24;
    b.h = 40;
    b.x = -12;
    b.y = -40;
    b.grounded = true;
    b.face = 1;
    gfx::FigureCtx f;
    f.power = ui::powerRgba(g.settings.power);
    cairo_save(cr);
    // The body spans x −12..12 and y −40..0, so this puts it centred across the 40-wide design
    // with its feet at 62 in the 64-high design.
    cairo_translate(cr, 20, 62);
    gfx::drawSubject(cr, b, f);
    cairo_restore(cr);
  } else if (kind == "exit") {
    World w;
    // A temporary world whose exit fills the 40×80 design lets the game's own door drawing be
    // reused.
    w.exit = Rect{0, 0, 40, 80};
    gfx::drawExitDoor(cr, w);
  } else {
    gfx::drawLegendIcon(cr, g, kind, 0, 0, 40);
  }
}

struct Key {
  std::string kind;
  IconTurn turn;
  // w and h of 0 mark the master; any other size is a scaled copy.
  int w, h;  // device pixels; 0 x 0 for the master image
  bool operator<(const Key& o) const { return std::tie(kind, turn, w, h) < std::tie(o.kind, o.turn, o.w, o.h); }
};

std::map<Key, cairo_surface_t*>& cache() {
  // A function-local static, so master, sized and blitIcon share one map.
  static std::map<Key, cairo_surface_t*> c;
  return c;
}

// The master image of a kind and turn, 2.4 times its design.
cairo_surface_t* master(const Game& g, const std::string& kind, IconTurn turn) {
  // The lookup inserts a null entry on first use, which is filled in below.
  cairo_surface_t*& s = cache()[Key{kind, turn, 0, 0}];
  if (s) return s;
  IconShape sh = shapeOf(kind);
  // The subject's 40×64 gives 96×154 pixels, since 64 × 2.4 = 153.6 is rounded up.
  int w = static_cast<int>(std::ceil(sh.w * kIconScale)), h = static_cast<int>(std::ceil(sh.h * kIconScale));
  s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, kIconScale, kIconScale);
  // Turns are applied before drawing: Mirrored flips across the design's width, while Up and Down
  // rotate a quarter turn about the design's centre on a surface of unrotated size.
  switch (turn) {
    case IconTurn::Mirrored:
      cairo_translate(cr, sh.w, 0);
      cairo_scale(cr, -1, 1);
      break;
    case IconTurn::Up:
      cairo_translate(cr, sh.w / 2, sh.h / 2);
      cairo_rotate(cr, -M_PI / 2);
      cairo_translate(cr, -sh.w / 2, -sh.h / 2);
      break;
    case IconTurn::Down:
      cairo_translate(cr, sh.w / 2, sh.h / 2);
      cairo_rotate(cr, M_PI / 2);
      cairo_translate(cr, -sh.w / 2, -sh.h / 2);
      break;
    case IconTurn::None: break;
  }
  drawDesign(cr, g, kind);
  cairo_destroy(cr);
  return s;
}

// The icon at a size in device pixels, scaled once from its master and kept:
// a map of a few thousand tiles then costs one copy per tile.
cairo_surface_t* sized(const Game& g, const std::string& kind, IconTurn turn, int w, int h) {
  auto& c = cache();
  Key k{kind, turn, w, h};
  auto it = c.find(k);
  if (it != c.end()) return it->second;
  // Zooming through many sizes should not keep them all.
  if (c.size() > 600) {
    for (auto i = c.begin(); i != c.end();) {
      if (i->first.w != 0) {
        cairo_surface_destroy(i->second);
        i = c.erase(i);
      } else {
        ++i;
      }
    }
  }
  cairo_surface_t* m = master(g, kind, turn);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  // The master is scaled onto the exact pixel size with the GOOD filter, and the result is kept
  // under that size for reuse.
  cairo_scale(cr, static_cast<double>(w) / cairo_image_surface_get_width(m),
              static_cast<double>(h) / cairo_image_surface_get_height(m));
  cairo_set_source_surface(cr, m, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  c[k] = s;
  return s;
}

// The icon stretched over (x, y, w, h) in user space.
void blitIcon(cairo_t* cr, const Game& g, const std::string& kind, IconTurn turn, double x, double y, double w,
              double h) {
  // The Subject wears the power colour: another colour draws the icons anew.
  static int power = -1;
  // When the power setting differs from the last one seen, every cached surface, masters included,
  // is destroyed.
  if (g.settings.power != power) {
    for (auto& [k, s] : cache()) cairo_surface_destroy(s);
    cache().clear();
    power = g.settings.power;
  }
  double rx = 1, ry = 0;
  cairo_user_to_device_distance(cr, &rx, &ry);
  double ux = 0, uy = 1;
  cairo_user_to_device_distance(cr, &ux, &uy);
  // Plain means axis-aligned, with equal positive scale in x and y; only then do device pixels map
  // directly onto the cached sizes.
  bool plain = std::abs(ry) < 1e-9 && std::abs(ux) < 1e-9 && rx > 0 && std::abs(uy - rx) < 1e-9;
  if (plain) {
    double dx = x, dy = y;
    cairo_user_to_device(cr, &dx, &dy);
    // The icon's size in device pixels, rounded, at least 1: w = 20 at a ratio of 1.5 gives 30.
    int pw = std::max(1, static_cast<int>(std::lround(w * rx))), ph = std::max(1, static_cast<int>(std::lround(h * rx)));
    cairo_surface_t* s = sized(g, kind, turn, pw, ph);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, s, std::round(dx), std::round(dy));
    // The fill is limited to the icon's rectangle at a rounded device position, so the copy covers
    // only its own whole pixels.
    cairo_rectangle(cr, std::round(dx), std::round(dy), pw, ph);
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  // Other transforms draw the master through the current transform, stretched to w×h, without
  // creating a sized copy.
  cairo_surface_t* m = master(g, kind, turn);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / cairo_image_surface_get_width(m), h / cairo_image_surface_get_height(m));
  cairo_set_source_surface(cr, m, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Bold monospace with a black outline under a white fill.
void outlinedChar(cairo_t* cr, char ch, double x, double y, double size, gfx::Align align) {
  // A one-character string with its terminator for cairo's text calls.
  char s[2] = {ch, 0};
  cairo_save(cr);
  cairo_set_font_face(cr, gfx::monoFace(true));
  cairo_set_font_size(cr, size);
  cairo_text_extents_t te;
  cairo_text_extents(cr, s, &te);
  // Alignment uses the advance width: Right ends the character at x, and Center centres it on x.
  double tx = align == gfx::Align::Right ? x - te.x_advance : align == gfx::Align::Center ? x - te.x_advance / 2 : x;
  cairo_move_to(cr, tx, y);
  cairo_text_path(cr, s);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 3);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The path is stroked 3 wide and kept, then filled white, so about half the black outline shows
  // around the fill.
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

std::string mapKind(const CustomChamber& d, char t) {
  std::string kind = iconKind(t);
  // Heavy is tested before timed, so a heavy timed plate shows as heavy; doors with inverted
  // wiring get their own kind.
  if (kind == "plate") {
    PlateEntry p = plateEntryOf(d, t);
    if (p.heavy) return "plateHeavy";
    if (p.timed > 0) return "plateTimed";
  } else if (kind == "door" && wiredEntryOf(d, t).inverted) {
    return "doorInv";
  }
  return kind;
}

bool drawTileIcon(cairo_t* cr, const Game* g, char tile, IconTurn turn, double x, double y, double size,
                  const std::string& kindAsked) {
  // An explicit kind overrides the tile's own. It returns false without drawing when there is no
  // game or no kind.
  std::string kind = kindAsked.empty() ? iconKind(tile) : kindAsked;
  if (!g || kind.empty()) return false;
  IconShape sh = shapeOf(kind);
  // Fitted whole into the square, centred.
  double k = size / std::max(sh.w, sh.h);
  double w = sh.w * k, h = sh.h * k;
  blitIcon(cr, *g, kind, turn, x + (size - w) / 2, y + (size - h) / 2, w, h);
  return true;
}

void drawMap(cairo_t* cr, const Game* g, const CustomChamber& d, const MapView& v, double w, double h,
             const MapLook& look) {
  int cols = d.width(), rows = d.height();
  // An empty map draws nothing.
  if (cols <= 0 || rows <= 0) return;
  double z = v.zoom, mx = v.panX, my = v.panY;
  gfx::fillRect(cr, mx, my, z * cols, z * rows, gfx::hex("#0b0b0b"));
  // From zoom 11 up, faint 1 px lines every 4 columns and every 3 rows are drawn in a single fill.
  if (z >= 11) {
    cairo_save(cr);
    gfx::setColour(cr, white(0.08));
    for (int c = 4; c < cols; c += 4) cairo_rectangle(cr, mx + c * z, my, 1, z * rows);
    for (int r = 3; r < rows; r += 3) cairo_rectangle(cr, mx, my + r * z, z * cols, 1);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // Tiles in view, with one tile of margin.
  int c0 = std::max(0, static_cast<int>(std::floor(-mx / z)) - 1);
  int c1 = std::min(cols - 1, static_cast<int>(std::floor((w - mx) / z)) + 1);
  int r0 = std::max(0, static_cast<int>(std::floor(-my / z)) - 1);
  int r1 = std::min(rows - 1, static_cast<int>(std::floor((h - my) / z)) + 1);
  // Walls first, as one path per alpha.
  cairo_save(cr);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (tileAt(d, c, r) == '#') cairo_rectangle(cr, mx + c * z + 0.25, my + r * z + 0.25, z - 0.5, z - 0.5);
  gfx::setColour(cr, white(tileAlpha('#')));
  cairo_fill(cr);
  cairo_restore(cr);
  // The exit's bounds cover every 'E' of the whole map, not just those in view, so the door keeps
  // its full size when partly off screen; e1c stays −1 when there is none.
  int e0c = cols, e0r = rows, e1c = -1, e1r = -1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if (tileAt(d, c, r) == 'E') e0c = std::min(e0c, c), e0r = std::min(e0r, r), e1c = std::max(e1c, c), e1r = std::max(e1r, r);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      char t = tileAt(d, c, r);
      // Floor, exit and wall tiles are handled elsewhere.
      if (t == '.' || t == 'E' || t == '#') continue;
      double x = mx + c * z, y = my + r * z;
      double a = tileAlpha(t);
      std::string kind = mapKind(d, t);
      // Icons from zoom 9 with a game; from zoom 12, tiles with a corner letter get it outlined at
      // the bottom right, at 36% of a tile and at least 8.
      if (z >= 9 && g && !kind.empty()) {
        IconShape sh = shapeOf(kind);
        blitIcon(cr, *g, kind, iconTurn(t), x, y - sh.raise * z, z, sh.tall * z);
        if (z >= 12 && cornerLetter(t))
          outlinedChar(cr, t, x + z - 1, y + z - 2, std::max(8.0, 0.36 * z), gfx::Align::Right);
      } else {
        // Without an icon, a faint plate holds the tile's letter from zoom 10, or below that a
        // square of 40% of the tile.
        ui::fillRound(cr, x + 1, y + 1, z - 2, z - 2, 2, white(0.16 * a));
        if (z >= 10) {
          gfx::drawText(cr, std::string(1, t), x + z / 2, y + z / 2, std::max(6.0, 0.66 * z), white(a),
                        gfx::Align::Center, 700);
        } else {
          gfx::fillRect(cr, x + 0.3 * z, y + 0.3 * z, 0.4 * z, 0.4 * z, white(a));
        }
      }
      // The element being linked is outlined.
      if (look.link && look.linkFrom == t) ui::strokeRound(cr, x + 1, y + 1, z - 2, z - 2, 0, 2, white());
    }
  }
  // The exit.
  if (e1c >= 0) {
    double ex = mx + e0c * z, ey = my + e0r * z, ew = (e1c - e0c + 1) * z, eh = (e1r - e0r + 1) * z;
    gfx::fillRect(cr, ex, ey, ew, eh, white(0.08));
    cairo_save(cr);
    for (int r = e0r; r <= e1r; ++r)
      for (int c = e0c; c <= e1c; ++c)
        if (tileAt(d, c, r) == 'E') cairo_rectangle(cr, mx + c * z + 0.5, my + r * z + 0.5, z - 1, z - 1);
    gfx::setColour(cr, white(0.3));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (z >= 9) {
      cairo_save(cr);
      cairo_translate(cr, ex, ey);
      // The door is drawn in 40-unit tile design, sized to the exit's tiles times 40 and scaled by
      // z / 40.
      cairo_scale(cr, z / 40, z / 40);
      World wd;
      wd.exit = Rect{0, 0, (e1c - e0c + 1) * 40.0, (e1r - e0r + 1) * 40.0};
      gfx::drawExitDoor(cr, wd);
      cairo_restore(cr);
    }
  }
  // Wires: from each wired element's centre to each of its controls.
  auto wires = [&](const std::vector<WiredEntry>& list) {
    for (const WiredEntry& e : list) {
      if (e.tile.empty()) continue;
      char el = e.tile[0];
      auto from = centreOf(d, el);
      if (!from) continue;
      bool chosen = look.link && look.linkFrom == el;
      double la = chosen ? 0.95 : look.link ? 0.5 : 0.22;
      double da = chosen ? 1 : look.link ? 0.6 : 0.3;
      for (const std::string& tr : e.trig) {
        if (tr.empty()) continue;
        // Only the first character of a trigger names its tile.
        auto to = centreOf(d, tr[0]);
        if (!to) continue;
        // centreOf gives tile coordinates, which are scaled by z and offset by the pan.
        double x0 = mx + from->first * z, y0 = my + from->second * z;
        double x1 = mx + to->first * z, y1 = my + to->second * z;
        cairo_save(cr);
        double dash[2] = {4, 3};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, chosen ? 2 : 1.5);
        gfx::setColour(cr, white(la));
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
        cairo_restore(cr);
        // The dot at the trigger end is drawn after the restore, so it is solid; its radius is 9%
        // of a tile, at least 1.5.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x1, y1, std::max(1.5, 0.09 * z), 0, 2 * M_PI);
        gfx::setColour(cr, white(da));
        cairo_fill(cr);
      }
    }
  };
  // The lists are drawn in this order, later ones over earlier ones.
  wires(d.doors);
  wires(d.fields);
  wires(d.turrets);
  wires(d.sweepers);
  wires(d.dispensers);
  wires(d.inhibitors);
  // The board's border is drawn last, half a pixel outside it, over everything.
  cairo_rectangle(cr, mx - 0.5, my - 0.5, z * cols + 1, z * rows + 1);
  gfx::setColour(cr, white(0.5));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace vt::editor
