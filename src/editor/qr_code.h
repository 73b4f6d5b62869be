#pragma once
// Level codes as QR images: what a code of a given length gets (its error
// correction, or no image at all), the module matrix of the smallest symbol
// that holds it, how full the "CODE FULL" bar is, the file name of a saved
// image, and reading a code back out of an image file (dark on light or
// light on dark).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The largest symbol holds this many bytes at error correction L, and
// kQrMaxBytesM at M; a longer code travels as text only.
inline constexpr std::size_t kQrMaxBytes = 2953;
inline constexpr std::size_t kQrMaxBytesM = 2331;
// Pixels per module of the code's own picture.
inline constexpr int kQrModulePx = 8;
// A picture read for a code is first brought down to this longer side.
inline constexpr int kQrReadLongest = 1600;

enum class QrLevel { M, L };
// M up to 2331 bytes, L up to 2953, nothing above.
std::optional<QrLevel> qrLevelFor(std::size_t bytes);

struct QrMatrix {
  int size = 0;     // modules on a side
  int version = 0;  // 1..40
  QrLevel level = QrLevel::M;
  std::vector<std::uint8_t> dark;  // size × size, row by row, 1 = dark module
  bool at(int x, int y) const { return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] != 0; }
};
// The code in byte mode in the smallest version that holds it; nothing when
// it is too long or the encoder fails.
std::optional<QrMatrix> makeQr(std::string_view text);

// The "CODE FULL" bar for a code of n bytes: its width in percent of the
// bar (2 to 100), striped once the code takes more than 0.85 of a symbol.
struct CodeFill {
  double percent = 2;
  bool striped = false;
};
CodeFill codeFill(std::size_t bytes);

// "vitrello-" and the structure's name with every run of characters other
// than ASCII letters, digits, '_' and '-' made one '_', then ".png". Never
// holds a path separator or a leading dot of its own.
std::string savedImageName(std::string_view structureName);

// --- reading ---------------------------------------------------------------
struct GrayImage {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;  // w × h, row by row, 0 black .. 255 white
};
// The module matrix as a picture: 8 px a module, white around it by `quiet`
// modules.
GrayImage qrPicture(const QrMatrix& m, int quiet = 4);
// An image file decoded (PNG, JPEG, BMP, GIF and the other kinds the image
// decoder knows) to grey levels; nothing when it is not an image, is broken,
// or is unreasonably large.
std::optional<GrayImage> loadImageFile(const std::string& path);
std::optional<GrayImage> decodeImage(const std::uint8_t* bytes, std::size_t size);
// Scaled down (by averaging) so the longer side is at most `longest`;
// never enlarged.
GrayImage scaledToFit(const GrayImage& img, int longest = kQrReadLongest);
// The text of a QR code in the picture, trying it as it is and inverted;
// empty when there is none.
std::string readQr(const GrayImage& img);
// All of it for a file: decoded, brought down to 1600 px, read. Empty when
// the file holds no readable code (or is no image at all).
std::string readCodeFromImageFile(const std::string& path);

}  // namespace vt
