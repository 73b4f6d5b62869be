// The opening splash and the title scene over the live sandbox.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/audio_hooks.h"
#include "core/i18n.h"
#include "core/util.h"
#include "render/figure.h"
#include "ui/icons.h"
#include "ui/screens.h"
#include "ui/toolkit.h"

namespace vt::ui {

// --- intro ------------------------------------------------------------------------------

namespace {
// Timing of the splash. start is the UI clock of the first frame, seek pins elapsed time,
// readySeen marks that the end-of-loading shift has run, and hasLast keeps the first frame from
// counting as movement.
struct IntroState {
  bool started = false;
  double start = 0;
  std::optional<double> seek;
  bool readySeen = false;
  double walk = 0;   // the figure's walk phase
  double lastX = 0;  // its x in the previous frame
  double lean = 0;   // the figure's eased lean
  bool hasLast = false;
};
// A function-local static, so every intro function shares one state, and resetIntro starts over by
// assigning a fresh value.
IntroState& intro() {
  static IntroState s;
  return s;
}
// The splash holds before HOLD and fades to black over the 0.4 s from HOLD to INTRO_T.
constexpr double HOLD = INTRO_T - 0.4;
}  // namespace

void resetIntro() { intro() = IntroState{}; }

// A negative t releases the pin. Any other t pins elapsed time and turns the intro on, and
// drawIntroScreen leaves it on while pinned.
void introSeek(Game& g, double t) {
  if (t < 0) {
    intro().seek.reset();
    return;
  }
  intro().seek = t;
  g.intro = true;
}

// The first call stamps the start, so time counts from the first frame drawn.
double introElapsed(Game& g, double now) {
  IntroState& s = intro();
  if (!s.started) {
    s.started = true;
    s.start = now;
  }
  if (s.seek) return *s.seek;
  if (g.levelsReady) {
    // The lists became final while the splash was held: it goes on from the
    // start of its fade-out without a jump.
    if (!s.readySeen) {
      s.readySeen = true;
      // Example: readiness first seen 3 s past HOLD moves start forward by 3 s, so elapsed reads
      // HOLD and the fade runs in full.
      if (now - s.start > HOLD) s.start = now - HOLD;
    }
    return now - s.start;
  }
  // Until the level lists are ready, time stops just short of HOLD, so the fade never starts.
  return std::min(now - s.start, HOLD - 0.001);
}

void introPress(Game& g) {
  IntroState& s = intro();
  // Nothing happens before the first frame or while time is pinned. Since elapsed stays below HOLD
  // until loading ends, start can change only afterwards.
  if (!s.started || s.seek) return;
  double now = ui().now;
  if (introElapsed(g, now) > HOLD) s.start = now - HOLD;
}

namespace {

double clamp01(double v) { return clamp(v, 0.0, 1.0); }
// Smoothstep of the clamped input: 0 and 1 map to themselves with zero slope, and 0.25 maps to
// 0.15625.
double smooth(double v) {
  v = clamp01(v);
  return v * v * (3 - 2 * v);
}

void heartPath(cairo_t* cr, double cx, double cy, double size) {
  // A heart whose bounding box is size wide and 0.9 size high, centred.
  double w = size, h = 0.9 * size;
  double x0 = cx - w / 2, y0 = cy - h / 2;
  // From the bottom tip up the left lobe to the notch at 0.2 h, then down the right lobe; some
  // control points lie above the box.
  cairo_move_to(cr, cx, y0 + h);
  cairo_curve_to(cr, x0 + 0.1 * w, y0 + 0.62 * h, x0, y0 + 0.42 * h, x0, y0 + 0.27 * h);
  cairo_curve_to(cr, x0, y0 + 0.02 * h, x0 + 0.28 * w, y0 - 0.06 * h, cx, y0 + 0.2 * h);
  cairo_curve_to(cr, x0 + 0.72 * w, y0 - 0.06 * h, x0 + w, y0 + 0.02 * h, x0 + w, y0 + 0.27 * h);
  cairo_curve_to(cr, x0 + w, y0 + 0.42 * h, x0 + 0.9 * w, y0 + 0.62 * h, cx, y0 + h);
  cairo_close_path(cr);
}

void spinner(cairo_t* cr, double W, double H, double now) {
  // Example: at 1280 by 720, r = 0.018 × 720 = 12.96 and cx = 1280 − 44.8 − 12.96 = 1222.24. The
  // bright arc spans 0.45π and turns at 4.2 radians per second.
  double r = clamp(0.018 * std::min(W, H), 7.0, 16.0);
  double cx = W - std::max(18.0, 0.035 * W) - r, cy = std::max(14.0, 0.05 * H) + r;
  cairo_set_line_width(cr, std::max(1.5, 0.24 * r));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  gfx::setColour(cr, white(0.18));
  cairo_stroke(cr);
  double a = 4.2 * now;
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, a, a + 0.45 * M_PI);
  gfx::setColour(cr, white(0.75));
  cairo_stroke(cr);
  // Cap and width are set back to butt and 1 after the strokes.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_width(cr, 1);
}

// The Subject, drawn by the world's own figure as a grounded player body
// (24 x 40 units) at scale a with its feet at (x, feetY). With `held` it
// takes its holding pose toward that body (in the figure's units around
// its feet). Returns the holding hand on screen, when it holds.
std::optional<Point> introFigure(cairo_t* cr, const Game& g, double x, double feetY, double a, int face, bool moving,
                                 double walk, double& lean, int ticks, const Body* held) {
  // The box spans x −12 to 12 and y −40 to 0, so the feet sit on the origin, which the translate
  // moves to (x, feetY). The lean goes in and is read back afterwards, so the caller keeps it
  // between frames.
  Body b;
  b.type = BodyType::Player;
  b.w = 24;
  b.h = 40;
  b.x = -12;
  b.y = -40;
  b.grounded = true;
  b.face = face;
  b.vx = moving ? 4 * face : 0;
  b.anim = walk;
  b.lean = lean;
  gfx::FigureCtx f;
  f.t = ticks;
  f.held = held;
  f.power = powerRgba(g.settings.power);
  cairo_save(cr);
  cairo_translate(cr, x, feetY);
  cairo_scale(cr, a, a);
  gfx::drawSubject(cr, b, f);
  cairo_restore(cr);
  lean = b.lean;
  if (!f.hand) return std::nullopt;
  // The hand is mapped through the same translate and scale: (10, −20) with a = 2 and feet at
  // (100, 300) lands at (120, 260).
  return Point{x + f.hand->x * a, feetY + f.hand->y * a};
}

}  // namespace

