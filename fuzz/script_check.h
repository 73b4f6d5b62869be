#pragma once
// One round of the script fuzzer: arbitrary text as an input script given to
// the headless tool (--input: timed key, pointer and pad events mixed with
// closed-loop commands) and as a chamber's solution plan (replay).
#include <string>

#include "app/input_script.h"
#include "fuzz_support.h"
#include "sim/solution.h"
#include "ui/pad.h"

namespace vt::fuzz {

// A small chamber with something for every command: a cube to grab and
// throw, a plate wired to a door, a lever and the exit behind the door.
inline const ChamberDef& scriptChamber() {
  static const ChamberDef d = *chamberFromJson(Json::parse(R"({"map":[
    "##############",
    "#............#",
    "#............#",
    "#.P..c...L.A.#",
    "#.....1....AE#",
    "##############"],"doors":{"A":["1"]}})"));
  return d;
}

inline std::string checkScript(const std::uint8_t* data, std::size_t size) {
  std::string text(textOf(data, size));
  registerSolutionCommands();
  std::string err;
  std::optional<Script> s = parseScript(text, err);
  if (!s) {
    if (err.rfind("line ", 0) != 0) return "a refused script does not name its line: " + err;
  } else {
    for (std::size_t i = 1; i < s->events.size(); ++i)
      if (s->events[i].tick < s->events[i - 1].tick) return "events out of tick order";
    for (const ScriptEvent& e : s->events)
      if (e.tick < 0) return "an event at a negative tick";
    Game g;
    playList(g, {scriptChamber()});
    ui::PadInput pad;  // pad lines reach a pad input, as in the headless tool
    pad.install(g);
    ScriptResult r = runScript(g, *s, 240);
    if (!r.ok && r.failure.empty()) return "a failed command carries no message";
    if (r.ticks < 0 || r.ticks > 240) return "the run went past its ticks";
  }
  Game g;
  playList(g, {scriptChamber()});
  ReplayOutcome o = replaySolution(g, text, 240);
  if (o.message.empty()) return "a replay ended without a message";
  return "";
}

}  // namespace vt::fuzz
