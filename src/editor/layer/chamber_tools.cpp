// The chamber screen's tools: modes, palette, undo history, the map view,
// and the pointers on the map (strokes, panning, link taps, the pinch).
#include <algorithm>
#include <cmath>

#include "core/util.h"
#include "editor/layer/layer.h"

namespace vt::editor {

namespace {
constexpr std::size_t kHistoryDepth = 30;
}

// Any mode other than link drops the link's chosen first element, so a half-made link doesn't
// outlive link mode.
void Editor::setMode(const std::string& mode) {
  st.mode = mode;
  if (mode != "link") st.linkFrom.reset();
}

void Editor::chooseTool(char tile) {
  // Choosing a tile also switches to draw mode, so the next stroke paints it.
  st.tool = tile;
  setMode("draw");
}

void Editor::chooseGroup(int group) {
  // Out-of-range numbers land on the first or last group; the row's scroll restarts at its start.
  st.group = clamp(group, 0, kPaletteGroups - 1);
  paletteScroll_ = 0;
}

void Editor::pushHistory() {
  // Only the map rows are saved, so undo brings back tiles and size, not the draft's other fields;
  // with no draft nothing is saved.
  if (!st.draft) return;
  st.history.insert(st.history.begin(), st.draft->rows);
  // New maps go in at the front, so trimming to kHistoryDepth drops the oldest.
  if (st.history.size() > kHistoryDepth) st.history.resize(kHistoryDepth);
  // A new edit leaves nothing to redo.
  future_.clear();
}

MapView Editor::mapView() {
  MapView v;
  if (!st.draft) return v;
  int cols = st.draft->width(), rows = st.draft->height();
  // An empty panX means fit: the fitted view is stored, so later calls return it until fitMap or a
  // size change clears panX again.
  if (!st.panX) {
    v = fitView(mapRect_.w, mapRect_.h, cols, rows);
    st.zoom = v.zoom;
    st.panX = v.panX;
    st.panY = v.panY;
    return v;
  }
  v.zoom = st.zoom;
  v.panX = *st.panX;
  v.panY = st.panY;
  return v;
}

namespace {
void keep(State& st, const MapView& v) {
  // Setting panX makes it non-empty, so mapView keeps this view and stops fitting.
  st.zoom = v.zoom;
  st.panX = v.panX;
  st.panY = v.panY;
}
}  // namespace

void Editor::fitMap() {
  // Clearing panX and calling mapView fits the map at once, not on the next frame.
  st.panX.reset();
  mapView();
}

void Editor::zoomAt(double d, double x, double y) {
  if (!st.draft) return;
  // The point is made relative to the map rectangle before zoomAbout gets it.
  MapView v = zoomAbout(mapView(), d, x - mapRect_.x, y - mapRect_.y, mapRect_.w, mapRect_.h, st.draft->width(),
                        st.draft->height());
  keep(st, v);
}

void Editor::zoomStep(double d) { zoomAt(d, mapRect_.x + mapRect_.w / 2, mapRect_.y + mapRect_.h / 2); }

void Editor::resizeStep(int dw, int dh) {
  if (!st.draft) return;
  // The map is saved before the resize, so one undo restores the old size.
  pushHistory();
  const CustomChamber& d = *st.draft;
  // With walls on, width changes from side `sideW` first, then height from side `sideH`; otherwise
  // the size is set directly to the new width and height.
  if (st.walls) st.draft = resizeFrom(resizeFrom(d, st.sideW, dw), st.sideH, dh);
  else st.draft = resize(d, d.width() + dw, d.height() + dh);
  storeDraft();
  fitMap();
}

// These three sheets open through openModal, which ends any map gesture first.
void Editor::propsSheet(char tile) {
  Modal m;
  m.kind = ModalKind::Props;
  m.tile = tile;
  openModal(std::move(m));
}

void Editor::optionsSheet() {
  Modal m;
  m.kind = ModalKind::Options;
  openModal(std::move(m));
}

void Editor::legendSheet() {
  Modal m;
  m.kind = ModalKind::Legend;
  openModal(std::move(m));
}

// --- pointers on the map ------------------------------------------------------------------

bool Editor::onMap(double x, double y) const {
  return st.screen == Screen::Chamber && st.draft && !st.modal && mapRect_.contains(x, y);
}

void Editor::paintAt(int column, int row) {
  // Painting doesn't store; a stroke is stored once, when it ends.
  if (st.draft) st.draft = paint(*st.draft, column, row, st.tool);
}

bool Editor::mapDown(int id, double x, double y, int button) {
  if (st.screen != Screen::Chamber || !st.draft || st.modal) return false;
  // Once a pointer is down, a press outside the map rectangle is still taken, so a second finger
  // off the map can start a pinch.
  bool busy = !pointers_.empty();
  if (!busy && !mapRect_.contains(x, y)) return false;
  // A third pointer, or any press during a pinch, is let be.
  if (pinching_ || pointers_.size() >= 2) return true;
  // A second press from a pointer already down is swallowed.
  for (const MapPointer& p : pointers_)
    if (p.id == id) return true;
  if (pointers_.size() == 1) {
    // The second finger: a pinch, which takes back the stroke under way.
    if (pressMode_ == "draw" && !st.history.empty()) {
      CustomChamber c = *st.draft;
      c.rows = st.history.front();
      st.history.erase(st.history.begin());
      st.draft = c;
    }
    pressMode_.clear();
    const MapPointer& a = pointers_.front();
    MapView v = mapView();
    pinching_ = true;
    // The pinch's start is recorded: midpoint relative to the map rectangle, finger distance, and
    // pan and zoom, which mapMove compares against.
    pinchX_ = (a.x + x) / 2 - mapRect_.x;
    pinchY_ = (a.y + y) / 2 - mapRect_.y;
    pinchDist_ = std::hypot(x - a.x, y - a.y);
    pinchPanX_ = v.panX;
    pinchPanY_ = v.panY;
    pinchZoom_ = v.zoom;
    st.cursor.reset();
    pointers_.push_back({id, x, y});
    return true;
  }
  pointers_.push_back({id, x, y});
  // Middle and right buttons always pan; the left button, and every finger, follow the current
  // mode.
  pressMode_ = button == 2 || button == 3 ? "pan" : st.mode;
  MapView v = mapView();
  if (pressMode_ == "pan") {
    pressX_ = x;
    pressY_ = y;
    pressPanX_ = v.panX;
    pressPanY_ = v.panY;
    return true;
  }
  // The pressed tile starts the stroke; in link mode it only moves the cursor, as the link is
  // settled on release.
  auto tile = tileUnder(v, x - mapRect_.x, y - mapRect_.y);
  st.cursor = tile;
  strokeLast_ = tile;
  if (pressMode_ == "draw") {
    pushHistory();
    paintAt(tile.first, tile.second);
  }
  return true;
}

void Editor::mapMove(int id, double x, double y) {
  if (st.screen != Screen::Chamber || !st.draft || st.modal) return;
  MapPointer* me = nullptr;
  for (MapPointer& p : pointers_)
    if (p.id == id) me = &p;
  int cols = st.draft->width(), rows = st.draft->height();
  if (!me) {
    // A mouse that only hovers shows its tile, outside pan mode.
    if (id != 0 || !pointers_.empty() || st.mode == "pan") return;
    if (mapRect_.contains(x, y)) st.cursor = tileUnder(mapView(), x - mapRect_.x, y - mapRect_.y);
    else st.cursor.reset();
    return;
  }
  me->x = x;
  me->y = y;
  if (pinching_) {
    // Moves are ignored unless exactly two pointers are down.
    if (pointers_.size() != 2) return;
    const MapPointer& a = pointers_[0];
    const MapPointer& b = pointers_[1];
    double dist = std::hypot(b.x - a.x, b.y - a.y);
    // A start distance of 1 pixel or less gives ratio 1, avoiding division by a near-zero
    // distance.
    double ratio = pinchDist_ <= 1 ? 1 : dist / pinchDist_;
    MapView v;
    v.zoom = clamp(pinchZoom_ * ratio, kMinZoom, kMaxZoom);
    // The map point that was under the first midpoint goes under the new one.
    double mx = (pinchX_ - pinchPanX_) / pinchZoom_, my = (pinchY_ - pinchPanY_) / pinchZoom_;
    double cx = (a.x + b.x) / 2 - mapRect_.x, cy = (a.y + b.y) / 2 - mapRect_.y;
    v.panX = cx - mx * v.zoom;
    v.panY = cy - my * v.zoom;
    keep(st, limitPan(v, mapRect_.w, mapRect_.h, cols, rows));
    return;
  }
  if (pressMode_ == "pan") {
    MapView v = mapView();
    // Pan comes from the pan at press time plus the total drag, so repeated moves don't add up
    // errors.
    v.panX = pressPanX_ + (x - pressX_);
    v.panY = pressPanY_ + (y - pressY_);
    keep(st, limitPan(v, mapRect_.w, mapRect_.h, cols, rows));
    return;
  }
  auto tile = tileUnder(mapView(), x - mapRect_.x, y - mapRect_.y);
  if (pressMode_ == "draw" && tile != strokeLast_) {
    // Every tile on the line, so a fast stroke leaves no gaps.
    for (auto t : strokeLine(strokeLast_, tile)) paintAt(t.first, t.second);
  }
  strokeLast_ = tile;
  st.cursor = tile;
}

void Editor::mapUp(int id, double x, double y, bool cancel) {
  // A release from a pointer not on the map is ignored.
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const MapPointer& p) { return p.id == id; });
  if (it == pointers_.end()) return;
  pointers_.erase(it);
  if (pinching_) {
    // The pinch lasts until every finger is up, so the finger left over doesn't start a stroke.
    if (pointers_.empty()) pinching_ = false;
    return;
  }
  // pressMode_ is emptied, so a stray second release finds no mode.
  std::string mode = std::move(pressMode_);
  pressMode_.clear();
  if (!st.draft) return;
  if (mode == "draw") {
    storeDraft();  // one store per stroke
  } else if (mode == "link" && !cancel) {
    // A link takes the tile under the release, and a cancelled release links nothing; the draft is
    // stored only when linkTap reports a change.
    auto tile = tileUnder(mapView(), x - mapRect_.x, y - mapRect_.y);
    bool changed = false;
    st.draft = linkTap(*st.draft, st.linkFrom, vt::tileAt(*st.draft, tile.first, tile.second), changed);
    if (changed) storeDraft();
  }
}

