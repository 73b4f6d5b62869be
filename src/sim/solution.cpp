/*
 * Runs the replay script's solution commands against the live Game, one call per tick, and reads
 * the plans embedded at build time. runCommand is what the script runner calls; each call builds a
 * Command that dispatches on the first word, reads its numbers and optional tick budget, and
 * drives keys and one mouse pointer. A call ends in one of three ways: done, still running
 * (finished false and one tick of budget spent) or a failure with a message. The Running record
 * carries a command's state across its calls and is reset on a command's first call.
 * replaySolution plays a whole plan and explains how it ended; builtInPlans splits each embedded
 * file's name into campaign, number and the name of the plan it refutes, if any.
 */
#include "sim/solution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "app/input_script.h"
#include "core/util.h"
#include "sim/sim.h"

namespace vt {

// Generated at build time from the files under chambers/data/solutions.
extern const EmbeddedText kSolutionFiles[];
extern const std::size_t kSolutionFileCount;

namespace {

constexpr int kPointer = 1;  // solutions press with one mouse pointer

// Coordinates in messages use one decimal place.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Infinities and NaNs are refused, so every coordinate and budget is finite.
bool readNum(const std::string& s, double& out) {
  if (!readNumber(s, out)) return false;
  return std::isfinite(out);
}

std::string joined(const std::vector<std::string>& w) {
  std::string s;
  for (const auto& x : w) s += (s.empty() ? "" : " ") + x;
  return s;
}

// Commands name world points, but the pointer handlers take screen points; without a view the two
// are the same.
Point toScreen(const Game& g, Point p) { return g.worldToScreen ? g.worldToScreen(p.x, p.y) : p; }

// Per-command state, kept while the same command runs.
struct Running {
  const ScriptCommand* cmd = nullptr;
  int dir = 0;        // walk-to: the key held
  int waitLeft = 0;   // wait
  int budget = 0;     // the command's whole budget, for its message
};
// One record serves every command, since only one runs at a time; run() resets it on a command's
// first call.
Running& running() {
  static Running r;
  return r;
}

// What each command needs from its words: required numbers after the name,
// optional numbers, and its default tick budget.
struct Shape {
  int required;
  int optional;
  int budget;
};

class Command {
 public:
  Command(Game& g, const ScriptCommand& cmd, int& budget, std::string& failure, bool& finished)
      : g_(g), cmd_(cmd), budget_(budget), failure_(failure), finished_(finished) {}

  bool run() {
    const auto& w = cmd_.words;
    const std::string& name = w[0];
    // The runner passes a negative budget on a command's first call; parse then replaces it with
    // the command's own budget.
    bool first = budget_ < 0;
    if (first) {
      running() = Running{};
      running().cmd = &cmd_;
    }
    if (!g_.world) return fail("no chamber is loaded");
    if (name == "walk-to") return walkTo(first);
    if (name == "jump") return jump();
    if (name == "wait") return wait(first);
    if (name == "wait-until") return waitUntil(first);
    if (name == "grab") return grab(first);
    if (name == "drag") return drag(first);
    if (name == "throw") return throwBody(first);
    if (name == "release") return releaseHold();
    if (name == "click") return click();
    return fail(
        "unknown command (walk-to X, jump, wait N, wait-until WHAT, grab X Y, drag X Y, throw VX VY, release, "
        "click X Y)");
  }

 private:
  Game& g_;
  const ScriptCommand& cmd_;
  int& budget_;
  std::string& failure_;
  bool& finished_;
  std::vector<double> args_;

  World& world() { return *g_.world; }

  bool fail(const std::string& why) {
    std::string where = "no Subject";
    if (g_.world && g_.world->player)
      where = "Subject at (" + num(g_.world->player->cx()) + ", " + num(g_.world->player->cy()) + ")";
    int t = g_.world ? g_.world->t : 0;
    failure_ = "line " + std::to_string(cmd_.line) + ": '" + joined(cmd_.words) + "' failed at tick " +
               std::to_string(t) + ": " + why + "; " + where;
    return false;
  }

