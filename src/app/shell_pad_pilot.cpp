/*
 * Plays the game from a text plan through a virtual game controller. start reads the plan into
 * lines of words, dropping '#' comments and blank lines, and then attaches and opens an SDL
 * virtual joystick. step is called once per drawn frame. It first releases the buttons tapped on
 * the frame before, then runs the current line through run, which sets buttons and axes and
 * reports whether the command has finished. Lines that finish at once chain within the same frame.
 * frames_ counts the frames spent on the current line, and every waiting command measures its
 * budget against it. A failure stores a message that names the scene and the Subject and cursor
 * positions.
 */
#include "app/shell_pad_pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/util.h"

namespace vt {

namespace {

// The frame budget a waiting command gets when its line gives none.
constexpr int kDefaultBudget = 900;  // frames: 15 s at 60 Hz

// PadButton::Count and any value not listed map to SDL_CONTROLLER_BUTTON_INVALID.
SDL_GameControllerButton sdlButton(PadButton b) {
  switch (b) {
    case PadButton::South: return SDL_CONTROLLER_BUTTON_A;
    case PadButton::East: return SDL_CONTROLLER_BUTTON_B;
    case PadButton::West: return SDL_CONTROLLER_BUTTON_X;
    case PadButton::North: return SDL_CONTROLLER_BUTTON_Y;
    case PadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
    case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
    case PadButton::DpadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::DpadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::DpadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::DpadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    case PadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case PadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case PadButton::Count: break;
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

SDL_GameControllerAxis sdlAxis(PadAxis a) {
  switch (a) {
    case PadAxis::LeftX: return SDL_CONTROLLER_AXIS_LEFTX;
    case PadAxis::LeftY: return SDL_CONTROLLER_AXIS_LEFTY;
    case PadAxis::RightX: return SDL_CONTROLLER_AXIS_RIGHTX;
    case PadAxis::RightY: return SDL_CONTROLLER_AXIS_RIGHTY;
    case PadAxis::LeftTrigger: return SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    case PadAxis::RightTrigger: return SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    case PadAxis::Count: break;
  }
  return SDL_CONTROLLER_AXIS_INVALID;
}

// Joins with single spaces and no leading space; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& w) {
  std::string s;
  for (const auto& x : w) s += (s.empty() ? "" : " ") + x;
  return s;
}

// One decimal place, so 3.14159 becomes "3.1".
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Numbers from word `from` on; false when one is not a number.
bool numbers(const std::vector<std::string>& w, std::size_t from, std::vector<double>& out) {
  // out is cleared first. On a false return it holds the numbers read before the bad word, and
  // infinities and NaN count as bad.
  out.clear();
  for (std::size_t i = from; i < w.size(); ++i) {
    double v = 0;
    if (!readNumber(w[i], v) || !std::isfinite(v)) return false;
    out.push_back(v);
  }
  return true;
}

}  // namespace

// index_ is 0 or more once the virtual device is attached, even if opening it failed, so the
// device is detached here in that case too.
PadPilot::~PadPilot() {
  if (joy_) SDL_JoystickClose(joy_);
  if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
}

// n counts every physical line, including the skipped ones, so failure messages cite the plan's
// own line numbers.
bool PadPilot::start(const std::string& planFile, std::string& error) {
  std::ifstream in(planFile);
  if (!in) {
    error = "pad plan: cannot read " + planFile;
    return false;
  }
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    // A '#' anywhere cuts off the rest of its line.
    if (auto h = raw.find('#'); h != std::string::npos) raw.erase(h);
    std::istringstream ls(raw);
    Line l{{}, n};
    for (std::string w; ls >> w;) l.words.push_back(w);
    if (!l.words.empty()) lines_.push_back(std::move(l));
  }
  // The descriptor is zeroed, then sized to the full count of controller axes and buttons, so
  // every PadButton and PadAxis has a slot.
  SDL_VirtualJoystickDesc d;
  SDL_zero(d);
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.name = "test pad";
  index_ = SDL_JoystickAttachVirtualEx(&d);
  // When attaching works but opening fails, index_ stays set and the destructor still detaches the
  // device.
  if (index_ < 0 || !(joy_ = SDL_JoystickOpen(index_))) {
    error = std::string("pad plan: no virtual pad: ") + SDL_GetError();
    return false;
  }
  // A trigger at rest sits at the low end of its raw travel.
  setAxis(PadAxis::LeftTrigger, 0);
  setAxis(PadAxis::RightTrigger, 0);
  return true;
}

void PadPilot::setButton(PadButton b, bool down) { SDL_JoystickSetVirtualButton(joy_, sdlButton(b), down ? 1 : 0); }

void PadPilot::setAxis(PadAxis a, double v) {
  // Triggers map 0..1 onto -32768..32767: 0 gives -32768 and 1 gives 32767. Sticks scale -1..1 by
  // 32767, so -1 gives -32767. Values outside these ranges are clamped first.
  Sint16 raw = isTrigger(a) ? static_cast<Sint16>(std::lround(-32768 + std::clamp(v, 0.0, 1.0) * 65535))
                            : static_cast<Sint16>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
  SDL_JoystickSetVirtualAxis(joy_, sdlAxis(a), raw);
}

// Pushes the right stick toward `to` so the game's pad cursor closes in on it.
void PadPilot::steer(const Game& g, Point to, double dtMs) {
  if (!g.play.padCursor) {
    // No cursor yet: a push past the dead zone makes one.
    setAxis(PadAxis::RightX, 0.5);
    setAxis(PadAxis::RightY, 0);
    return;
  }
  Point c = *g.play.padCursor;
  double dx = to.x - c.x, dy = to.y - c.y, d = std::hypot(dx, dy);
  // Within half a unit the stick is released, which stops the cursor.
  if (d < 0.5) {
    setAxis(PadAxis::RightX, 0);
    setAxis(PadAxis::RightY, 0);
    return;
  }
  // Cover half the gap in a frame as long as the last one: the cursor's
  // speed grows with the square of the push past the dead zone.
  double speed = std::min(720.0, 0.5 * d / (std::clamp(dtMs, 4.0, 100.0) / 1000.0));
  double mag = std::min(1.0, 0.3 + 0.7 * std::sqrt(speed / 720.0) + 0.01);
  setAxis(PadAxis::RightX, dx / d * mag);
  setAxis(PadAxis::RightY, dy / d * mag);
}

// Always returns false, so callers can return its result directly. The message records how many
// frames the line had used.
bool PadPilot::fail(const Game& g, const Line& l, const std::string& why) {
  std::string where = "no Subject";
  if (g.world && g.world->player)
    where = "Subject at (" + num(g.world->player->cx()) + ", " + num(g.world->player->cy()) + ")";
  if (g.play.padCursor) where += ", cursor at (" + num(g.play.padCursor->x) + ", " + num(g.play.padCursor->y) + ")";
  message_ = "pad plan: line " + std::to_string(l.number) + ": '" + joined(l.words) + "' failed after " +
             std::to_string(frames_) + " frames: " + why + "; scene " + sceneName(g.scene) + ", " + where;
  return false;
}

PadPilot::State PadPilot::step(Game& g, double dtMs) {
  // Taps pressed on the frame before are released before any command runs, so a tap holds its
  // button for exactly one step.
  for (PadButton b : releaseNext_) setButton(b, false);
  releaseNext_.clear();
  while (at_ < lines_.size()) {
    bool finished = false;
    if (!run(g, lines_[at_], dtMs, finished)) return State::Failed;
    if (!finished) {
      // An unfinished line uses up this frame. Its frame count rises, and the next step resumes
      // the same line.
      ++frames_;
      return State::Running;
    }
    ++at_;
    frames_ = 0;
    // A tap must reach the game, and a picture be taken, before the next
    // command looks at what they did.
    if (!releaseNext_.empty() || lines_[at_ - 1].words[0] == "shot") return State::Running;
  }
  // When the lines run out the plan is done; an empty plan reports Done on its first step.
  message_ = "pad plan: done";
  return State::Done;
}

bool PadPilot::run(Game& g, const Line& l, double dtMs, bool& finished) {
  const auto& w = l.words;
  const std::string& name = w[0];
  std::vector<double> args;
  // Reads the numbers from word `fromWord` on: `required` of them, up to
  // `optional` more, then the budget in frames, which it returns.
  auto budget = [&](std::size_t fromWord, std::size_t required, std::size_t optional,
                    const char* usage) -> std::optional<int> {
    // Between `required` and required+optional+1 numbers are accepted. The last one is the budget
    // only when every optional number is present: "aim 10 20 300" reads 300 as DIST, not as
    // frames. The budget is clamped to 1..1e7.
    if (!numbers(w, fromWord, args)) return fail(g, l, std::string("usage: ") + usage), std::nullopt;
    if (args.size() < required || args.size() > required + optional + 1)
      return fail(g, l, std::string("usage: ") + usage), std::nullopt;
    int b = kDefaultBudget;
    if (args.size() == required + optional + 1) {
      b = static_cast<int>(std::clamp(args.back(), 1.0, 1e7));
      args.pop_back();
    }
    return b;
  };
  auto over = [&](int b) { return frames_ >= b; };
  const World* wd = g.world.get();
  // The body held by the grab, or null when nothing is held.
  const Body* held = g.play.grab ? g.play.grab->body.get() : nullptr;

  if (name == "press" || name == "release" || name == "tap") {
    auto b = w.size() == 2 ? padButtonFromName(w[1]) : std::nullopt;
    if (!b) return fail(g, l, "usage: " + name + " BUTTON (south, east, west, north, back, start, dpad-..., "
                                                 "left-shoulder, right-shoulder)");
    // Press and tap hold the button down; release lets it go. A tap is queued so that step lets go
    // of it on the next frame.
    setButton(*b, name != "release");
    if (name == "tap") releaseNext_.push_back(*b);
    finished = true;
    return true;
  }
  if (name == "axis") {
    auto a = w.size() == 3 ? padAxisFromName(w[1]) : std::nullopt;
    double v = 0;
    // Values out of range are rejected rather than clamped: triggers take 0..1 and sticks -1..1.
    if (!a || !readNumber(w[2], v) || v < (isTrigger(*a) ? 0 : -1) || v > 1)
      return fail(g, l, "usage: axis AXIS VALUE (sticks -1..1, triggers 0..1)");
    setAxis(*a, v);
    finished = true;
    return true;
  }
  if (name == "shot") {
    if (onShot) onShot();
    finished = true;
    return true;
  }
  if (name == "wait") {
    if (!numbers(w, 1, args) || args.size() != 1 || args[0] < 0) return fail(g, l, "usage: wait FRAMES");
    // frames_ is 0 on the first call, so "wait 0" finishes at once. "wait 3" keeps running for
    // three frames and finishes on the fourth call.
    finished = frames_ >= args[0];
    return true;
  }
  if (name == "wait-until") {
    if (w.size() < 2) return fail(g, l, "usage: wait-until WHAT [FRAMES]");
    const std::string& what = w[1];
    std::size_t from = 2;
    bool holds = false;
    if (what == "scene" || what == "sheet") {
      if (w.size() < 3) return fail(g, l, "usage: wait-until " + what + " NAME");
      from = 3;
      if (what == "scene") {
        holds = sceneName(g.scene) == w[2];
      } else {
        static const char* sheets[] = {"none", "pause", "settings", "legend"};
        // The value of g.sheet indexes these four names in order.
        holds = sheets[static_cast<int>(g.sheet)] == w[2];
      }
    } else if (what == "door") {
      // The door is named by a single character. It counts as open once its open value reaches
      // 0.85.
      if (w.size() < 4 || w[2].size() != 1 || w[3] != "open") return fail(g, l, "usage: wait-until door L open");
      from = 4;
      if (wd) {
        auto it = wd->doors.find(w[2][0]);
        holds = it != wd->doors.end() && it->second.open >= 0.85;
      }
    }
    std::optional<int> b;
    // "chamber N" is 1-based against progress.idx and also needs the world clock past 0 in the
    // Play scene. "tick N" holds once the world's t reaches N.
    if (what == "chamber" || what == "tick") {
      if (!(b = budget(2, 1, 0, "wait-until chamber|tick N [FRAMES]"))) return false;
      if (what == "chamber")
        holds = g.scene == Scene::Play && wd && g.progress.idx + 1 == static_cast<int>(args[0]) && wd->t > 0;
      else
        holds = wd && wd->t >= args[0];
    } else {
      // The other conditions take only the optional frame budget.
      if (!(b = budget(from, 0, 0, "wait-until WHAT [FRAMES]"))) return false;
      if (what == "grounded") holds = wd && wd->player && wd->player->grounded;
      else if (what == "held") holds = held != nullptr;
      else if (what == "won") holds = wd && wd->winT > 0;
      else if (what != "scene" && what != "sheet" && what != "door")
        return fail(g, l, "unknown condition (scene, sheet, chamber, tick, grounded, held, won, door L open)");
    }
    // Death fails every world condition, but waits on scene and sheet go on.
    if (wd && wd->dead && what != "scene" && what != "sheet") return fail(g, l, "the Subject died");
    finished = holds;
    // Failure comes only when the condition still fails after the budget is used up.
    if (!holds && over(*b)) return fail(g, l, "not within " + std::to_string(*b) + " frames");
    return true;
  }
  if (name == "walk-to" || name == "hop-to") {
    auto b = budget(1, 1, 0, name == "walk-to" ? "walk-to X [FRAMES]" : "hop-to X [FRAMES]");
    if (!b) return false;
    if (!wd || !wd->player) return fail(g, l, "no Subject to walk");
    double x = args[0], at = wd->player->cx();
    // The direction is fixed on the first frame and stall tracking starts over. The walk then ends
    // on reaching or passing x and never turns back; for x 50 from 40 it ends once cx reaches 50.
    if (frames_ == 0) {
      walkDir_ = x > at ? 1 : -1;
      lastX_ = at;
      stillFrames_ = 0;
    }
    if (name == "hop-to") {
      // Standing still on the ground while the stick pushes: something is
      // in the way, and the Subject hops over it.
      stillFrames_ = wd->player->grounded && std::abs(at - lastX_) < 0.3 ? stillFrames_ + 1 : 0;
      lastX_ = at;
      // Three grounded frames in a row, each moving less than 0.3, tap South for one frame. The
      // count then starts over.
      if (stillFrames_ >= 3) {
        setButton(PadButton::South, true);
        releaseNext_.push_back(PadButton::South);
        stillFrames_ = 0;
      }
    }
    double dir = walkDir_;
    // Reaching the exit on the way ends the walk: the next chamber must
    // not be walked into.
    if ((dir > 0 && at >= x) || (dir < 0 && at <= x) || wd->winT > 0) {
      setAxis(PadAxis::LeftX, 0);
      finished = true;
      return true;
    }
    setAxis(PadAxis::LeftX, dir);
    // The stick is released before failing so the Subject stops walking.
    if (over(*b)) {
      setAxis(PadAxis::LeftX, 0);
      return fail(g, l, "not there within " + std::to_string(*b) + " frames");
    }
    return true;
  }
  if (name == "aim" || name == "carry") {
    auto b = budget(1, 2, 1, name == "aim" ? "aim X Y [DIST] [FRAMES]" : "carry X Y [DIST] [FRAMES]");
    if (!b) return false;
    Point to{args[0], args[1]};
    // DIST defaults to 4 for aim and 6 for carry.
    double within = args.size() > 2 ? args[2] : name == "aim" ? 4 : 6;
    bool there = false;
    if (name == "aim") {
      // Without a pad cursor the aim never counts as there, and steer then creates one.
      there = g.play.padCursor && std::hypot(g.play.padCursor->x - to.x, g.play.padCursor->y - to.y) <= within;
    } else {
      if (!held) return fail(g, l, "nothing is held");
      there = std::hypot(held->cx() - to.x, held->cy() - to.y) <= within;
    }
    if (there) {
      setAxis(PadAxis::RightX, 0);
      setAxis(PadAxis::RightY, 0);
      finished = true;
      return true;
    }
    steer(g, to, dtMs);
    if (over(*b)) return fail(g, l, "not there within " + std::to_string(*b) + " frames");
    return true;
  }
  if (name == "fling") {
    auto b = budget(1, 3, 0, "fling DX DY SPEED [FRAMES]");
    if (!b) return false;
    // The direction is normalised, so (3, 4) becomes (0.6, 0.8). The fling ends once the held
    // body's velocity along it exceeds SPEED.
    double dx = args[0], dy = args[1], len = std::hypot(dx, dy);
    if (len <= 0) return fail(g, l, "no direction to fling in");
    if (!held) return fail(g, l, "nothing is held");
    dx /= len;
    dy /= len;
    if (held->vx * dx + held->vy * dy > args[2]) {
      // Once fast enough, the trigger, the shoulder and the stick are all released.
      setAxis(PadAxis::RightTrigger, 0);
      setButton(PadButton::RightShoulder, false);
      setAxis(PadAxis::RightX, 0);
      setAxis(PadAxis::RightY, 0);
      finished = true;
      return true;
    }
    setAxis(PadAxis::RightX, dx);
    setAxis(PadAxis::RightY, dy);
    if (over(*b)) return fail(g, l, "the held body never moved that fast");
    return true;
  }
  // Any other first word fails the plan at this line.
  return fail(g, l, "unknown command (press, release, tap, axis, wait, wait-until, walk-to, hop-to, aim, carry, fling, shot)");
}

}  // namespace vt
