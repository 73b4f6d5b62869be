// The editor layer's screens: the list of structures and one structure
// (the chamber screen has a file of its own).
#include <algorithm>
#include <cmath>

#include "core/i18n.h"
#include "core/util.h"
#include "editor/layer/layer.h"
#include "editor/layer/look.h"
#include "ui/icons.h"

namespace vt::editor {

using ui::black;
using ui::white;

namespace {

// The small buttons at the right end of a row.
struct RowButton {
  // The id prefixes the button's control id as "<row id>:<id>", so it must be unique within a row.
  std::string id, icon, tooltip;
  std::function<void()> action;
  bool dimmed = false;
  // When true the button is still added but drawn dimmed; the row code uses this for a play button
  // with no ready chamber and for moves past either end.
  RowButton(std::string i, std::string ic, std::string tip, std::function<void()> a, bool dim = false)
      : id(std::move(i)), icon(std::move(ic)), tooltip(std::move(tip)), action(std::move(a)), dimmed(dim) {}
};

// One row of a list plate. The id keys its controls, the number goes in the badge, the detail sits
// under the name, and the lamp and status follow the detail only when lamp is set.
struct RowSpec {
  std::string id;
  int number = 1;
  std::string name, detail;
  // lit turns the lamp on; warning marks the status text as a fault rather than a state.
  bool lamp = false, lit = false;
  std::string status;
  bool warning = false;
  std::vector<RowButton> buttons;
  // Runs when the open area is pressed, which is the whole row to the left of the buttons.
  std::function<void()> open;
};

// Draws one row and registers its controls. The open area and the buttons are separate hit
// rectangles, so a press on a button never opens the row. Every row but the first gets a 1 px
// divider along its top edge.
void drawRow(ui::Controls& c, cairo_t* cr, const Rect& r, const RowSpec& s, bool first) {
  if (!first) gfx::fillRect(cr, r.x, r.y, r.w, 1, white(0.2));
  // The width of the buttons plus the 6 px gaps between them, with no trailing gap. For example, 3
  // buttons take 3 × kSmallW + 12, and a row with no buttons takes 0.
  double bw = static_cast<double>(s.buttons.size()) * (kSmallW + 6) - (s.buttons.empty() ? 0 : 6);
  // A further 10 px separates the open area from the buttons, but only when there are buttons.
  double openW = r.w - bw - (s.buttons.empty() ? 0 : 10);
  Rect open{r.x, r.y, openW, r.h};
  std::string oid = s.id + ":open";
  // Hover eases in over 0.15, while press shows at once. The highlight takes the stronger of 0.08
  // × hover and 0.16 × press.
  double hv = c.ease("rh:" + oid, c.hovered(oid) ? 1 : 0, 0.15);
  double pr = c.pressed(oid) ? 1 : 0;
  double hl = std::max(0.08 * hv, 0.16 * pr);
  if (hl > 0) ui::fillRound(cr, r.x - 8, r.y + 4, openW + 8, r.h - 8, 7, white(hl));
  badge(cr, r.x, r.y + (r.h - 28) / 2, s.number, hv);
  // The text starts after the 32 px badge and a 12 px gap. Its width never drops below 10, so
  // ellipsizing still has room in a very narrow row.
  double tx = r.x + 32 + 12, tw = std::max(10.0, openW - 44 - 4);
  ui::drawUiText(cr, ui::ellipsize(s.name, 14, tw), tx, r.y + r.h / 2 - 8, 14, white());
  double dy = r.y + r.h / 2 + 10;
  double dw = ui::measureSpaced(s.detail, 10, 0.8);
  ui::drawSpaced(cr, s.detail, tx, dy, 10, white(0.55), 0.8);
  if (s.lamp) {
    // The lamp sits 10 px after the measured detail text, and the status follows 16 px after the
    // lamp. The status is clipped to whatever is left of the text width.
    double lx = tx + dw + 10;
    lamp(cr, lx, dy - 4.5, s.lit);
    double sx = lx + 9 + 7;
    if (!s.status.empty()) status(cr, s.status, sx, dy, 10, s.warning, std::max(10.0, tx + tw - sx));
  }
  // Added after drawing with the row's open rectangle, so hover and press are read from the
  // previous frame's state.
  c.add(oid, open, s.open, "", true);
  double bx = r.x + r.w - bw;
  for (const RowButton& b : s.buttons) {
    smallButton(c, cr, s.id + ":" + b.id, bx, r.y + (r.h - kSmallH) / 2, b.icon, b.tooltip, b.action, b.dimmed);
    bx += kSmallW + 6;
  }
}

// The message of an empty list, with its icon.
double emptyHeight(const std::string& text, double w) {
  auto lines = ui::wrapText(text, 12, 400, w);
  // Must match drawEmpty's layout: 16 top pad, a 30 px icon, a 14 gap, wrapped lines of 12 × 1.45,
  // and 16 bottom pad. With 2 lines that is 16+30+14+34.8+16 = 110.8.
  return 16 + 30 + 14 + 12 * 1.45 * static_cast<double>(lines.size()) + 16;
}

void drawEmpty(cairo_t* cr, const std::string& icon, const std::string& text, double x, double y, double w) {
  ui::drawLineIcon(cr, icon, x + w / 2 - 15, y + 16, 30, white(0.7));
  auto lines = ui::wrapText(text, 12, 400, w);
  double ly = y + 16 + 30 + 14;
  for (const std::string& l : lines) {
    // Each line is centred horizontally and on the middle of its 17.4 px line box.
    ui::drawUiText(cr, l, x + w / 2, ly + 12 * 1.45 / 2, 12, white(0.7), gfx::Align::Center, 400);
    ly += 12 * 1.45;
  }
}

// Where the screen's column is: the whole window less the margins, the
// body at most 760 wide and centred.
struct Column {
  double x, w;
};
Column column(double W) {
  // The body is kBodyMax wide when the window allows it, otherwise the window less both side
  // margins.
  double w = std::min(kBodyMax, W - 2 * kMarginX);
  // Floored so the column starts on a whole pixel.
  return {std::floor((W - w) / 2), w};
}

// Rule, title and subtitle; returns where the body starts.
double drawHead(cairo_t* cr, const Motion& mo, const Column& col, double W, double H, const std::string& title,
                const std::string& subtitle) {
  double y = kMarginY;
  // The rule grows to 64 px over the first half of the screen's motion.
  rule(cr, col.x, y, 64 * mo.at(0, 0.5));
  y += 6 + 14;
  double T = titleSize(W, H);
  // The title box is 1.2 × the title size tall. The title's centre line sits at 0.6 T, which is
  // the middle of that box.
  Rect tr{col.x, y, col.w, T * 1.2};
  entrance(cr, mo.at(0.04, 0.35), 10, tr, [&] {
    ui::drawSpaced(cr, ui::ellipsizeSpaced(title, T, 0.3, col.w), col.x, y + T * 0.6, T, white(), 0.3);
  });
  y += T * 1.2;
  // Without a subtitle, its 4 + 14 px are not reserved and the body starts higher.
  if (!subtitle.empty()) {
    y += 4;
    Rect sr{col.x, y, col.w, 14};
    entrance(cr, mo.at(0.08, 0.35), 10, sr, [&] {
      ui::drawSpaced(cr, ui::ellipsizeSpaced(subtitle, 11, 1.6, col.w), col.x, y + 7, 11, white(0.6), 1.6);
    });
    y += 14;
  }
  // 14 px separate the head from the body.
  return y + 14;
}

// A list plate of rows (or the empty message) between y and the keys.
struct PlateSpec {
  std::string id;
  std::vector<RowSpec> rows;
  std::string emptyIcon, emptyText;
};

// Draws the plate, its rows or empty message, the scroll area and the border. It reports through
// plateBottom where the plate ends, so the caller can place the keys under it.
void drawPlate(ui::Controls& c, cairo_t* cr, const Motion& mo, const Column& col, double y, double bottom,
               const PlateSpec& p, double& plateBottom) {
  double innerW = col.w - 2 * kPlatePadX;
  // The height the content needs. For rows: padding above and below plus kRowH each. For an empty
  // list: the measured message.
  double content = p.rows.empty() ? emptyHeight(p.emptyText, innerW - 24)
                                  : 2 * kPlatePadY + kRowH * static_cast<double>(p.rows.size());
  double avail = bottom - y;
  // Fits when it can. Otherwise it shrinks to the space left but never below two rows (or the
  // content, if smaller), so a short window lets the plate run past bottom rather than show less
  // than two rows.
  double h = content <= avail ? content : std::max(std::min(content, 2 * kPlatePadY + 2 * kRowH), avail);
  Rect plate{col.x, y, col.w, h};
  plateBottom = y + h;
  double tb = mo.at(0.1, 0.4);
  entrance(cr, tb, 10, plate, [&] { ui::fillRound(cr, plate.x, plate.y, plate.w, plate.h, 12, black()); });
  Rect view{plate.x + 2, plate.y + 2, plate.w - 4, plate.h - 4};
  // The view is inset 2 px on each side, so the content height is reduced by 4 to match. The
  // returned offset shifts every row up.
  double off = c.scrollArea(p.id, view, content - 4);
  // The clip is pushed to the controls as well as to cairo, so parts of rows scrolled out of the
  // view take no presses.
  c.pushClip(view);
  cairo_save(cr);
  gfx::roundRectPath(cr, view.x, view.y, view.w, view.h, 10);
  cairo_clip(cr);
  if (p.rows.empty()) {
    entrance(cr, tb, 10, plate,
             [&] { drawEmpty(cr, p.emptyIcon, p.emptyText, plate.x + kPlatePadX + 12, plate.y - off, innerW - 24); });
  } else {
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
      Rect r{plate.x + kPlatePadX, plate.y + kPlatePadY + kRowH * static_cast<double>(i) - off, innerW, kRowH};
      if (r.y + r.h < view.y || r.y > view.y + view.h) continue;  // out of view: nothing to draw or press
      // Rows enter one after another: row 0 at 0.14, row 4 at 0.14 + 4 × 0.035 = 0.28.
      double t = mo.at(0.14 + 0.035 * static_cast<double>(i), 0.35);
      entrance(cr, t, 10, r, [&] { drawRow(c, cr, r, p.rows[i], i == 0); });
    }
  }
  cairo_restore(cr);
  c.popClip();
  // The border is stroked after the clip is restored, so it draws over the row edges and is not
  // clipped by the view.
  entrance(cr, tb, 10, plate, [&] { ui::strokeRound(cr, plate.x, plate.y, plate.w, plate.h, 12, 2, white()); });
  c.drawScrollBar(cr, p.id);
}

// Only 1 takes the singular text; 0 uses the plural.
std::string chambersText(std::size_t n) { return n == 1 ? translate("1 camera") : fmt("%1 camere", n); }

}  // namespace

