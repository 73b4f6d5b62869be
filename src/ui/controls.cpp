/*
 * Provides an immediate-mode control layer. Each frame the interface registers its controls,
 * scroll areas and text fields again between beginFrame and endFrame, and pointer and key events
 * are judged against the lists finished in the frame before. Entries go into building lists that
 * endFrame swaps in, and block() marks where the live part starts, so only entries registered
 * after that mark can be hit, focused or tabbed to. Per-id state for fields, eased values and
 * scroll offsets lives in maps. Fields and eased values not used in a frame are dropped at
 * endFrame; scroll offsets are kept. A press acts on release over the same control, unless it
 * turned into a scroll drag.
 */
#include "ui/controls.h"

#include <algorithm>
#include <cmath>

#include "core/util.h"
#include "ui/toolkit.h"

namespace vt::ui {

namespace {
// One field line is 1.25 times the field font size.
constexpr double kLineH = kFieldFont * 1.25;
constexpr double kWheelStep = 48;   // pixels per wheel notch
constexpr double kDragSlop = 6;     // a press that moves further scrolls instead
constexpr double kBarZone = 12;     // the scroll bar's grip from the right edge
double fieldMeasure(std::string_view s) { return measureUiText(s, kFieldFont, 400); }
}  // namespace

Rect Rect::intersect(const Rect& o) const {
  double x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  double x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  // Rects that do not overlap give zero width or height, never a negative one.
  return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

// At least one row is counted. Example: 3 rows give three line heights plus the top and bottom
// padding.
double Controls::fieldHeight(int rows) { return std::max(1, rows) * kLineH + 2 * kFieldPadY; }

// --- frame ----------------------------------------------------------------------

void Controls::beginFrame(double now, double w, double h, bool coarse) {
  now_ = now;
  W_ = w;
  H_ = h;
  coarse_ = coarse;
  // A coarse pointer such as touch gets no hover.
  hoverOn_ = !coarse;
  building_.clear();
  buildingAreas_.clear();
  buildingLive_ = buildingLiveAreas_ = 0;
  // The clip stack starts with the whole surface, and popClip never removes this base entry.
  clips_.assign(1, Rect{0, 0, w, h});
  // Everything used again during this frame sets its flag, and endFrame drops whatever stays
  // unmarked.
  for (auto& [id, f] : fields_) f.used = false;
  for (auto& [id, e] : eased_) e.used = false;
  updateHot();
}

void Controls::endFrame() {
  // From here on, hits and focus use the layout this frame just built.
  items_ = std::move(building_);
  areas_ = std::move(buildingAreas_);
  live_ = buildingLive_;
  liveAreas_ = buildingLiveAreas_;
  building_.clear();
  buildingAreas_.clear();
  // A field that reappears after a frame without it starts again from its initial text.
  for (auto it = fields_.begin(); it != fields_.end();) it = it->second.used ? std::next(it) : fields_.erase(it);
  for (auto it = eased_.begin(); it != eased_.end();) it = it->second.used ? std::next(it) : eased_.erase(it);
  // Focus stays only on a control that still answers.
  bool focusLive = false, focusField = false;
  // focusField comes from the last live item with the focused id.
  for (std::size_t i = live_; i < items_.size(); ++i)
    if (items_[i].id == focus_) {
      focusLive = true;
      focusField = items_[i].field;
    }
  if (!focusLive) focus_.clear();
  // A pressed control that no longer exists anywhere in the list loses its press, so its release
  // cannot act.
  if (!active_.empty() && !find(active_)) active_.clear();
  // The host is told only on a change: a field gaining or losing focus, or the caret moving while
  // a field is focused.
  if (host.textInput && (focusField != textOn_ || (focusField && (textRect_.x != lastTextRect_.x || textRect_.y != lastTextRect_.y)))) {
    host.textInput(focusField, textRect_);
    lastTextRect_ = textRect_;
  }
  textOn_ = focusField;
  updateHot();
}

// --- registration ----------------------------------------------------------------

void Controls::add(const std::string& id, const Rect& r, std::function<void()> action, const std::string& tooltip,
                   bool focusable) {
  // Each item keeps the clip in force when it was added, so presses on its hidden part, such as a
  // part scrolled out of an area, miss it.
  building_.push_back(Item{id, r, clip(), std::move(action), tooltip, focusable, false});
}

void Controls::block() {
  // Everything registered so far this frame becomes inert: hit testing, focus and Tab look only at
  // later entries.
  buildingLive_ = building_.size();
  buildingLiveAreas_ = buildingAreas_.size();
}

void Controls::rewind(std::pair<std::size_t, std::size_t> m) {
  // The pair holds the item count and the area count. Rewinding only shrinks; a mark larger than
  // the current size changes nothing.
  if (m.first < building_.size()) building_.resize(m.first);
  if (m.second < buildingAreas_.size()) buildingAreas_.resize(m.second);
}

// Nested clips intersect, so an inner clip never reaches outside the outer one.
void Controls::pushClip(const Rect& r) { clips_.push_back(clip().intersect(r)); }

void Controls::popClip() {
  if (clips_.size() > 1) clips_.pop_back();
}

Rect Controls::clip() const { return clips_.empty() ? Rect{0, 0, W_, H_} : clips_.back(); }

double Controls::ease(const std::string& id, double target, double seconds) {
  auto [it, fresh] = eased_.try_emplace(id);
  Eased& e = it->second;
  if (fresh || seconds <= 0) {
    e.value = target;
  } else {
    // The value moves toward the target at 1/seconds per second of elapsed time. Example: with
    // 0.15 s and 0.05 s passed, it moves by 1/3. A first call, or seconds of 0 or less, snaps
    // straight to the target.
    double step = std::max(0.0, now_ - e.at) / seconds;
    e.value = e.value < target ? std::min(target, e.value + step) : std::max(target, e.value - step);
  }
  e.at = now_;
  e.used = true;
  return e.value;
}

bool Controls::pointerIn(const Rect& r) const {
  // Hover needs a known pointer, hover turned on, and the pointer inside both the rect and the
  // current clip.
  return pointerKnown_ && hoverOn_ && r.contains(px_, py_) && clip().contains(px_, py_);
}

// --- hit testing ----------------------------------------------------------------------

const Controls::Item* Controls::hit(double x, double y) const {
  // The search goes newest first, so a control drawn later over an earlier one wins, and it stops
  // at the start of the live part.
  for (std::size_t i = items_.size(); i-- > live_;) {
    const Item& it = items_[i];
    if (it.r.contains(x, y) && it.clip.contains(x, y)) return &it;
  }
  return nullptr;
}

const Controls::Area* Controls::areaAt(double x, double y) const {
  for (std::size_t i = areas_.size(); i-- > liveAreas_;)
    if (areas_[i].view.contains(x, y)) return &areas_[i];
  return nullptr;
}

void Controls::updateHot() {
  std::string id;
  if (pointerKnown_) {
    if (const Item* it = hit(px_, py_)) id = it->id;
  }
  // hotSince_ restarts whenever the hot control changes; the tooltip delay counts from it.
  if (id != hot_) {
    hot_ = id;
    hotSince_ = now_;
  }
}

std::optional<Rect> Controls::find(const std::string& id) const {
  // find searches the whole list, including entries before the live mark.
  for (const Item& it : items_)
    if (it.id == id) return it.r;
  return std::nullopt;
}

std::vector<std::string> Controls::ids() const {
  std::vector<std::string> out;
  for (std::size_t i = live_; i < items_.size(); ++i) out.push_back(items_[i].id);
  return out;
}

// --- scrolling -------------------------------------------------------------------------

double Controls::scrollArea(const std::string& id, const Rect& view, double contentH) {
  Scroll& s = scroll_[id];
  s.content = contentH;
  s.view = view.h;
  // The offset is clamped to [0, content - view]. Example: content 900 and view 300 allow 0 to
  // 600. The area is recorded with its view cut to the current clip.
  s.offset = clamp(s.offset, 0.0, std::max(0.0, contentH - view.h));
  buildingAreas_.push_back(Area{id, view.intersect(clip()), contentH});
  return s.offset;
}

void Controls::scrollTo(const std::string& id, double offset) {
  Scroll& s = scroll_[id];
  // This uses the content and view from the last scrollArea call. Before any such call both are 0,
  // so the offset becomes 0.
  s.offset = clamp(offset, 0.0, std::max(0.0, s.content - s.view));
}

double Controls::scrollOffset(const std::string& id) const {
  auto it = scroll_.find(id);
  return it == scroll_.end() ? 0 : it->second.offset;
}

void Controls::drawScrollBar(cairo_t* cr, const std::string& id) {
  const Area* a = nullptr;
  for (const Area& e : buildingAreas_)
    if (e.id == id) a = &e;
  auto it = scroll_.find(id);
  // No bar is drawn when the content fits within half a pixel.
  if (!a || it == scroll_.end() || it->second.content <= it->second.view + 0.5) return;
  bool dragging = drag_ && drag_->area == id;
  // The bar fades in over 0.15 s while the pointer hovers over the area or a drag is scrolling it.
  double shown = ease("bar:" + id, dragging || (pointerKnown_ && hoverOn_ && a->view.contains(px_, py_)) ? 1 : 0, 0.15);
  if (shown <= 0) return;
  const Scroll& s = it->second;
  // The thumb's height is the visible fraction of the area, at least 24 px. Example: view 300 and
  // content 900 give 100 px, and the thumb travels 200 px as the offset goes from 0 to 600.
  double barH = std::max(24.0, a->view.h * s.view / s.content);
  double y = a->view.y + (a->view.h - barH) * s.offset / (s.content - s.view);
  fillRound(cr, a->view.x + a->view.w - 7, y + 2, 4, barH - 4, 2, white(0.5 * shown));
}

// --- text fields -------------------------------------------------------------------------

TextEdit* Controls::field(const std::string& id) {
  auto it = fields_.find(id);
  return it == fields_.end() ? nullptr : &it->second.edit;
}

void Controls::setField(const std::string& id, const std::string& text, const FieldOptions& o) {
  FieldState& f = fields_[id];
  // A new TextEdit replaces the old one, while textField keeps its edit state after the field is
  // first created.
  f.edit = TextEdit(text, o.maxChars, o.multiline);
  f.edit.blinkFrom = now_;
  f.opts = o;
  f.used = true;
}

void Controls::focus(const std::string& id) {
  focus_ = id;
  if (auto it = fields_.find(id); it != fields_.end()) touched(it->second);
}

void Controls::blur() {
  focus_.clear();
  if (textOn_ && host.textInput) host.textInput(false, Rect{});
  textOn_ = false;
}

bool Controls::typing() const { return !focus_.empty() && fields_.count(focus_) != 0; }

TextEdit& Controls::textField(cairo_t* cr, const std::string& id, const Rect& r, const std::string& initial,
                              const FieldOptions& o) {
  // The initial text is used only when the field is created; later frames keep the edited text but
  // take the new options.
  auto [it, fresh] = fields_.try_emplace(id);
  FieldState& f = it->second;
  if (fresh) {
    f.edit = TextEdit(initial, o.maxChars, o.multiline);
    f.edit.blinkFrom = now_;
  }
  f.edit.maxChars = o.maxChars;
  f.edit.multiline = o.multiline;
  f.opts = o;
  f.used = true;
  drawField(cr, f, id, r);
  // The field's item has no action and is marked as a field, so pressing it focuses the field and
  // places the caret.
  building_.push_back(Item{id, r, clip(), nullptr, "", true, true});
  return f.edit;
}

void Controls::drawField(cairo_t* cr, FieldState& f, const std::string& id, const Rect& r) {
  bool on = focus_ == id;
  double ring = ease("fr:" + id, on ? 1 : 0, 0.15);
  fillRound(cr, r.x, r.y, r.w, r.h, 7, black());
  strokeRound(cr, r.x, r.y, r.w, r.h, 7, 2, white(0.5 + 0.5 * ring));
  Rect box{r.x + kFieldPadX, r.y + kFieldPadY, std::max(1.0, r.w - 2 * kFieldPadX), std::max(1.0, r.h - 2 * kFieldPadY)};
  f.box = box;
  TextEdit& e = f.edit;
  e.measure = fieldMeasure;
  std::string_view t = e.text;
  // Lines are (start, end) byte ranges, and a single-line field is one range over the whole text.
  if (e.multiline) e.lines = layoutLines(t, box.w, fieldMeasure);
  else e.lines = {{0, t.size()}};
  // The caret's line and x.
  std::size_t li = 0;
  for (std::size_t i = 0; i < e.lines.size(); ++i) {
    auto [s, en] = e.lines[i];
    bool next = i + 1 < e.lines.size() && e.lines[i + 1].first == en && en > s;
    if (e.caret >= s && (e.caret < en || (e.caret == en && !next))) {
      li = i;
      break;
    }
    if (e.caret >= s) li = i;
  }
  double caretX = fieldMeasure(t.substr(e.lines[li].first, e.caret - e.lines[li].first));
  double pre = e.preedit.empty() ? 0 : fieldMeasure(e.preedit);
  // Keep the caret in view.
  if (e.multiline) {
    double cy = li * kLineH;
    // Vertical scroll keeps the caret's line fully inside the box.
    if (cy - e.scrollY > box.h - kLineH) e.scrollY = cy - box.h + kLineH;
    if (cy < e.scrollY) e.scrollY = cy;
    e.scrollY = clamp(e.scrollY, 0.0, std::max(0.0, e.lines.size() * kLineH - box.h));
    e.scrollX = 0;
  } else {
    double full = fieldMeasure(t) + pre;
    double cx = caretX + pre;
    // Horizontal scroll keeps the caret 2 px inside the right edge, and the clamp stops the text
    // scrolling past its own end.
    if (cx - e.scrollX > box.w - 2) e.scrollX = cx - box.w + 2;
    if (cx - e.scrollX < 0) e.scrollX = cx;
    e.scrollX = clamp(e.scrollX, 0.0, std::max(0.0, full - box.w + 2));
    e.scrollY = 0;
  }
  cairo_save(cr);
  cairo_rectangle(cr, box.x - 2, box.y - 2, box.w + 4, box.h + 4);
  cairo_clip(cr);
  // Single-line text is centred vertically in the box.
  double top = box.y - e.scrollY + (e.multiline ? 0 : (box.h - kLineH) / 2);
  for (std::size_t i = 0; i < e.lines.size(); ++i) {
    double ly = top + i * kLineH;
    // Lines entirely outside the box are not drawn.
    if (ly + kLineH < box.y - 2 || ly > box.y + box.h + 2) continue;
    auto [s, en] = e.lines[i];
    double x0 = box.x - e.scrollX;
    // The selection behind the text.
    if (e.hasSelection() && on) {
      std::size_t a = std::max(s, e.selStart()), b = std::min(en, e.selEnd());
      // An empty stretch inside the selection, such as a blank line, still gets a 3 px mark.
      if (a < b || (a == b && e.selStart() < a && e.selEnd() > b)) {
        double sx = x0 + fieldMeasure(t.substr(s, a - s));
        double sw = std::max(3.0, fieldMeasure(t.substr(a, b - a)));
        gfx::fillRect(cr, sx, ly, sw, kLineH, white(0.35));
      }
    }
    std::string line(t.substr(s, en - s));
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // IME composition text is drawn inline at the caret and underlined.
    if (i == li && !e.preedit.empty()) {
      std::size_t at = e.caret - s;
      line.insert(std::min(at, line.size()), e.preedit);
      double ux = x0 + caretX;
      gfx::fillRect(cr, ux, ly + kLineH - 2, pre, 1, white());
    }
    drawUiText(cr, line, x0, ly + kLineH / 2, kFieldFont, white(), Align::Left, 400);
  }
  double cx = box.x - e.scrollX + caretX + pre;
  double cy = top + li * kLineH;
  if (on) {
    // A steady caret while typing; it blinks once the player stops.
    double since = now_ - e.blinkFrom;
    // The caret stays steady for 0.5 s after the last edit, then blinks 0.53 s on and 0.53 s off.
    if (since < 0.5 || std::fmod(since - 0.5, 1.06) < 0.53) gfx::fillRect(cr, cx - 0.75, cy + 0.5, 1.5, kLineH - 1, white());
    // endFrame reports this rect to the host's text input.
    textRect_ = Rect{cx, cy, 1.5, kLineH};
  }
  cairo_restore(cr);
}

std::size_t Controls::fieldPos(const FieldState& f, double x, double y) const {
  const TextEdit& e = f.edit;
  if (e.lines.empty()) return 0;
  std::size_t li = 0;
  if (e.multiline) {
    double ly = std::floor((y - f.box.y + e.scrollY) / kLineH);
    // The line comes from y and is clamped to existing lines, so a press above or below the text
    // lands on the first or last line.
    li = static_cast<std::size_t>(clamp(ly, 0.0, static_cast<double>(e.lines.size() - 1)));
  }
  auto [s, en] = e.lines[li];
  // At a soft wrap the end position belongs to the next line, so the farthest spot on a wrapped
  // line is one character before its end. A trailing newline is never a target either.
  if (li + 1 < e.lines.size() && e.lines[li + 1].first == en && en > s) en = prevBoundary(e.text, en);
  if (en > s && e.text[en - 1] == '\n') --en;
  double lx = x - f.box.x + e.scrollX;
  std::size_t best = s;
  double bestD = 1e18;
  // Every character boundary on the line is tried and the one whose x is closest wins; on a tie
  // the earlier one stays.
  for (std::size_t p = s;; p = nextBoundary(e.text, p)) {
    double d = std::abs(fieldMeasure(std::string_view(e.text).substr(s, p - s)) - lx);
    if (d < bestD) {
      bestD = d;
      best = p;
    }
    if (p >= en) break;
  }
  return best;
}

bool Controls::fieldKey(FieldState& f, const Item* item, const KeyPress& k) {
  TextEdit& e = f.edit;
  (void)item;
  // Any key restarts the caret blink.
  touched(f);
  switch (k.key) {
    case EdKey::Left: e.left(k.shift, k.ctrl); break;
    case EdKey::Right: e.right(k.shift, k.ctrl); break;
    case EdKey::Home:
      if (k.ctrl) e.moveTo(0, k.shift);
      else e.home(k.shift);
      break;
    case EdKey::End:
      if (k.ctrl) e.moveTo(e.text.size(), k.shift);
      else e.end(k.shift);
      break;
    case EdKey::Up: e.up(k.shift); break;
    case EdKey::Down: e.down(k.shift); break;
    case EdKey::Backspace: e.backspace(k.ctrl); break;
    case EdKey::Delete: e.del(k.ctrl); break;
    case EdKey::A:
      if (k.ctrl) e.selectAll();
      break;
    case EdKey::C:
      if (k.ctrl && e.hasSelection() && host.writeClipboard) host.writeClipboard(e.selected());
      break;
    case EdKey::X:
      if (k.ctrl && e.hasSelection()) {
        // Cut removes the selection only when there is no clipboard writer or the write succeeded.
        if (!host.writeClipboard || host.writeClipboard(e.selected())) e.backspace(false);
      }
      break;
    case EdKey::V:
      if (k.ctrl && host.readClipboard) {
        if (auto clip = host.readClipboard()) e.insert(*clip);
      }
      break;
    case EdKey::Enter:
      if (e.multiline) {
        e.insert("\n");
      } else if (f.opts.onEnter && !k.repeat) {
        // The callback is copied before it runs, so it stays valid even if the call replaces the
        // field's options.
        std::function<void()> act = f.opts.onEnter;
        act();
      }
      break;
    case EdKey::Escape:
      if (f.opts.onEscape && !k.repeat) {
        std::function<void()> act = f.opts.onEscape;
        act();
      }
      break;
    default: break;
  }
  // A focused field always claims the key, even one it does not handle.
  return true;
}

// --- events -------------------------------------------------------------------------------

void Controls::pointerDown(double x, double y, int clicks) {
  px_ = x;
  py_ = y;
  pointerKnown_ = true;
  updateHot();
  const Item* it = hit(x, y);
  drag_.reset();
  if (const Area* a = areaAt(x, y)) {
    const Scroll& s = scroll_[a->id];
    // A fine-pointer press in the right 12 px of an overflowing area grabs the thumb, and no
    // control under it will act.
    bool thumb = !coarse_ && s.content > s.view && x >= a->view.x + a->view.w - kBarZone;
    drag_ = Drag{a->id, y, s.offset, false, thumb};
    if (thumb) {
      active_.clear();
      return;
    }
  }
  // active_ names the pressed control; its action waits for the release.
  active_ = it ? it->id : "";
  if (it && it->field) {
    focus_ = it->id;
    FieldState& f = fields_[it->id];
    std::size_t pos = fieldPos(f, x, y);
    // Two clicks select a word, three or more select all.
    if (clicks == 2) f.edit.selectWordAt(pos);
    else if (clicks >= 3) f.edit.selectAll();
    else f.edit.moveTo(pos, false);
    touched(f);
    return;
  }
  // A press anywhere but on a field takes the keyboard from the field.
  if (!it || !it->focusable || it->id != focus_) focus_.clear();
}

void Controls::pointerMove(double x, double y) {
  px_ = x;
  py_ = y;
  pointerKnown_ = true;
  if (drag_) {
    Scroll& s = scroll_[drag_->area];
    double dy = y - drag_->startY;
    if (drag_->thumb) {
      // A thumb drag scales by content over view. Example: a ratio of 3 turns 10 px of motion into
      // 30 px of scroll.
      double ratio = s.view > 0 ? s.content / s.view : 1;
      scrollTo(drag_->area, drag_->startOffset + dy * ratio);
    } else {
      bool onField = !active_.empty() && fields_.count(active_);
      // A content drag starts after more than 6 px of motion, never from a field (where dragging
      // selects text) and only when the content overflows.
      if (!drag_->moving && !onField && std::abs(dy) > kDragSlop && s.content > s.view) {
        drag_->moving = true;
        active_.clear();  // the press became a drag: the control under it does not act
      }
      // The content follows the finger: moving down 20 px lowers the offset by 20.
      if (drag_->moving) scrollTo(drag_->area, drag_->startOffset - dy);
    }
  }
  if (!active_.empty()) {
    if (auto it = fields_.find(active_); it != fields_.end()) {
      // Dragging from a field extends its selection to the pointer.
      it->second.edit.moveTo(fieldPos(it->second, x, y), true);
      touched(it->second);
    }
  }
  updateHot();
}

void Controls::pointerUp(double x, double y) {
  px_ = x;
  py_ = y;
  updateHot();
  std::string id = std::move(active_);
  active_.clear();
  drag_.reset();
  // Presses that started on a field, or became drags, do nothing on release. Any other press acts
  // only if released over the same control.
  if (id.empty() || fields_.count(id)) return;
  const Item* it = hit(x, y);
  if (it && it->id == id && it->action) {
    std::function<void()> act = it->action;  // the action may redraw what it came from
    act();
  }
}

void Controls::pointerLeave() {
  pointerKnown_ = false;
  hot_.clear();
}

void Controls::wheel(double dy) {
  if (!pointerKnown_) return;
  // One wheel notch (dy of 1) scrolls the area under the pointer by 48 px toward the top.
  if (const Area* a = areaAt(px_, py_)) scrollTo(a->id, scrollOffset(a->id) - dy * kWheelStep);
}

bool Controls::key(const KeyPress& k) {
  // Tab is taken before any field sees it, so fields never receive Tab.
  if (k.key == EdKey::Tab && !k.ctrl && !k.alt) {
    focusNext(k.shift);
    return true;
  }
  if (focus_.empty()) return false;
  if (auto it = fields_.find(focus_); it != fields_.end()) {
    const Item* item = nullptr;
    for (const Item& i : items_)
      if (i.id == focus_) item = &i;
    return fieldKey(it->second, item, k);
  }
  // A focused control that is not a field acts on Enter or Space, ignoring repeats.
  if ((k.key == EdKey::Enter || k.key == EdKey::Space) && !k.repeat) {
    for (std::size_t i = live_; i < items_.size(); ++i) {
      if (items_[i].id == focus_ && items_[i].action) {
        std::function<void()> act = items_[i].action;
        act();
        return true;
      }
    }
  }
  return false;
}

void Controls::text(std::string_view typed) {
  auto it = fields_.find(focus_);
  if (focus_.empty() || it == fields_.end()) return;
  // Committed text ends any composition in progress.
  it->second.edit.preedit.clear();
  it->second.edit.insert(typed);
  touched(it->second);
}

void Controls::editing(std::string_view composition) {
  auto it = fields_.find(focus_);
  if (focus_.empty() || it == fields_.end()) return;
  it->second.edit.preedit = std::string(composition);
  touched(it->second);
}

void Controls::focusNext(bool back) {
  std::vector<const Item*> order;
  for (std::size_t i = live_; i < items_.size(); ++i)
    if (items_[i].focusable) order.push_back(&items_[i]);
  // Tab order is the registration order of live focusable items. With nothing focused, Tab goes to
  // the first item and Shift+Tab to the last, and both wrap around.
  if (order.empty()) return;
  std::size_t n = order.size(), at = n;
  for (std::size_t i = 0; i < n; ++i)
    if (order[i]->id == focus_) at = i;
  std::size_t next = at == n ? (back ? n - 1 : 0) : (back ? (at + n - 1) % n : (at + 1) % n);
  focus_ = order[next]->id;
  // Tabbing into a field takes its whole text, ready to be typed over.
  if (auto it = fields_.find(focus_); it != fields_.end()) {
    it->second.edit.selectAll();
    touched(it->second);
  }
}

void Controls::focusStep(bool back) {
  std::vector<const Item*> order;
  for (std::size_t i = live_; i < items_.size(); ++i) {
    const Item& it = items_[i];
    // Spatial order: visible focusable items, top to bottom in rows, left to right within each
    // row.
    if (!it.focusable || it.r.w <= 0 || it.r.h <= 0) continue;
    // Controls scrolled out of their area are not places to go.
    Rect seen = it.r.intersect(it.clip);
    if (seen.w <= 0 || seen.h <= 0) continue;
    order.push_back(&it);
  }
  if (order.empty()) return;
  auto cy = [](const Item* i) { return i->r.y + i->r.h / 2; };
  auto cx = [](const Item* i) { return i->r.x + i->r.w / 2; };
  std::stable_sort(order.begin(), order.end(), [&](const Item* a, const Item* b) { return cy(a) < cy(b); });
  // Centres within 16 px of a row's first one share its row.
  std::vector<const Item*> rows;
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    while (j < order.size() && cy(order[j]) - cy(order[i]) < 16) ++j;
    std::vector<const Item*> row(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(j));
    std::stable_sort(row.begin(), row.end(), [&](const Item* a, const Item* b) { return cx(a) < cx(b); });
    rows.insert(rows.end(), row.begin(), row.end());
    i = j;
  }
  std::size_t n = rows.size(), at = n;
  for (std::size_t i = 0; i < n; ++i)
    if (rows[i]->id == focus_) at = i;
  std::size_t next = at == n ? (back ? n - 1 : 0) : (back ? (at + n - 1) % n : (at + 1) % n);
  focus_ = rows[next]->id;
  if (auto it = fields_.find(focus_); it != fields_.end()) {
    it->second.edit.selectAll();
    touched(it->second);
  }
}

// --- tooltips -----------------------------------------------------------------------------

void Controls::drawTooltip(cairo_t* cr) {
  // A tooltip needs hover, no press and no scroll drag, and appears kTooltipDelay after the
  // pointer reaches the control, fading in over 0.12 s.
  if (hot_.empty() || !active_.empty() || (drag_ && drag_->moving) || !hoverOn_) return;
  const Item* it = hit(px_, py_);
  if (!it || it->id != hot_ || it->tooltip.empty()) return;
  double since = now_ - hotSince_ - kTooltipDelay;
  if (since < 0) return;
  double a = std::min(1.0, since / 0.12);
  const double size = 11, padX = 8, h = 24;
  double w = measureSpaced(it->tooltip, size, 0.4) + 2 * padX;
  // The tooltip is centred under the control and kept 6 px inside the surface; it moves above the
  // control when there is no room below.
  double x = clamp(it->r.x + it->r.w / 2 - w / 2, 6.0, std::max(6.0, W_ - w - 6));
  double y = it->r.y + it->r.h + 6;
  if (y + h > H_ - 6) y = it->r.y - h - 6;
  fillRound(cr, x, y, w, h, 5, black(a));
  strokeRound(cr, x, y, w, h, 5, 1.5, white(0.8 * a));
  drawSpaced(cr, it->tooltip, x + padX, y + h / 2, size, white(a), 0.4);
}

}  // namespace vt::ui