void drawIntroScreen(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m) {
  double W = m.w, H = m.h, now = g.uiNow;
  double e = introElapsed(g, now);
  double P = std::max(0.65 * W, 300.0);
  // Example: 1280 by 720 gives P = 832 and a = max(448 / 360, 720 / 320) = 2.25, so o = 83.25, i =
  // 81 and s = 64.8.
  double a = std::max(std::max(160.0, W - P) / 360, H / 320);
  double o = 37 * a, i = 36 * a, s = 0.8 * i;
  double l = measureUiText("MADE WITH", s), r = i * 1.0, c = measureUiText(" ", s);
  double total = l + c + r;
  double limit = 0.94 * W - 1.6 * o;
  // When the text, the space and the heart's slot r exceed the limit, all of them shrink by the
  // same k and the row keeps its proportions.
  if (total > limit && total > 0) {
    double k = limit / total;
    i *= k;
    s *= k;
    c *= k;
    l *= k;
    r *= k;
    total = l + c + r;
  }
  double u = W / 2 - total / 2, cy = H / 2;
  double heartRestX = u + l + c + r / 2;
  double feetY = cy + 0.34 * s;
  double figRestX = u + l + c + r + 1.1 * o;

  drawUiText(cr, "MADE WITH", u, cy, s, white(easeOut((e - 0.25) / 0.7)));

  // The heart appears at 2.05 s and flies from past the right edge to its slot over 0.95 s. In the
  // last 22 % of the flight, k lowers it from 0.7 i to the text line and damps its sine bob.
  double yq = clamp01((e - 2.05) / 0.95), gq = yq * yq * (3 - 2 * yq);
  double hAlpha = clamp01((e - 2.05) / 0.2);
  double hx = lerp(W + 2 * r, heartRestX, gq);
  double k = smooth((gq - 0.78) / 0.22);
  double hy = lerp(0.7 * i, cy, k) + std::sin(5.5 * e) * 0.1 * s * (1 - k);
  // A single pulse from 3 s to 3.35 s, peaking 18 % larger at 3.175 s.
  double hs = 1 + 0.18 * std::sin(M_PI * clamp01((e - 3) / 0.35));

  // The figure.
  IntroState& st = intro();
  // D walks the figure in from 0.95 s over 1.05 s. From 3.4 s it faces right, and L, squared so it
  // speeds up, carries it off past the edge within 0.95 s.
  double D = clamp01((e - 0.95) / 1.05), L = clamp01((e - 3.4) / 0.95);
  double fx = e < 3.4 ? lerp(W + 1.2 * o, figRestX, easeOut(D)) : lerp(figRestX, W + 1.2 * o, L * L);
  int face = e < 3.4 ? -1 : 1;
  double dx = st.hasLast ? std::abs(fx - st.lastX) : 0;
  bool moving = dx > 0.01;
  // The walk phase advances 0.11 per figure unit travelled; dx / a converts pixels to figure
  // units.
  if (moving) st.walk += 0.11 * dx / a;
  st.lastX = fx;
  st.hasLast = true;
  // The tether fades in over 0.15 s from 2.05 s and out over the 0.25 s before 3.3 s, and is zero
  // outside that span.
  double link = clamp01((e - 2.05) / 0.15) * clamp01((3.3 - e) / 0.25);
  Rgba pc = powerRgba(g.settings.power);
  // Ticks at 60 per second of elapsed time drive the figure's animation, the dash drift and the
  // ring's wobble.
  int ticks = static_cast<int>(std::floor(60 * e));
  // The heart as the body the figure holds: its size, where it floats.
  Body heart;
  // The heart as a held body in figure units around the feet, the frame introFigure's holding pose
  // uses.
  heart.w = heart.h = r / a;
  heart.x = (hx - fx) / a - heart.w / 2;
  heart.y = (hy - feetY) / a - heart.h / 2;
  heart.held = true;
  std::optional<Point> hand;
  // The figure is drawn from 0.9 s until it has left, and holds the heart only while the tether
  // shows.
  if (e > 0.9 && L < 1)
    hand = introFigure(cr, g, fx, feetY, a, face, moving, st.walk, st.lean, ticks, link > 0 ? &heart : nullptr);
  if (link > 0 && hand) {
    double handX = hand->x, handY = hand->y;
    double dash[] = {6, 6};
    // The offset grows with ticks, so the dashes march half a pixel per tick.
    cairo_set_dash(cr, dash, 2, -ticks * 0.5);
    cairo_set_line_width(cr, 2);
    gfx::setColour(cr, pc.withAlpha(0.7 * link));
    cairo_move_to(cr, handX, handY);
    cairo_line_to(cr, hx, hy);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    double rr = 0.8 * i + 2 * std::sin(ticks / 4.0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, hx, hy, rr, 0, 2 * M_PI);
    gfx::setColour(cr, pc.withAlpha(0.18 * link));
    cairo_fill_preserve(cr);
    gfx::setColour(cr, pc.withAlpha(link));
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
  }
  if (hAlpha > 0) {
    heartPath(cr, hx, hy, r * hs);
    gfx::setColour(cr, gfx::rgba(232, 38, 64, hAlpha));
    cairo_fill(cr);
  }

  if (!g.levelsReady) spinner(cr, W, H, now);
  double fade = clamp01((e - HOLD) / 0.4);
  // The fade covers everything drawn before it, the spinner included.
  if (fade > 0) gfx::fillRect(cr, 0, 0, W, H, black(fade));

  // The intro cannot end before the lists are ready, and ends only once its full time has shown
  // and no pin is set.
  if (g.levelsReady && e >= INTRO_T && !st.seek) g.intro = false;
}