// The open structure's id is part of the key, so moving between two structures restarts the
// entrance motion as a screen change does.
std::string Editor::screenKey() const { return std::string(screenName(st.screen)) + ":" + st.openID.value_or(""); }

void Editor::draw(cairo_t* cr, double W, double H, double now, bool coarse) {
  // Collects a finished external file chooser before anything is drawn, so its result can switch
  // the sheet within this frame.
  poll();
  // Kept for the screen and sheet bodies drawn below: Motion needs the time, and the QR body sizes
  // its picture from H_.
  now_ = now;
  W_ = W;
  H_ = H;
  // A structure deleted or a draft gone leaves its screen.
  if (st.screen == Screen::Chamber && (!st.draft || !openStructure())) st.screen = Screen::Structure;
  if (st.screen == Screen::Structure && !openStructure()) st.screen = Screen::List;
  // The transmission sheet of a structure that is gone is not shown.
  if (st.modal && st.modal->kind == ModalKind::Qr && !shelf().find(st.modal->id)) st.modal.reset();
  controls.beginFrame(now, W, H, coarse);
  std::string key = screenKey();
  if (key != lastKey_) {
    lastKey_ = key;
    // A change of screen restarts its motion. When settled_ is set, the start is put 100 before
    // now instead.
    screenStart_ = settled_ ? now - 100 : now;
  }
  std::optional<ModalKind> sheet;
  if (st.modal) sheet = st.modal->kind;
  // A change of sheet restarts the sheet's motion, closing included (the kind becomes empty).
  if (sheet != lastSheet_) {
    lastSheet_ = sheet;
    sheetStart_ = settled_ ? now - 100 : now;
  }
  // Cleared every frame after both comparisons, so the backdated start applies only to a change
  // made while it was set.
  settled_ = false;
  layerBackground(cr, W, H);
  switch (st.screen) {
    case Screen::List: drawList(cr, W, H); break;
    case Screen::Structure: drawStructure(cr, W, H); break;
    case Screen::Chamber: drawChamber(cr, W, H); break;
  }
  // The sheet is drawn after the screen, over it, with the controls blocked first.
  if (st.modal) {
    controls.block();
    drawSheet(cr, W, H);
  }
  controls.drawTooltip(cr);
  controls.endFrame();
}

