#pragma once
// The pictures of a level code's QR symbol: the code's own image (8 px a
// module, white, no margin of its own) and the image a player saves to
// show or print elsewhere (the code on white with the structure's name
// under it).
#include <cairo.h>

#include <string>

#include "editor/qr_code.h"

namespace vt::editor {

// Modules × 8 px on a side; the caller destroys it.
cairo_surface_t* qrSurface(const QrMatrix& m);

// 900 x 1010, white: the code at (70, 70) scaled to 760 x 760 without
// smoothing, and "VITRELLO  ·  <name>" centred under it. The caller
// destroys it.
inline constexpr int kSavedW = 900, kSavedH = 1010;
cairo_surface_t* savedQrImage(const QrMatrix& m, const std::string& structureName);

// Writes the saved image into `folder` under its file name (a file of that
// name is replaced whole, never left half written); the full path, or
// empty when it could not be written.
std::string writeSavedQrImage(const QrMatrix& m, const std::string& structureName, const std::string& folder);

}  // namespace vt::editor
