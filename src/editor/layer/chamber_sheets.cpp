// The chamber screen's properties and options sheets. Every change writes
// the draft and stores it; the sheet is drawn anew from the draft each frame.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/i18n.h"
#include "core/util.h"
#include "editor/layer/layer.h"
#include "editor/layer/look.h"
#include "editor/layer/map_draw.h"

namespace vt::editor {

using ui::black;
using ui::white;

namespace {

// Builds the bodies of the properties and options sheets. Each method returns the height it used,
// measured from `y0`, and registers its controls while drawing. Every change callback builds a
// changed draft from `*st.draft` (through the `with…` helpers, `toggleTrigger`, `resizeStep` or
// `setWalls`), and the properties sheet saves it through `storeDraft`. Callbacks capture the entry
// as it was read when the frame was drawn, which holds because the sheet is rebuilt from the draft
// every frame. Steppers clamp to fixed ranges and disable the direction that would leave them.
std::string oneDecimal(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

// Steps a value of tenths without the drift of adding 0.1 over and over.
double stepTenths(double v, double by, double lo, double hi) {
  // E.g. 0.3 stepped by 0.2 gives round(5.0) / 10 = 0.5 exactly, instead of an accumulated
  // 0.49999….
  return clamp(std::round((v + by) * 10) / 10, lo, hi);
}

}  // namespace

double Editor::propsBody(cairo_t* cr, double x, double y0, double w) {
  double y = y0;
  // Requires an open modal: the tile comes from `st.modal`.
  char t = st.modal->tile;
  y += sheetHead(cr, x, y, w, translate("PROPRIET\xC3\x80")) + 16;
  // Without a draft only the header's height is returned.
  if (!st.draft) return y - y0;
  const CustomChamber& d = *st.draft;
  // The header: icon, the character on a badge, the name.
  double hx = x;
  // With an icon, the character badge moves right of it on solid white; without one the badge
  // alone shows, at the tile's alpha.
  if (drawTileIcon(cr, game_, t, IconTurn::None, hx, y + 2, 26, mapKind(d, t))) {
    hx += 26 + 10;
    ui::fillRound(cr, hx, y + 2, 26, 26, 6, white());
  } else {
    ui::fillRound(cr, hx, y + 2, 26, 26, 6, white(tileAlpha(t)));
  }
  gfx::drawText(cr, std::string(1, t), hx + 13, y + 15, 14, black(), gfx::Align::Center, 700);
  hx += 26 + 12;
  ui::drawSpaced(cr, ui::ellipsizeSpaced(paletteName(t), 13, 0.8, x + w - hx), hx, y + 15, 13, white(), 0.8);
  y += 30 + 14;
  // Replaces the draft and stores it straight away.
  auto save = [this](CustomChamber c) {
    st.draft = std::move(c);
    storeDraft();
  };
  // Plates are the digits 1 to 9.
  if (t >= '1' && t <= '9') {
    PlateEntry p = plateEntryOf(d, t);
    switchRow(controls, cr, "props:heavy", x, y, w, translate("RINFORZATA  \xC3\x97" "3"), p.heavy, [this, p, save]() mutable {
      p.heavy = !p.heavy;
      save(withPlate(*st.draft, p));
    });
    y += kSwitchH + 6;
    StepperSpec s{translate("RESTA GI\xC3\x99"), timedText(p.timed), [this, p, save](int dir) mutable {
                    // Steps of 30, kept within 0 to 900. E.g. 870 goes up to 900, after which the
                    // up button is disabled.
                    p.timed = clamp(p.timed + (dir > 0 ? 30.0 : -30.0), 0.0, 900.0);
                    save(withPlate(*st.draft, p));
                  }};
    s.canDown = p.timed > 0;
    s.canUp = p.timed < 900;
    stepper(controls, cr, "props:timed", x, y, w, s);
    y += kStepperH;
  } else if (t >= 'H' && t <= 'K') {
    MoverEntry m = moverEntryOf(d, t);
    // Each row draws one stepper and advances `y`; its callback applies `change` to a copy of the
    // mover and saves it.
    auto row = [&](const std::string& id, const std::string& label, const std::string& value, bool down, bool up,
                   std::function<void(MoverEntry&, int)> change) {
      StepperSpec s{label, value, [this, m, save, change](int dir) mutable {
                      change(m, dir);
                      save(withMover(*st.draft, m));
                    }};
      s.canDown = down;
      s.canUp = up;
      stepper(controls, cr, id, x, y, w, s);
      y += kStepperH + 6;
    };
    // Travel is a whole number from −24 to 24. Rounding before the step snaps a fractional stored
    // value onto the grid.
    row("props:dx", translate("CORSA  X"), std::to_string(std::lround(m.dx)), m.dx > -24, m.dx < 24,
        [](MoverEntry& e, int d) { e.dx = clamp(std::round(e.dx) + (d > 0 ? 1 : -1), -24.0, 24.0); });
    row("props:dy", translate("CORSA  Y"), std::to_string(std::lround(m.dy)), m.dy > -24, m.dy < 24,
        [](MoverEntry& e, int d) { e.dy = clamp(std::round(e.dy) + (d > 0 ? 1 : -1), -24.0, 24.0); });
    // The limits are compared with a small margin, since stepped tenths need not be exact binary
    // values.
    row("props:spd", translate("VELOCIT\xC3\x80"), oneDecimal(m.spd), m.spd > 0.2 + 1e-9, m.spd < 4 - 1e-9,
        [](MoverEntry& e, int d) { e.spd = stepTenths(e.spd, d > 0 ? 0.2 : -0.2, 0.2, 4); });
    row("props:ph", translate("FASE"), oneDecimal(m.ph), m.ph > 1e-9, m.ph < 0.9 - 1e-9,
        [](MoverEntry& e, int d) { e.ph = stepTenths(e.ph, d > 0 ? 0.1 : -0.1, 0, 0.9); });
    // "1 casella" has no entry in the table: it reads the same everywhere.
    row("props:w", translate("LARGHEZZA"), m.w == 1 ? std::string("1 casella") : fmt("%1 caselle", m.w), m.w > 1, m.w < 8,
        [](MoverEntry& e, int d) { e.w = clamp(e.w + (d > 0 ? 1 : -1), 1, 8); });
    // Removes the gap added after the last row.
    y -= 6;
  } else if (!wiredKind(t).empty()) {
    WiredEntry e = wiredEntryOf(d, t);
    bool door = wiredKind(t) == "doors";
    // The heading reads as always active only for a non-door element with no triggers.
    y += etch(cr, translate(!e.trig.empty() || door ? "COMANDI" : "SEMPRE ATTIVO"), x, y) + 8;
    std::vector<char> on = controlsOnMap(d);
    if (on.empty()) {
      auto lines = ui::wrapText(translate("Nessun comando sulla mappa: aggiungi una piastra, una leva o un ricevitore."), 10,
                                700, w);
      for (const std::string& l : lines) {
        ui::drawUiText(cr, l, x, y + 7, 10, white(), gfx::Align::Left, 700);
        y += 14;
      }
    } else {
      double cx = x;
      for (char c : on) {
        // A control counts as chosen when any trigger string starts with its character.
        bool chosen = std::any_of(e.trig.begin(), e.trig.end(), [c](const std::string& s) { return !s.empty() && s[0] == c; });
        // Chip width is icon (20) plus gap (6) plus text plus 16 of padding, at least 34.
        double cw = std::max(34.0, 20 + 6 + ui::measureUiText(std::string(1, c), 13, 700) + 16);
        // Wraps when a chip would overflow. A chip already at the row start stays, so a row is
        // never left empty.
        if (cx > x && cx + cw > x + w) {
          cx = x;
          y += 30 + 8;
        }
        std::string id = std::string("chip:") + c;
        Rect r{cx, y, cw, 30};
        ui::fillRound(cr, r.x, r.y, r.w, r.h, 6, chosen ? white() : black());
        ui::strokeRound(cr, r.x, r.y, r.w, r.h, 6, 2, chosen ? white() : white(0.5));
        if (chosen) ui::fillRound(cr, r.x + 4, r.y + 4, 22, 22, 4, ui::INK);
        drawTileIcon(cr, game_, c, IconTurn::None, r.x + 5, r.y + 5, 20, mapKind(d, c));
        ui::drawUiText(cr, std::string(1, c), r.x + 5 + 20 + 6, r.y + 15, 13, chosen ? black() : white(),
                       gfx::Align::Left, 700);
        if (controls.focused(id)) ui::strokeRound(cr, r.x - 4, r.y - 4, r.w + 8, r.h + 8, 9, 2, white(0.55));
        // Tapping a chip adds or removes that control from this element's triggers.
        controls.add(id, r, [this, t, c, save] { save(toggleTrigger(*st.draft, t, c)); });
        cx += cw + 8;
      }
      // Accounts for the last row of chips.
      y += 30;
    }
    y += 10;
    y += note(cr, translate("Oppure collegalo sulla mappa: COLLEGA, toccalo, poi tocca le sue piastre e leve."), x, y, w);
    if (door) {
      y += 8;
      switchRow(controls, cr, "props:inverted", x, y, w, translate("PARTE APERTA"), e.inverted, [this, e, save]() mutable {
        e.inverted = !e.inverted;
        save(withWired(*st.draft, e));
      });
      y += kSwitchH;
    }
  }
  y += 18;
  button(controls, cr, "sheet:right", Rect{x, y, w, kButtonH}, translate("CHIUDI"), true, [this] { closeModal(); });
  return y + kButtonH - y0;
}

// In compact form only the opening-line field and a CONFIRM button are shown.
double Editor::optionsBody(cairo_t* cr, double x, double y0, double w, bool compact) {
  double y = y0;
  std::string fid = fieldId(ModalKind::Options);
  ui::FieldOptions o;
  o.maxChars = 240;
  o.multiline = true;
  o.rows = compact ? 1 : 2;
  auto intro = [&](const Rect& r) {
    std::string initial = st.draft ? st.draft->intro : std::string();
    // The field returns its current text every frame, starting from the draft's intro.
    std::string typed = controls.textField(cr, fid, r, initial, o).text;
    // Typing changes the opening line at once; it is stored when committed.
    if (st.draft && typed != st.draft->intro) {
      CustomChamber c = *st.draft;
      c.intro = typed;
      st.draft = c;
    }
  };
  if (compact) {
    y += etch(cr, translate("BATTUTA INIZIALE"), x, y) + 6;
    std::string confirm = translate("CONFERMA");
    double bw = buttonWidth(confirm);
    intro(Rect{x, y + 2, w - bw - 10, ui::Controls::fieldHeight(1)});
    // Confirming stores the draft and drops focus from the field.
    button(controls, cr, "sheet:right", Rect{x + w - bw, y, bw, kButtonH}, confirm, true, [this] {
      storeDraft();
      controls.blur();
    });
    return y + kButtonH - y0;
  }
  y += sheetHead(cr, x, y, w, translate("OPZIONI")) + 16;
  if (!st.draft) return y - y0;
  std::vector<std::string> f = faults(*st.draft);
  // Each fault gets an unlit lamp and is wrapped to the width left of it, one line per 16.
  for (const std::string& line : f) {
    lamp(cr, x, y + 4.5, false);
    auto lines = ui::wrapText(line, 10, 700, w - 17);
    for (const std::string& l : lines) {
      status(cr, l, x + 17, y + 9, 10, true, w - 17);
      y += 16;
    }
    y += 2;
  }
  if (!f.empty()) y += 8;
  y += etch(cr, translate("DIMENSIONE STANZA"), x, y) + 4;
  y += note(cr, limitsNote(), x, y, w) + 6;
  switchRow(controls, cr, "walls", x, y, w, translate("MURI ESTERNI SEGUONO"), st.walls, [this] { setWalls(!st.walls); });
  y += kSwitchH + 6;
  int cw = st.draft->width(), chh = st.draft->height();
  StepperSpec sw{translate("LARGHEZZA"), std::to_string(cw), [this](int d) { resizeStep(d, 0); }, true};
  // Each stepper end is disabled at the size limits.
  sw.canDown = cw > kMinWidth;
  sw.canUp = cw < maxWidth();
  stepper(controls, cr, "step:width", x, y, w, sw);
  y += kStepperH + 6;
  StepperSpec sh{translate("ALTEZZA"), std::to_string(chh), [this](int d) { resizeStep(0, d); }, true};
  sh.canDown = chh > kMinHeight;
  sh.canUp = chh < maxHeight();
  stepper(controls, cr, "step:height", x, y, w, sh);
  y += kStepperH + 10;
  if (st.walls) {
    y += etch(cr, translate("LARGHEZZA: DA"), x, y) + 6;
    // The side choices only set `st.sideW` and `st.sideH`, not the draft.
    segmented(controls, cr, "sideW", Rect{x, y, w, 36}, {translate("SINISTRA"), translate("DESTRA")},
              st.sideW == 'L' ? 0 : 1, [this](int i) { st.sideW = i == 0 ? 'L' : 'R'; });
    y += 36 + 10;
    y += etch(cr, translate("ALTEZZA: DA"), x, y) + 6;
    segmented(controls, cr, "sideH", Rect{x, y, w, 36}, {translate("ALTO"), translate("BASSO")}, st.sideH == 'T' ? 0 : 1,
              [this](int i) { st.sideH = i == 0 ? 'T' : 'B'; });
    y += 36 + 10;
  }
  y += note(cr,
            translate(st.walls ? "La stanza cresce o cala dentro al bordo del lato scelto: il muro esterno si sposta con "
                                 "lei e il resto resta com\xE2\x80\x99\xC3\xA8. Di solito: altezza dall\xE2\x80\x99" "alto (a terra "
                                 "restano le cose), larghezza da destra."
                               : "Si aggiunge e si taglia da destra e dal basso; i muri non si spostano."),
            x, y, w);
  y += groove(cr, x, y, w);
  y += etch(cr, translate("BATTUTA INIZIALE"), x, y) + 6;
  double fh = ui::Controls::fieldHeight(2);
  // A two-row field for the opening line, sharing the callback with the compact form.
  intro(Rect{x, y, w, fh});
  y += fh + 6;
  y += note(cr, translate("Ci\xC3\xB2 che la Voce dice quando la camera si apre. Lascialo vuoto e non dir\xC3\xA0 niente."), x,
            y, w);
  y += 18;
  button(controls, cr, "sheet:right", Rect{x, y, w, kButtonH}, translate("CHIUDI"), true, [this] { closeModal(); });
  return y + kButtonH - y0;
}

}  // namespace vt::editor