void Editor::drawList(cairo_t* cr, double W, double H) {
  Motion mo{screenStart_, now_, reducedMotion};
  Column col = column(W);
  double y = drawHead(cr, mo, col, W, H, translate("LIVELLI PERSONALI"), "");
  const auto& all = shelf().structs();
  std::size_t personal = 0, shared = 0;
  // One pass counts both tabs for their labels.
  for (const Structure& s : all) (s.shared ? shared : personal) += 1;
  bool sharedTab = st.tab == Tab::Shared;

  std::vector<KeySpec> keys;
  if (!sharedTab)
    keys.push_back({"key:new", translate("NUOVA STRUTTURA"), true, [this] { newStructureSheet(); }, "", "", false});
  keys.push_back({"key:scan", translate("SCANSIONA QR"), sharedTab, [this] { receiverSheet(); }, "scan", "", false});
  keys.push_back({"key:back", translate("INDIETRO"), false, [this] { close(); }, "", "", false});
  double kh = 0;
  // Laid out at y 0 only to learn the keys' height kh. They are moved under the plate once its
  // bottom is known.
  auto places = layoutKeys(keys, col.x, 0, col.w, kh);

  // The tabs.
  Rect seg{col.x, y, col.w, 36};
  entrance(cr, mo.at(0.1, 0.4), 10, seg, [&] {
    segmented(controls, cr, "tabs", seg,
              {fmt("PERSONALI  ·  %1", personal), fmt("CONDIVISI  ·  %1", shared)}, sharedTab ? 1 : 0,
              [this](int i) { chooseTab(i == 1 ? Tab::Shared : Tab::Personal); });
  });
  y += 36 + 10;

  PlateSpec plate;
  plate.id = sharedTab ? "rows:shared" : "rows:personal";
  plate.emptyIcon = sharedTab ? "scan" : "pencil";
  plate.emptyText = translate(sharedTab ? "Ancora niente ricevuto. Tocca SCANSIONA QR e inquadra il codice che ti mostra "
                                          "un altro giocatore."
                                        : "Nessuna struttura. Una struttura è un insieme di camere tue, giocate una dopo "
                                          "l’altra.");
  // Numbered per tab, so each tab's badges count from 1.
  int number = 0;
  for (const Structure& s : all) {
    if (s.shared != sharedTab) continue;
    ++number;
    std::size_t ready = 0;
    // A chamber counts as ready when it has no faults. With none ready the lamp stays off and the
    // play button is dimmed.
    for (std::size_t k = 0; k < s.chambers.size(); ++k) ready += faultsOf(s, k).empty() ? 1 : 0;
    // The id is copied so each button's action captures the string rather than the Structure.
    std::string id = s.id;
    RowSpec r;
    r.id = "row:" + id;
    r.number = number;
    r.name = s.name;
    r.detail = chambersText(s.chambers.size());
    if (ready > 0) {
      r.lamp = r.lit = true;
      r.status = fmt("%1 PRONTE", ready);
    }
    r.open = [this, id] { showStructure(id); };
    r.buttons.push_back({"play", "play", translate("Gioca"), [this, id] { playList(id); }, ready == 0});
    // Only a shared structure offers copying into the personal ones.
    if (s.shared) r.buttons.push_back({"copy", "copy", translate("Copia nei personali"), [this, id] { copyStructure(id, false); }});
    r.buttons.push_back({"share", "qr", translate("Condividi"), [this, id] { share(id, std::nullopt); }});
    r.buttons.push_back({"delete", "trash", translate("Elimina"), [this, id] { askDeleteStructure(id); }});
    plate.rows.push_back(std::move(r));
  }
  // Leaves room under the plate for the keys and the 12 px gap above them.
  double bottom = H - kMarginY - kh - 12;
  double plateBottom = y;
  drawPlate(controls, cr, mo, col, y, bottom, plate, plateBottom);
  // The keys follow the plate 12 px below its real bottom, which may lie above bottom when the
  // list is short.
  for (KeyPlace& k : places) k.r.y += plateBottom + 12;
  drawKeys(controls, cr, keys, places, mo);
}

