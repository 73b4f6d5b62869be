#include "core/log.h"

#include <cstdio>

namespace vt {
namespace {
std::function<void(const std::string&)>& sink() {
  static std::function<void(const std::string&)> s;
  return s;
}
}  // namespace

void logLine(std::string_view line) {
  std::string l(line);
  if (sink()) {
    sink()(l);
    return;
  }
  std::fprintf(stderr, "%s\n", l.c_str());
}

void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

}  // namespace vt
