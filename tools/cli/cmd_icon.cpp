// vitrello-cli icon: the program's icon as the desktop installs it, drawn
// by the same code as the window's icon. A name ending in .svg gets the
// vector drawing, any other a PNG.
#include <cairo-svg.h>

#include <iostream>
#include <string>

#include "cli_common.h"
#include "core/util.h"
#include "render/icon.h"

namespace vt::cli {

int cmd_icon(const Args& a) {
  std::string out = a.get("out");
  std::string size = a.get("size", "256x256");
  auto x = size.find('x');
  int w = static_cast<int>(readInt(size.substr(0, x)));
  if (out.empty() || x == std::string::npos || size.substr(x + 1) != size.substr(0, x)) {
    std::cerr << "icon wants --out FILE and a square --size NxN\n";
    return 2;
  }
  if (out.size() > 4 && out.compare(out.size() - 4, 4, ".svg") == 0) {
    cairo_surface_t* s = cairo_svg_surface_create(out.c_str(), w, w);
    cairo_t* cr = cairo_create(s);
    gfx::drawAppIcon(cr, w);
    cairo_destroy(cr);
    cairo_surface_finish(s);
    bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok) {
      std::cerr << "cannot write " << out << "\n";
      return 2;
    }
    return 0;
  }
  return writePng(gfx::makeAppIcon(w), out);
}

}  // namespace vt::cli
