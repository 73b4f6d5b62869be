#pragma once
// The embedding host's channel: a host that starts the program with
// --host-channel=stdio sends one JSON message a line on standard input,
// {"origin": ..., "data": {"vtTest": 1, "defs": [...], "from": N}}, and reads
// {"vtTestDone":1} on standard output when such a test run ends. Only
// messages from the program's own origin are taken.
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"

namespace vt {

constexpr const char* kDefaultOrigin = "vitrello://app";

struct HostTestRequest {
  std::vector<ChamberDef> defs;
  int from = 0;
};

// A test-run request from one line, or nothing when the line is not one
// (another origin, not JSON, no vtTest = 1, no playable definitions).
std::optional<HostTestRequest> parseHostMessage(const std::string& line, const std::string& origin, Lang lang);

// Takes one line from the host: starts the test run it asks for, whose end
// calls `done` (which writes the reply). Returns whether a run started.
bool handleHostLine(Game& g, const std::string& line, const std::string& origin, std::function<void()> done);

}  // namespace vt
