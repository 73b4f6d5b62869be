// libFuzzer entry: see host_channel_check.h for what one round checks.
#include <cstdio>
#include <cstdlib>

#include "host_channel_check.h"
#include "core/log.h"

// Bad input is expected to log a warning now and then; the fuzzer runs
// millions of rounds, so the log stays quiet.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vt::setLogSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why = vt::fuzz::checkHostLine(data, size);
  if (!why.empty()) {
    std::fprintf(stderr, "host channel property broken: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