  // Reads the numbers from word `from` on: `shape.required` of them, then up
  // to `shape.optional` more, then an optional budget.
  bool parse(std::size_t from, Shape shape, const char* usage, bool first = true) {
    const auto& w = cmd_.words;
    args_.clear();
    for (std::size_t i = from; i < w.size(); ++i) {
      double v = 0;
      if (!readNum(w[i], v)) return fail(std::string("'") + w[i] + "' is not a number; usage: " + usage);
      args_.push_back(v);
    }
    int n = static_cast<int>(args_.size());
    if (n < shape.required || n > shape.required + shape.optional + 1)
      return fail(std::string("usage: ") + usage);
    int budget = shape.budget;
    if (n == shape.required + shape.optional + 1) {
      double b = args_.back();
      args_.pop_back();
      if (b < 1) return fail("the tick budget must be at least 1");
      budget = static_cast<int>(std::min(b, 1e9));
    }
    // On later calls the budget is left alone, so it keeps counting down from the first call's
    // value.
    if (first) {
      budget_ = budget;
      running().budget = budget;
    }
    return true;
  }
  double arg(std::size_t i, double def) const { return i < args_.size() ? args_[i] : def; }

  // One more tick for an unfinished command, or a failure once its budget
  // is spent.
  bool tick() {
    // running().budget holds the starting budget, because budget_ has counted down to 0 by now.
    if (budget_ <= 0) return fail("not done within " + std::to_string(running().budget) + " ticks");
    budget_ -= 1;
    finished_ = false;
    return true;
  }
  bool done() {
    finished_ = true;
    return true;
  }
  bool subjectAlive() {
    if (!world().player) return fail("the chamber has no Subject");
    if (world().dead) {
      std::string cause = world().deathFx ? world().deathFx->cause : std::string("unknown");
      return fail("the Subject died (" + cause + ")");
    }
    return true;
  }
  Body* held() { return g_.play.grab ? g_.play.grab->body.get() : nullptr; }

  bool walkTo(bool first) {
    if (!parse(1, {1, 0, 600}, "walk-to X [BUDGET]", first)) return false;
    if (!subjectAlive()) return false;
    const Body& s = *world().player;
    double x = args_[0];
    if (first) {
      // The direction is fixed once; on later calls the walk ends as soon as the Subject reaches
      // or passes X. If the Subject already stands at X, dir is 0 and the walk is done at once.
      running().dir = x > s.cx() ? 1 : x < s.cx() ? -1 : 0;
      if (running().dir != 0) keyDown(g_, running().dir > 0 ? Key::Right : Key::Left, false);
    }
    int dir = running().dir;
    if (dir == 0 || (dir > 0 && s.cx() >= x) || (dir < 0 && s.cx() <= x)) {
      if (dir != 0) keyUp(g_, dir > 0 ? Key::Right : Key::Left);
      return done();
    }
    // On the last tick the key is let go before tick() fails, so a failed walk does not leave the
    // Subject walking.
    if (budget_ <= 0) keyUp(g_, dir > 0 ? Key::Right : Key::Left);
    return tick();
  }

  bool jump() {
    // jump takes no numbers, only an optional budget word.
    if (!parse(1, {0, 0, 1}, "jump")) return false;
    if (!subjectAlive()) return false;
    keyDown(g_, Key::Space, false);
    keyUp(g_, Key::Space);
    return done();
  }

  bool wait(bool first) {
    if (first) {
      if (!parse(1, {1, 0, 1}, "wait N")) return false;
      if (args_[0] < 0) return fail("cannot wait a negative number of ticks");
      // The count is read only on the first call: "wait 3" runs three more ticks and is done on
      // the fourth call.
      running().waitLeft = static_cast<int>(std::min(args_[0], 1e9));
    }
    if (running().waitLeft <= 0) return done();
    running().waitLeft -= 1;
    finished_ = false;
    budget_ = 1;  // waiting never runs out of budget
    return true;
  }

