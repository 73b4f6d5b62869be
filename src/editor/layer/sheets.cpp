// The editor layer's sheets: the dimmed area and the sheet that pops up in
// it, the name sheet (both layouts), the confirmation, and the plain forms
// of the chamber's options and legend and of the sharing sheets.
#include <algorithm>
#include <cmath>

#include "chambers/catalog.h"
#include "core/i18n.h"
#include "core/util.h"
#include "editor/layer/layer.h"
#include "editor/layer/look.h"
#include "editor/level_code.h"
#include "render/fixtures.h"
#include "ui/icons.h"

namespace vt::editor {

using ui::black;
using ui::white;

namespace {

// Content drawn only to be measured goes here.
cairo_t* scratch() {
  // The 1×1 surface is released right after cairo_create, which holds its own reference, so the
  // surface lives as long as this context; the context is built once, on the first call, and kept
  // for the program's life.
  static cairo_t* cr = [] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* c = cairo_create(s);
    cairo_surface_destroy(s);
    return c;
  }();
  return cr;
}

// Widths for the kinds not listed, such as the name sheets and Confirm, fall to 460; drawSheet
// still narrows any of them to the window width less 24.
double sheetWidth(ModalKind k) {
  switch (k) {
    case ModalKind::Options: return 560;
    case ModalKind::Props: return 520;
    case ModalKind::Legend: return 620;
    case ModalKind::Qr: return 640;
    case ModalKind::Receiver: return 560;
    case ModalKind::Received: return 470;
    default: return 460;
  }
}

// A wrapped paragraph; returns its height.
double para(cairo_t* cr, const std::string& text, double x, double y, double w, double size, const Rgba& c,
            double lineH, int weight = 400) {
  // Line i sits at the middle of its band, at y + lineH·(i + 0.5), so three lines at lineH 15.4
  // return a height of 46.2.
  auto lines = ui::wrapText(text, size, weight, w);
  for (std::size_t i = 0; i < lines.size(); ++i)
    ui::drawUiText(cr, lines[i], x, y + lineH * (static_cast<double>(i) + 0.5), size, c, gfx::Align::Left, weight);
  return lineH * static_cast<double>(lines.size());
}

// Two buttons of equal width, 10 apart.
void pair(ui::Controls& c, cairo_t* cr, double x, double y, double w, const std::string& left,
          std::function<void()> leftAct, const std::string& right, std::function<void()> rightAct) {
  // For w = 420 each button is 205 wide, and the right one starts at x + 215; the ids are fixed,
  // so a sheet can hold only one pair.
  double bw = (w - 10) / 2;
  button(c, cr, "sheet:left", Rect{x, y, bw, kButtonH}, left, false, std::move(leftAct));
  button(c, cr, "sheet:right", Rect{x + bw + 10, y, bw, kButtonH}, right, true, std::move(rightAct));
}

}  // namespace

