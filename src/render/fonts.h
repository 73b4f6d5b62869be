#pragma once
// The faces the program carries inside itself, so its look does not depend
// on the fonts installed on the machine: a sans-serif face for the
// interface and a monospace face for world labels and diagnostics.
#include <cairo.h>

namespace vt::gfx {

// Never null; owned by the program for its whole run.
cairo_font_face_t* monoFace(bool bold);
cairo_font_face_t* uiFace(bool bold);
// Weight 600 and above draw bold (the faces come in two weights).
inline bool isBold(int weight) { return weight >= 600; }

// Font options every text call uses: unhinted metrics, so text keeps its
// proportions at every scale and pixel ratio.
const cairo_font_options_t* textOptions();

}  // namespace vt::gfx
