// The chamber select and the end screen with the run's statistics.
#include <algorithm>
#include <cmath>

#include "core/audio_hooks.h"
#include "core/i18n.h"
#include "core/util.h"
#include "ui/icons.h"
#include "ui/screens.h"
#include "ui/toolkit.h"

namespace vt::ui {

// Counts pages of fifty chambers, rounded up, and never returns fewer than one page, so an empty
// campaign still has page 0. For example, 120 chambers give (120+49)/50 = 3 pages, and 0 chambers
// give max(1, 0) = 1.
int pageCount(int chambers) { return std::max(1, (chambers + 49) / 50); }

// The first chamber is page*50+1 and the last is capped at the chamber count. Page 2 of 120 gives
// 101 to 120. Page 0 of an empty campaign gives (1, 0).
std::pair<int, int> pageRange(int page, int chambers) {
  return {page * 50 + 1, std::min(chambers, page * 50 + 50)};
}

std::string pageLabel(int page, int chambers) {
  auto r = pageRange(page, chambers);
  // The two bounds are joined by the dash shown in the header's "51–100" example.
  return std::to_string(r.first) + "\xE2\x80\x93" + std::to_string(r.second);
}

// Returns 0 stars when there is no recorded best or no par. Otherwise it returns 3 at or under
// par, 2 up to twice par and 1 beyond. With par 600: a best of 600 gives 3, 1200 gives 2 and 1201
// gives 1.
int rating(long long best, long long par) {
  if (best <= 0 || par <= 0) return 0;
  if (best <= par) return 3;
  if (best <= 2 * par) return 2;
  return 1;
}

std::string playTimeText(long long ticks) {
  // Negative tick counts clamp to zero, and dividing by 60 gives whole seconds.
  long long s = std::max(0LL, ticks) / 60;
  char b[64];
  // Hours appear only from 3600 seconds upward. 3725 s prints "1h 02m 05s", while 125 s prints "2m
  // 05s".
  if (s >= 3600) std::snprintf(b, sizeof b, "%lldh %02lldm %02llds", s / 3600, (s / 60) % 60, s % 60);
  else std::snprintf(b, sizeof b, "%lldm %02llds", s / 60, s % 60);
  return b;
}

std::vector<std::string> endLines(const Progress& p, const std::vector<ChamberDef>& levels) {
  int n = static_cast<int>(levels.size());
  // Chambers past the end of deathsPer count as zero deaths, so a short list cannot be read out of
  // range here.
  auto d = [&](int i) { return i < static_cast<int>(p.deathsPer.size()) ? p.deathsPer[static_cast<std::size_t>(i)] : 0; };
  long long a = 0, b = 0;
  int deadliest = 0, clean = 0;
  for (int i = 0; i < n; ++i) {
    (i < n / 2 ? a : b) += d(i);
    // The strict comparison keeps the earliest chamber when counts tie. The search starts at
    // chamber 0.
    if (d(i) > d(deadliest)) deadliest = i;
    if (d(i) == 0) ++clean;
  }
  // The above/below split and the first-try count are shown only when the per-chamber deaths add
  // up to the stored total. Otherwise just the total is printed.
  bool consistent = a + b == p.deaths;
  std::vector<std::string> lines;
  lines.push_back(fmt("Tempo nella Struttura: %1", playTimeText(p.frames)));
  if (consistent) lines.push_back(fmt("Disattivazioni: %1: %2 sopra, %3 sotto l\xE2\x80\x99orizzonte", p.deaths, a, b));
  else lines.push_back(fmt("Disattivazioni: %1", p.deaths));
  // The deadliest-chamber line needs at least one chamber with a death. Its number is 1-based.
  if (n > 0 && d(deadliest) > 0)
    lines.push_back(fmt("Camera pi\xC3\xB9 letale: %1 \xC2\xB7 %2 (%3)", deadliest + 1,
                        levels[static_cast<std::size_t>(deadliest)].name, d(deadliest)));
  if (consistent) lines.push_back(fmt("Chiuse al primo colpo: %1 su %2", clean, n));
  return lines;
}

std::pair<std::string, std::string> splitLine(const std::string& line) {
  // The split happens at the first ": " only. "Disattivazioni: 5: 2 sopra, …" becomes the label
  // "Disattivazioni" and the value "5: 2 sopra, …". A line with no separator becomes all label
  // with an empty value.
  auto i = line.find(": ");
  if (i == std::string::npos) return {line, ""};
  return {line.substr(0, i), line.substr(i + 2)};
}

namespace {
std::string upper(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}
}  // namespace

void drawSelect(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m) {
  double W = m.w, H = m.h, now = ui().now;
  Game* gp = &g;
  // These statics persist across frames and remember which scene start and page the cell entrance
  // last began from.
  static int lastPage = -1;
  static double pageT = 0, lastSceneStart = -1e9;
  int n = g.camps.count();
  int pages = pageCount(n);
  // Arrow and tab callbacks change selectPage freely, so it is clamped back into the page range
  // here.
  g.selectPage = clamp(g.selectPage, 0, pages - 1);
  // The cells enter with the scene, and again whenever the page changes.
  if (g.sceneStart != lastSceneStart) {
    lastSceneStart = g.sceneStart;
    lastPage = g.selectPage;
    // A new scene starts the cells with the scene's own clock, so they enter together with the
    // header.
    pageT = g.sceneStart;
  } else if (g.selectPage != lastPage) {
    lastPage = g.selectPage;
    pageT = now;
  }
  double o = now - g.sceneStart, q = now - pageT;
  dottedBackground(cr, 0, W);
  double l = std::min(W - 32, 700.0), lx = (W - l) / 2;
  double top = std::max(12.0, 0.035 * H);
  // The heading size follows the smaller screen dimension and stays between 22 and 44.
  double u = clamp(std::min(0.06 * W, 0.07 * H), 22.0, 44.0);
  double p = easeOut(o / 0.4);
  withAlpha(cr, p, [&] {
    double y = top + 10 * (1 - p);
    plate(cr, lx, y, 24, 11, translate("ARCHIVIO DELLE CAMERE"));
    // progress.max is the 0-based index of the furthest unlocked chamber, so +1 gives the count
    // unlocked.
    drawUiText(cr, fmt("SBLOCCATE %1 / %2", g.progress.max + 1, n), lx + l, y + 12, 11, white(0.6), Align::Right);
    drawUiText(cr, translate("SCELTA CAMERA"), lx, y + 36 + u / 2, u, white());
    drawUiText(cr, pageLabel(g.selectPage, n), lx + l, y + 36 + u / 2, std::min(0.6 * u, 22.0), white(),
               Align::Right);
  });
  double ruleY = top + 36 + u + 10;
  gfx::fillRect(cr, lx, ruleY, l * easeOut((o - 0.05) / 0.5), 4, white());
  // Page tabs.
  double tabY = ruleY + 14;
  // The tabs share the line's width minus 6px gaps. With l = 700 and 3 pages, each tab is
  // (700-12)/3 ≈ 229 wide.
  double tw = (l - 6 * (pages - 1)) / pages;
  // The text size is fitted to one sample label, so every tab uses the same size.
  double ts = fitSize("150\xE2\x80\x93" "200", 11, tw - 8, 7);
  for (int k = 0; k < pages; ++k) {
    double tx = lx + k * (tw + 6);
    bool shown = k == g.selectPage;
    double hv = shown ? 0 : hoverValue("pg" + std::to_string(k), tx, tabY, tw, 28);
    if (shown) {
      fillRound(cr, tx, tabY, tw, 28, 6, white());
    } else {
      fillRound(cr, tx, tabY, tw, 28, 6, black());
      fillRound(cr, tx, tabY, tw, 28, 6, white(0.2 * hv));
      strokeRound(cr, tx, tabY, tw, 28, 6, 2, white(0.6 + 0.4 * hv));
    }
    drawUiText(cr, pageLabel(k, n), tx + tw / 2, tabY + 14, ts, shown ? black() : white(0.85), Align::Center);
    addTarget(tx, tabY, tw, 28, [gp, k] { gp->selectPage = k; });
  }
  // Grid.
  double gridTop = tabY + 28 + 14;
  double pw = l / 10;
  // Cells are square at a tenth of the line width unless five rows would not fit above the footer
  // area, and they are never shorter than 18. With H = 600 and gridTop = 130, (600-90-130)/5 = 76
  // is more than pw = 70, so ph stays 70.
  double ph = std::max(18.0, std::min(pw, (H - 18 - 14 - 44 - 14 - gridTop) / 5));
  bool portals = g.camps.portals();
  for (int k = 0; k < 50; ++k) {
    int i = g.selectPage * 50 + k;
    if (i >= n) break;
    int col = k % 10, row = k / 10;
    // Each cell starts 0.01 s later per index plus 0.006 s per column and fades in over 0.3 s,
    // measured from the page clock.
    double a = easeOut((q - 0.01 * k - 0.006 * col) / 0.3);
    double cx = lx + col * pw + 3, cy = gridTop + row * ph + 3 + 10 * (1 - a);
    double cw = pw - 6, ch = ph - 6;
    double rad = std::min(8.0, 0.2 * ch);
    // A cell is unlocked up to and including max, completed strictly below max, and current when
    // it matches the chamber in progress.
    bool unlocked = i <= g.progress.max, completed = i < g.progress.max, current = i == g.progress.idx;
    double hv = unlocked && !current ? hoverValue("cell" + std::to_string(i), cx, cy, cw, ch) : 0;
    long long best = i < static_cast<int>(g.progress.bestPer.size()) ? g.progress.bestPer[static_cast<std::size_t>(i)]
                                                                     : 0;
    // Stars are shown only in the portal campaign. A chamber without a par passes 0 and so rates
    // 0.
    int stars_ = portals ? rating(best, g.camps.levels()[static_cast<std::size_t>(i)].par.value_or(0)) : 0;
    bool hasRating = portals && best > 0;
    withAlpha(cr, a, [&] {
      // A hovered cell lifts by up to 2px.
      double y = cy - 2 * hv;
      bool hi = current || hv > 0.5;
      if (current) {
        fillRound(cr, cx, y, cw, ch, rad, white());
        // The current cell gets a black corner triangle whose legs are 28% of the cell height.
        double leg = 0.28 * ch;
        cairo_move_to(cr, cx + cw - leg - 3, y + 3);
        cairo_line_to(cr, cx + cw - 3, y + 3);
        cairo_line_to(cr, cx + cw - 3, y + 3 + leg);
        gfx::setColour(cr, black());
        cairo_fill(cr);
      } else if (unlocked) {
        fillRound(cr, cx, y, cw, ch, rad, black());
        fillRound(cr, cx, y, cw, ch, rad, white(hv));
        strokeRound(cr, cx, y, cw, ch, rad, 2, white());
      } else {
        fillRound(cr, cx, y, cw, ch, rad, black());
        strokeRound(cr, cx, y, cw, ch, rad, 2, white(0.18));
      }
      Rgba nc = hi ? black() : unlocked ? white() : white(0.22);
      double ns = std::min(17.0, 0.36 * ph);
      double ny = y + ch / 2 - (hasRating ? 0.1 * ph : 0);
      drawUiText(cr, std::to_string(i + 1), cx + cw / 2, ny, ns, nc, Align::Center);
      if (hasRating) {
        stars(cr, cx + cw / 2, ny + 0.27 * ph, std::min(9.0, 0.2 * ph), stars_, hi ? black() : white(),
              hi ? black(0.25) : white(0.18));
      } else if (completed && !current && ph > 26) {
        double is = std::min(10.0, 0.22 * ch);
        drawIcon(cr, "check", cx + cw - is - 4, y + 4, is, hv > 0.5 ? black() : white(0.7));
      } else if (!unlocked && ph > 34) {
        double is = std::min(9.0, 0.2 * ch);
        drawIcon(cr, "lock", cx + cw - is - 4, y + 4, is, white(0.25));
      }
    });
    // Only unlocked cells register a press. Audio is resumed before the chamber starts.
    if (unlocked)
      addTarget(cx, cy, cw, ch, [gp, i] {
        audio().resume();
        playChamber(*gp, i);
      });
  }
  // Arrows and back.
  double by = gridTop + 5 * ph + 14;
  auto arrow = [&](double x, const char* icon, int delta) {
    double hv = hoverValue(std::string("arr") + icon, x, by, 44, 44);
    fillRound(cr, x, by, 44, 44, 9, black());
    fillRound(cr, x, by, 44, 44, 9, white(hv));
    strokeRound(cr, x, by, 44, 44, 9, 2, white());
    // On hover, the arrow icon nudges up to 2px in its own direction.
    drawIcon(cr, icon, x + 12 + 2 * hv * delta, by + 12, 20, hv > 0.5 ? black() : white());
    addTarget(x, by, 44, 44, [gp, delta] { gp->selectPage += delta; });
  };
  // Each arrow is drawn and clickable only when a neighbouring page exists.
  if (g.selectPage > 0) arrow(lx, "left", -1);
  if (g.selectPage < pages - 1) arrow(lx + l - 44, "right", 1);
  wideButton(cr, W / 2 - 90, by, 180, 44, translate("INDIETRO"), false, [gp] { gp->scene = Scene::Title; }, "left");
  // A coarse pointer gets the touch wording; otherwise the wording names the mouse and key
  // controls.
  std::string foot = ui().coarse ? translate("tocca una camera sbloccata")
                                 : translate("clicca una camera sbloccata   \xC2\xB7   \xE2\x97\x84 \xE2\x96\xBA "
                                             "pagina   \xC2\xB7   ESC torna al titolo");
  drawUiText(cr, foot, W / 2, H - 18, fitSize(foot, 11, W - 32, 8, 400), white(0.45), Align::Center, 400);
}

void drawEnd(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m) {
  double W = m.w, H = m.h, now = ui().now;
  double o = now - g.sceneStart;
  // Each reveal step k starts 0.12 s after the previous one and eases in over 0.5 s.
  auto gk = [o](double k) { return easeOut((o - 0.12 * k) / 0.5); };
  dottedBackground(cr, 0, W);
  std::vector<std::string> lines = endLines(g.progress, g.camps.mainLevels);
  double p = std::min(W - 40, 600.0), px = (W - p) / 2;
  double ms = std::min(124.0, 0.18 * H), s = std::min({0.14 * W, 0.13 * H, 100.0});
  // The block's total height (picture, title, rule and 40px per line) centres it in the space
  // above the footer, with y no less than 16.
  double block = ms + 26 + 0.9 * s + 18 + 4 + 14 + 40.0 * lines.size();
  double y = std::max(16.0, (H - 40 - block) / 2);
  double a0 = gk(0);
  pictogramTile(cr, W / 2 - ms / 2, y + 14 * (1 - a0), ms, "free", now, {a0});
  y += ms + 26;
  withAlpha(cr, gk(1), [&] { drawUiText(cr, translate("GRAZIE"), W / 2, y + 0.45 * s, s, white(), Align::Center); });
  y += 0.9 * s + 18;
  double rw = p * gk(2);
  gfx::fillRect(cr, W / 2 - rw / 2, y, rw, 4, white());
  y += 4 + 18;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    auto [label, value] = splitLine(lines[k]);
    // Statistic lines reveal 0.6 of a step apart, after the rule.
    double a = gk(3 + 0.6 * k);
    withAlpha(cr, a, [&] {
      double ly = y + 40.0 * k + 14;
      // The value is fitted first, into 62% of the width. The label then gets whatever width
      // remains after a 24px gap.
      double vs = fitSize(value, 15, 0.62 * p, 9);
      double vw = measureUiText(value, vs);
      std::string lab = upper(label);
      double ls = fitSize(lab, 12, p - vw - 24, 8);
      drawUiText(cr, lab, px, ly, ls, white(0.6));
      drawUiText(cr, value, px + p, ly, vs, white(), Align::Right);
      gfx::fillRect(cr, px, ly + 16, p, 1, white(0.22));
    });
  }
  std::string foot = translate(ui().coarse ? "tocca per tornare all\xE2\x80\x99inizio"
                                           : "INVIO per tornare all\xE2\x80\x99inizio");
  // The footer's alpha pulses between 0.10 and 0.60.
  drawUiText(cr, foot, W / 2, H - 30, 12, white(0.35 + 0.25 * std::sin(2.5 * now)), Align::Center, 400);
}

}  // namespace vt::ui
