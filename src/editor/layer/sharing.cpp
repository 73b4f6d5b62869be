// Sharing in the editor layer: the transmission sheet (the QR picture of a
// level code, how full it is, copying and saving it), the reception sheet
// (a pasted code, an image chosen or dropped onto the window, the editor's
// own image chooser) and the sheet that confirms a reception.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/i18n.h"
#include "editor/layer/layer.h"
#include "editor/layer/look.h"
#include "editor/layer/qr_image.h"
#include "editor/level_code.h"
#include "ui/icons.h"

namespace vt::editor {

using ui::black;
using ui::white;
namespace fs = std::filesystem;

// --- the pictures ------------------------------------------------------------------

cairo_surface_t* qrSurface(const QrMatrix& m) {
  // At least 1 px, so an empty matrix still gives a valid surface. A 25-module code at 8 px a
  // module gives 200 × 200.
  int side = std::max(1, m.size * kQrModulePx);
  // RGB24 has no alpha. The whole surface is painted white, then every dark module is added to one
  // path.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (int y = 0; y < m.size; ++y)
    for (int x = 0; x < m.size; ++x)
      if (m.at(x, y)) cairo_rectangle(cr, x * kQrModulePx, y * kQrModulePx, kQrModulePx, kQrModulePx);
  // A single fill draws all the dark modules at once.
  cairo_fill(cr);
  cairo_destroy(cr);
  return s;
}

namespace {
// The code's picture into a square, module edges kept sharp.
void drawQrInto(cairo_t* cr, cairo_surface_t* img, double x, double y, double side) {
  int px = cairo_image_surface_get_width(img);
  // Guards the division in the scale below.
  if (px <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, side, side);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  // Scales the same on both axes, for example 760 / 200 = 3.8 for a 200 px code.
  cairo_scale(cr, side / px, side / px);
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}
}  // namespace

cairo_surface_t* savedQrImage(const QrMatrix& m, const std::string& name) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSavedW, kSavedH);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_surface_t* code = qrSurface(m);
  // 70 + 760 + 70 = 900, so the code is centred with equal margins left and right.
  drawQrInto(cr, code, 70, 70, 760);
  // The code surface is only needed for this one paint.
  cairo_surface_destroy(code);
  // A long name is shortened rather than run off the paper.
  std::string caption = "VITRELLO  \xC2\xB7  " + name;
  // 40 px margin on each side gives 820 px for the caption.
  const double maxW = kSavedW - 2 * 40;
  if (gfx::measureText(cr, caption, 34, 700) > maxW) {
    std::string shown = caption;
    // Trims one character at a time until the text plus the appended mark fits. Stray UTF-8
    // continuation bytes and a dangling lead byte are dropped, so the cut never leaves a partial
    // sequence.
    while (!shown.empty() && gfx::measureText(cr, shown + "\xE2\x80\xA6", 34, 700) > maxW) {
      shown.pop_back();
      while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
      if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0) shown.pop_back();
    }
    caption = shown + "\xE2\x80\xA6";
  }
  // Centred at x 450, with its line at y 920, in the band under the code.
  gfx::drawText(cr, caption, kSavedW / 2.0, 920, 34, ui::INK, gfx::Align::Center, 700);
  cairo_destroy(cr);
  return s;
}

