/*
 * Turns the text of an input script into timed events and closed-loop commands, then plays them
 * against a game tick by tick. parseScript splits each line into words. Lines that start with a
 * non-number become commands in file order; the rest are checked and become ScriptEvents sorted by
 * tick. For each tick from 1, runScript delivers the due events through deliver, lets the
 * registered command runner advance the current command, then steps the pad, the start-up timers
 * and the simulation. The runner is one shared function object, so a later setCommandRunner
 * replaces it for every run.
 */
#include "app/input_script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "sim/sim.h"

namespace vt {
namespace {
// A function-local static, so the runner exists before anyone registers one; runScript detects an
// empty runner and fails the run.
CommandRunner& runner() {
  static CommandRunner r;
  return r;
}
// Accepts only a word that parses entirely as a finite double. "12" and "0.5" pass, "12px" stops
// early and fails, and "inf" and "nan" fail the isfinite check. std::stod's exceptions for garbage
// or out-of-range text become false.
bool readD(const std::string& s, double& out) {
  try {
    std::size_t n = 0;
    out = std::stod(s, &n);
    return n == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}
// Pointer ids are counted in int: a number beyond that is no id the game
// could ever meet.
constexpr double kMaxWhole = 2147483647.0;
}  // namespace

void setCommandRunner(CommandRunner r) { runner() = std::move(r); }

std::optional<Script> parseScript(const std::string& text, std::string& error) {
  Script s;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // Everything from the first '#' on is dropped, so a comment may follow an event on the same
    // line. A line that was only a comment ends up empty and is skipped.
    if (auto h = raw.find('#'); h != std::string::npos) raw.erase(h);
    std::istringstream ls(raw);
    std::vector<std::string> w;
    for (std::string x; ls >> x;) w.push_back(x);
    if (w.empty()) continue;
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(lineNo) + ": " + what;
      return std::nullopt;
    };
    double tickD = 0;
    // A first word that is not a number makes the whole line a command; its arguments are left for
    // the runner to check.
    if (!readD(w[0], tickD)) {
      s.commands.push_back({w, lineNo});
      continue;
    }
    if (tickD < 0) return fail("negative tick");
    // A tick is counted in an int; a script can never run this long anyway.
    if (!(tickD <= 1e9)) return fail("tick out of range");
    ScriptEvent e;
    // Fractions are truncated, so "2.7" runs at tick 2.
    e.tick = static_cast<int>(tickD);
    e.line = lineNo;
    // Key and pointer lines ignore extra words after the required ones, while pad lines must have
    // exactly five words.
    if (w.size() >= 4 && w[1] == "key") {
      if (w[2] == "down") e.kind = ScriptEvent::KeyDown;
      else if (w[2] == "up") e.kind = ScriptEvent::KeyUp;
      else return fail("key down|up expected");
      auto k = keyFromName(w[3]);
      if (!k) return fail("unknown key " + w[3]);
      e.key = *k;
    } else if (w.size() >= 4 && w[1] == "pointer") {
      if (w[2] == "down") e.kind = ScriptEvent::PointerDown;
      else if (w[2] == "move") e.kind = ScriptEvent::PointerMove;
      else if (w[2] == "up") e.kind = ScriptEvent::PointerUp;
      else if (w[2] == "cancel") e.kind = ScriptEvent::PointerCancel;
      else return fail("pointer down|move|up|cancel expected");
      double id = 0;
      if (!readD(w[3], id) || id < -kMaxWhole || id > kMaxWhole) return fail("pointer id expected");
      // Truncated toward zero like the tick, so "1.9" is id 1.
      e.id = static_cast<int>(id);
      // A cancel needs only the id, so "5 pointer cancel 2" is complete at four words; down, move
      // and up also need the kind, the space and both coordinates.
      if (e.kind != ScriptEvent::PointerCancel) {
        if (w.size() < 8) return fail("pointer <id> mouse|touch world|screen <x> <y> expected");
        if (w[4] == "mouse") e.pointer = PointerKind::Mouse;
        else if (w[4] == "touch") e.pointer = PointerKind::Touch;
        else return fail("mouse or touch expected");
        if (w[5] == "world") e.world = true;
        else if (w[5] == "screen") e.world = false;
        else return fail("world or screen expected");
        if (!readD(w[6], e.x) || !readD(w[7], e.y)) return fail("coordinates expected");
      }
    } else if (w.size() >= 3 && w[1] == "pad") {
      e.kind = ScriptEvent::Pad;
      if (w[2] == "button") {
        if (w.size() != 5) return fail("pad button <name> down|up expected");
        auto b = padButtonFromName(w[3]);
        if (!b) return fail("unknown pad button " + w[3]);
        if (w[4] != "down" && w[4] != "up") return fail("pad button " + w[3] + " down|up expected");
        e.pad.kind = PadEvent::Kind::Button;
        e.pad.button = static_cast<int>(*b);
        e.pad.down = w[4] == "down";
      } else if (w[2] == "axis") {
        if (w.size() != 5) return fail("pad axis <name> <value> expected");
        auto a = padAxisFromName(w[3]);
        if (!a) return fail("unknown pad axis " + w[3]);
        // Triggers only go one way from rest, so "pad axis left-trigger -0.5" fails while "pad
        // axis left-x -0.5" passes.
        double lo = isTrigger(*a) ? 0 : -1;
        if (!readD(w[4], e.pad.value) || e.pad.value < lo || e.pad.value > 1)
          return fail("pad axis " + w[3] + " takes a value from " + (lo < 0 ? "-1" : "0") + " to 1");
        e.pad.kind = PadEvent::Kind::Axis;
        e.pad.axis = static_cast<int>(*a);
      } else {
        return fail("pad button|axis expected");
      }
    } else {
      return fail("key, pointer or pad event expected");
    }
    s.events.push_back(e);
  }
  // Stable, so events on the same tick keep file order: a down written before an up is also
  // delivered first.
  std::stable_sort(s.events.begin(), s.events.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.tick < b.tick; });
  return s;
}

