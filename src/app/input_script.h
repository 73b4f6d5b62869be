#pragma once
// Input scripts: one event a line, '#' comments. Timed events
// ("<tick> key down Left", "<tick> pointer down 1 mouse world 300 400") are
// delivered through the real handlers before the tick they name runs.
// Pad lines ("<tick> pad button south down", "<tick> pad axis right-x 0.8")
// go to the game's pad input as a controller's would.
// Lines that begin with a word are closed-loop commands run one after the
// other (walk until x, wait until a trigger, grab, drag, throw, ...); they
// give solutions of chambers the shape of a player's plan.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"

namespace vt {

struct ScriptEvent {
  int tick = 0;
  enum Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, PointerCancel, Pad } kind = KeyDown;
  Key key = Key::Left;
  int id = 0;
  PointerKind pointer = PointerKind::Mouse;
  bool world = false;  // coordinates are world units (else screen pixels)
  double x = 0, y = 0;
  PadEvent pad;  // for Pad
  int line = 0;
};

// A closed-loop command: its words and its source line.
struct ScriptCommand {
  std::vector<std::string> words;
  int line = 0;
};

struct Script {
  std::vector<ScriptEvent> events;      // sorted by tick (stable)
  std::vector<ScriptCommand> commands;  // in order
};

// Parses a script; on a fault returns nothing and sets `error` to
// "line N: what is wrong".
std::optional<Script> parseScript(const std::string& text, std::string& error);

// Delivers one timed event through the handlers of the game; false when it
// cannot be (a pad event for a game without pad input).
bool deliver(Game& g, const ScriptEvent& e);

// Runs a script against a game for up to `maxTicks` ticks (timed events at
// their ticks, commands in order). Stops early when `stopWhen` holds after a
// tick. Returns the number of ticks run. The pad input, when the game has
// one, takes a frame's step before every tick, as in a window at 60 Hz. Closed-loop commands are run by
// the command runner (solutions), which registers itself here.
struct ScriptResult {
  int ticks = 0;
  bool ok = true;          // no command failed
  std::string failure;     // which command failed, at which tick, where the Subject was
  bool commandsDone = true;
};
using CommandRunner = std::function<bool(Game& g, const ScriptCommand& cmd, int& budgetLeft, std::string& failure,
                                         bool& finished)>;
void setCommandRunner(CommandRunner runner);
ScriptResult runScript(Game& g, const Script& s, int maxTicks, const std::function<bool(const Game&)>& stopWhen = {});

}  // namespace vt
