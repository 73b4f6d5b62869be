// The chamber screen: the bar, the status strip, the tools rail, the map
// panel and the palette.
#include <algorithm>
#include <cmath>

#include "core/i18n.h"
#include "core/util.h"
#include "editor/layer/layer.h"
#include "editor/layer/look.h"
#include "editor/layer/map_draw.h"
#include "ui/icons.h"

namespace vt::editor {

using ui::black;
using ui::white;

namespace {

// Draws the chamber editor screen each frame and registers every clickable area with `controls`
// while drawing it. `chamberLayout` splits the window into five areas: a top bar, a status strip,
// a tools rail beside the map panel, and a palette pinned to the bottom. `drawChamber` fades these
// in as three staggered groups and hands each area to its own method. Those methods dereference
// `st.draft` without checking it, so they rely on `drawChamber` returning early when there is no
// draft. The map itself is rendered into an offscreen image kept in a `MapCache` and redrawn only
// when what it shows changes.
constexpr double kStripH = 36, kRailW = 56, kRailButtonH = 48;
constexpr double kGroupsH = 32, kKeyRowH = 48, kPaletteH = kGroupsH + 6 + kKeyRowH;
constexpr double kToolNameW = 120;

struct Layout {
  Rect bar, strip, rail, panel, palette;
};

Layout chamberLayout(double W, double H) {
  Layout L;
  double x = kMarginX, w = W - 2 * kMarginX, y = kMarginY;
  L.bar = {x, y, w, kButtonH};
  L.strip = {x, y + kButtonH + 4, w, kStripH};
  L.palette = {x, H - kMarginY - kPaletteH, w, kPaletteH};
  // `bottom` stays at least 40 below `top`, so the rail and panel never get a negative height. On
  // a very short window they overlap the palette instead of collapsing.
  double top = L.strip.y + kStripH + 4, bottom = std::max(top + 40, L.palette.y - 6);
  L.rail = {x, top, kRailW, bottom - top};
  // The panel starts after the rail plus a 6-wide gap and takes the rest of the width.
  L.panel = {x + kRailW + 6, top, w - kRailW - 6, bottom - top};
  return L;
}

// The map last drawn into an image of its own, and what it showed: a frame
// whose map did not change only copies it.
struct MapCache {
  // The surface is owned here and freed in the destructor. It is sized in device pixels, not
  // layout units.
  cairo_surface_t* surface = nullptr;
  // A full copy of the draft, compared with `==` against the live draft on every frame to tell
  // whether the map changed.
  CustomChamber draft;
  MapView view;
  MapLook look;
  double w = 0, h = 0, ratio = 0;
  bool valid = false;
  ~MapCache() {
    if (surface) cairo_surface_destroy(surface);
  }
};

// Exact comparison of doubles. It is used both to detect a pan that `limitPan` moved and to test
// cache freshness.
bool sameView(const MapView& a, const MapView& b) { return a.zoom == b.zoom && a.panX == b.panX && a.panY == b.panY; }

// The mode's tag: a white plate with black text; returns its width.
double modeTag(cairo_t* cr, const std::string& text, double x, double cy) {
  // The plate is the spaced text width plus 7 of padding on each side, 20 tall and centred on
  // `cy`.
  double w = ui::measureSpaced(text, 10, 1.2) + 14;
  ui::fillRound(cr, x, cy - 10, w, 20, 4, white());
  ui::drawSpaced(cr, text, x + 7, cy, 10, black(), 1.2);
  return w;
}

}  // namespace

void Editor::layoutChamber(double W, double H) {
  Layout L = chamberLayout(W, H);
  // The map area is inset 2 on every side of the panel, inside the panel's 2-wide border stroke.
  mapRect_ = {L.panel.x + 2, L.panel.y + 2, L.panel.w - 4, L.panel.h - 4};
}

void Editor::drawChamber(cairo_t* cr, double W, double H) {
  if (!st.draft) return;
  const CustomChamber& d = *st.draft;
  Motion mo{screenStart_, now_, reducedMotion};
  Layout L = chamberLayout(W, H);
  // `mapRect_` is refreshed before `drawMapPanel` uses it, so a window resize takes effect in the
  // same frame.
  layoutChamber(W, H);
  double x = L.bar.x, w = L.bar.w, y = L.bar.y;
  // An empty fault list means the draft is ready. That enables TEST, and otherwise the first fault
  // becomes the status text.
  std::vector<std::string> f = faults(d);
  bool ready = f.empty();
  entrance(cr, mo.at(0, 0.35), 0, L.bar, [&] {
    button(controls, cr, "bar:back", Rect{x, y, kButtonH, kButtonH}, "", false, [this] { leaveChamber(); }, "back");
    // From the right: TEST, OPTIONS, "?", the status.
    double rx = x + w;
    std::string test = translate("PROVA"), opts = translate("OPZIONI");
    double tw = buttonWidth(test), ow = buttonWidth(opts);
    // Buttons are placed right to left: `rx` moves left by each width plus a 10 gap.
    rx -= tw;
    button(controls, cr, "bar:test", Rect{rx, y, tw, kButtonH}, test, ready, [this] { testDraft(); });
    rx -= 10 + ow;
    button(controls, cr, "bar:options", Rect{rx, y, ow, kButtonH}, opts, false, [this] { optionsSheet(); });
    rx -= 10 + kSmallW;
    smallButton(controls, cr, "bar:legend", rx, y + (kButtonH - kSmallH) / 2, "?", translate("Legenda"),
                [this] { legendSheet(); });
    // The name button between the back button and the status.
    double nx = x + kButtonH + 10;
    // The status may take at most 30% of the window and at least 40; otherwise it gets the room
    // left after 130 is kept for the name button. E.g. W=1000 with 500 between `nx` and `rx - 12`
    // gives min(300, 370) = 300.
    double statusW = std::min(0.3 * W, std::max(40.0, rx - 12 - nx - 130));
    std::string st9 = ready ? translate("PRONTA") : f.front();
    // Fault text is measured bold (700) and ready text regular (400). The status is drawn ending
    // 12 left of the leftmost bar button.
    double sw = std::min(statusW, ui::measureUiText(st9, 9, ready ? 400 : 700));
    status(cr, st9, rx - 12 - sw, y + kButtonH / 2, 9, !ready, statusW);
    std::string size = std::to_string(d.width()) + " \xC3\x97 " + std::to_string(d.height());
    double nw = std::max(ui::measureUiText(d.name, 13), ui::measureSpaced(size, 10, 0.8)) + 28;
    // The name button is at least 96 wide and at most the room before the status. The inner `max`
    // keeps the clamp's bounds ordered when that room is under 96.
    nw = clamp(nw, 96.0, std::max(96.0, rx - 12 - sw - 12 - nx));
    Rect nr{nx, y, nw, kButtonH};
    // Hover eases from 0 to 1. The white overlay at alpha `hv` turns the black plate white while
    // the text colour `1 - hv` turns black.
    double hv = controls.ease("bh:bar:name", controls.hovered("bar:name") ? 1 : 0, 0.15);
    ui::fillRound(cr, nr.x, nr.y, nr.w, nr.h, 8, black());
    ui::fillRound(cr, nr.x, nr.y, nr.w, nr.h, 8, white(hv));
    ui::strokeRound(cr, nr.x, nr.y, nr.w, nr.h, 8, 2, white(0.8 + 0.2 * hv));
    Rgba tc{1 - hv, 1 - hv, 1 - hv, 1};
    ui::drawUiText(cr, ui::ellipsize(d.name, 13, nw - 28), nr.x + 14, nr.y + 14, 13, tc);
    ui::drawSpaced(cr, size, nr.x + 14, nr.y + 29, 10, tc.withAlpha(hv > 0.5 ? 1 : 0.55), 0.8);
    if (controls.focused("bar:name")) ui::strokeRound(cr, nr.x - 4, nr.y - 4, nr.w + 8, nr.h + 8, 11, 2, white(0.55));
    controls.add("bar:name", nr, [this] { renameChamberSheet(); });
    drawStrip(cr, L.strip);
  });
  // One rectangle covering both rail and panel, so the two enter together.
  Rect work{L.rail.x, L.rail.y, L.panel.x + L.panel.w - L.rail.x, L.rail.h};
  entrance(cr, mo.at(0.06, 0.35), 0, work, [&] {
    drawRail(cr, L.rail);
    drawMapPanel(cr, L.panel);
  });
  entrance(cr, mo.at(0.12, 0.35), 0, L.palette, [&] { drawPalette(cr, L.palette); });
}

void Editor::drawStrip(cairo_t* cr, const Rect& r) {
  const CustomChamber& d = *st.draft;
  double cy = r.y + r.h / 2;
  // The buttons at the right: undo, fit, zoom out, zoom in.
  double bx = r.x + r.w - 4 * (kSmallW + 6) + 6;
  double by = r.y + (r.h - kSmallH) / 2;
  // Undo is disabled while the history is empty.
  smallButton(controls, cr, "strip:undo", bx, by, "undo", translate("Annulla") + "  \xC2\xB7  Ctrl+Z", [this] { undo(); },
              st.history.empty());
  smallButton(controls, cr, "strip:fit", bx + (kSmallW + 6), by, "fit", translate("Adatta") + "  \xC2\xB7  F",
              [this] { fitMap(); });
  smallButton(controls, cr, "strip:zoomout", bx + 2 * (kSmallW + 6), by, "zoomout", translate("Riduci") + "  \xC2\xB7  \xE2\x88\x92",
              [this] { zoomStep(-4); });
  smallButton(controls, cr, "strip:zoomin", bx + 3 * (kSmallW + 6), by, "zoomin", translate("Ingrandisci") + "  \xC2\xB7  +",
              [this] { zoomStep(4); });
  // The text on the left must stop 12 short of the buttons.
  double right = bx - 12;
  double x = r.x;
  std::string text;
  if (st.mode == "link") {
    x += modeTag(cr, translate("COLLEGA"), x, cy) + 10;
    if (st.linkFrom) {
      WiredEntry e = wiredEntryOf(d, *st.linkFrom);
      std::string controlsText;
      // Builds the controls text from the first character of each trigger, joined by spaces, with
      // a placeholder when there are none.
      for (const std::string& t : e.trig) controlsText += (controlsText.empty() ? "" : " ") + t.substr(0, 1);
      if (controlsText.empty()) controlsText = "\xE2\x80\x94";
      text = fmt("%1 \xE2\x86\x90 %2   \xC2\xB7   tocca le piastre e le leve che lo comandano", std::string(1, *st.linkFrom),
                 controlsText);
      std::string label = translate("PROPRIET\xC3\x80");
      double pw = buttonWidth(label);
      right -= pw;
      char el = *st.linkFrom;
      // The element is captured by value because the callback runs later, when `st.linkFrom` may
      // have changed.
      button(controls, cr, "strip:props", Rect{right, r.y + 2, pw, r.h - 4}, label, true, [this, el] { propsSheet(el); });
      right -= 12;
    } else {
      text = translate("Tocca una porta, un campo o una macchina.");
    }
  } else {
    x += modeTag(cr, translate(st.mode == "pan" ? "SPOSTA" : "DISEGNA"), x, cy) + 10;
    if (st.cursor) text = cursorText(d, st.cursor->first, st.cursor->second);
    else if (controls.coarse()) text = translate("due dita: sposta e ingrandisci");
    else text = translate("rotella: ingrandisci   \xC2\xB7   tasto destro: sposta");
  }
  // Text is cut to the room left of `right` (never under 10), which shrinks when PROPERTIES is
  // shown.
  ui::drawUiText(cr, ui::ellipsize(text, 10, std::max(10.0, right - x)), x, cy, 10, white(0.8));
}

void Editor::drawRail(cairo_t* cr, const Rect& r) {
  struct Tool {
    const char* mode;
    const char* label;
    const char* icon;
    const char* key;
  };
  // Each tool's `mode` is matched against `st.mode` and passed to `setMode`; `key` only appears in
  // the tooltip.
  static const Tool tools[] = {{"draw", "DISEGNA", "pencil", "D"}, {"link", "COLLEGA", "link", "L"}, {"pan", "SPOSTA", "hand", "H"}};
  double y = r.y;
  for (const Tool& t : tools) {
    std::string id = std::string("rail:") + t.mode;
    Rect b{r.x, y, kRailW, kRailButtonH};
    bool on = st.mode == t.mode;
    double hv = controls.ease("bh:" + id, controls.hovered(id) ? 1 : 0, 0.15);
    // The selected tool is filled solid white; others get at most a 0.16 white wash on hover.
    double fill = on ? 1 : 0.16 * hv;
    ui::fillRound(cr, b.x, b.y, b.w, b.h, 8, black());
    if (fill > 0) ui::fillRound(cr, b.x, b.y, b.w, b.h, 8, white(fill));
    ui::strokeRound(cr, b.x, b.y, b.w, b.h, 8, 2, white(on ? 1 : 0.8));
    Rgba ink = on ? black() : white();
    std::string label = translate(t.label);
    ui::drawLineIcon(cr, t.icon, b.x + (b.w - 16) / 2, b.y + 9, 16, ink);
    ui::drawSpaced(cr, ui::ellipsizeSpaced(label, 8, 0.8, b.w - 6), b.x + b.w / 2, b.y + 35, 8, ink, 0.8, gfx::Align::Center);
    if (controls.focused(id)) ui::strokeRound(cr, b.x - 4, b.y - 4, b.w + 8, b.h + 8, 11, 2, white(0.55));
    // Copied into a `std::string` so the callback owns its mode.
    std::string mode = t.mode;
    controls.add(id, b, [this, mode] { setMode(mode); }, label + "  \xC2\xB7  " + t.key);
    y += kRailButtonH + 6;
  }
}

void Editor::drawMapPanel(cairo_t* cr, const Rect& p) {
  ui::fillRound(cr, p.x, p.y, p.w, p.h, 10, black());
  const CustomChamber& d = *st.draft;
  MapView v = mapView();
  // After a size change of the panel the zoom stays and the limits hold.
  MapView lv = limitPan(v, mapRect_.w, mapRect_.h, d.width(), d.height());
  if (!sameView(lv, v)) {
    st.panX = lv.panX;
    st.panY = lv.panY;
    v = lv;
  }
  MapLook look;
  look.link = st.mode == "link";
  look.linkFrom = st.linkFrom;
  // The length of one user unit in device space is the scale factor. E.g. a 2× transform maps
  // (1,0) to (2,0), giving `ratio` 2.
  double rx = 1, ry = 0;
  cairo_user_to_device_distance(cr, &rx, &ry);
  double ratio = std::hypot(rx, ry);
  // The cache is created on the first draw and kept across frames.
  if (!mapCache_) mapCache_ = std::make_shared<MapCache>();
  MapCache& mc = *static_cast<MapCache*>(mapCache_.get());
  const Rect& m = mapRect_;
  // Pixel size of the offscreen image, at least 1. E.g. `m.w` 300.5 at `ratio` 2 gives 601.
  int pw = std::max(1, static_cast<int>(std::ceil(m.w * ratio))), ph = std::max(1, static_cast<int>(std::ceil(m.h * ratio)));
  // One drawing of the map per change, however many frames ask.
  bool fresh = mc.valid && mc.w == m.w && mc.h == m.h && mc.ratio == ratio && sameView(mc.view, v) &&
               mc.look.link == look.link && mc.look.linkFrom == look.linkFrom && mc.draft == d;
  if (!fresh) {
    // The surface is reused while its pixel size still matches; otherwise it is recreated.
    if (!mc.surface || cairo_image_surface_get_width(mc.surface) != pw || cairo_image_surface_get_height(mc.surface) != ph) {
      if (mc.surface) cairo_surface_destroy(mc.surface);
      mc.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    }
    cairo_t* t = cairo_create(mc.surface);
    // Clears to transparent, since a reused surface still holds the previous map.
    cairo_set_operator(t, CAIRO_OPERATOR_CLEAR);
    cairo_paint(t);
    cairo_set_operator(t, CAIRO_OPERATOR_OVER);
    // After scaling, `drawMap` works in layout units with the map's top-left at the surface
    // origin.
    cairo_scale(t, ratio, ratio);
    drawMap(t, game_, d, v, m.w, m.h, look);
    cairo_destroy(t);
    mc.draft = d;
    mc.view = v;
    mc.look = look;
    mc.w = m.w;
    mc.h = m.h;
    mc.ratio = ratio;
    mc.valid = true;
  }
  cairo_save(cr);
  gfx::roundRectPath(cr, m.x, m.y, m.w, m.h, 8);
  cairo_clip(cr);
  double dx = m.x, dy = m.y;
  // The image is painted at a whole device pixel under an identity matrix, so its pixels land 1:1
  // without resampling.
  cairo_user_to_device(cr, &dx, &dy);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, mc.surface, std::round(dx), std::round(dy));
  cairo_paint(cr);
  cairo_restore(cr);
  // The cursor is drawn on top of the cached image, so moving it never re-renders the map. Each
  // cell is `z` wide: zoom 20, pan 10 and column 3 give x = `m.x` + 70.
  if (st.cursor) {
    double z = v.zoom;
    double cx = m.x + v.panX + st.cursor->first * z, cy = m.y + v.panY + st.cursor->second * z;
    ui::strokeRound(cr, cx + 1, cy + 1, z - 2, z - 2, 0, 2, white());
  }
  cairo_restore(cr);
  // The panel border is stroked after the clip is restored, so it is not cut off.
  ui::strokeRound(cr, p.x, p.y, p.w, p.h, 10, 2, white());
}

