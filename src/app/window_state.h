#pragma once
// Where the window was and how big, kept in the store so the next start
// opens it the same way. No SDL here: the shell gives the displays and
// applies the placement.
#include <optional>
#include <string>
#include <vector>

namespace vt {

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowRect&) const = default;
};

// What the store holds: the windowed geometry (kept while fullscreen, so
// leaving fullscreen comes back to it) and whether the window filled the
// screen.
struct StoredWindow {
  std::optional<WindowRect> rect;  // none: never stored, or unusable
  bool fullscreen = false;
};

// Where the window opens.
struct WindowPlacement {
  WindowRect rect;
  bool centred = true;  // no usable position: centred on the first display
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

constexpr int kWindowStartW = 1280, kWindowStartH = 720;
constexpr int kWindowMinW = 640, kWindowMinH = 400;

// Reads the stored window. A value that does not read as four whole numbers
// in a sane range is named on the diagnostic log and left as it is in the
// store (the next change of the window writes over it).
StoredWindow loadWindow();
// Writes the windowed geometry and the fullscreen flag in one go; a rect of
// none leaves the stored geometry alone.
void saveWindow(const std::optional<WindowRect>& rect, bool fullscreen);

// "x,y,w,h" -> a rect; none unless it is exactly four integers with a size
// of at least 1 x 1 and every number within +-100000.
std::optional<WindowRect> parseWindowRect(const std::string& text);
std::string formatWindowRect(const WindowRect& r);

// The placement of a stored window on the displays present (their usable
// areas, the first one the primary). The size keeps the minimum and is cut
// to the display the window lands on; a window whose centre lies on no
// display goes back to that display's centre; one that hangs over an edge
// is pushed back inside it.
WindowPlacement placeWindow(const StoredWindow& stored, const std::vector<WindowRect>& displays);

}  // namespace vt
