#pragma once
// A test hook: a virtual pad, made inside the program, played by a plan.
//
// When the environment names a plan file (VITRELLO_TEST_PAD_PLAN=FILE), the
// window attaches one of SDL's virtual game controllers and, once a frame
// before it reads its events, sets that pad's buttons and sticks as the
// plan says. SDL then reports them as it would a pad in a player's hands,
// so the run goes through the very controller events, mapping and handlers
// of play. Nothing else reads the variable; without it nothing here runs.
//
// The plan is closed-loop, because a window's frames come when the machine
// lets them: one command a line, '#' comments, each waiting command with a
// budget in frames as its optional last number (900 unless said):
//   press B | release B | tap B        a button (south, start, dpad-left...)
//   axis A V                           a stick (-1..1) or trigger (0..1)
//   wait N                             N frames
//   wait-until WHAT [F]                scene title|play|select|end, sheet
//                                      none|pause|settings|legend, chamber N,
//                                      tick N, grounded, held, won, door L open
//   walk-to X [F]                      left stick until the Subject's centre
//                                      reaches x
//   hop-to X [F]                       the same, hopping with south over what
//                                      stops the Subject on the way
//   aim X Y [DIST] [F]                 right stick until the cursor is within
//                                      DIST (4) of the world point
//   carry X Y [DIST] [F]               right stick until the held body is
//                                      within DIST (6) of the point
//   fling DX DY SPEED [F]              right stick fully toward (DX, DY); let
//                                      go of the trigger and shoulder once the
//                                      held body moves faster than SPEED that way
//   shot                               the picture on screen, as F12 saves it
// The run ends when the plan does ("pad plan: done" on standard output,
// status 0) or a command fails (what and where on standard error, status 1).
#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"

namespace vt {

class PadPilot {
 public:
  enum class State { Running, Done, Failed };
  ~PadPilot();
  // Reads the plan and attaches the pad; false with `error` set when either fails.
  bool start(const std::string& planFile, std::string& error);
  // One frame: sets the pad for it. `dtMs` is the time since the last frame.
  State step(Game& g, double dtMs);
  const std::string& message() const { return message_; }
  std::function<void()> onShot;  // saves the picture on screen

 private:
  struct Line {
    std::vector<std::string> words;
    int number = 0;
  };
  bool run(Game& g, const Line& l, double dtMs, bool& finished);
  bool fail(const Game& g, const Line& l, const std::string& why);
  void setButton(PadButton b, bool down);
  void setAxis(PadAxis a, double v);
  // The right stick's push that brings the cursor toward `to` without
  // passing it, given the last frame's length.
  void steer(const Game& g, Point to, double dtMs);

  SDL_Joystick* joy_ = nullptr;
  int index_ = -1;
  std::vector<Line> lines_;
  std::size_t at_ = 0;
  int frames_ = 0;  // frames the current command has run
  double walkDir_ = 0;
  double lastX_ = 0;
  int stillFrames_ = 0;
  std::vector<PadButton> releaseNext_;
  std::string message_;
};

}  // namespace vt
