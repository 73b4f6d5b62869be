#pragma once
// One round of the host-channel fuzzer: arbitrary text as one line from the
// embedding host. A line is taken only when it is a test run from our own
// origin; a run that starts plays from a chamber it holds.
#include <string>

#include "app/host_channel.h"
#include "fuzz_support.h"

namespace vt::fuzz {

inline std::string checkHostLine(const std::uint8_t* data, std::size_t size) {
  std::string line(textOf(data, size));
  Lang lang = langOf(line);
  std::optional<HostTestRequest> req = parseHostMessage(line, kDefaultOrigin, lang);
  if (req && req->defs.empty()) return "a request without chambers was taken";
  if (req && line.find(kDefaultOrigin) == std::string::npos && line.find("\\u") == std::string::npos &&
      line.find("\\/") == std::string::npos)
    return "a request was taken without our origin in it";
  Game g;
  playList(g, {});
  int replies = 0;
  bool started = handleHostLine(g, line, kDefaultOrigin, [&] { ++replies; });
  if (started != req.has_value()) return "the line was read two ways";
  if (!started) return "";
  if (!g.testRun || g.testRun->idx < 0 || g.testRun->idx >= static_cast<int>(g.testRun->defs.size()))
    return "the test run starts outside its chambers";
  runTicks(g, 30);
  endTestRun(g);
  if (replies != 1) return "the end of the run was reported " + std::to_string(replies) + " times";
  return "";
}

}  // namespace vt::fuzz