// --- title -------------------------------------------------------------------------------

TitleLayout titleLayout(double W, double H, bool portal, bool hasProgress, bool touch) {
  TitleLayout L;
  double P = std::max(0.65 * W, 300.0);
  L.iw = std::min(P - 52, 640.0);
  // Two rows in the portal set, four with saved progress, three otherwise.
  L.rows = portal ? 2 : hasProgress ? 4 : 3;
  L.big = std::min({84.0, 0.12 * H, L.iw / 8.2});
  L.rowH = clamp(0.072 * H, 40.0, 54.0);
  L.gap = clamp(0.012 * H, 6.0, 10.0);
  L.tg = clamp(0.014 * L.iw, 5.0, 10.0);
  // ts is the widest tile letting eight tiles and seven gaps fill iw, capped at 66 px and a tenth
  // of the height.
  L.ts = std::min({66.0, (L.iw - 7 * L.tg) / 8, 0.1 * H});
  L.sub = portal ? 44 : 26;
  L.footer = touch ? 0 : 34;
  int n = L.rows;
  // N is the stack's natural height, and f shrinks the scaling parts when N passes the height less
  // 28 px; the footer is left out of the scaling. Example: 1280 by 720, main layout, three rows: N
  // ≈ 472 and f = min(1, 658 / 438) = 1.
  double N = 44 + 0.95 * L.big + 10 + 5 + L.sub + 18 + L.ts + 22 + n * (L.rowH + L.gap) - L.gap + L.footer;
  double f = std::min(1.0, (H - 28 - L.footer) / (N - L.footer));
  L.f = f;
  L.big *= f;
  L.rowH *= f;
  L.ts = std::min(L.ts * f, (L.iw - 7 * L.tg) / 8);
  // headY centres the scaled stack; the Y values below step down from it with the same terms in
  // the same order.
  L.headY = (H - (26 + 18 * f + 0.95 * L.big + 10 * f + 5 + L.sub * f + 18 * f + L.ts + 22 * f +
                  n * (L.rowH + L.gap) - L.gap + L.footer)) /
            2;
  L.titleY = L.headY + 26 + 18 * f;
  L.ruleY = L.titleY + 0.95 * L.big + 10 * f;
  L.subY = L.ruleY + 5;
  L.signY = L.subY + L.sub * f + 18 * f;
  L.rowsY = L.signY + L.ts + 22 * f;
  L.footY = L.rowsY + n * (L.rowH + L.gap);
  // The main layout sits at the left margin, the portal one right-aligned inside the panel.
  L.bx = portal ? P - 26 - L.iw : 26;
  return L;
}