  // Predicates: trigger ID, door L open, body-in X0 Y0 X1 Y1,
  // subject-in X0 Y0 X1 Y1, grounded, won.
  bool waitUntil(bool first) {
    const auto& w = cmd_.words;
    const char* usage =
        "wait-until (trigger ID | door L open | body-in X0 Y0 X1 Y1 | subject-in X0 Y0 X1 Y1 | grounded | won) "
        "[BUDGET]";
    if (w.size() < 2) return fail(std::string("usage: ") + usage);
    const std::string& what = w[1];
    std::size_t numbersFrom = 2;
    int boxArgs = 0;
    if (what == "trigger") {
      // The trigger id and the door letter must be one character each; the door is looked up by
      // that character.
      if (w.size() < 3 || w[2].size() != 1) return fail(std::string("usage: ") + usage);
      numbersFrom = 3;
    } else if (what == "door") {
      if (w.size() < 4 || w[2].size() != 1 || w[3] != "open") return fail(std::string("usage: ") + usage);
      numbersFrom = 4;
    } else if (what == "body-in" || what == "subject-in") {
      boxArgs = 4;
    } else if (what != "grounded" && what != "won") {
      return fail(std::string("unknown predicate; usage: ") + usage);
    }
    // Box predicates take four numbers (X0 Y0 X1 Y1); the others take only the optional budget.
    if (!parse(numbersFrom, {boxArgs, 0, 600}, usage, first)) return false;
    const World& wd = world();
    bool holds = false;
    if (what == "won") {
      holds = wd.winT > 0;
    } else {
      if (!subjectAlive()) return false;
      const Body& s = *wd.player;
      if (what == "trigger") {
        holds = wd.isActive(w[2]);
      } else if (what == "door") {
        auto it = wd.doors.find(w[2][0]);
        if (it == wd.doors.end()) return fail("the chamber has no door " + w[2]);
        // A door counts as open at 0.85 or more.
        holds = it->second.open >= 0.85;
      } else if (what == "grounded") {
        holds = s.grounded;
      } else {
        // The box is inclusive, and it matches nothing unless X0 ≤ X1 and Y0 ≤ Y1.
        auto inBox = [&](const Body& b) {
          return b.cx() >= args_[0] && b.cx() <= args_[2] && b.cy() >= args_[1] && b.cy() <= args_[3];
        };
        if (what == "subject-in") {
          holds = inBox(s);
        } else {
          for (const BodyPtr& b : wd.bodies)
            if (!b->isPlayer() && !b->kin && inBox(*b)) holds = true;
        }
      }
    }
    if (holds) return done();
    if (wd.dead && what == "won") return subjectAlive();
    return tick();
  }

  bool grab(bool) {
    // The nearest loose body to (X, Y) is chosen by centre distance, and the first one found wins
    // a tie. The pointer then presses at that body's centre, not at (X, Y).
    if (!parse(1, {2, 0, 1}, "grab X Y")) return false;
    if (!subjectAlive()) return false;
    if (held()) return fail("a body is already held");
    Point at{args_[0], args_[1]};
    BodyPtr best;
    double bestD = 0;
    for (const BodyPtr& b : world().bodies) {
      if (b->isPlayer() || b->kin) continue;
      double d = std::hypot(b->cx() - at.x, b->cy() - at.y);
      if (!best || d < bestD) {
        best = b;
        bestD = d;
      }
    }
    if (!best) return fail("there is no body to grab");
    Point s = toScreen(g_, Point{best->cx(), best->cy()});
    pointerMove(g_, kPointer, s.x, s.y, PointerKind::Mouse);
    pointerDown(g_, kPointer, s.x, s.y, PointerKind::Mouse);
    // The press may start no hold or hold another body; either way the grab fails, and the
    // outOfRange record tells an inhibited body apart from one out of range or sight.
    if (!g_.play.grab || g_.play.grab->body != best) {
      bool inhib = g_.play.outOfRange && g_.play.outOfRange->inhib;
      return fail(std::string("the ") + bodyTypeName(best->type) + " at (" + num(best->cx()) + ", " +
                  num(best->cy()) + ") could not be taken" + (inhib ? " (inhibited)" : " (out of range or sight)"));
    }
    return done();
  }

