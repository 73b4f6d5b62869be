/*
 * Builds the program's cairo font faces from font bytes linked into the binary, using one FreeType
 * library that is created on first use. Each getter loads both of its weights once into
 * function-local statics and returns the same pointer on every later call; nothing here destroys
 * them. If FreeType cannot start, or a face will not load, a toy face of a generic family is used
 * instead. textOptions likewise builds one options object that all text calls share.
 */
#include "render/fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdlib>

extern const unsigned char font_sans_regular[];
extern const std::size_t font_sans_regular_size;
extern const unsigned char font_sans_bold[];
extern const std::size_t font_sans_bold_size;
extern const unsigned char font_mono_regular[];
extern const std::size_t font_mono_regular_size;
extern const unsigned char font_mono_bold[];
extern const std::size_t font_mono_bold_size;

namespace vt::gfx {
namespace {

// Initialised once, on the first call. A null result means FreeType failed to start, and load then
// goes straight to the toy face.
FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// A face from embedded bytes. Should the bytes not load (they always ship
// with the program) the toy API's generic face keeps text drawing.
cairo_font_face_t* load(const unsigned char* bytes, std::size_t size, const char* fallbackFamily, bool bold) {
  FT_Face face = nullptr;
  // The face reads straight from the embedded bytes, so they must outlive it; they are static data
  // and do.
  if (library() && FT_New_Memory_Face(library(), bytes, static_cast<FT_Long>(size), 0, &face) == 0) {
    cairo_font_face_t* f = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_status(f) == CAIRO_STATUS_SUCCESS) return f;
    // When cairo's wrapper fails, both the wrapper and the FreeType face are released before
    // falling back.
    cairo_font_face_destroy(f);
    FT_Done_Face(face);
  }
  return cairo_toy_font_face_create(fallbackFamily, CAIRO_FONT_SLANT_NORMAL,
                                    bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

}  // namespace

cairo_font_face_t* monoFace(bool bold) {
  // Both statics are initialised on the first call, whichever weight was asked for.
  static cairo_font_face_t* regular = load(font_mono_regular, font_mono_regular_size, "monospace", false);
  static cairo_font_face_t* heavy = load(font_mono_bold, font_mono_bold_size, "monospace", true);
  return bold ? heavy : regular;
}

cairo_font_face_t* uiFace(bool bold) {
  static cairo_font_face_t* regular = load(font_sans_regular, font_sans_regular_size, "sans-serif", false);
  static cairo_font_face_t* heavy = load(font_sans_bold, font_sans_bold_size, "sans-serif", true);
  return bold ? heavy : regular;
}

const cairo_font_options_t* textOptions() {
  static cairo_font_options_t* o = [] {
    cairo_font_options_t* f = cairo_font_options_create();
    // With metrics unhinted, advances are not rounded to whole pixels, so measured widths scale
    // linearly.
    cairo_font_options_set_hint_metrics(f, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(f, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(f, CAIRO_ANTIALIAS_GRAY);
    return f;
  }();
  return o;
}

}  // namespace vt::gfx
