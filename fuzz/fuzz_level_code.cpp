// libFuzzer entry: arbitrary text to the level-code reader, and arbitrary
// JSON to the record normalisation and the editing primitives.
#include <cstdio>
#include <cstdlib>

#include "level_code_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why = vt::fuzz::checkOnce(data, size);
  if (!why.empty()) {
    std::fprintf(stderr, "level code property broken: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