// Does nothing and registers no controls while no modal is open; every other method here assumes
// st.modal is set.
void Editor::drawSheet(cairo_t* cr, double W, double H) {
  if (!st.modal) return;
  Modal& m = *st.modal;
  // The area above the keyboard (height st.kb), never less than 120, holds both the dimming and
  // the sheet.
  double areaH = std::max(120.0, H - st.kb);
  Motion mo{sheetStart_, now_, reducedMotion};
  double dim = mo.at(0, 0.18);
  gfx::fillRect(cr, 0, 0, W, areaH, black(0.74 * dim));
  // A press on the dimmed area closes the sheet; the sheet itself takes its
  // presses (registered after, so it lies on top).
  controls.add("sheet:dim", Rect{0, 0, W, areaH}, [this] { closeModal(); }, "", false);
  // With a keyboard taller than 120 on screen, name sheets and Options switch to their tight
  // layout and padding.
  bool compact = (isNameSheet(m.kind) || m.kind == ModalKind::Options) && st.kb > 120;
  double sw = std::min(W - 24, sheetWidth(m.kind));
  double padX = compact ? 14 : 20, padY = compact ? 10 : 18;
  double iw = sw - 2 * padX;
  // Measure, then draw.
  auto mark = controls.mark();
  // The body is laid out once on the scratch context at the origin only to learn its height;
  // rewinding drops the controls that pass registered, since they would otherwise sit twice and at
  // the wrong place.
  double contentH = sheetBody(scratch(), 0, 0, iw, compact);
  controls.rewind(mark);
  double sh = contentH + 2 * padY;
  double maxH = areaH - 24;
  // E.g. areaH 400 and contentH 420 with padY 18 give 456, more than 376, so the panel is cut to
  // 376, centred at sy 12, and its content scrolls.
  bool scrolls = sh > maxH;
  if (scrolls) sh = maxH;
  double sx = std::floor((W - sw) / 2), sy = std::floor((areaH - sh) / 2);
  Rect panel{sx, sy, sw, sh};
  // An inert control covering the panel, added after the dim one, so presses inside the panel that
  // miss every button do not close the sheet.
  controls.add("sheet:panel", panel, nullptr, "", false);
  double p = mo.at(0, 0.26);
  cairo_save(cr);
  // As p goes from 0 to 1 the panel grows from 96% to full size about its centre and rises 8 px
  // into place.
  double s = 0.96 + 0.04 * p;
  cairo_translate(cr, sx + sw / 2, sy + sh / 2 + 8 * (1 - p));
  cairo_scale(cr, s, s);
  cairo_translate(cr, -(sx + sw / 2), -(sy + sh / 2));
  ui::Bounds b{sx - 6, sy - 6, sw + 12, sh + 12};
  ui::withAlpha(cr, p, [&] {
    ui::fillRound(cr, sx, sy, sw, sh, 14, black());
    Rect inner{sx + 3, sy + 3, sw - 6, sh - 6};
    double off = 0;
    // The scroll range counts the full content plus padding, less the 6 px the 3 px inset removes
    // from inner; the returned offset lifts the body.
    if (scrolls) off = controls.scrollArea("sheet:scroll", inner, contentH + 2 * padY - 6);
    // The controls clip and the cairo clip are both set to inner, so the scrolled body is cut at
    // the panel's inner edge.
    controls.pushClip(inner);
    cairo_save(cr);
    cairo_rectangle(cr, inner.x, inner.y, inner.w, inner.h);
    cairo_clip(cr);
    sheetBody(cr, sx + padX, sy + padY - off, iw, compact);
    cairo_restore(cr);
    controls.popClip();
    // The border is stroked after the body so content never covers it.
    ui::strokeRound(cr, sx, sy, sw, sh, 14, 3, white());
    if (scrolls) controls.drawScrollBar(cr, "sheet:scroll");
  }, &b);
  cairo_restore(cr);
}

