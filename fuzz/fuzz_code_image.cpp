// libFuzzer entry: arbitrary bytes as an image file handed to the reception
// sheet (decoded, brought down, read for a QR code, read as a level code).
#include <cstdio>
#include <cstdlib>

#include "code_image_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why = vt::fuzz::checkCodeImage(data, size);
  if (!why.empty()) {
    std::fprintf(stderr, "code image property broken: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
