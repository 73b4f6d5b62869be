// Everything drawn over a chamber in play: corner buttons, the chamber
// card, the Voice's typed line, the hint, the tutorials, the touch
// joystick, the death overlay and the white of a win.
#include <algorithm>
#include <cmath>

#include "chambers/catalog.h"
#include "core/audio_hooks.h"
#include "core/i18n.h"
#include "core/progress.h"
#include "core/util.h"
#include "ui/icons.h"
#include "ui/pad_glyphs.h"
#include "ui/screens.h"
#include "ui/toolkit.h"

namespace vt::ui {

// Gives the frame on which the chamber card is gone: 180 by default, or 12 frames after a tap
// recorded in cardTapT, capped at 180. A tap at frame 100 ends it at 112; one at 175 still ends it
// at 180. drawHudLayer counts the voice line, the hint and the tutorials from this frame, so a tap
// brings them forward.
int cardEnd(const World& w) { return w.cardTapT >= 0 ? std::min(180, w.cardTapT + 12) : 180; }

// Counts the characters of the voice line typed e frames after the card ended, at 1.1 per frame
// rounded down and capped at the length. For a 40-character line, e = 36 shows 39 and e = 37 shows
// all 40; an e of zero or less shows none.
std::size_t voiceChars(std::size_t length, int e) {
  if (e <= 0) return 0;
  return std::min(length, static_cast<std::size_t>(std::floor(1.1 * e)));
}

// True only in play, outside a test run, on the first chamber of a campaign without portals, and
// only while the stored step is below 3, since drawMainTutorial has steps 0 to 2.
bool mainTutorialActive(const Game& g) {
  return g.scene == Scene::Play && !g.inTestRun() && !g.camps.portals() && g.progress.idx == 0 &&
         g.settings.tutStep < 3;
}

// The same rule for a campaign with portals, whose tutorial has four steps, 0 to 3.
bool portalTutorialActive(const Game& g) {
  return g.scene == Scene::Play && !g.inTestRun() && g.camps.portals() && g.progress.idx == 0 &&
         g.settings.portalTutStep < 4;
}

// The hint needs a world with first set and a hint text that its close button has not closed. It
// gives way to either tutorial: the tutorial banner starts 46 px below the anchor, while the 34 px
// hint box starts 30 px below it, so the two would overlap.
bool hintVisible(const Game& g) {
  if (!g.world || !g.world->first || g.world->L.hint.empty() || g.world->hintClosed) return false;
  return !mainTutorialActive(g) && !portalTutorialActive(g);
}

// Maps a death cause to the pictogram that drawDeath shows: the two beam causes to the laser, the
// two shooting causes to the turret, spikes and acid to their own scenes, and any other cause to
// the crush.
std::string causePictogram(const std::string& cause) {
  if (cause == "beam" || cause == "sweep") return "laser";
  if (cause == "shot" || cause == "turret") return "turret";
  if (cause == "spikes") return "spikes";
  if (cause == "acid") return "acid";
  return "crush";
}

namespace {

// The voice line's box is centred on the anchor and 42 high; on a low window
// 0.14 of the height would put it across the corner buttons (12 + 44), so
// the anchor stays low enough for the box to clear them.
constexpr double kAnchorMin = 12 + 44 + 6 + 21;

// Picks the vertical centre for the card, the voice line, the hint and the tutorials: 14% of the
// height, but at least 83. A 500 px window gives 70, which is raised to 83; a 900 px window gives
// 126. With a portal set, the anchor also clears the portal band by 80 view-scaled units plus 27.
double anchorY(const Game& g, const gfx::SurfaceMetrics& m) {
  double a = std::max(0.14 * m.h, kAnchorMin);
  if (g.world && g.world->portalSet) a = std::max(a, gfx::PORTAL_BAND_H + 80 * gfx::view(g, m).s + 27);
  return a;
}

// Strokes a 2 px circle in dashes of 4 on and 6 off, at 60% of the colour. The dash offset follows
// t, so the dashes creep round as frames pass. new_sub_path stops the arc from joining a point
// left by earlier drawing, and the dash and width are reset afterwards so later strokes are solid
// and 1 px wide.
void dashedCircle(cairo_t* cr, double x, double y, double r, const Rgba& c, double t) {
  double dash[] = {4, 6};
  cairo_set_dash(cr, dash, 2, -t * 0.5);
  cairo_set_line_width(cr, 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  gfx::setColour(cr, c.withAlpha(0.6));
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_set_line_width(cr, 1);
}

// The banner stands 46 px below the anchor and is 46 high; the key caps go
// under it (86 px below the anchor would cut into its lower edge).
constexpr double kBannerDy = 46, kBannerH = 46;
// With these constants the second term, anchor + 102, is always the larger one, so the caps stand
// 10 px under the banner's lower edge.
double capsY(double anchor) { return std::max(anchor + 86, anchor + kBannerDy + kBannerH + 10); }

// Draws a key 34 px high, with a shadow 4 px lower in 35% of pc. When pressed, the face drops 3 px
// onto its shadow and is filled with pc under a black label. When released, the face is black and
// the label is drawn in pc.
void keyCap(cairo_t* cr, double x, double y, double w, const std::string& label, bool pressed, const Rgba& pc) {
  double dy = pressed ? 3 : 0;
  fillRound(cr, x, y + 4, w, 34, 7, pc.withAlpha(0.35));
  if (pressed) fillRound(cr, x, y + dy, w, 34, 7, pc);
  else fillRound(cr, x, y, w, 34, 7, black());
  strokeRound(cr, x, y + dy, w, 34, 7, 2, pc);
  double s = fitSize(label, 14, w - 10, 8);
  drawUiText(cr, label, x + w / 2, y + dy + 17, s, pressed ? black() : pc, Align::Center);
}

// The key cap again, with a pad glyph where the key's label goes.
void padCap(cairo_t* cr, double x, double y, double w, PadGlyph glyph, bool pressed, const Rgba& pc, Point tilt = {}) {
  // Uses keyCap's shape and its 3 px press offset; the glyph takes the label's place at 26 px, its
  // two colours swap with the press, and tilt is passed on to drawPadGlyph.
  double dy = pressed ? 3 : 0;
  fillRound(cr, x, y + 4, w, 34, 7, pc.withAlpha(0.35));
  if (pressed) fillRound(cr, x, y + dy, w, 34, 7, pc);
  else fillRound(cr, x, y, w, 34, 7, black());
  strokeRound(cr, x, y + dy, w, 34, 7, 2, pc);
  drawPadGlyph(cr, glyph, x + w / 2, y + dy + 17, 26, pressed ? black() : pc, pressed ? pc : black(), tilt);
}

// Two caps of 46, 6 px either side of the centre, as the walking keys stand.
void padCapPair(cairo_t* cr, double W, double y, PadGlyph a, bool aDown, Point aTilt, PadGlyph b, bool bDown,
                Point bTilt, const Rgba& pc) {
  // The left cap spans W/2 - 52 to W/2 - 6 and the right cap spans W/2 + 6 to W/2 + 52, which
  // leaves a 12 px gap on the centre line.
  padCap(cr, W / 2 - 6 - 46, y, 46, a, aDown, pc, aTilt);
  padCap(cr, W / 2 + 6, y, 46, b, bDown, pc, bTilt);
}

// Builds a centred banner 46 high. From left to right it holds a 6 px margin, a white plate fitted
// to plateText with 10 px on each side, a 10 px gap, a 34 px pictogram and a 12 px gap when picto
// is not empty, the text, and 16 px at the end. The text size is fitted into W less textRoomLess
// less the plate width; the tutorials pass 118 when they show a pictogram and 84 when they do not.
void banner(cairo_t* cr, double W, double y, const std::string& plateText, const std::string& picto, double time,
            const std::string& text, double textRoomLess) {
  double pw = measureUiText(plateText, 11) + 20;
  double ts = fitSize(text, 13, W - textRoomLess - pw, 9, 400);
  double tw = measureUiText(text, ts, 400);
  double bw = 6 + pw + 10 + (picto.empty() ? 0 : 34 + 12) + tw + 16;
  double bx = W / 2 - bw / 2;
  fillRound(cr, bx, y, bw, kBannerH, 9, black(0.88));
  strokeRound(cr, bx, y, bw, kBannerH, 9, 2, white());
  fillRound(cr, bx + 6, y + 6, pw, 34, 5, white());
  drawUiText(cr, plateText, bx + 16, y + 23, 11, black());
  double x = bx + 6 + pw + 10;
  if (!picto.empty()) {
    pictogramTile(cr, x, y + 6, 34, picto, time);
    x += 34 + 12;
  }
  drawUiText(cr, text, x, y + 23, ts, white(), Align::Left, 400);
}

// Draws the chamber card while the frame is before cardEnd. Its opacity is the lesser of a
// 22-frame ease in and an ease out. The ease out starts at frame 150, or 12 frames before the end
// set by a tap, or when a death begins, whichever comes first.
void drawCard(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m, double anchor) {
  World& w = *g.world;
  double W = m.w, H = m.h, t = w.t;
  int c = g.inTestRun() ? g.testRun->idx + 1 : g.progress.idx + 1;
  int n = g.inTestRun() ? static_cast<int>(g.testRun->defs.size()) : g.camps.count();
  double in = easeOut(t / 22);
  double out = t > 150 ? 1 - easeOut((t - 150) / 30) : 1;
  if (w.cardTapT >= 0) out = std::min(out, 1 - easeOut((t - w.cardTapT) / 12));
  // A death makes way for its overlay: the card leaves as if dismissed.
  if (w.dead) out = std::min(out, 1 - easeOut(w.deadT / 12.0));
  double op = std::min(in, out);
  // Sizes follow the card width cw, which is at most 500. The padding is 4.5% of cw (at least 14),
  // the numeral size A is at most 100, and the number block b is at least 72. The tile size gs is
  // small enough for nine tiles and eight 6 px gaps to fit the inner width. At cw 500 this gives p
  // 22.5, fi 455, A 100, b 86 and gs about 45.2, so ch is about 218.
  double cw = std::min(W - 32, 500.0), p = std::max(14.0, 0.045 * cw), fi = cw - 2 * p;
  double A = std::min(100.0, 0.2 * cw), b = std::max(0.86 * A, 72.0), gs = std::min(46.0, (fi - 48) / 9);
  double ch = 2 * p + b + 14 + 12 + 16 + gs;
  double x = W / 2 - cw / 2;
  // Places the card's top near anchor - 21, kept 16 px above the bottom of the window but never
  // above 66; on a short window the 66 wins. The card rises 16 px into place as it appears and
  // drifts 12 px up as it leaves.
  double y = std::max(66.0, std::min(anchor - 21, H - ch - 16)) + 16 * (1 - in) - 12 * (1 - out);
  // The card takes a tap only while it is mostly visible, the player is alive and it has not been
  // tapped yet. The tap stores the current frame in cardTapT, which cardEnd and the fade above
  // turn into a 12-frame exit.
  if (op > 0.3 && !w.dead && w.cardTapT < 0) {
    World* wp = &w;
    addTarget(x, y, cw, ch, [wp] { wp->cardTapT = wp->t; });
  }
  std::vector<std::string> kinds = kindsIn(w.L);
  // These bounds, given to withAlpha, are the card grown by 3 px on each side, which leaves room
  // for its 3 px outline.
  const Bounds card{x - 3, y - 3, cw + 6, ch + 6};
  withAlpha(cr, op, [&] {
    fillRound(cr, x, y, cw, ch, 16, black(0.92));
    strokeRound(cr, x, y, cw, ch, 16, 3, white());
    double ix = x + p, iy = y + p;
    std::string num = twoDigits(c);
    drawUiText(cr, num, ix, iy + b / 2, A, white());
    double nx = ix + measureUiText(num, A) + 18;
    double ly = iy + b / 2 - 22;
    drawUiText(cr, translate(g.inTestRun() ? "CAMERA DI PROVA" : "CAMERA"), nx, ly, 12, white(0.65));
    drawUiText(cr, twoDigits(c) + " / " + twoDigits(n), ix + fi, ly, 12, white(0.65), Align::Right);
    // The rule under the label grows to the full inner width on an ease that starts at frame 6 and
    // has a 26-frame scale.
    double rw = (ix + fi - nx) * easeOut((t - 6) / 26);
    gfx::fillRect(cr, nx, ly + 12, rw, 3, white());
    double room = ix + fi - nx;
    double ns = fitSize(w.L.name, 22, room, 13);
    drawUiText(cr, ellipsize(w.L.name, ns, room), nx, ly + 36, ns, white());
    double by = iy + b + 14;
    strokeRound(cr, ix, by, fi, 12, 4, 2, white());
    // Progress is the chamber's place in its set, with a guard for an empty set. Chamber 3 of 12
    // fills a quarter of the bar, which grows in on an ease from frame 10 with a 40-frame scale;
    // the nine ticks mark each tenth.
    double frac = n > 0 ? static_cast<double>(c) / n : 0;
    fillRound(cr, ix + 3, by + 3, (fi - 6) * frac * easeOut((t - 10) / 40), 6, 2, white());
    for (int k = 1; k <= 9; ++k) gfx::fillRect(cr, ix + fi * k / 10.0 - 1, by + 14, 2, 5, white(0.5));
    // Nine groups of element kinds, one for each tile slot sized by gs above. A group's tile is
    // lit when any of its kinds appears in the list returned by kindsIn.
    static const std::vector<std::pair<const char*, std::vector<const char*>>> groups = {
        {"drop", {"cube", "heavy", "mirror", "dispenser", "tube"}},
        {"plate", {"plate", "plateHeavy", "plateTimed", "door", "doorInv", "lever", "receiver"}},
        {"turret", {"sentinel", "wallTurret"}},
        {"laser", {"laser", "sweeper"}},
        {"field", {"field", "inhibitor"}},
        {"glass", {"glass", "fragile"}},
        {"jump", {"trampoline", "fan", "platform", "conveyor", "gate"}},
        {"acid", {"acid"}},
        {"spikes", {"spikes"}}};
    double gy = by + 12 + 16;
    // Centres the row of nine tiles and eight 6 px gaps within the inner width.
    double gx = ix + (fi - (9 * gs + 8 * 6)) / 2;
    for (std::size_t k = 0; k < groups.size(); ++k) {
      bool lit = false;
      for (const char* kind : groups[k].second) lit = lit || std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
      // Each tile eases in 4 frames after the one before it and rises 6 px as it does. Lit tiles
      // animate with a time offset of 0.31 per slot, so they do not move in step. Unlit tiles hold
      // the still frame at time 0.4 and pass !lit as their last tile option.
      double a = easeOut((t - 16 - 4.0 * k) / 14);
      TileOptions opt{a, false, !lit};
      pictogramTile(cr, gx + k * (gs + 6), gy + 6 * (1 - a), gs, groups[k].first,
                    lit ? ui().now + 0.31 * k : 0.4, opt);
    }
  }, &card);
}

// Types the voice line e frames after the card ended. Opacity climbs over the first 12 frames and
// falls over the last 50 frames before 480, when drawHudLayer stops calling. The box is measured
// on the whole line, so it keeps its width while the text fills it. The text size is fitted to W -
// 124 and the box is 80 wider than the text, which leaves the box at least 22 px from each side.
void drawVoice(cairo_t* cr, const World& w, double W, double anchor, int e) {
  const std::string& v = w.L.voice;
  std::size_t len = utf8Length(v);
  std::size_t shown = voiceChars(len, e);
  double op = e < 12 ? e / 12.0 : e > 430 ? (480 - e) / 50.0 : 1;
  double size = fitSize(v, 14, W - 124, 9, 400);
  double fullW = measureUiText(v, size, 400);
  double bw = 56 + fullW + 24;
  double x = W / 2 - bw / 2, y = anchor - 21;
  bool typing = shown < len;
  withAlpha(cr, op, [&] {
    fillRound(cr, x, y, bw, 42, 9, black(0.88));
    strokeRound(cr, x, y, bw, 42, 9, 2, white());
    fillRound(cr, x + 5, y + 5, 36, 32, 6, white());
    // The speaker icon pulses between 85% and 100% of 26 px, and only while the text is still
    // typing.
    double is = 26 * (typing ? 0.85 + 0.15 * std::abs(std::sin(0.5 * w.t)) : 1);
    drawIcon(cr, "voice", x + 23 - is / 2, y + 21 - is / 2, is, black());
    std::string text = utf8Prefix(v, shown);
    drawUiText(cr, text, x + 56, y + 21, size, white(), Align::Left, 400);
    // The cursor stays on while the text is typing, then blinks: 20 frames on, 20 frames off.
    bool cursorOn = typing || (e / 20) % 2 == 0;
    if (cursorOn) {
      double cx = x + 56 + measureUiText(text, size, 400) + 3;
      gfx::fillRect(cr, cx, y + 21 - size / 2, 0.5 * size, size, white());
    }
  });
}

// Shows the hint while e is between 110 and 680. Opacity rises from 0 at 110 to 1 at 150 and falls
// over the last 60 frames. The box slides down 8 px into place and finishes the slide once the
// opacity reaches two thirds. Its width is a 44 px icon area, the text, 14 px, the 24 px close
// button and 5 px.
void drawHint(cairo_t* cr, World& w, double W, double anchor, int e) {
  double op = e < 150 ? (e - 110) / 40.0 : e > 620 ? (680 - e) / 60.0 : 1;
  double drop = 8 * (1 - std::min(1.0, 1.5 * op));
  const std::string& h = w.L.hint;
  double size = fitSize(h, 13, W - 124, 9, 400);
  double tw = measureUiText(h, size, 400);
  double bw = 44 + tw + 14 + 24 + 5;
  double x = W / 2 - bw / 2, y = anchor + 30 - drop;
  double cx = x + bw - 5 - 24, cy = y + 5;
  // The close button's hover value runs from 0 to 1; it fills the button with white and turns the
  // cross black once it passes one half.
  double hv = hoverValue("hintClose", cx, cy, 24, 24);
  withAlpha(cr, op, [&] {
    fillRound(cr, x, y, bw, 34, 7, black(0.82));
    strokeRound(cr, x, y, bw, 34, 7, 1.5, white(0.7));
    fillRound(cr, x + 5, y + 5, 24, 24, 4, white());
    drawUiText(cr, "i", x + 17, y + 17, 16, black(), Align::Center);
    drawUiText(cr, h, x + 44, y + 17, size, white(0.9), Align::Left, 400);
    fillRound(cr, cx, cy, 24, 24, 4, white(hv));
    strokeRound(cr, cx, cy, 24, 24, 4, 1.5, white(0.6 + 0.4 * hv));
    Rgba xc = hv > 0.5 ? black() : white();
    line(cr, cx + 7, cy + 7, cx + 17, cy + 17, 2, xc);
    line(cr, cx + 17, cy + 7, cx + 7, cy + 17, 2, xc);
  });
  // The close button takes touches only once the hint is more than 30% visible. Pressing it sets
  // hintClosed, and from then on hintVisible stays false.
  if (op > 0.3) {
    World* wp = &w;
    addTouchTarget(cx, cy, 24, 24, [wp] { wp->hintClosed = true; }, 52);
  }
}

// Draws the step held in settings.tutStep (0 move, 1 jump, 2 grab), fading in over 20 frames
// counted from the card's end. k pulses the circles between 85% and 100% of their size, and toggle
// flips every 28 frames so that the key caps take turns looking pressed.
void drawMainTutorial(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m, double anchor, int sinceCard) {
  World& w = *g.world;
  double W = m.w, H = m.h;
  double op = easeOut(sinceCard / 20.0);
  double k = 0.85 + 0.15 * std::sin(w.t / 9.0);
  bool toggle = (w.t / 28) % 2 == 0;
  Rgba pc = telekinesisColour(g);
  // The pad's glyphs while it was the last thing used; else keys, or the
  // touch circles on a touch screen.
  bool pad = g.padLast;
  // Touch hints show only when the pad was not the last input and the screen is coarse.
  bool touch = !pad && ui().coarse;
  int step = g.settings.tutStep;
  withAlpha(cr, op, [&] {
    if (pad && step == 0) {
      double y = capsY(anchor);
      padCapPair(cr, W, y, PadGlyph::LeftStick, toggle, {-1, 0}, PadGlyph::LeftStick, !toggle, {1, 0}, pc);
      std::string orText = translate("oppure");
      double tw = measureUiText(orText, 11), gs = 18, total = tw + 8 + gs;
      double x0 = W / 2 - total / 2;
      drawUiText(cr, orText, x0, y + 52, 11, white(0.7));
      drawPadGlyph(cr, PadGlyph::Dpad, x0 + tw + 8 + gs / 2, y + 52, gs, white(0.7), black(), {toggle ? -1.0 : 1.0, 0});
    } else if (pad && step == 1) {
      padCap(cr, W / 2 - 35, capsY(anchor), 70, PadGlyph::South, toggle, pc);
    } else if (step == 0) {
      if (touch) {
        // The touch circles sit 90 px in from the lower corners: the left one for moving and the
        // right one for jumping.
        dashedCircle(cr, 90, H - 90, 44 * k, pc, w.t);
        drawUiText(cr, translate("MUOVI"), 90, H - 90, 12, pc.withAlpha(0.95), Align::Center);
      } else {
        double y = capsY(anchor);
        keyCap(cr, W / 2 - 6 - 46, y, 46, "A", toggle, pc);
        keyCap(cr, W / 2 + 6, y, 46, "D", !toggle, pc);
        drawUiText(cr, translate("oppure  \xE2\x97\x84  \xE2\x96\xBA"), W / 2, y + 52, 11, white(0.7), Align::Center);
      }
    } else if (step == 1) {
      if (touch) {
        dashedCircle(cr, W - 90, H - 90, 44 * k, pc, w.t);
        drawUiText(cr, translate("SALTA"), W - 90, H - 90, 12, pc.withAlpha(0.95), Align::Center);
      } else {
        keyCap(cr, W / 2 - 90, capsY(anchor), 180, translate("SPAZIO"), toggle, pc);
      }
    } else if (step == 2 && !g.play.grab) {
      if (pad) {
        // Aim with the right stick (its cap circling), squeeze the trigger.
        double a = w.t / 14.0;
        padCapPair(cr, W, capsY(anchor), PadGlyph::RightStick, false, {std::cos(a), std::sin(a)},
                   PadGlyph::RightTrigger, toggle, {}, pc);
      }
      for (const BodyPtr& b : w.bodies) {
        if (b->type != BodyType::Cube) continue;
        gfx::View v = gfx::view(g, m);
        Point c = gfx::worldToScreen(g, m, b->cx(), b->y + b->h / 2);
        // The circle's radius is 0.9 of the cube's larger side in view scale, times the pulse k.
        double r = 0.9 * std::max(b->w, b->h) * v.s * k;
        dashedCircle(cr, c.x, c.y, r, pc, w.t);
        drawUiText(cr, translate("PRENDI"), c.x, c.y - r - 12, 12, pc, Align::Center);
        break;
      }
    }
    static const char* pict[] = {"move", "jump", "grab"};
    static const char* fine[] = {"Usa A D (o \xE2\x97\x84 \xE2\x96\xBA) per muoverti.", "Premi SPAZIO per saltare.",
                                 "Trascina il cubo con il mouse: resta sospeso finch\xC3\xA9 lo tieni. Lancialo forte "
                                 "per rompere il vetro."};
    static const char* tch[] = {"Trascina sulla met\xC3\xA0 sinistra dello schermo per muoverti.",
                                "Tocca la met\xC3\xA0 destra dello schermo per saltare.",
                                "Tocca il cubo e trascina: resta sospeso finch\xC3\xA9 lo tieni. Lancialo forte per "
                                "rompere il vetro."};
    static const char* padTexts[] = {
        "Usa la levetta sinistra (o la croce) per muoverti.", "Premi il tasto in basso per saltare.",
        "Punta il cubo con la levetta destra e tieni premuto il grilletto: resta sospeso finch\xC3\xA9 lo tieni. "
        "Lancialo forte per rompere il vetro."};
    // The clamp keeps any stored step inside the three text tables, while the plate still counts
    // step + 1 of 3.
    int s = clamp(step, 0, 2);
    banner(cr, W, anchor + kBannerDy, fmt("PROTOCOLLO %1/3", step + 1), pict[s], ui().now,
           translate(pad ? padTexts[s] : touch ? tch[s] : fine[s]), 118);
  });
}

// Points at one place for each step in settings.portalTutStep: the first guide cell, then the
// player, then the second guide cell, then the portal nearest the player. Guide cells are 40 px
// grid cells whose centre is cell * 40 + 20, so cell (3, 5) gives (140, 220). A step whose target
// is missing draws no circle.
void drawPortalTutorial(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m, double anchor, int sinceCard) {
  World& w = *g.world;
  double W = m.w;
  double op = easeOut(sinceCard / 20.0);
  double k = 0.85 + 0.15 * std::sin(w.t / 9.0);
  Rgba pc = telekinesisColour(g);
  int step = g.settings.portalTutStep;
  std::optional<Point> target;
  const auto& guide = w.L.guide;
  if (step == 0 && !guide.empty()) target = Point{guide[0].first * 40.0 + 20, guide[0].second * 40.0 + 20};
  if (step == 1 && w.player) target = Point{w.player->cx(), w.player->y + w.player->h / 2};
  if (step == 2 && guide.size() > 1) target = Point{guide[1].first * 40.0 + 20, guide[1].second * 40.0 + 20};
  if (step == 3 && w.player) {
    double best = 1e18;
    for (const auto& p : w.portals)
      if (p) {
        // The distance runs from each portal's centre to the player's centre x and top y; empty
        // portal slots are skipped.
        double d = std::hypot(p->cx - w.player->cx(), p->cy - w.player->y);
        if (d < best) {
          best = d;
          target = Point{p->cx, p->cy};
        }
      }
  }
  static const char* texts[] = {
      "Clicca il muro bianco alle tue spalle: ci atterra il primo portale.",
      "Il potere nelle tue mani prende da solo il colore del secondo portale.",
      "Ora il soffitto bianco, fuori dalla finestrella. Spostati finch\xC3\xA9 il colpo passa.",
      "Entra nel portale."};
  // With a pad each shoulder fires its own portal: the steps that fire
  // name the shoulder and show it beside the aiming stick.
  static const char* padTexts[] = {
      "Punta il muro bianco alle tue spalle con la levetta destra e premi il dorsale sinistro: ci atterra il "
      "primo portale.",
      nullptr,
      "Ora il soffitto bianco, fuori dalla finestrella, con il dorsale destro. Spostati finch\xC3\xA9 il colpo passa.",
      nullptr};
  // The text is chosen in this order: the pad wording where the step has one, then the touch
  // wording for step 0 on a coarse screen, and otherwise the mouse wording.
  bool pad = g.padLast;
  int s = clamp(step, 0, 3);
  std::string text = pad && padTexts[s] ? padTexts[s]
                     : s == 0 && ui().coarse ? "Tocca il muro bianco alle tue spalle: ci atterra il primo portale."
                                             : texts[s];
  withAlpha(cr, op, [&] {
    // Only the firing steps, 0 and 2, show the aiming stick, next to the left or the right
    // shoulder button.
    if (pad && (s == 0 || s == 2)) {
      double a = w.t / 14.0;
      bool toggle = (w.t / 28) % 2 == 0;
      padCapPair(cr, W, capsY(anchor), PadGlyph::RightStick, false, {std::cos(a), std::sin(a)},
                 s == 0 ? PadGlyph::LeftShoulder : PadGlyph::RightShoulder, toggle, {}, pc);
    }
    if (target) {
      Point c = gfx::worldToScreen(g, m, target->x, target->y);
      // The circle is 28 view-scaled units across the radius and pulses with k.
      dashedCircle(cr, c.x, c.y, 28 * gfx::view(g, m).s * k, pc, w.t);
    }
    banner(cr, W, anchor + kBannerDy, fmt("PROTOCOLLO %1/4", step + 1), "", 0, translate(text), 84);
  });
}

// Draws the death overlay deadT frames into the death. The argument a is an extra fade: it is 1
// while dead and falls to 0 while drawHudLayer lets a caption outlive the death. A red wash
// reaches 55% over 25 frames, a white flash fades over the first 8 frames, and the content lifts
// 10 px as a falls.
void drawDeath(cairo_t* cr, const gfx::SurfaceMetrics& m, int deadT, const std::string& causeText,
               const std::string& kind, double a) {
  double W = m.w, H = m.h;
  double o = std::min(1.0, deadT / 25.0) * a, s = easeOut(deadT / 22.0);
  gfx::fillRect(cr, 0, 0, W, H, gfx::rgba(120, 20, 10, 0.55 * o));
  if (deadT < 8) gfx::fillRect(cr, 0, 0, W, H, white(0.3 * (1 - deadT / 8.0) * a));
  withAlpha(cr, o, [&] {
    cairo_save(cr);
    cairo_translate(cr, 0, -10 * (1 - a));
    // The pictogram is 18% of the height, at most 112. It grows from 80% to full size with s and
    // shrinks slightly as a fades.
    double ps = std::min(112.0, 0.18 * H) * (0.8 + 0.2 * s) * (0.9 + 0.1 * a);
    // The loop runs from the death on, a little way in, so that the first
    // frames already show the cause (the crush fades in from nothing at 0).
    pictogramTile(cr, W / 2 - ps / 2, H / 2 - 30 - ps, ps, causePictogram(kind), 0.4 + deadT / 60.0,
                  {1, true, false});
    std::string title = translate("SOGGETTO DISATTIVATO");
    double ts = fitSize(title, std::min(0.055 * W, 34.0), W - 40, 14);
    drawUiText(cr, title, W / 2, H / 2, ts, white(), Align::Center);
    // The underline grows with s until it is as wide as the title.
    double tw = measureUiText(title, ts) * s;
    gfx::fillRect(cr, W / 2 - tw / 2, H / 2 + 0.66 * ts, tw, 3, white());
    std::string cause = causeText.empty() ? translate("Ripristino della camera in corso\xE2\x80\xA6") : causeText;
    double cs = fitSize(cause, 14, W - 40, 9, 400);
    drawUiText(cr, cause, W / 2, H / 2 + 0.66 * ts + 24, cs, white(0.75), Align::Center, 400);
    cairo_restore(cr);
  });
}

}  // namespace

// Draws the HUD in a fixed order, so later layers cover earlier ones. The card's end splits the
// timeline: e is negative while the card shows, so the voice line runs while e is 1 to 479 and the
// hint while e is 111 to 679.
void drawHudLayer(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m) {
  if (!g.world) return;
  World& w = *g.world;
  double W = m.w;
  Game* gp = &g;
  // 1. After a death, a press anywhere restarts (the buttons still come first).
  if (w.dead && w.deadT > 10) addTarget(0, 0, W, m.h, [gp] { restartAfterDeath(*gp); });
  // 2.
  iconButton(cr, 8, 12, "menu", [gp] { openSheet(*gp, Sheet::Pause); });
  iconButton(cr, W - 116, 12, "gear", [gp] {
    audio().resume();
    openSheet(*gp, Sheet::Settings);
  });
  iconButton(cr, W - 64, 12, "help", [gp] { openSheet(*gp, Sheet::Legend); });
  double anchor = anchorY(g, m);
  int end = cardEnd(w);
  // 3.
  if (w.t < end) drawCard(cr, g, m, anchor);
  // 4.
  int e = w.t - end;
  if (w.first && !w.L.voice.empty() && e > 0 && e < 480) drawVoice(cr, w, W, anchor, e);
  if (hintVisible(g) && e > 110 && e < 680) drawHint(cr, w, W, anchor, e);
  // 5.
  if (g.play.joy) {
    const Joy& j = *g.play.joy;
    cairo_new_sub_path(cr);
    cairo_arc(cr, j.ox, j.oy, 46, 0, 2 * M_PI);
    gfx::setColour(cr, white(0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    // The knob follows the touch only horizontally. It stays within 44 px of the ring's centre,
    // inside the ring's 46 px radius, and stays level with the ring's centre.
    gfx::dot(cr, j.ox + clamp(j.x - j.ox, -44.0, 44.0), j.oy, 22, white(0.45));
  }
  // 6.
  if (w.t >= end) {
    // The tutorials wait for the card's end, and sinceCard is e, so their fade starts there. At
    // most one of them draws; the campaign kind decides which.
    if (mainTutorialActive(g)) drawMainTutorial(cr, g, m, anchor, e);
    else if (portalTutorialActive(g)) drawPortalTutorial(cr, g, m, anchor, e);
  }
  // 7.
  if (w.dead) {
    // With no deathFx the kind is an empty string, which causePictogram draws as the crush.
    drawDeath(cr, m, w.deadT, w.deathCause, w.deathFx ? w.deathFx->cause : std::string(), 1);
  } else if (g.deathCaption) {
    // After the death ends, deathCaption keeps the overlay for 0.35 units of ui().now, with a
    // falling from 1 to 0; a negative gap draws nothing.
    double since = ui().now - g.deathCaption->time;
    if (since >= 0 && since < 0.35)
      drawDeath(cr, m, g.deathCaption->deadT, g.deathCaption->cause, g.deathCaption->kind, 1 - since / 0.35);
  }
  // 8.
  if (w.winT > 0) gfx::fillRect(cr, 0, 0, W, m.h, white(std::min(1.0, w.winT / 40.0)));
}

}  // namespace vt::ui