  bool drag(bool first) {
    if (!parse(1, {2, 1, 300}, "drag X Y [DIST] [BUDGET]", first)) return false;
    if (!subjectAlive()) return false;
    Body* b = held();
    if (!b) return fail("nothing is held");
    Point to{args_[0], args_[1]};
    // With no DIST given, the held body's centre must come within 6 units of the target.
    double within = arg(2, 6);
    if (std::hypot(b->cx() - to.x, b->cy() - to.y) <= within) return done();
    Point s = toScreen(g_, to);
    pointerMove(g_, kPointer, s.x, s.y, PointerKind::Mouse);
    return tick();
  }

  bool throwBody(bool first) {
    if (!parse(1, {2, 0, 60}, "throw VX VY [BUDGET]", first)) return false;
    if (!subjectAlive()) return false;
    Body* b = held();
    if (!b) return fail("nothing is held");
    double vx = args_[0], vy = args_[1];
    // f is the lift mass over the real mass. With a lift mass of 4 and a mass of 1, cap =
    // min(14/2, 16/1) = 7, so any asked speed above 7 fails.
    double h = liftMass(g_, *b), f = h / b->mass;
    double cap = std::min(14 / std::sqrt(h), 16 / std::sqrt(b->mass));
    if (std::hypot(vx, vy) > cap + 1e-9)
      return fail("the hold cannot move a " + std::string(bodyTypeName(b->type)) + " faster than " + num(cap));
    // Once each velocity axis is within 0.25 of the asked throw, the pointer is let go at the
    // hold's target and the body flies on.
    if (std::abs(b->vx - vx) <= 0.25 && std::abs(b->vy - vy) <= 0.25) {
      Point s = toScreen(g_, Point{g_.play.grab->tx, g_.play.grab->ty});
      pointerUp(g_, kPointer, s.x, s.y, PointerKind::Mouse);
      return done();
    }
    // The spring wants velocity = gap x gain: put the pointer where that gap
    // gives the throw.
    double gain = 0.3 * std::pow(1 / f, 1.5);
    Point s = toScreen(g_, Point{b->cx() + vx / gain, b->cy() + vy / gain});
    pointerMove(g_, kPointer, s.x, s.y, PointerKind::Mouse);
    return tick();
  }

  // A press and release of the pointer at a world point, as a quick mouse
  // click: in portal mode it fires (or closes, or switches colour) the way a
  // player's click does.
  bool click() {
    if (!parse(1, {2, 0, 1}, "click X Y")) return false;
    if (!subjectAlive()) return false;
    // A press while holding would act on the hold, not as a click.
    if (held()) return fail("the pointer is holding a body; release it first");
    Point s = toScreen(g_, Point{args_[0], args_[1]});
    pointerMove(g_, kPointer, s.x, s.y, PointerKind::Mouse);
    pointerDown(g_, kPointer, s.x, s.y, PointerKind::Mouse);
    pointerUp(g_, kPointer, s.x, s.y, PointerKind::Mouse);
    return done();
  }

