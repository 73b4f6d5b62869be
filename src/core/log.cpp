#include "core/log.h"

#include <cstdio>

namespace vt {
namespace {
// Never destroyed: the store's last words at exit may come after every
// other static is gone.
std::function<void(const std::string&)>& sink() {
  static auto* s = new std::function<void(const std::string&)>;
  return *s;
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
