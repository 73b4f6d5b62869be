#pragma once
// What happened in a tick (or in an input handler), as plain records: the
// simulation reports, whoever runs it decides what to do about it (the
// game's spine plays the sounds, counts the death, saves a best time and
// moves the tutorial on; a search may ignore them all).
#include <string_view>
#include <vector>

namespace vt {

enum class EventKind : unsigned char {
  Sound,           // a sound effect: `name` with its arguments `a`, `b`
  HumOff,          // the telekinesis hum stops (the held body was destroyed)
  Death,           // the Subject died: the World's `deathFx` holds the record; `caption` is its text
  Win,             // the exit was reached on World tick `n`
  BestTime,        // a timed campaign's chamber was won in `n` ticks
  GlassBroken,     // glass at tile (`c`, `r`) broke
  Tutorial,        // the main tutorial's step `n` happened (walk 0, jump 1, lift 2)
  PortalTutorial,  // the portal tutorial's step `n` happened (place 0, switch 1, pair 2, pass 3)
  FinaleEntered,   // the Subject crossed into the last chamber's open air
  FinaleLeft,      // and went back in
};

struct Event {
  EventKind kind = EventKind::Sound;
  std::string_view name;     // Sound: the effect; Death: the cause
  double a = 0, b = 0;       // Sound: its arguments
  int n = 0;                 // Win, BestTime: ticks; Tutorial, PortalTutorial: the step
  int c = 0, r = 0;          // GlassBroken: the tile
  std::string_view caption;  // Death: the caption's Italian source text
  bool translated = false;   // Death: whether the caption is shown translated

  static Event sound(std::string_view name, double a = 0, double b = 0) {
    Event e;
    e.name = name;
    e.a = a;
    e.b = b;
    return e;
  }
  static Event of(EventKind k, int n = 0) {
    Event e;
    e.kind = k;
    e.n = n;
    return e;
  }
};
using Events = std::vector<Event>;

}  // namespace vt