std::vector<TitleRow> titleRows(bool portal, bool hasProgress) {
  if (portal) return {{1, "INIZIA"}, {2, "SCEGLI CAMERA"}};
  if (hasProgress) return {{1, "CONTINUA"}, {2, "NUOVA SESSIONE"}, {3, "SCEGLI CAMERA"}, {4, "LIVELLI PERSONALI"}};
  return {{1, "INIZIA LA VALUTAZIONE"}, {2, "SCEGLI CAMERA"}, {3, "LIVELLI PERSONALI"}};
}

namespace {
struct SwapState {
  double start = -1;  // UI clock at the press, -1 when no swap is animating
  double fromX = 0;   // the sandbox column's x at the press
};
// Shared by drawTitle, the swap button's callback and gfx::titleSwapColumn.
SwapState& swapState() {
  static SwapState s;
  return s;
}

// Pads to at least three digits: 7 becomes "007", while 1234 stays "1234".
std::string threeDigits(long long n) {
  char b[32];
  std::snprintf(b, sizeof b, "%03lld", n);
  return b;
}

void chooseChamber(Game& g) {
  audio().resume();
  if (g.titlePortal) {
    openPortalSet(g);
  } else if (g.camps.playable(false)) {
    // Opens the page holding the current chamber, 50 to a page: index 137 gives page 2, a negative
    // index page 0. With no playable main chambers nothing happens.
    g.selectPage = std::max(0, g.progress.idx) / 50;
    g.scene = Scene::Select;
  }
}
}  // namespace