void Editor::drawPalette(cairo_t* cr, const Rect& r) {
  const CustomChamber& d = *st.draft;
  std::vector<std::string> labels;
  for (int i = 0; i < kPaletteGroups; ++i) labels.push_back(translate(groupLabel(i)));
  segmented(controls, cr, "groups", Rect{r.x, r.y, r.w, kGroupsH}, labels, st.group, [this](int i) { chooseGroup(i); });
  double y = r.y + kGroupsH + 6;
  double x = r.x;
  // The fixed keys: wall and empty.
  for (char fixed : {'#', '.'}) {
    std::string id = std::string("key:") + fixed;
    Rect k{x, y + 2, 52, 44};
    bool on = st.tool == fixed;
    double hv = controls.ease("kh:" + id, controls.hovered(id) ? 1 : 0, 0.15);
    ui::fillRound(cr, k.x, k.y, k.w, k.h, 7, on ? white() : white(0.16 * hv));
    ui::strokeRound(cr, k.x, k.y, k.w, k.h, 7, 2, white(on ? 1 : 0.4));
    Rgba ink = on ? black() : white();
    double sx = k.x + (k.w - 20) / 2, sy = k.y + 6;
    if (fixed == '#') {
      gfx::fillRect(cr, sx, sy, 20, 20, ink);
    } else {
      cairo_save(cr);
      double dash[2] = {3, 2};
      cairo_set_dash(cr, dash, 2, 0);
      cairo_rectangle(cr, sx + 0.5, sy + 0.5, 19, 19);
      gfx::setColour(cr, ink);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
    std::string name = paletteName(fixed);
    ui::drawSpaced(cr, name, k.x + k.w / 2, k.y + 35, 8, ink, 0.8, gfx::Align::Center);
    if (controls.focused(id)) ui::strokeRound(cr, k.x - 4, k.y - 4, k.w + 8, k.h + 8, 10, 2, white(0.55));
    controls.add(id, k, [this, fixed] { chooseTool(fixed); }, name);
    x += 52 + 8;
  }
  // A 2-wide divider separates the fixed keys from the group's row.
  gfx::fillRect(cr, x, y + 2, 2, 44, white(0.35));
  x += 2 + 8;
  // At the right: PROPERTIES (when it has something to show) and the name.
  double right = r.x + r.w;
  // PROPERTIES appears only for a tool that has properties and is present on the map.
  bool props = hasProperties(st.tool) && present(d, st.tool);
  if (props) {
    std::string label = translate("PROPRIET\xC3\x80");
    double pw = buttonWidth(label);
    right -= pw;
    char t = st.tool;
    button(controls, cr, "palette:props", Rect{right, y + 4, pw, kButtonH}, label, true, [this, t] { propsSheet(t); });
    right -= 10;
  }
  // The tool name sits right-aligned in a `kToolNameW` box left of PROPERTIES.
  right -= kToolNameW;
  std::string toolName = paletteName(st.tool);
  ui::drawUiText(cr, ui::ellipsize(toolName, 10, kToolNameW - 8, 700), right + kToolNameW, y + kKeyRowH / 2, 10,
                 white(0.8), gfx::Align::Right, 700);
  // The group's keys, in a row that scrolls sideways.
  std::vector<PaletteKey> keys = paletteGroup(d, st.group);
  double rowW = std::max(0.0, right - 10 - x);
  paletteRow_ = {x, y, rowW, kKeyRowH};
  // Keys are 44 wide with 8 gaps and no trailing gap. E.g. 10 keys give 512; an empty group gives
  // −8, which the `max` below treats as 0.
  double contentW = static_cast<double>(keys.size()) * (44 + 8) - 8;
  // Scroll is limited so the last key can reach the row's right edge but no further. E.g. content
  // 512 in a 300 row allows 0 to 212.
  paletteScroll_ = clamp(paletteScroll_, 0.0, std::max(0.0, contentW - rowW));
  // Hit areas are clipped to the row, while the drawing clip is 4 wider so strokes and focus rings
  // at the edges show.
  controls.pushClip(paletteRow_);
  cairo_save(cr);
  cairo_rectangle(cr, paletteRow_.x - 4, paletteRow_.y - 2, paletteRow_.w + 8, paletteRow_.h + 4);
  cairo_clip(cr);
  double kx = x - paletteScroll_;
  for (const PaletteKey& key : keys) {
    std::string id = std::string("key:") + key.tile;
    Rect k{kx, y + 2, 44, 44};
    kx += 44 + 8;
    // Keys entirely outside the row are skipped, but `kx` has already advanced so later keys keep
    // their place.
    if (k.x + k.w < paletteRow_.x - 4 || k.x > paletteRow_.x + paletteRow_.w + 4) continue;
    bool on = st.tool == key.tile;
    double hv = controls.ease("kh:" + id, controls.hovered(id) ? 1 : 0, 0.15);
    ui::fillRound(cr, k.x, k.y, k.w, k.h, 7, on ? white() : white(0.16 * hv));
    ui::strokeRound(cr, k.x, k.y, k.w, k.h, 7, 2, white(on ? 1 : 0.4));
    if (on) ui::fillRound(cr, k.x + 4, k.y + 4, 36, 36, 5, ui::INK);
    // Without an icon the tile's character is drawn at the tile's own alpha.
    if (!drawTileIcon(cr, game_, key.tile, key.turn, k.x + 7, k.y + 7, 30)) {
      double a = tileAlpha(key.tile);
      gfx::drawText(cr, std::string(1, key.tile), k.x + 22, k.y + 22, 17, white(a), gfx::Align::Center, 700);
    }
    // A key's mark is drawn as a small badge in its bottom-right corner.
    if (!key.mark.empty()) {
      double mw = ui::measureUiText(key.mark, 8, 700) + 6;
      ui::fillRound(cr, k.x + k.w - mw - 2, k.y + k.h - 13, mw, 11, 3, on ? black() : white());
      ui::drawUiText(cr, key.mark, k.x + k.w - 2 - mw / 2, k.y + k.h - 7.5, 8, on ? white() : black(), gfx::Align::Center,
                     700);
    }
    if (controls.focused(id)) ui::strokeRound(cr, k.x - 4, k.y - 4, k.w + 8, k.h + 8, 10, 2, white(0.55));
    char t = key.tile;
    controls.add(id, k, [this, t] { chooseTool(t); }, paletteName(t));
  }
  cairo_restore(cr);
  controls.popClip();
}

}  // namespace vt::editor