  bool releaseHold() {
    if (!parse(1, {0, 0, 1}, "release")) return false;
    if (!g_.play.grab) return fail("nothing is held");
    // The hold may belong to a pointer other than kPointer, so its own id is let go.
    int id = g_.play.grab->pointerId;
    Point s = toScreen(g_, Point{g_.play.grab->tx, g_.play.grab->ty});
    pointerUp(g_, id, s.x, s.y, PointerKind::Mouse);
    return done();
  }
};

// An empty command line is done at once and leaves the budget as it is.
bool runCommand(Game& g, const ScriptCommand& cmd, int& budget, std::string& failure, bool& finished) {
  finished = false;
  if (cmd.words.empty()) {
    finished = true;
    return true;
  }
  return Command(g, cmd, budget, failure, finished).run();
}

std::string where(const Game& g) {
  if (!g.world || !g.world->player) return "no Subject";
  return "Subject at (" + num(g.world->player->cx()) + ", " + num(g.world->player->cy()) + ")";
}

}  // namespace

void registerSolutionCommands() { setCommandRunner(runCommand); }

ReplayOutcome replaySolution(Game& g, const std::string& text, int maxTicks) {
  // Registering on every replay makes the script runner use these commands.
  registerSolutionCommands();
  ReplayOutcome out;
  std::string err;
  auto script = parseScript(text, err);
  if (!script) {
    out.message = "the solution does not read: " + err;
    return out;
  }
  if (!g.world) {
    out.message = "no chamber is loaded";
    return out;
  }
  World* start = g.world.get();
  // A death's restart replaces the World object, so a changed pointer ends the run just as a win
  // does.
  ScriptResult r = runScript(g, *script, maxTicks, [start](const Game& gg) {
    // A win, or a World rebuilt under the plan (a death's restart).
    return gg.world.get() != start || (gg.world && gg.world->winT > 0);
  });
  bool sameWorld = g.world.get() == start;
  // The runner's count is used once the World has been replaced, because the new World's tick
  // starts over.
  out.tick = sameWorld && g.world ? g.world->t : r.ticks;
  if (r.ok && sameWorld && g.world->winT > 0) {
    out.won = true;
    out.message = "won at tick " + std::to_string(out.tick);
    return out;
  }
  if (!r.ok) {
    out.message = r.failure;
  } else if (!sameWorld) {
    out.message = "the chamber restarted at tick " + std::to_string(r.ticks) + " (the Subject died)";
  } else if (!r.commandsDone) {
    out.message = "the plan was still running after " + std::to_string(r.ticks) + " ticks; " + where(g);
  } else {
    out.message = "the plan ended without reaching the exit at tick " + std::to_string(out.tick) + "; " + where(g);
  }
  return out;
}

namespace {
// A name reads campaign/number, with an optional /refuted-name: "main/12/x" gives campaign "main",
// number 12 and refutes "x". Names without a slash are skipped.
std::vector<BuiltInSolution> builtInPlans() {
  std::vector<BuiltInSolution> out;
  for (std::size_t i = 0; i < kSolutionFileCount; ++i) {
    std::string name = kSolutionFiles[i].name;
    auto slash = name.find('/');
    if (slash == std::string::npos) continue;
    BuiltInSolution s;
    s.campaign = name.substr(0, slash);
    auto second = name.find('/', slash + 1);
    s.number = static_cast<int>(readInt(name.substr(slash + 1, second == std::string::npos ? std::string::npos
                                                                                          : second - slash - 1)));
    if (second != std::string::npos) s.refutes = name.substr(second + 1);
    s.text.assign(reinterpret_cast<const char*>(kSolutionFiles[i].data), *kSolutionFiles[i].size);
    out.push_back(std::move(s));
  }
  return out;
}
}  // namespace

// Only plans that refute nothing count as a chamber's solutions.
std::vector<BuiltInSolution> builtInSolutions() {
  std::vector<BuiltInSolution> out;
  for (auto& s : builtInPlans())
    if (s.refutes.empty()) out.push_back(std::move(s));
  return out;
}

std::vector<BuiltInSolution> builtInRefutations(const std::string& campaign, int number) {
  std::vector<BuiltInSolution> out;
  for (auto& s : builtInPlans())
    if (!s.refutes.empty() && s.campaign == campaign && s.number == number) out.push_back(std::move(s));
  return out;
}

// If more than one file matches, the first in the embedded order is returned.
std::optional<std::string> builtInSolution(const std::string& campaign, int number) {
  for (auto& s : builtInSolutions())
    if (s.campaign == campaign && s.number == number) return s.text;
  return std::nullopt;
}

}  // namespace vt