void drawTitle(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m) {
  Ui& U = ui();
  double W = m.w, H = m.h, now = U.now;
  // Seconds since the scene began; every entrance animation below keys off it.
  double o = now - g.sceneStart;
  double P = std::max(0.65 * W, 300.0);
  bool hasProgress = g.progress.idx > 0;
  SwapState& sw = swapState();
  // u is 0 for the main layout and 1 for the portal one. During a swap it eases across 0.55 s
  // toward the new side, and the swap is cleared on the frame it arrives.
  double u = g.titlePortal ? 1 : 0;
  if (sw.start >= 0) {
    double q = clamp((now - sw.start) / 0.55, 0.0, 1.0);
    u = g.titlePortal ? easeCurve(q) : 1 - easeCurve(q);
    if (q >= 1) sw.start = -1;
  }
  // The callbacks run after this frame, from touch targets, and capture the game by pointer.
  Game* gp = &g;

  // 1. Above the sandbox column: restart or the hint pill.
  {
    double colX = gfx::simX(g, m), colW = gfx::simW(g, m);
    bool dead = g.world && g.world->dead;
    bool portalSide = g.titlePortal;
    // A dead sandbox world gets a restart button instead of the hint, at the column's left in the
    // portal layout and its right otherwise.
    if (dead) {
      double bx = portalSide ? colX + 22 : colX + colW - 22 - 44;
      iconButton(cr, bx, 26, "restart", [gp] {
        audio().resume();
        loadSandbox(*gp);
      });
    } else {
      std::string text = portalSide ? translate(U.coarse ? "tocca una parete: portale" : "clicca una parete: portale")
                                    : translate(U.coarse ? "trascina il cubo" : "trascina il cubo con il mouse");
      double tw = measureUiText(text, 11, 400);
      // Width: 10 px padding, a 16 px cube, an 8 px gap, the text and 12 px padding. The pill is
      // drawn only if it leaves 30 px of the column free.
      double pw = 10 + 16 + 8 + tw + 12;
      // A narrow column takes the short form of the hint (the one touch
      // screens read) rather than none at all.
      if (pw >= colW - 30 && !portalSide && !U.coarse) {
        text = translate("trascina il cubo");
        tw = measureUiText(text, 11, 400);
        pw = 10 + 16 + 8 + tw + 12;
      }
      double px = portalSide ? colX + 22 : colX + colW - 22 - pw;
      if (pw < colW - 30) {
        fillRound(cr, px, 26, pw, 32, 7, black(0.85));
        strokeRound(cr, px, 26, pw, 32, 7, 1.5, white(0.8));
        drawPictoCube(cr, px + 18, 42 + 1.5 * std::sin(2.4 * now), 14, 0.1 * std::sin(1.7 * now), white(), black());
        drawUiText(cr, text, px + 34, 42, 11, white(0.85), Align::Left, 400);
      }
    }
  }

  // 2. The panel.
  double panelX = u * (W - P);
  // Both layouts are computed every frame and each position or size is mixed by u, so the swap
  // moves every element.
  TitleLayout A = titleLayout(W, H, false, hasProgress, U.coarse), B = titleLayout(W, H, true, hasProgress, U.coarse);
  auto mix = [u](double a, double b) { return lerp(a, b, u); };
  cairo_save(cr);
  cairo_rectangle(cr, panelX, 0, P, H);
  cairo_clip(cr);
  cairo_translate(cr, panelX, 0);
  U.offsetX = panelX;
  dottedBackground(cr, 0, P);

  double f = mix(A.f, B.f), iw = mix(A.iw, B.iw), bx = mix(A.bx, B.bx);
  // Staggered entrance: group k starts 0.07 k s into the scene and takes 0.45 s, fading in as it
  // slides 22 px from the left. U.offsetX follows the slide and is restored after.
  auto group = [&](int k, const std::function<void()>& fn) {
    double a = easeCurve((o - 0.07 * k) / 0.45);
    cairo_save(cr);
    cairo_translate(cr, -22 * (1 - a), 0);
    double saved = U.offsetX;
    U.offsetX += -22 * (1 - a);
    withAlpha(cr, a, fn);
    U.offsetX = saved;
    cairo_restore(cr);
  };

  // 4. Group 0: facility plate, chamber counter, gear.
  group(0, [&] {
    double y = mix(A.headY, B.headY);
    std::string head = translate("STRUTTURA DI VALUTAZIONE");
    double pw = measureUiText(head, 11) + 20;
    // Left in the main layout, right-aligned beside the gear in the portal one.
    double px = lerp(bx, bx + iw - pw, u);
    plate(cr, px, y, 26, 11, head);
    // With progress.max 4 the first number reads 005.
    std::string count = fmt("CAMERA %1 / %2", threeDigits(g.progress.max + 1), g.camps.mainLevels.size());
    double cw = measureUiText(count, 11);
    // The counter shows only in the main layout and only if it ends 54 px before the inner right
    // edge, clear of the gear.
    if (u < 1 && px + pw + 12 + cw < bx + iw - 54)
      drawUiText(cr, count, px + pw + 12, y + 13, 11, white(0.55 * (1 - u)));
    double gx = lerp(bx + iw - 44, bx, u);
    iconButton(cr, gx, y - 9, "gear", [gp] {
      audio().resume();
      openSheet(*gp, Sheet::Settings);
    });
  });

  // 5. Group 1: wordmark and the swap button.
  group(1, [&] {
    double big = mix(A.big, B.big);
    double ty = mix(A.titleY, B.titleY);
    // The swap button is 0.8 of the wordmark size, kept within 32 to 44 px, and both wordmarks are
    // fitted beside it.
    double side = std::min(44.0, std::max(32.0, 0.8 * big));
    double room = iw - side - 14;
    double cyT = ty + 0.475 * big;
    double sMain = fitSize("VITRELLO", big, room, big / 2);
    double mainW = measureUiText("VITRELLO", sMain);
    std::string w1 = "ORBINA ", w2 = "DUO";
    double sPort = fitSize(w1 + w2, big, room, big / 2);
    double portW = measureUiText(w1 + w2, sPort);
    if (u < 1) drawUiText(cr, "VITRELLO", bx, cyT, sMain, white(1 - u));
    double portX = bx + iw - portW;
    if (u > 0) {
      drawUiText(cr, w1, portX, cyT, sPort, powerRgba(g.settings.portalCols.first).withAlpha(u));
      drawUiText(cr, w2, portX + measureUiText(w1, sPort), cyT, sPort,
                 powerRgba(g.settings.portalCols.second).withAlpha(u));
    }
    // The button slides from just after the main wordmark to just before the portal one; past half
    // hover its icon turns black on the white fill.
    double sx = lerp(bx + mainW + 14, portX - 14 - side, u), sy = cyT - side / 2;
    double hv = hoverValue("swap", sx, sy, side, side);
    fillRound(cr, sx, sy, side, side, 9, black());
    fillRound(cr, sx, sy, side, side, 9, white(hv));
    strokeRound(cr, sx, sy, side, side, 9, 2, white());
    double is = side * 0.5;
    drawIcon(cr, g.titlePortal ? "left" : "right", sx + side / 2 - is / 2, sy + side / 2 - is / 2, is,
             hv > 0.5 ? black() : white());
    addTouchTarget(sx, sy, side, side,
                   [gp] {
                     // Time and the column's current x are recorded at scale 1 before titlePortal
                     // flips, so titleSwapColumn can report where the column was.
                     audio().resume();
                     swapState().start = ui().now;
                     swapState().fromX = gfx::simX(*gp, gfx::makeMetrics(ui().W, ui().H, 1));
                     setTitlePortal(*gp, !gp->titlePortal);
                   },
                   56);
  });

  // 6. Group 2: rule and subtitle.
  group(2, [&] {
    double ry = mix(A.ruleY, B.ruleY);
    // The rule grows to at most 120 px over 0.5 s after a 0.2 s delay. In the portal layout it is
    // right-aligned and split into the two portal colours.
    double len = std::min(iw, 120.0) * easeCurve((o - 0.2) / 0.5);
    double rx = lerp(bx, bx + iw - std::min(iw, 120.0), u);
    if (u < 1) gfx::fillRect(cr, rx, ry, len, 5, white(1 - u));
    if (u > 0) {
      gfx::fillRect(cr, rx, ry, len / 2, 5, powerRgba(g.settings.portalCols.first).withAlpha(u));
      gfx::fillRect(cr, rx + len / 2, ry, len / 2, 5, powerRgba(g.settings.portalCols.second).withAlpha(u));
    }
    double sy = mix(A.subY, B.subY) + 5;
    if (u < 1) {
      std::string sub = translate("PROGRAMMA DI VALUTAZIONE PSICOCINETICA");
      double sz = fitSize(sub, 13, iw, 7.8);
      drawUiText(cr, sub, bx, sy + 13 * f, sz, white(0.75 * (1 - u)));
    }
    if (u > 0) {
      std::string sub = translate(U.coarse ? "Tocca un muro bianco raggiungibile per sparare un portale."
                                           : "Clicca un muro bianco raggiungibile per sparare un portale.");
      auto lines = wrapText(sub, 12, 700, iw);
      if (lines.size() > 2) lines.resize(2);
      for (std::size_t k = 0; k < lines.size(); ++k)
        drawUiText(cr, lines[k], bx + iw, sy + 10 + 16 * static_cast<double>(k), 12, white(0.75 * u), Align::Right);
    }
  });

  // 7. The eight pictograms.
  {
    static const char* names[] = {"grab", "drop", "crush", "turret", "laser", "acid", "jump", "exit"};
    double ts = mix(A.ts, B.ts), tg = mix(A.tg, B.tg), sy = mix(A.signY, B.signY);
    double total = 8 * ts + 7 * tg;
    double sx = lerp(bx, bx + iw - total, u);
    for (int k = 0; k < 8; ++k) {
      // Each tile starts 0.05 s after the one before and rises 10 px into place. Their clocks
      // differ by 0.37 s, so they do not animate in step.
      double a = easeCurve((o - 0.25 - 0.05 * k) / 0.4);
      pictogramTile(cr, sx + k * (ts + tg), sy + 10 * (1 - a), ts, names[k], now + 0.37 * k, {a});
    }
  }

  // 8. The menu rows.
  {
    struct Entry {
      std::string label;
      // portalIdx −1 marks a row absent from the portal layout.
      int mainIdx, portalIdx;
      std::function<void()> act;
    };
    std::vector<Entry> entries;
    // The first label switches past the swap's halfway point, and its action reads titlePortal
    // when pressed.
    entries.push_back({u > 0.5 ? "INIZIA" : hasProgress ? "CONTINUA" : "INIZIA LA VALUTAZIONE", 0, 0, [gp] {
                         audio().resume();
                         if (gp->titlePortal) startPortals(*gp);
                         else startGame(*gp, false);
                       }});
    // k numbers the main rows, so choosing a chamber is row 2 or 3, depending on saved progress.
    int k = 1;
    if (hasProgress)
      entries.push_back({"NUOVA SESSIONE", k++, -1, [gp] {
                           audio().resume();
                           startGame(*gp, true);
                         }});
    entries.push_back({"SCEGLI CAMERA", k++, 1, [gp] { chooseChamber(*gp); }});
    entries.push_back({"LIVELLI PERSONALI", k++, -1, [gp] {
                         audio().resume();
                         // The editor opens only when one is present to take the window.
                         if (gp->onOpenEditor) openEditor(*gp);
                       }});
    double rh = mix(A.rowH, B.rowH);
    // A campaign without chambers offers nothing to start or choose: those
    // two rows are dimmed and do nothing, and a note in the space above them
    // says why.
    bool emptySet = !g.camps.playable(u > 0.5);
    if (emptySet)
      group(4, [&] {
        double top = mix(A.signY + A.ts, B.signY + B.ts), bottom = mix(A.rowsY, B.rowsY);
        double size = clamp(bottom - top - 8, 7.0, 11.0);
        drawUiText(cr, translate("Nessuna camera in questa serie."), lerp(bx, bx + iw, u), (top + bottom) / 2, size,
                   white(0.75), u > 0.5 ? Align::Right : Align::Left, 400);
      });
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Entry& en = entries[i];
      double yMain = A.rowsY + en.mainIdx * (A.rowH + A.gap);
      // Main-only rows keep their main y and fade out with 1 − u instead of moving.
      double yPort = en.portalIdx >= 0 ? B.rowsY + en.portalIdx * (B.rowH + B.gap) : yMain;
      double y = mix(yMain, yPort);
      bool mainOnly = en.portalIdx < 0;
      // Once the portal layout is fully in, the main-only rows are gone: their
      // targets would lie over the portal rows and swallow presses there.
      if (mainOnly && u >= 1) continue;
      int number = u > 0.5 && !mainOnly ? en.portalIdx + 1 : en.mainIdx + 1;
      // In an empty set the start row and the choose-chamber row are dimmed to 35 % and have no
      // action.
      bool off = emptySet && (i == 0 || en.label == "SCEGLI CAMERA");
      group(4 + static_cast<int>(i), [&] {
        withAlpha(cr, (mainOnly ? 1 - u : 1) * (off ? 0.35 : 1), [&] {
          std::function<void()> act = en.act;
          // A main-only action does nothing once the portal layout is selected, which covers
          // presses during a swap.
          if (mainOnly) act = [gp, inner = en.act] {
              if (!gp->titlePortal) inner();
            };
          if (off) act = nullptr;
          menuRow(cr, bx, y, iw, rh, number, translate(en.label), i == 0 && !off, act);
        });
      });
    }
  }

  // 9. Footer of key hints.
  if (!U.coarse) {
    double fy = mix(A.footY, B.footY) + 10;
    struct Hint {
      std::string key, what;
      double keyW = 0, whatW = 0;
    } hints[] = {{translate("INVIO"), translate("inizia")}, {"L", translate("scegli camera")},
                 {"M", translate("audio")}};
    // Starting at −18 cancels the gap after the last hint, so natural is the exact width of the
    // line.
    double natural = -18;
    for (Hint& h : hints) {
      h.keyW = std::max(22.0, measureUiText(h.key, 10) + 12);
      h.whatW = measureUiText(h.what, 11, 400);
      natural += h.keyW + 7 + h.whatW + 18;
    }
    // On a narrow panel the whole line shrinks to the inner width instead of
    // running past the panel's edge.
    double k = natural > iw ? iw / natural : 1;
    // Example: natural 700 on iw 640 gives k ≈ 0.914. The line starts at bx in the main layout and
    // ends at bx + iw in the portal one.
    double x0 = lerp(bx, bx + iw - natural * k, u);
    group(8, [&] {
      cairo_save(cr);
      cairo_translate(cr, x0, fy + 10);
      cairo_scale(cr, k, k);
      double x = 0;
      for (const Hint& h : hints) {
        strokeRound(cr, x, -10, h.keyW, 20, 4, 1.5, white(0.6));
        drawUiText(cr, h.key, x + h.keyW / 2, 0, 10, white(), Align::Center);
        x += h.keyW + 7;
        drawUiText(cr, h.what, x, 0, 11, white(0.5), Align::Left, 400);
        x += h.whatW + 18;
      }
      cairo_restore(cr);
    });
  }

  // 10. Panel edge line.
  {
    // The line grows from the middle to full height over the first 0.6 s.
    double len = H * easeCurve(o / 0.6);
    if (sw.start >= 0) {
      double q = clamp((now - sw.start) / 0.55, 0.0, 1.0);
      double c = easeCurve(q);
      // During a swap the line at the old edge shrinks while the one at the new edge grows, both
      // centred vertically.
      double toEdge = g.titlePortal ? 0 : P - 2, fromEdge = g.titlePortal ? P - 2 : 0;
      gfx::fillRect(cr, fromEdge, (H - len * (1 - c)) / 2, 2, len * (1 - c), white());
      gfx::fillRect(cr, toEdge, (H - len * c) / 2, 2, len * c, white());
    } else {
      gfx::fillRect(cr, g.titlePortal ? 0 : P - 2, (H - len) / 2, 2, len, white());
    }
  }
  // The reset comes before the clip is dropped, so nothing drawn later inherits the panel shift.
  U.offsetX = 0;
  cairo_restore(cr);
}

}  // namespace vt::ui

namespace vt::gfx {

// Gives the column's x at the swap press only on the title scene, with a sandbox running, during
// the 0.55 s the panel takes to move.
bool titleSwapColumn(const Game& g, double& oldLeft) {
  const ui::SwapState& sw = ui::swapState();
  if (g.scene != Scene::Title || !g.sandboxActive || sw.start < 0) return false;
  if (g.uiNow - sw.start >= 0.55) return false;
  oldLeft = sw.fromX;
  return true;
}

}  // namespace vt::gfx