// World coordinates become screen coordinates through g.worldToScreen when the game has one;
// otherwise they pass through unchanged. Key and pointer events clear padLast before their handler
// runs.
bool deliver(Game& g, const ScriptEvent& e) {
  if (e.kind == ScriptEvent::Pad) {
    if (!g.padEvent) return false;
    g.padEvent(e.pad);
    return true;
  }
  g.padLast = false;  // keys and pointers take the HUD back from the pad
  double sx = e.x, sy = e.y;
  if (e.world && g.worldToScreen) {
    Point p = g.worldToScreen(e.x, e.y);
    sx = p.x;
    sy = p.y;
  }
  switch (e.kind) {
    case ScriptEvent::KeyDown: keyDown(g, e.key, false); break;
    case ScriptEvent::KeyUp: keyUp(g, e.key); break;
    case ScriptEvent::PointerDown: pointerDown(g, e.id, sx, sy, e.pointer); break;
    case ScriptEvent::PointerMove: pointerMove(g, e.id, sx, sy, e.pointer); break;
    case ScriptEvent::PointerUp: pointerUp(g, e.id, sx, sy, e.pointer); break;
    case ScriptEvent::PointerCancel: pointerCancel(g, e.id); break;
    case ScriptEvent::Pad: break;
  }
  return true;
}

// Ticks are numbered from 1, so events at tick 0 or 1 are all delivered before the first step.
// When a delivery or command fails, ticks is the number of ticks finished before the failing one.
ScriptResult runScript(Game& g, const Script& s, int maxTicks, const std::function<bool(const Game&)>& stopWhen) {
  ScriptResult res;
  std::size_t ev = 0, cmd = 0;
  // Each command first receives -1. The runner may change it through the reference, and the value
  // carries over for as long as that command stays unfinished.
  int budget = -1;
  res.commandsDone = s.commands.empty();
  for (int tick = 1; tick <= maxTicks; ++tick) {
    while (ev < s.events.size() && s.events[ev].tick <= tick) {
      const ScriptEvent& e = s.events[ev++];
      if (!deliver(g, e)) {
        res.ok = false;
        res.failure = "line " + std::to_string(e.line) + ": no pad input to take the pad event";
        res.ticks = tick - 1;
        return res;
      }
    }
    // Closed-loop commands act between ticks, as a player would.
    while (cmd < s.commands.size()) {
      if (!runner()) {
        res.ok = false;
        res.failure = "line " + std::to_string(s.commands[cmd].line) + ": no command runner";
        return res;
      }
      bool finished = false;
      std::string failure;
      if (!runner()(g, s.commands[cmd], budget, failure, finished)) {
        res.ok = false;
        res.failure = failure;
        res.ticks = tick - 1;
        return res;
      }
      // An unfinished command keeps its place and is called again after the next tick has stepped.
      // A finished one lets the next command start within the same tick.
      if (!finished) break;
      ++cmd;
      budget = -1;
    }
    res.commandsDone = cmd >= s.commands.size();
    if (g.padFrame) g.padFrame(1000.0 / 60.0);
    // Elapsed time at 60 ticks a second: tick 60 is 1000 ms.
    startUpTimers(g, tick * 1000.0 / 60.0);
    // The tick still counts while paused or while a sheet is open, but the World does not move.
    if (!g.debugPause && !g.sheetOpen() && g.simulating()) step(g);
    res.ticks = tick;
    if (stopWhen && stopWhen(g)) return res;
  }
  return res;
}

}  // namespace vt
