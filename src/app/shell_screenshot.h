#pragma once
// F12: the picture on screen as a PNG in the player's pictures folder.
#include <cairo.h>

#include <string>

namespace vt {

// The pictures folder: what `xdg-user-dir PICTURES` names when that is a
// folder, else the home folder.
std::string picturesDir();

struct SavedShot {
  bool ok = false;
  std::string path;   // the file written (ok) or the one tried
  std::string error;  // why it failed
};
// Writes the surface as "Vitrello YYYY-MM-DD HH-MM-SS.png" in `dir`,
// numbering the name when one is already taken; never writes over a file.
SavedShot saveScreenshot(cairo_surface_t* frame, const std::string& dir);

// The path as the toast shows it: the home folder as "~".
std::string shortPath(const std::string& path);

}  // namespace vt