std::string writeSavedQrImage(const QrMatrix& m, const std::string& name, const std::string& folder) {
  // No folder means nothing to write into, which is reported as failure.
  if (folder.empty()) return {};
  fs::path path = fs::path(folder) / savedImageName(name);
  // Written beside it first and then put in its place, so an earlier image
  // of the same name is never left half overwritten.
  fs::path part = path;
  // The process id in the temporary name keeps two processes writing the same image from sharing
  // one file.
  part += ".part-" + std::to_string(::getpid());
  cairo_surface_t* s = savedQrImage(m, name);
  bool ok = cairo_surface_write_to_png(s, part.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  std::error_code ec;
  // A rename in the same folder replaces any earlier file in one step, so the target is either the
  // old image or the new one.
  if (ok) fs::rename(part, path, ec);
  if (!ok || ec) {
    // On any failure the temporary file is removed, so nothing half written is left.
    fs::remove(part, ec);
    return {};
  }
  return path.string();
}

// --- actions -------------------------------------------------------------------------

std::string qrMessage(const Modal& m, bool* warning) {
  // A warning unless a case below clears it. The cases are tried in order: no code at all, then a
  // set message, then a QR ready to scan, and last a code too long for one QR.
  bool warn = true;
  std::string msg;
  if (!m.code || m.code->empty()) msg = translate("Questo browser non sa comprimere il codice.");
  else if (!m.message.empty()) {
    msg = m.message;
    // A message set by copying or saving decides its own warning through messageOk.
    warn = !m.messageOk;
  } else if (m.qr) {
    msg = translate("Sull’altro dispositivo: Livelli personali › Scansiona QR, poi inquadra questo codice.");
    warn = false;
  } else {
    msg = translate("Troppo per un solo codice QR. Condividi le camere una alla volta.");
  }
  if (warning) *warning = warn;
  return msg;
}

// The code is left unset here; qrBody encodes it the first time the sheet is drawn. An empty ci
// shares the whole structure.
void Editor::share(const std::string& id, std::optional<int> ci) {
  Modal m;
  m.kind = ModalKind::Qr;
  m.id = id;
  m.ci = ci;
  openModal(std::move(m));
}

void Editor::receiverSheet() {
  Modal m;
  m.kind = ModalKind::Receiver;
  // The paste field stays hidden until the paste button is pressed.
  m.paste = false;
  openModal(std::move(m));
}

void Editor::copyCode() {
  if (!st.modal || st.modal->kind != ModalKind::Qr || !st.modal->code || st.modal->code->empty()) return;
  // A host with no clipboard writer counts as a failed copy.
  bool ok = controls.host.writeClipboard && controls.host.writeClipboard(*st.modal->code);
  // The label replaces the copy button's text for as long as the sheet stays open.
  st.modal->copyLabel = translate(ok ? "CODICE COPIATO" : "COPIA NON RIUSCITA");
}

void Editor::saveQrImage() {
  if (!st.modal || st.modal->kind != ModalKind::Qr || !st.modal->qr) return;
  const Structure* s = shelf().find(st.modal->id);
  if (!s) return;
  // With no pictures folder the path comes back empty, which is reported as a failed save.
  std::string folder = picturesFolder ? picturesFolder() : std::string();
  std::string path = writeSavedQrImage(*st.modal->qr, s->name, folder);
  if (path.empty()) {
    st.modal->message = translate("Non è stato possibile salvare l’immagine.");
    st.modal->messageOk = false;
  } else {
    st.modal->message = fmt("Immagine salvata in %1", path);
    st.modal->messageOk = true;
  }
}

void Editor::readPastedCode() {
  if (!st.modal || st.modal->kind != ModalKind::Receiver) return;
  const ui::TextEdit* f = controls.field(fieldId(ModalKind::Receiver));
  // A missing field reads as empty text, so decode's own message is what the player sees.
  tryReceive(f ? f->text : std::string());
}

bool Editor::tryReceive(const std::string& text) {
  Decoded d = decode(text);
  // A failed decode only updates the message on an open reception sheet. The sheet stays open so
  // the player can try again.
  if (!d) {
    if (st.modal && st.modal->kind == ModalKind::Receiver) st.modal->message = d.message;
    return false;
  }
  // An external chooser still open is stopped, because its answer is no longer needed.
  if (chooserRun_) chooserRun_->stop();
  chooserRun_.reset();
  Reception r = shelf().receive(*d.payload);
  Modal m;
  m.kind = ModalKind::Received;
  m.id = r.id;
  m.name = r.name;
  m.added = r.added;
  m.updated = r.updated;
  // Received structures go to the shared tab, so the list shows them when the sheet is closed.
  st.tab = Tab::Shared;
  // Replaces the reception sheet with the one that confirms what arrived.
  openModal(std::move(m));
  return true;
}

void Editor::receiveImageFile(const std::string& path) {
  if (!st.modal || st.modal->kind != ModalKind::Receiver) return;
  // The built-in chooser is closed first. The reception body shows the chooser whenever one is
  // set, so a failed read's message would otherwise stay hidden.
  st.modal->chooser.reset();
  tryReceive(readCodeFromImageFile(path));
}

bool Editor::dropFile(const std::string& path) {
  // Returns whether the drop was taken: only an open reception sheet accepts one.
  if (!st.modal || st.modal->kind != ModalKind::Receiver) return false;
  receiveImageFile(path);
  return true;
}

void Editor::fromImage() {
  if (!st.modal || st.modal->kind != ModalKind::Receiver) return;
  // Only one external chooser runs at a time; another press while it runs does nothing.
  if (chooserRun_ && chooserRun_->running()) return;
  std::string start = picturesFolder ? picturesFolder() : std::string();
  if (!chooserProgram.empty()) {
    std::vector<std::string> argv{chooserProgram, "--file-selection", "--title=" + translate("Scegli un’immagine"),
                                  "--file-filter=*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.bmp *.BMP *.gif *.GIF"};
    // Appending an empty path component ends the folder with a separator, so the chooser opens
    // inside the folder.
    if (!start.empty()) argv.push_back("--filename=" + (fs::path(start) / "").string());
    auto run = std::make_shared<Helper>();
    if (run->start(argv)) {
      chooserRun_ = run;
      return;
    }
  }
  // Used when no external program is set or it fails to start. The built-in chooser opens at the
  // root when there is no pictures folder.
  openChooser(start.empty() ? "/" : start);
}

void Editor::poll() {
  if (!chooserRun_) return;
  std::optional<Helper::Finished> done = chooserRun_->poll();
  // Still running: nothing to do this frame.
  if (!done) return;
  chooserRun_.reset();
  // The answer is dropped if the reception sheet has closed meanwhile.
  if (!st.modal || st.modal->kind != ModalKind::Receiver) return;
  if (done->status == 0) {
    // Only the first line of the output is taken as the chosen path, with a trailing carriage
    // return removed.
    std::string path = done->out.substr(0, done->out.find('\n'));
    if (!path.empty() && path.back() == '\r') path.pop_back();
    if (!path.empty()) receiveImageFile(path);
  } else if (done->status != 1) {
    // 1 is the player cancelling; anything else is a chooser that could not
    // show itself, so the editor's own takes over.
    std::string start = picturesFolder ? picturesFolder() : std::string();
    openChooser(start.empty() ? "/" : start);
  }
}

void Editor::openChooser(const std::string& dir) {
  if (!st.modal || st.modal->kind != ModalKind::Receiver) return;
  ImageChooser c;
  std::error_code ec;
  // Made absolute and normalized, so the parent step works on a full path. On error the path is
  // left as given.
  fs::path p = fs::absolute(fs::path(dir), ec).lexically_normal();
  c.dir = p.string();
  // Keeps "/" as it is but drops a trailing separator elsewhere, so "/home/x/" becomes "/home/x".
  if (c.dir.size() > 1 && c.dir.back() == '/') c.dir.pop_back();
  auto list = listImageFolder(c.dir);
  // A folder that cannot be listed gives an empty list marked unreadable, and the body says so.
  c.unreadable = !list;
  if (list) c.entries = std::move(*list);
  st.modal->chooser = std::move(c);
  controls.blur();
  // A new folder starts scrolled to the top, with focus taken from any field.
  controls.scrollTo("chooser:rows", 0);
}

void Editor::chooserOpenEntry(int index) {
  if (!st.modal || !st.modal->chooser) return;
  ImageChooser& c = *st.modal->chooser;
  if (index < 0 || index >= static_cast<int>(c.entries.size())) return;
  // Copied, not referenced, because opening a folder replaces the chooser and its entries.
  FolderEntry e = c.entries[static_cast<std::size_t>(index)];
  std::string path = (fs::path(c.dir) / e.name).string();
  if (e.folder) openChooser(path);
  else receiveImageFile(path);
}

void Editor::chooserParent() {
  if (!st.modal || !st.modal->chooser) return;
  fs::path p(st.modal->chooser->dir);
  std::string from = p.filename().string();
  // The root's parent is itself, so going up from "/" stops here.
  if (!p.has_parent_path() || p.parent_path() == p) return;
  openChooser(p.parent_path().string());
  // Back in the parent, the folder just left is the one chosen.
  if (st.modal && st.modal->chooser) {
    ImageChooser& c = *st.modal->chooser;
    for (std::size_t i = 0; i < c.entries.size(); ++i)
      if (c.entries[i].folder && c.entries[i].name == from) c.sel = static_cast<int>(i);
  }
}

void Editor::closeChooser() {
  if (st.modal) st.modal->chooser.reset();
}

namespace {
constexpr double kChooserRowH = 34;
constexpr int kChooserRows = 8;
}  // namespace

bool Editor::chooserKey(const ui::KeyPress& k) {
  // Returns false for keys the chooser does not take, or when there is no chooser, so the caller
  // can handle them.
  if (!st.modal || st.modal->kind != ModalKind::Receiver || !st.modal->chooser) return false;
  ImageChooser& c = *st.modal->chooser;
  int n = static_cast<int>(c.entries.size());
  int sel = c.sel;
  switch (k.key) {
    case ui::EdKey::Escape: closeChooser(); return true;
    case ui::EdKey::Backspace: chooserParent(); return true;
    case ui::EdKey::Enter: chooserOpenEntry(c.sel); return true;
    case ui::EdKey::Up: sel -= 1; break;
    case ui::EdKey::Down: sel += 1; break;
    case ui::EdKey::PageUp: sel -= kChooserRows; break;
    case ui::EdKey::PageDown: sel += kChooserRows; break;
    case ui::EdKey::Home: sel = 0; break;
    case ui::EdKey::End: sel = n - 1; break;
    default: return false;
  }
  // Clamped into the list; an empty list keeps 0. PageUp and PageDown move one view of 8 rows.
  c.sel = n == 0 ? 0 : std::clamp(sel, 0, n - 1);
  // The chosen row stays in sight.
  double top = c.sel * kChooserRowH, off = controls.scrollOffset("chooser:rows");
  double view = kChooserRows * kChooserRowH;
  // Scrolls only as far as needed. With rows of 34 and a view of 272, selecting row 10 at offset 0
  // gives top 340; since 374 > 272, the view scrolls to 102.
  if (top < off) controls.scrollTo("chooser:rows", top);
  else if (top + kChooserRowH > off + view) controls.scrollTo("chooser:rows", top + kChooserRowH - view);
  return true;
}

// --- drawing -----------------------------------------------------------------------------

namespace {

// A wrapped paragraph; returns its height.
double paragraph(cairo_t* cr, const std::string& text, double x, double y, double w, double size, const Rgba& c,
                 double lineH, int weight) {
  auto lines = ui::wrapText(text, size, weight, w);
  for (std::size_t i = 0; i < lines.size(); ++i)
    ui::drawUiText(cr, lines[i], x, y + lineH * (static_cast<double>(i) + 0.5), size, c, gfx::Align::Left, weight);
  return lineH * static_cast<double>(lines.size());
}

// Four white corner brackets on the square (x, y, side).
void brackets(cairo_t* cr, double x, double y, double side) {
  // Each arm is 12% of the side and 3 px thick; a frame of 246 gives arms of about 29.5.
  double arm = 0.12 * side, t = 3;
  gfx::setColour(cr, white());
  for (int corner = 0; corner < 4; ++corner) {
    // Corners 1 and 3 sit on the right (corner % 2) and corners 2 and 3 on the bottom (corner /
    // 2). Each corner gets one horizontal and one vertical bar.
    double cx = corner % 2 ? x + side - t : x, cy = corner / 2 ? y + side - t : y;
    double hx = corner % 2 ? x + side - arm : x, vy = corner / 2 ? y + side - arm : y;
    cairo_rectangle(cr, hx, cy, arm, t);
    cairo_rectangle(cr, cx, vy, t, arm);
  }
  cairo_fill(cr);
}

// Diagonal stripes over a rectangle: 4 px white, 3 px black across them.
void stripes(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  gfx::fillRect(cr, x, y, w, h, black());
  // The bands run at 45°, so their horizontal widths are √2 times their perpendicular ones: 4
  // white in a 7 period leaves 3 black.
  const double k = std::sqrt(2.0), on = 4 * k, period = 7 * k;
  gfx::setColour(cr, white());
  // Starting at −h and running to w + h covers the rectangle's corners with the slanted bands; the
  // clip trims what spills over.
  for (double s = -h; s < w + h; s += period) {
    cairo_move_to(cr, x + s, y + h);
    cairo_line_to(cr, x + s + on, y + h);
    cairo_line_to(cr, x + s + on + h, y);
    cairo_line_to(cr, x + s + h, y);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

// A folder drawn in the manner of the line icons.
void folderIcon(cairo_t* cr, double x, double y, double size, const Rgba& c) {
  // The outline is laid out on a 16-unit grid scaled to size.
  double s = size / 16;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, s, s);
  cairo_move_to(cr, 1.5, 4);
  cairo_line_to(cr, 6, 4);
  cairo_line_to(cr, 7.5, 5.5);
  cairo_line_to(cr, 14.5, 5.5);
  cairo_line_to(cr, 14.5, 13);
  cairo_line_to(cr, 1.5, 13);
  cairo_close_path(cr);
  // Cairo keeps the path in device space, so restoring before stroking leaves the pen unscaled.
  // That is why the width is set as 1.3 × the scale.
  cairo_restore(cr);
  gfx::setColour(cr, c);
  cairo_set_line_width(cr, 1.3 * s);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// One of the reception sheet's large buttons: icon over label.
void bigButton(ui::Controls& c, cairo_t* cr, const std::string& id, const Rect& r, const std::string& label,
               const std::string& icon, bool primary, std::function<void()> action) {
  double hv = c.ease("bh:" + id, c.hovered(id) ? 1 : 0, 0.15);
  // A pressed button shrinks to 96% about its centre.
  double s = c.pressed(id) ? 0.96 : 1;
  cairo_save(cr);
  cairo_translate(cr, r.x + r.w / 2, r.y + r.h / 2);
  cairo_scale(cr, s, s);
  cairo_translate(cr, -(r.x + r.w / 2), -(r.y + r.h / 2));
  // On the dark button, the ink goes from white to black as the hover fills the button white.
  Rgba ink = primary ? black() : Rgba{1 - hv, 1 - hv, 1 - hv, 1};
  if (primary) {
    ui::fillRound(cr, r.x, r.y, r.w, r.h, 10, white());
    if (hv > 0) ui::strokeRound(cr, r.x + 2, r.y + 2, r.w - 4, r.h - 4, 8, 2, black(hv));
  } else {
    ui::fillRound(cr, r.x, r.y, r.w, r.h, 10, black());
    ui::fillRound(cr, r.x, r.y, r.w, r.h, 10, white(hv));
    ui::strokeRound(cr, r.x, r.y, r.w, r.h, 10, 2, white());
  }
  ui::drawLineIcon(cr, icon, r.x + r.w / 2 - 13, r.y + r.h / 2 - 26, 26, ink);
  std::string shown = ui::ellipsizeSpaced(label, 12, 1.2, r.w - 20);
  ui::drawSpaced(cr, shown, r.x + r.w / 2, r.y + r.h / 2 + 20, 12, ink, 1.2, gfx::Align::Center);
  if (c.focused(id)) ui::strokeRound(cr, r.x - 4, r.y - 4, r.w + 8, r.h + 8, 13, 2, white(0.55));
  cairo_restore(cr);
  // Added with the unscaled rectangle, so the hit area does not shrink while pressed.
  c.add(id, r, std::move(action));
}

}  // namespace

double Editor::qrBody(cairo_t* cr, double x, double y0, double w) {
  Modal& m = *st.modal;
  double y = y0;
  y += sheetHead(cr, x, y, w, translate("TRASMISSIONE")) + 16;
  const Structure* s = shelf().find(m.id);
  if (!s) return y - y0;
  std::optional<std::size_t> ci;
  // An out-of-range chamber index falls back to sharing the whole structure.
  if (m.ci && *m.ci >= 0 && *m.ci < static_cast<int>(s->chambers.size())) ci = static_cast<std::size_t>(*m.ci);
  if (!m.code) {
    // Encoded once per sheet. A failed encoding stores an empty code, so it is not retried each
    // frame and qrMessage reports it.
    m.code = encode(payload(*s, ci)).value_or("");
    if (!m.code->empty()) m.qr = makeQr(*m.code);
  }
  // The picture is cached by the code text and rebuilt only when the code shown changes.
  if (m.qr && qrImageFor_ != *m.code) {
    qrImage_.reset(qrSurface(*m.qr), cairo_surface_destroy);
    qrImageFor_ = *m.code;
  }
  std::size_t n = m.code->size();

  // Left: the window the code shows in, framed by its brackets.
  double side = std::max(150.0, std::min(230.0, H_ - 190));
  double frame = side + 16;
  brackets(cr, x, y, frame);
  ui::fillRound(cr, x + 8, y + 8, side, side, 8, white());
  if (m.qr && qrImage_) {
    // A 7% white border on every side of the code.
    double pad = 0.07 * side;
    drawQrInto(cr, qrImage_.get(), x + 8 + pad, y + 8 + pad, side - 2 * pad);
  } else {
    ui::drawLineIcon(cr, "qr", x + 8 + side / 2 - 24, y + 8 + side / 2 - 24, 48, black(0.12));
  }

  // Right: what is sent, how full the code is, the message, the buttons.
  double rx = x + frame + 20, rw = std::max(40.0, w - frame - 20);
  double ry = y;
  if (ci) {
    ry += etch(cr, translate("UNA CAMERA DI"), rx, ry) + 4;
    ui::drawUiText(cr, ui::ellipsize(s->chambers[*ci].name, 17, rw), rx, ry + 11, 17, white());
    ry += 24;
    ui::drawSpaced(cr, ui::ellipsizeSpaced(s->name, 11, 1.6, rw), rx, ry + 7, 11, white(0.6), 1.6);
  } else {
    ui::drawUiText(cr, ui::ellipsize(s->name, 17, rw), rx, ry + 11, 17, white());
    ry += 24;
    std::size_t count = s->chambers.size();
    ui::drawSpaced(cr, count == 1 ? translate("1 camera") : fmt("%1 camere", count), rx, ry + 7, 11, white(0.6), 1.6);
  }
  ry += 14 + 16;
  if (n > 0) {
    ry += etch(cr, translate("CODICE RIEMPITO"), rx, ry) + 6;
    CodeFill fill = codeFill(n);
    Motion grow{sheetStart_, now_, reducedMotion};
    // The bar grows from empty to its fill over the first half of the sheet's motion, inside a 2
    // px inset.
    double fw = (rw - 4) * fill.percent / 100 * grow.at(0, 0.5);
    ui::fillRound(cr, rx, ry, rw, 12, 4, black());
    if (fw > 0) {
      if (fill.striped) stripes(cr, rx + 2, ry + 2, fw, 8);
      else gfx::fillRect(cr, rx + 2, ry + 2, fw, 8, white());
    }
    ui::strokeRound(cr, rx, ry, rw, 12, 4, 2, white());
    ry += 12 + 6;
    ui::drawUiText(cr, fmt("%1 / %2 byte", n, kQrMaxBytes), rx, ry + 7, 10, white(0.5), gfx::Align::Left, 400);
    ry += 14 + 8;
  }
  bool warn = true;
  std::string msg = qrMessage(m, &warn);
  ry += paragraph(cr, msg, rx, ry, rw, 10, warn ? white() : white(0.7), 14, warn ? 700 : 400);
  ry += 14;

  // The buttons stand at the bottom of the right-hand column.
  int buttons = 1 + (n > 0 ? 1 : 0) + (m.qr ? 1 : 0);
  double bh = buttons * kButtonH + (buttons - 1) * 8;
  // The buttons align their bottom with the frame's, unless the text above pushes them lower.
  double by = std::max(ry, y + frame - bh);
  if (n > 0) {
    std::string label = m.copyLabel.empty() ? translate("COPIA CODICE") : m.copyLabel;
    button(controls, cr, "qr:copy", Rect{rx, by, rw, kButtonH}, label, false, [this] { copyCode(); }, "copy");
    by += kButtonH + 8;
  }
  if (m.qr) {
    button(controls, cr, "qr:save", Rect{rx, by, rw, kButtonH}, translate("SALVA IMMAGINE"), false,
           [this] { saveQrImage(); }, "save");
    by += kButtonH + 8;
  }
  button(controls, cr, "sheet:right", Rect{rx, by, rw, kButtonH}, translate("CHIUDI"), true, [this] { closeModal(); });
  by += kButtonH;
  // The body is as tall as the taller of the two columns.
  return std::max(by, y + frame) - y0;
}

double Editor::receiverBody(cairo_t* cr, double x, double y0, double w) {
  Modal& m = *st.modal;
  // While the built-in chooser is open, it takes the whole body of the reception sheet.
  if (m.chooser) return chooserBody(cr, x, y0, w);
  double y = y0;
  y += sheetHead(cr, x, y, w, translate("RICEZIONE")) + 16;
  if (m.message.empty())
    y += paragraph(cr, translate("Inquadra il codice QR di un livello, aprilo da un’immagine o incollalo."), x, y, w,
                   11, white(0.75), 15, 400);
  else y += paragraph(cr, m.message, x, y, w, 11, white(), 15, 700);
  y += 14;
  double bw = (w - 10) / 2;
  bigButton(controls, cr, "recv:image", Rect{x, y, bw, 100}, translate("DA IMMAGINE"), "image", true,
            [this] { fromImage(); });
  bigButton(controls, cr, "recv:paste", Rect{x + bw + 10, y, bw, 100}, translate("INCOLLA CODICE"), "paste", false,
            [this] {
              if (!st.modal) return;
              // The field is created only on the first press with these options. Later presses
              // only focus it.
              if (!st.modal->paste) {
                st.modal->paste = true;
                ui::FieldOptions o;
                // Allows up to 1,048,576 characters, room for a long pasted code.
                o.maxChars = 1u << 20;
                o.multiline = true;
                o.rows = 3;
                controls.setField(fieldId(ModalKind::Receiver), "", o);
              }
              controls.focus(fieldId(ModalKind::Receiver));
            });
  y += 100;
  if (m.paste) {
    y += 14;
    // The same options the paste button set, so the field is drawn as it was made.
    ui::FieldOptions o;
    o.maxChars = 1u << 20;
    o.multiline = true;
    o.rows = 3;
    double fh = ui::Controls::fieldHeight(3);
    const ui::TextEdit& e = controls.textField(cr, fieldId(ModalKind::Receiver), Rect{x, y, w, fh}, "", o);
    // The placeholder shows only while the field is empty and nothing is being composed.
    if (e.text.empty() && e.preedit.empty())
      ui::drawUiText(cr, "VTLV1:\xE2\x80\xA6", x + ui::kFieldPadX, y + ui::kFieldPadY + 8.75, ui::kFieldFont,
                     white(0.35), gfx::Align::Left, 400);
    y += fh + 10;
    button(controls, cr, "recv:read", Rect{x, y, w, kButtonH}, translate("LEGGI IL CODICE"), true,
           [this] { readPastedCode(); });
    y += kButtonH;
  }
  y += 18;
  button(controls, cr, "sheet:close", Rect{x, y, w, kButtonH}, translate("CHIUDI"), false, [this] { closeModal(); });
  return y + kButtonH - y0;
}

double Editor::chooserBody(cairo_t* cr, double x, double y0, double w) {
  ImageChooser& c = *st.modal->chooser;
  double y = y0;
  y += sheetHead(cr, x, y, w, translate("SCEGLI UN’IMMAGINE")) + 16;
  // The folder: a button up to its parent and its path, shortened at the
  // front where it is long (the end is what tells folders apart).
  smallButton(controls, cr, "chooser:up", x, y, "back", translate("Cartella superiore"), [this] { chooserParent(); },
              c.dir == "/");
  std::string path = c.dir;
  double pw = w - kSmallW - 12;
  if (ui::measureUiText(path, 11, 400) > pw) {
    // Drops characters from the front, skipping UTF-8 continuation bytes, until the mark plus the
    // rest fits. At least one byte is always kept.
    while (path.size() > 1 && ui::measureUiText("\xE2\x80\xA6" + path, 11, 400) > pw) {
      path.erase(0, 1);
      while (!path.empty() && (static_cast<unsigned char>(path[0]) & 0xC0) == 0x80) path.erase(0, 1);
    }
    path = "\xE2\x80\xA6" + path;
  }
  ui::drawUiText(cr, path, x + kSmallW + 12, y + kSmallH / 2, 11, white(0.75), gfx::Align::Left, 400);
  y += kSmallH + 10;

  int n = static_cast<int>(c.entries.size());
  // An empty folder still gets two rows of height, so its message has room.
  double content = n == 0 ? 2 * kChooserRowH : n * kChooserRowH;
  // At most 8 rows show at once; more scroll.
  double viewH = std::min(content, kChooserRows * kChooserRowH);
  // 8 px taller than the view: 4 px above and 4 below.
  Rect plate{x, y, w, viewH + 8};
  ui::fillRound(cr, plate.x, plate.y, plate.w, plate.h, 12, black());
  Rect view{plate.x + 2, plate.y + 4, plate.w - 4, viewH};
  if (n == 0) {
    std::string why = translate(c.unreadable ? "Questa cartella non si può aprire." : "Nessuna immagine in questa cartella.");
    // Centred in the first row's height.
    ui::drawUiText(cr, why, x + w / 2, y + 4 + kChooserRowH, 12, white(0.7), gfx::Align::Center, 400);
  } else {
    double off = controls.scrollArea("chooser:rows", view, content);
    controls.pushClip(view);
    cairo_save(cr);
    cairo_rectangle(cr, view.x, view.y, view.w, view.h);
    cairo_clip(cr);
    for (int i = 0; i < n; ++i) {
      Rect r{view.x + 10, view.y + i * kChooserRowH - off, view.w - 20, kChooserRowH};
      // Rows fully out of view are neither drawn nor pressable.
      if (r.y + r.h < view.y || r.y > view.y + view.h) continue;
      const FolderEntry& e = c.entries[static_cast<std::size_t>(i)];
      std::string id = "chooser:" + std::to_string(i);
      double hv = controls.ease("rh:" + id, controls.hovered(id) ? 1 : 0, 0.15);
      bool chosen = i == c.sel;
      // The selected row keeps a fixed 0.16 highlight; hover adds up to 0.08 on the others.
      double hl = std::max(chosen ? 0.16 : 0.0, 0.08 * hv);
      if (hl > 0) ui::fillRound(cr, r.x - 6, r.y + 2, r.w + 12, r.h - 4, 6, white(hl));
      if (chosen) ui::strokeRound(cr, r.x - 6, r.y + 2, r.w + 12, r.h - 4, 6, 1.5, white(0.7));
      if (e.folder) folderIcon(cr, r.x, r.y + r.h / 2 - 8, 16, white(0.8));
      else ui::drawLineIcon(cr, "image", r.x, r.y + r.h / 2 - 8, 16, white(0.8));
      std::string label = e.folder ? e.name + "/" : e.name;
      ui::drawUiText(cr, ui::ellipsize(label, 13, r.w - 30, e.folder ? 700 : 400), r.x + 28, r.y + r.h / 2, 13,
                     white(), gfx::Align::Left, e.folder ? 700 : 400);
      controls.add(id, r, [this, i] {
        // A click selects the row first, so returning to the folder finds it selected.
        if (st.modal && st.modal->chooser) st.modal->chooser->sel = i;
        chooserOpenEntry(i);
      });
    }
    cairo_restore(cr);
    controls.popClip();
  }
  ui::strokeRound(cr, plate.x, plate.y, plate.w, plate.h, 12, 2, white());
  if (n > 0) controls.drawScrollBar(cr, "chooser:rows");
  y += plate.h + 18;
  double bw = (w - 10) / 2;
  button(controls, cr, "chooser:cancel", Rect{x, y, bw, kButtonH}, translate("ANNULLA"), false,
         [this] { closeChooser(); });
  bool canOpen = n > 0;
  button(controls, cr, "chooser:open", Rect{x + bw + 10, y, bw, kButtonH}, translate("APRI"), canOpen, [this] {
    if (st.modal && st.modal->chooser) chooserOpenEntry(st.modal->chooser->sel);
  });
  return y + kButtonH - y0;
}

double Editor::receivedBody(cairo_t* cr, double x, double y0, double w) {
  Modal& m = *st.modal;
  double y = y0;
  y += sheetHead(cr, x, y, w, translate("TRASMISSIONE RICEVUTA")) + 16;
  ui::drawLineIcon(cr, "check", x, y, 30, white());
  ui::drawUiText(cr, ui::ellipsize(m.name, 16, w - 44), x + 44, y + 8, 16, white());
  std::string upd = m.updated == 1 ? translate("1 aggiornata") : fmt("%1 aggiornate", m.updated);
  std::string summary;
  // Only updates give the update count alone. Otherwise the added count comes first, with any
  // updates joined after a separator, so nothing new reads as "0 camere aggiunte".
  if (m.updated > 0 && m.added == 0) summary = upd;
  else {
    summary = m.added == 1 ? translate("1 camera aggiunta") : fmt("%1 camere aggiunte", m.added);
    if (m.updated > 0) summary += "  \xC2\xB7  " + upd;
  }
  ui::drawUiText(cr, summary, x + 44, y + 26, 11, white(0.7), gfx::Align::Left, 400);
  y += 36 + 18;
  std::string id = m.id;
  double bw = (w - 10) / 2;
  button(controls, cr, "sheet:left", Rect{x, y, bw, kButtonH}, translate("CHIUDI"), false, [this] { closeModal(); });
  button(controls, cr, "sheet:right", Rect{x + bw + 10, y, bw, kButtonH}, translate("APRI"), true, [this, id] {
    // The sheet is closed before the structure is shown, so the structure screen opens with no
    // sheet over it.
    closeModal();
    showStructure(id);
  });
  return y + kButtonH - y0;
}

}  // namespace vt::editor
