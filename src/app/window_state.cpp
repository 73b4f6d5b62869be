/*
 * Stores the window's geometry and fullscreen flag as text under two store keys, and fits a stored
 * rectangle onto the displays present. parseWindowRect and formatWindowRect read and write the
 * same "x,y,w,h" form. loadWindow's result goes to placeWindow, which picks the display the window
 * belongs to, then sizes and positions the rectangle there.
 */
#include "app/window_state.h"

#include <algorithm>
#include <charconv>

#include "core/log.h"
#include "core/store.h"

namespace vt {

namespace {

constexpr const char* kRectKey = "vitrello_window";
constexpr const char* kFullKey = "vitrello_fullscreen";
// The limit on each stored number, checked in both directions.
constexpr int kFar = 100000;

long long overlap(const WindowRect& a, const WindowRect& b) {
  // Worked in long long: an area such as 100000 × 100000 overflows int. Rectangles that only touch
  // or are apart give 0.
  long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// Half-open: the right and bottom edges lie outside.
bool contains(const WindowRect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

}  // namespace

std::optional<WindowRect> parseWindowRect(const std::string& text) {
  int v[4];
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 4; ++i) {
    auto [next, ec] = std::from_chars(p, end, v[i]);
    // from_chars reads no leading '+' or space and reports values out of int range as errors, so
    // these fail too.
    if (ec != std::errc() || v[i] < -kFar || v[i] > kFar) return std::nullopt;
    p = next;
    if (i < 3) {
      if (p == end || *p != ',') return std::nullopt;
      ++p;
    }
  }
  // Trailing text and non-positive sizes are refused: "10,20,800,600" reads, while "10,20,0,600"
  // and "1,2,3,4x" do not.
  if (p != end || v[2] < 1 || v[3] < 1) return std::nullopt;
  return WindowRect{v[0], v[1], v[2], v[3]};
}

std::string formatWindowRect(const WindowRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h);
}

StoredWindow loadWindow() {
  StoredWindow s;
  if (auto text = store().get(kRectKey)) {
    s.rect = parseWindowRect(*text);
    // The logged text is cut to 60 characters.
    if (!s.rect) logLine("window: stored geometry '" + text->substr(0, 60) + "' is not x,y,w,h; the window opens at its start size");
  }
  if (auto full = store().get(kFullKey)) {
    if (*full == "1") s.fullscreen = true;
    else if (*full != "0") logLine("window: stored fullscreen flag '" + full->substr(0, 20) + "' is neither 1 nor 0; the window opens windowed");
  }
  return s;
}

void saveWindow(const std::optional<WindowRect>& rect, bool fullscreen) {
  // The fullscreen flag is written every time; the rectangle only when one is given.
  std::vector<std::pair<std::string, std::string>> entries{{kFullKey, fullscreen ? "1" : "0"}};
  if (rect) entries.emplace_back(kRectKey, formatWindowRect(*rect));
  store().setAll(entries);
}

WindowPlacement placeWindow(const StoredWindow& stored, const std::vector<WindowRect>& displays) {
  WindowPlacement out;
  out.fullscreen = stored.fullscreen;
  // With nothing stored, the start size is used at 0,0.
  WindowRect r = stored.rect.value_or(WindowRect{0, 0, kWindowStartW, kWindowStartH});
  r.w = std::max(r.w, kWindowMinW);
  r.h = std::max(r.h, kWindowMinH);
  if (displays.empty()) {
    out.rect = r;
    // With no display list, the rectangle is used unchanged and is marked centred only when
    // nothing was stored.
    out.centred = !stored.rect.has_value();
    return out;
  }
  // The display the window belongs to: the one under its centre, else the
  // one it covers most, else the first.
  const WindowRect* home = nullptr;
  if (stored.rect) {
    long long cx = static_cast<long long>(r.x) + r.w / 2, cy = static_cast<long long>(r.y) + r.h / 2;
    for (const WindowRect& d : displays)
      if (contains(d, static_cast<int>(cx), static_cast<int>(cy))) {
        home = &d;
        break;
      }
    if (!home) {
      long long best = 0;
      for (const WindowRect& d : displays)
        if (long long o = overlap(d, r); o > best) {
          best = o;
          home = &d;
        }
    }
  }
  // A window with nothing stored also counts as lost, so it is centred on the first display.
  bool lost = home == nullptr;
  if (!home) home = &displays.front();
  // A display smaller than the minimum still gets the minimum.
  r.w = std::min(r.w, std::max(home->w, kWindowMinW));
  r.h = std::min(r.h, std::max(home->h, kWindowMinH));
  if (lost) {
    // For example, a display at x 0 and 1920 wide with a 1280-wide window gives x 320. A window
    // wider than its display starts left of it.
    r.x = home->x + (home->w - r.w) / 2;
    r.y = home->y + (home->h - r.h) / 2;
    out.centred = true;
  } else {
    // The max keeps the upper bound at least the lower one when the window is wider than the
    // display. For example, on a display from 0 to 1920, a 1280-wide window at x 1000 moves to
    // 640.
    r.x = std::clamp(r.x, home->x, std::max(home->x, home->x + home->w - r.w));
    r.y = std::clamp(r.y, home->y, std::max(home->y, home->y + home->h - r.h));
    out.centred = false;
  }
  out.rect = r;
  return out;
}

}  // namespace vt
