// The pause, settings and legend sheets.
#include <algorithm>
#include <cmath>

#include "chambers/catalog.h"
#include "core/audio_hooks.h"
#include "core/i18n.h"
#include "core/progress.h"
#include "core/util.h"
#include "ui/icons.h"
#include "ui/screens.h"
#include "render/fixtures.h"
#include "ui/toolkit.h"

namespace vt::ui {

namespace {

std::string minutesSeconds(long long ticks) {
  // Only minutes and seconds are shown, so 3725 s prints "62:05".
  long long s = ticks / 60;
  char b[32];
  std::snprintf(b, sizeof b, "%lld:%02lld", s / 60, s % 60);
  return b;
}

std::string threeDigits(long long n) {
  char b[32];
  // Numbers are zero-padded to at least three digits: 7 becomes "007". Longer numbers are not cut.
  std::snprintf(b, sizeof b, "%03lld", n);
  return b;
}

}  // namespace

void drawPauseSheet(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m) {
  double W = m.w, H = m.h;
  Game* gp = &g;
  dimBackdrop(cr, g);
  double S = std::min(420.0, W - 40) + 40, I = S - 40;
  const World* w = g.world.get();
  std::vector<std::string> voice, hint;
  if (w && !w->L.voice.empty()) voice = wrapText(w->L.voice, 13, 400, I - 70);
  // The hint is withheld while either tutorial runs and is cut to three wrapped lines.
  if (w && !w->L.hint.empty() && !mainTutorialActive(g) && !portalTutorialActive(g)) {
    hint = wrapText(w->L.hint, 12, 400, I - 70);
    if (hint.size() > 3) hint.resize(3);
  }
  // An empty block gets a negative height that cancels the gap added after it. With both blocks
  // empty, -14+10-10+14 adds nothing. Two voice lines give 14+32.5+12 = 58.5.
  double V = voice.empty() ? -14 : std::max(48.0, 14 + voice.size() * 1.25 * 13 + 12);
  double K = hint.empty() ? -10 : std::max(48.0, 26 + hint.size() * 1.25 * 12 + 10);
  // This total must match the cy advances below; changing one block's spacing means changing it in
  // both places.
  double h = 138 + V + 10 + K + 14 + 32 + 18 + 144 + 16 + 20;
  beginSheet(cr, g, h);
  double x = W / 2 - S / 2, y = H / 2 - h / 2;
  sheetPanel(cr, x, y, S, h);
  double cx = x + 20, cy = y + 18;
  bool test = g.inTestRun();
  // Test runs number by their own index; otherwise the chamber in progress is used, 1-based.
  int number = test ? g.testRun->idx + 1 : g.progress.idx + 1;
  cy += sheetHeader(cr, cx, cy, I, translate("IN PAUSA"), test ? translate("PROVA") : "VT-" + threeDigits(number));
  cy += 18;
  std::string num = twoDigits(number);
  drawUiText(cr, num, cx, cy + 29, 58, white());
  double lx = cx + measureUiText(num, 58) + 16;
  drawUiText(cr, translate(test ? "CAMERA DI PROVA" : "CAMERA"), lx, cy + 10, 12, white(0.6));
  // Best time and stars appear only in a portal campaign outside test runs, and only once a best
  // is recorded.
  if (!test && g.camps.portals() && w) {
    std::size_t i = static_cast<std::size_t>(g.progress.idx);
    long long best = i < g.progress.bestPer.size() ? g.progress.bestPer[i] : 0;
    if (best > 0) {
      int r = rating(best, w->L.par.value_or(0));
      stars(cr, cx + I - 18, cy + 10, 11, r, white(), white(0.2));
      drawUiText(cr, translate("MIGLIOR TEMPO ") + minutesSeconds(best), cx + I - 40, cy + 10, 11, white(0.6),
                 Align::Right);
    }
  }
  gfx::fillRect(cr, lx, cy + 22, cx + I - lx, 3, white());
  if (w) {
    double room = cx + I - lx;
    double ns = fitSize(w->L.name, 18, room, 12);
    // The name is fitted between sizes 18 and 12, then shortened with an ellipsis if it still
    // overflows.
    drawUiText(cr, ellipsize(w->L.name, ns, room), lx, cy + 42, ns, white());
  }
  cy += 76;
  if (!voice.empty()) {
    strokeRound(cr, cx, cy, I, V, 9, 1.5, white(0.45));
    fillRound(cr, cx + 10, cy + 7, 34, 34, 6, white());
    drawIcon(cr, "voice", cx + 15, cy + 12, 24, black());
    for (std::size_t k = 0; k < voice.size(); ++k)
      drawUiText(cr, voice[k], cx + 56, cy + 14 + 8 + k * 16.25, 13, white(0.9), Align::Left, 400);
    cy += V + 10;
  } else {
    cy += V + 10;
  }
  if (!hint.empty()) {
    strokeRound(cr, cx, cy, I, K, 9, 1.5, white(0.45));
    fillRound(cr, cx + 10, cy + 7, 34, 34, 6, white());
    drawUiText(cr, "i", cx + 27, cy + 24, 16, black(), Align::Center);
    drawUiText(cr, translate("SUGGERIMENTO"), cx + 56, cy + 14, 10, white(0.55));
    for (std::size_t k = 0; k < hint.size(); ++k)
      drawUiText(cr, hint[k], cx + 56, cy + 26 + 8 + k * 15, 12, white(0.9), Align::Left, 400);
  }
  // cy moves by K even when the hint is empty; K's negative value then offsets the 14px gap.
  cy += K + 14;
  pictogramTile(cr, cx, cy, 32, test ? "exit" : "down", 0.6);
  drawUiText(cr, translate(test ? "PROVA" : "DISATTIVAZIONI"), cx + 44, cy + 16, 12, white(0.6));
  std::string value = test ? std::to_string(g.testRun->idx + 1) + " / " + std::to_string(g.testRun->defs.size())
                           : std::to_string(g.progress.deaths);
  drawUiText(cr, value, cx + I, cy + 16, 20, white(), Align::Right);
  cy += 50;
  wideButton(cr, cx, cy, I, 48, translate("RIPRENDI"), true, [gp] { closeSheets(*gp); }, "play");
  wideButton(cr, cx, cy + 56, I, 48, translate("RIAVVIA"), false,
             [gp] {
               closeSheets(*gp);
               // The sheet closes in every case, but the chamber restarts only while it is live:
               // the player is not dead and the chamber is not won.
               if (gp->world && !gp->world->dead && gp->world->winT == 0) {
                 audio().resume();
                 restartChamber(*gp);
               }
             },
             "restart");
  // The third button returns a test run to the editor; otherwise it goes to the title menu.
  if (test)
    wideButton(cr, cx, cy + 112, I, 48, translate("TORNA ALL\xE2\x80\x99" "EDITOR"), false, [gp] { endTestRun(*gp); },
               "grid");
  else
    wideButton(cr, cx, cy + 112, I, 48, translate("MENU"), false, [gp] { returnToTitle(*gp); }, "grid");
  endSheet(cr);
}

namespace {

// Draws a 160-tall frame showing a standing figure and a cube placed by the current grab direction
// and distance settings, with a marker at the pointing spot.
void grabPreview(cairo_t* cr, const Game& g, double x, double y, double A) {
  const double Hh = 160;
  fillRound(cr, x, y, A, Hh, 9, black());
  strokeRound(cr, x, y, A, Hh, 9, 2, white(0.4));
  double floorY = y + Hh - 14;
  gfx::fillRect(cr, x + 12, floorY, A - 24, 3, white());
  // The standing figure at the floor's left end.
  cairo_save(cr);
  cairo_translate(cr, x + 32, floorY);
  double k = 0.42;
  cairo_scale(cr, k, k);
  // The figure is scaled by 0.42, and the pose point (50, 95) in its own units lands on the floor
  // spot 32px from the left.
  cairo_translate(cr, -50, -95);
  drawFigure(cr, pose("stand"), white());
  cairo_restore(cr);
  double px = x + 0.66 * A, py = y + 0.52 * Hh;
  double vx = 0, vy = 0;
  // The indices follow the order of the direction chips in the settings sheet. 0 leaves the cube
  // on the marker, 1 and 2 move it straight up and down, and 3 and 4 move it along the line to the
  // figure.
  int dir = g.settings.grabDir;
  if (dir == 1) vy = -1;
  else if (dir == 2) vy = 1;
  else if (dir == 3 || dir == 4) {
    // The unit vector points from the marker to a spot 20px above the figure's feet. Direction 4
    // reverses it.
    double dx = x + 32 - px, dy = floorY - 20 - py, l = std::hypot(dx, dy);
    vx = dx / l;
    vy = dy / l;
    if (dir == 4) {
      vx = -vx;
      vy = -vy;
    }
  }
  // u is the extra offset per cube of distance, at least 3. With A = 240: (min(160, 144)/2 - 41)/2
  // = 15.5, so 3 cubes sit 25 + 2 × 15.5 = 56px away.
  double u = std::max(3.0, (std::min(Hh, 0.6 * A) / 2 - 41) / 2);
  double off = dir == 0 ? 0 : 25 + (g.settings.grabAmt - 1) * u;
  // Offset and direction are smoothed under fixed keys, so changing a setting glides the cube
  // rather than jumping.
  off = animValue("pv:off", off);
  vx = animValue("pv:vx", vx);
  vy = animValue("pv:vy", vy);
  Rgba pc = powerRgba(g.settings.power);
  double now = ui().now;
  double bx = px + vx * off, by = py + vy * off;
  auto marker = [&] {
    cairo_new_sub_path(cr);
    cairo_arc(cr, px, py, 9 + 1.2 * std::sin(4 * now), 0, 2 * M_PI);
    cairo_set_line_width(cr, 2.5);
    gfx::setColour(cr, pc.withAlpha(0.75));
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    gfx::dot(cr, px, py, 4.5, white(0.55));
  };
  // The dashed tether appears once the cube is more than 12px out, and its dashes crawl with time.
  if (off > 12) {
    double dash[] = {4, 5};
    cairo_set_dash(cr, dash, 2, -now * 20);
    line(cr, px, py, bx, by, 2, pc.withAlpha(0.8));
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  // With an offset, the marker is drawn under the cube. At zero offset it is drawn over the cube
  // so it stays visible.
  if (off > 0) marker();
  drawPictoCube(cr, bx, by, 24, 0.06 * std::sin(1.7 * now), white(), black());
  if (off <= 0) marker();
}

}  // namespace

void drawSettingsSheet(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m) {
  double W = m.w, H = m.h;
  Game* gp = &g;
  dimBackdrop(cr, g);
  // The panel is capped at 640 inner width. The preview takes at most 240 or 40% of it, and L is
  // what the left column keeps after a 24px gutter.
  double S = std::min(640.0, W - 40) + 40, I = S - 40;
  double A = std::min(240.0, 0.4 * I), L = I - A - 24;
  bool pm = portalMode(g);
  // The colour section grows by a 50px row when the second portal colour is shown.
  double C = 98 + (pm ? 50 : 0) + 6;
  double h = 246 + 160 + C + 20 + 48 + 20;
  beginSheet(cr, g, h);
  double x = W / 2 - S / 2, y = H / 2 - h / 2;
  sheetPanel(cr, x, y, S, h);
  double cx = x + 20, cy = y + 18;
  cy += sheetHeader(cr, cx, cy, I, translate("IMPOSTAZIONI"), "CONFIG") + 18;
  cy += sectionLabel(cr, cx, cy, "01", translate("AUDIO")) + 8;
  double half = (I - 24) / 2;
  // The two audio switches each take half the width minus a 24px gap. Turning music on also
  // resumes audio first.
  switchRow(cr, cx, cy, half, translate("EFFETTI SONORI"), !audio().effectsMuted(), [] { audio().toggleEffects(); });
  switchRow(cr, cx + half + 24, cy, half, translate("MUSICA"), !audio().musicMuted(), [] {
    audio().resume();
    audio().toggleMusic();
  });
  cy += 46 + 10;
  gfx::fillRect(cr, cx, cy, I, 2, white(0.3));
  cy += 16;
  double top = cy;
  cy += sectionLabel(cr, cx, cy, "02", translate("OGGETTO SOLLEVATO")) + 10;
  // Each direction chip stores its index and saves settings at once.
  auto setDir = [gp](int d) {
    return [gp, d] {
      gp->settings.grabDir = d;
      saveSettings(gp->settings);
    };
  };
  double w3 = (L - 16) / 3;
  static const char* dirs[] = {"SUL DITO", "SOPRA", "SOTTO", "VERSO IL SOGGETTO", "LONTANO DAL SOGGETTO"};
  for (int i = 0; i < 3; ++i)
    chip(cr, cx + i * (w3 + 8), cy, w3, 36, translate(dirs[i]), g.settings.grabDir == i, false, setDir(i));
  cy += 44;
  double w2 = (L - 8) / 2;
  for (int i = 0; i < 2; ++i)
    chip(cr, cx + i * (w2 + 8), cy, w2, 36, translate(dirs[3 + i]), g.settings.grabDir == 3 + i, false,
         setDir(3 + i));
  cy += 36 + 16;
  cy += sectionLabel(cr, cx, cy, "03", translate("DISTANZA")) + 10;
  for (int i = 0; i < 3; ++i) {
    int amt = i + 1;
    std::string label = amt == 1 ? translate("1 CUBO") : fmt("%1 CUBI", amt);
    // The flag passed is set when the direction is 0, the case in which the preview ignores
    // distance.
    chip(cr, cx + i * (w3 + 8), cy, w3, 36, label, g.settings.grabAmt == amt, g.settings.grabDir == 0, [gp, amt] {
      gp->settings.grabAmt = amt;
      saveSettings(gp->settings);
    });
  }
  grabPreview(cr, g, cx + L + 24, top, A);
  // The next section starts below whichever is lower: the 160-tall preview or the left column's
  // last chips.
  cy = std::max(top + 160, cy + 36) + 14;
  gfx::fillRect(cr, cx, cy, I, 2, white(0.3));
  cy += 14;
  cy += sectionLabel(cr, cx, cy, "04", translate(pm ? "COLORI DEI PORTALI" : "COLORE TELECINESI")) + 12;
  int rows = pm ? 2 : 1;
  for (int row = 0; row < rows; ++row) {
    // Without portals the row shows the telekinesis colour; with portals, row 0 and row 1 show
    // each portal's colour.
    int chosen = !pm ? g.settings.power : row == 0 ? g.settings.portalCols.first : g.settings.portalCols.second;
    for (int k = 0; k < 7; ++k) {
      double sx = cx + 5 + k * 46, sy = cy;
      double hv = hoverValue("sw" + std::to_string(row) + "_" + std::to_string(k), sx - 5, sy - 5, 44, 44);
      double grow = 2 * hv;
      // A hovered swatch grows by up to 2px, centred on its place.
      fillRound(cr, sx - grow / 2, sy - grow / 2, 34 + grow, 34 + grow, 8, powerRgba(k));
      double sel = animValue("sel" + std::to_string(row) + "_" + std::to_string(k), chosen == k ? 1 : 0, 0.3);
      if (sel > 0.01) strokeRound(cr, sx - 5, sy - 5, 44, 44, 11, 2, white(sel));
      if (chosen == k) drawIcon(cr, "check", sx + 8.5, sy + 8.5, 17, black());
      addTouchTarget(sx - 5, sy - 5, 44, 44,
                     [gp, pm, row, k] {
                       // Portal picks go through setPortalColour, which swaps colours when both
                       // portals would match.
                       if (pm) setPortalColour(*gp, row, k);
                       else {
                         gp->settings.power = k;
                         saveSettings(gp->settings);
                       }
                     },
                     48);
    }
    std::string name = translate(powerColours()[static_cast<std::size_t>(chosen)].name);
    if (pm) name = std::to_string(row + 1) + "  " + name;
    drawUiText(cr, name, cx + I, cy + 17, 13, powerRgba(chosen), Align::Right);
    cy += 50;
  }
  // The bottom row is anchored to the panel's bottom edge, not to the running cy.
  cy = y + h - 20 - 48;
  // Desktops tell the game nothing about reduced motion: the player says it
  // here, beside the way out.
  switchRow(cr, cx, cy + 1, half, translate("MENO MOVIMENTO"), g.settings.reducedMotion, [gp] {
    gp->settings.reducedMotion = !gp->settings.reducedMotion;
    saveReducedMotion(gp->settings.reducedMotion);
  });
  wideButton(cr, cx + half + 24, cy, half, 48, translate("CHIUDI"), true, [gp] { closeSheets(*gp); });
  endSheet(cr);
}

// More than six kinds switch to two columns. Width is capped at 310 or 420, or less to fit W with
// 60 margin and 20 gutter. Rows round up. Seven kinds at W = 800 give colW min(310, 360) = 310, 4
// rows and sheetW 680.
LegendLayout legendLayout(int kinds, double W) {
  LegendLayout L;
  L.columns = kinds > 6 ? 2 : 1;
  L.colW = std::min(L.columns == 2 ? 310.0 : 420.0, (W - 60 - 20 * (L.columns - 1)) / L.columns);
  L.rows = (kinds + L.columns - 1) / L.columns;
  L.sheetW = L.columns * L.colW + 20 * (L.columns - 1) + 40;
  return L;
}


void drawLegendSheet(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m) {
  double W = m.w, H = m.h;
  Game* gp = &g;
  dimBackdrop(cr, g);
  std::vector<std::string> kinds;
  // The live world's kinds are used when there is one; otherwise the chamber in progress, clamped
  // into the campaign's range.
  if (g.world) kinds = kindsIn(g.world->L);
  else if (g.camps.count() > 0)
    kinds = kindsIn(g.camps.levels()[static_cast<std::size_t>(clamp(g.progress.idx, 0, g.camps.count() - 1))]);
  int n = static_cast<int>(kinds.size());
  LegendLayout L = legendLayout(n, W);
  const auto& cat = elementCatalogue();
  struct Item {
    std::string name;
    std::vector<std::string> lines;
    std::string kind;
  };
  std::vector<Item> items;
  for (const std::string& k : kinds)
    for (const ElementKind& e : cat)
      if (k == e.key) {
        // The touch description is used on a coarse pointer when it is non-empty.
        std::string desc = ui().coarse && e.descTouch[0] ? e.descTouch : e.desc;
        items.push_back({translate(e.name), wrapText(translate(desc), 11, 400, L.colW - 56), k});
      }
  // Items fill column by column: item i goes to row i % rows. Each row takes the tallest item
  // across the columns, so the two columns line up.
  std::vector<double> rowH(static_cast<std::size_t>(L.rows), 0);
  for (int i = 0; i < n; ++i) {
    int r = i % std::max(1, L.rows);
    // An item's height is its title line plus wrapped lines at 1.25 leading, at least the 42px
    // icon, plus 16.
    double hh = std::max(42.0, 4 + 1.25 * 13 + 3 + items[static_cast<std::size_t>(i)].lines.size() * 1.25 * 11) + 16;
    rowH[static_cast<std::size_t>(r)] = std::max(rowH[static_cast<std::size_t>(r)], hh);
  }
  double sum = 0;
  for (double v : rowH) sum += v;
  // The body keeps at least one text line of height for the empty-chamber message.
  double h = 58 + std::max(sum, 1.25 * 13) + 16 + 48 + 20;
  beginSheet(cr, g, h);
  double x = W / 2 - L.sheetW / 2, y = H / 2 - h / 2;
  sheetPanel(cr, x, y, L.sheetW, h);
  double inner = L.sheetW - 40;
  double cx = x + 20, cy = y + 18;
  std::string right = n == 0 ? "" : std::to_string(n) + " " + translate(n == 1 ? "ELEMENTO" : "ELEMENTI");
  sheetHeader(cr, cx, cy, inner, translate("IN QUESTA CAMERA"), right);
  double top = y + 58;
  if (n == 0)
    drawUiText(cr, translate("Nient\xE2\x80\x99" "altro che pareti e l\xE2\x80\x99uscita."), cx, top + 8, 13,
               white(0.7), Align::Left, 400);
  for (int i = 0; i < n; ++i) {
    int col = i / std::max(1, L.rows), r = i % std::max(1, L.rows);
    double ry = top;
    // A row's top is the sum of the heights of the rows above it.
    for (int k = 0; k < r; ++k) ry += rowH[static_cast<std::size_t>(k)];
    double ix = cx + col * (L.colW + 20);
    // Items fade in 0.04 s after the sheet opens, each 0.025 s after the one before.
    double a = easeOut((ui().now - g.sheetOpenT - 0.04 - 0.025 * i) / 0.3);
    const Item& it = items[static_cast<std::size_t>(i)];
    withAlpha(cr, a, [&] {
      double sx = ix + 8 * (1 - a);
      fillRound(cr, sx, ry, 42, 42, 8, black());
      strokeRound(cr, sx, ry, 42, 42, 8, 2, white(0.85));
      cairo_save(cr);
      // Clipping to the inner rounded square keeps the legend icon inside its tile.
      gfx::roundRectPath(cr, sx + 2, ry + 2, 38, 38, 6);
      cairo_clip(cr);
      fillRound(cr, sx + 2, ry + 2, 38, 38, 6, INK);
      gfx::drawLegendIcon(cr, g, it.kind, sx + 5, ry + 5, 32);
      cairo_restore(cr);
      drawUiText(cr, it.name, sx + 56, ry + 4 + 8, 13, white());
      for (std::size_t k = 0; k < it.lines.size(); ++k)
        drawUiText(cr, it.lines[k], sx + 56, ry + 4 + 16.25 + 3 + 7 + k * 13.75, 11, white(0.6), Align::Left, 400);
      // The divider sits 8px above the bottom of the row's shared height.
      gfx::fillRect(cr, ix, ry + rowH[static_cast<std::size_t>(r)] - 8, L.colW, 1, white(0.15));
    });
  }
  wideButton(cr, cx, y + h - 20 - 48, inner, 48, translate("CHIUDI"), true, [gp] { closeSheets(*gp); });
  endSheet(cr);
}

}  // namespace vt::ui