// Returns the height from y0 to the bottom of its last button; drawSheet calls it twice, so the
// two passes must lay out the same.
double Editor::sheetBody(cairo_t* cr, double x, double y0, double w, bool compact) {
  Modal& m = *st.modal;
  double y = y0;
  switch (m.kind) {
    case ModalKind::NewStructure:
    case ModalKind::NewChamber:
    case ModalKind::RenameStructure:
    case ModalKind::RenameChamber: {
      bool rename = m.kind == ModalKind::RenameStructure || m.kind == ModalKind::RenameChamber;
      std::string confirm = translate(rename ? "SALVA" : "CONFERMA");
      ui::FieldOptions o;
      o.maxChars = kMaxNameChars;
      o.onEnter = [this] { confirmName(); };
      o.onEscape = [this] { closeModal(); };
      std::string fid = fieldId(m.kind);
      // The tight layout puts the field and the confirm button on one row, with the field ending
      // 10 px before the button.
      if (compact) {
        y += etch(cr, translate("NOME"), x, y) + 6;
        double bw = buttonWidth(confirm);
        m.text = controls.textField(cr, fid, Rect{x, y + 2, w - bw - 10, ui::Controls::fieldHeight(1)}, m.text, o).text;
        button(controls, cr, "sheet:right", Rect{x + w - bw, y, bw, kButtonH}, confirm, true, [this] { confirmName(); });
        return y + kButtonH - y0;
      }
      const char* head = m.kind == ModalKind::NewStructure ? "NUOVA STRUTTURA"
                         : m.kind == ModalKind::NewChamber ? "NUOVA CAMERA"
                                                           : "RINOMINA";
      y += sheetHead(cr, x, y, w, translate(head)) + 16;
      y += etch(cr, translate("NOME"), x, y) + 6;
      double fh = ui::Controls::fieldHeight(1);
      m.text = controls.textField(cr, fid, Rect{x, y, w, fh}, m.text, o).text;
      y += fh;
      if (m.kind == ModalKind::NewChamber) {
        y += groove(cr, x, y, w);
        y += etch(cr, translate("DIMENSIONE STANZA"), x, y) + 4;
        y += note(cr, limitsNote(), x, y, w) + 10;
        StepperSpec sw{translate("LARGHEZZA"), std::to_string(m.cols), [this](int d) {
                         // The closure checks st.modal again because the press may come after the
                         // sheet has closed; the value stays clamped to the allowed width range.
                         if (st.modal) st.modal->cols = clamp(st.modal->cols + d, kMinWidth, maxWidth());
                       }};
        // At either bound the matching arrow is disabled, e.g. cols equal to kMinWidth turns off
        // the down arrow.
        sw.canDown = m.cols > kMinWidth;
        sw.canUp = m.cols < maxWidth();
        stepper(controls, cr, "step:cols", x, y, w, sw);
        y += kStepperH + 6;
        StepperSpec sh{translate("ALTEZZA"), std::to_string(m.rows), [this](int d) {
                         if (st.modal) st.modal->rows = clamp(st.modal->rows + d, kMinHeight, maxHeight());
                       }};
        sh.canDown = m.rows > kMinHeight;
        sh.canUp = m.rows < maxHeight();
        stepper(controls, cr, "step:rows", x, y, w, sh);
        y += kStepperH;
      }
      y += 18;
      pair(controls, cr, x, y, w, translate("ANNULLA"), [this] { closeModal(); }, confirm, [this] { confirmName(); });
      return y + kButtonH - y0;
    }
    case ModalKind::Confirm: {
      y += sheetHead(cr, x, y, w, translate("ELIMINA")) + 16;
      y += para(cr, m.text, x, y, w, 11, white(0.8), 11 * 1.4);
      y += 18;
      // The action is copied into the closure and runs before closeModal.
      std::function<void()> act = m.act;
      pair(controls, cr, x, y, w, translate("ANNULLA"), [this] { closeModal(); }, translate("ELIMINA"), [this, act] {
        if (act) act();
        closeModal();
      });
      return y + kButtonH - y0;
    }
    // The keyboard test is the same one drawSheet uses for compact.
    case ModalKind::Options: return optionsBody(cr, x, y, w, st.kb > 120);
    case ModalKind::Legend: {
      y += sheetHead(cr, x, y, w, translate("IN QUESTA CAMERA")) + 14;
      std::vector<std::string> kinds;
      // With no draft the list stays empty and the sheet shows the single fallback line.
      if (st.draft) kinds = kindsIn(toLevel(*st.draft));
      if (kinds.empty()) {
        ui::drawUiText(cr, translate("Nient\xE2\x80\x99" "altro che pareti e l\xE2\x80\x99uscita."), x, y + 9, 11, white(0.6),
                       gfx::Align::Left, 400);
        y += 18;
      }
      for (std::size_t i = 0; i < kinds.size(); ++i) {
        const ElementKind* k = nullptr;
        // A key missing from the catalogue leaves k null and its row is skipped; the divider still
        // depends on the index, not on rows drawn.
        for (const ElementKind& e : elementCatalogue())
          if (kinds[i] == e.key) k = &e;
        if (!k) continue;
        if (i > 0) gfx::fillRect(cr, x, y, w, 1, white(0.08));
        double top = y + 6;
        // Without a game the icon square is left out, but the text keeps its 48 px indent.
        if (game_) {
          ui::fillRound(cr, x, top, 34, 34, 6, ui::INK);
          gfx::drawLegendIcon(cr, *game_, k->key, x, top, 34);
        }
        double tx = x + 34 + 14;
        ui::drawSpaced(cr, translate(k->name), tx, top + 7, 11, white(), 0.5);
        double dh = para(cr, translate(k->desc), tx, top + 14, w - 48, 10, white(0.55), 13);
        // A row is as tall as the 34 px icon or the 14 px title plus the description, whichever is
        // more, with 6 px above and below; a 26 px description gives y = top + 46.
        y = top + std::max(34.0, 14 + dh) + 6;
      }
      y += 18;
      button(controls, cr, "sheet:right", Rect{x, y, w, kButtonH}, translate("CHIUDI"), true, [this] { closeModal(); });
      return y + kButtonH - y0;
    }
    case ModalKind::Props: return propsBody(cr, x, y, w);
    case ModalKind::Qr: return qrBody(cr, x, y, w);
    case ModalKind::Receiver: return receiverBody(cr, x, y, w);
    case ModalKind::Received: return receivedBody(cr, x, y, w);
  }
  // Reached only for a kind not listed above, giving height 0.
  return y - y0;
}

}  // namespace vt::editor