void Editor::endGesture() {
  // A copy is looped over because mapUp removes entries from pointers_; cancel is true, so no link
  // is made.
  std::vector<MapPointer> left = pointers_;
  for (const MapPointer& p : left) mapUp(p.id, p.x, p.y, true);
  fingers_.clear();
}

bool Editor::fingerDown(long id, double x, double y) {
  // A finger off the map is taken only while other fingers are tracked; off the chamber screen or
  // under a sheet, none is taken.
  if (!onMap(x, y) && fingers_.empty()) return false;
  if (st.screen != Screen::Chamber || st.modal) return false;
  // Finger pointer ids count up from 1, so they never meet the mouse's id 0.
  int pid = nextFinger_++;
  fingers_[id] = pid;
  mapDown(pid, x, y, 1);
  return true;
}

bool Editor::fingerMove(long id, double x, double y) {
  auto it = fingers_.find(id);
  // Fingers the map never took return false.
  if (it == fingers_.end()) return false;
  mapMove(it->second, x, y);
  return true;
}

bool Editor::fingerUp(long id, double x, double y, bool cancel) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return false;
  int pid = it->second;
  // The mapping is removed before mapUp, so this finger is forgotten even if the map ignores the
  // release.
  fingers_.erase(it);
  mapUp(pid, x, y, cancel);
  return true;
}

}  // namespace vt::editor
