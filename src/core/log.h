#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace vt {

// The diagnostic log: one line per warning, on standard error. Tests may
// capture it by installing a sink.
void logLine(std::string_view line);
void setLogSink(std::function<void(const std::string&)> sink);  // empty = stderr

}  // namespace vt