void Editor::drawStructure(cairo_t* cr, double W, double H) {
  const Structure* sp = openStructure();
  if (!sp) return;
  const Structure& s = *sp;
  Motion mo{screenStart_, now_, reducedMotion};
  Column col = column(W);
  // A shared structure's subtitle is prefixed with the shared tag before the chamber count.
  std::string sub = (s.shared ? translate("CONDIVISI  ·  ") : std::string()) + chambersText(s.chambers.size());
  double y = drawHead(cr, mo, col, W, H, s.name, sub);
  std::string sid = s.id;

  std::vector<KeySpec> keys;
  // A shared structure gets no new-chamber key, and copying takes the place of renaming.
  if (!s.shared) keys.push_back({"key:newChamber", translate("NUOVA CAMERA"), true, [this] { newChamberSheet(); }});
  keys.push_back({"key:play", translate("GIOCA LA STRUTTURA"), s.shared, [this] { playStructure(); }});
  if (s.shared) keys.push_back({"key:copy", translate("COPIA NEI PERSONALI"), false, [this, sid] { copyStructure(sid, true); }});
  else keys.push_back({"key:rename", translate("RINOMINA"), false, [this] { renameStructureSheet(); }});
  keys.push_back({"key:share", "", false, [this, sid] { share(sid, std::nullopt); }, "qr", translate("Condividi"), true});
  keys.push_back({"key:back", translate("INDIETRO"), false, [this] { st.screen = Screen::List; }});
  double kh = 0;
  auto places = layoutKeys(keys, col.x, 0, col.w, kh);

  if (s.shared) {
    std::string text =
        translate("Le strutture condivise si giocano come sono arrivate. Copiane una nelle tue per modificarla.");
    // The height from this call sizes the rectangle that the entrance moves. Its minimum of 16
    // leaves room for the 14 px lock icon.
    double nh = note(cr, text, col.x + 24, y, col.w - 24, false);
    Rect nr{col.x, y, col.w, std::max(16.0, nh)};
    entrance(cr, mo.at(0.1, 0.4), 10, nr, [&] {
      ui::drawLineIcon(cr, "lock", col.x, y, 14, white(0.5));
      note(cr, text, col.x + 24, y, col.w - 24);
    });
    // The plate starts 12 px under the note.
    y += nr.h + 12;
  }

  PlateSpec plate;
  plate.id = "rows:" + sid;
  plate.emptyIcon = "pencil";
  plate.emptyText = translate("Nessuna camera. Aggiungine una, scegli quanto è grande la stanza e disegnala.");
  int n = static_cast<int>(s.chambers.size());
  for (int i = 0; i < n; ++i) {
    const CustomChamber& c = s.chambers[static_cast<std::size_t>(i)];
    const std::vector<std::string>& f = faultsOf(s, static_cast<std::size_t>(i));
    bool ready = f.empty();
    RowSpec r;
    r.id = "chamber:" + std::to_string(i);
    r.number = i + 1;
    r.name = c.name;
    // The chamber's width and height, for example "12", the sign, then "8".
    r.detail = std::to_string(c.width()) + " \xC3\x97 " + std::to_string(c.height());
    r.lamp = true;
    r.lit = ready;
    // Only the first fault is shown as the row's status.
    r.status = ready ? translate("PRONTA") : f.front();
    r.warning = !ready;
    // A shared chamber opens into play, since it cannot be edited here.
    if (s.shared) r.open = [this, i] { playChamber(i); };
    else r.open = [this, i] { openChamber(i); };
    r.buttons.push_back({"play", "play", translate("Gioca"), [this, i] { playChamber(i); }, !ready});
    if (!s.shared) {
      // Moving up is dimmed on the first row and moving down on the last, so a move never leaves
      // the list's ends.
      r.buttons.push_back({"up", "up", "", [this, sid, i] { shelf().moveChamber(sid, static_cast<std::size_t>(i), -1); },
                           i == 0});
      r.buttons.push_back({"down", "down", "",
                           [this, sid, i] { shelf().moveChamber(sid, static_cast<std::size_t>(i), 1); }, i == n - 1});
      r.buttons.push_back({"dup", "dup", translate("Duplica"),
                           [sid, i] { shelf().duplicateChamber(sid, static_cast<std::size_t>(i)); }});
    }
    r.buttons.push_back({"share", "qr", translate("Condividi"), [this, sid, i] { share(sid, i); }});
    if (!s.shared) r.buttons.push_back({"delete", "trash", translate("Elimina"), [this, i] { askDeleteChamber(i); }});
    plate.rows.push_back(std::move(r));
  }
  double bottom = H - kMarginY - kh - 12;
  double plateBottom = y;
  drawPlate(controls, cr, mo, col, y, bottom, plate, plateBottom);
  for (KeyPlace& k : places) k.r.y += plateBottom + 12;
  drawKeys(controls, cr, keys, places, mo);
}

}  // namespace vt::editor
