#pragma once
// The desktop program's shell: one SDL window hosting the game.
#include <string>
#include <vector>

namespace vt {

// Options of the desktop program itself (the game's start-up parameters
// are passed through to it).
struct ShellOptions {
  std::string dataDir;            // --data-dir=DIR: where the store lives
  bool touch = false;             // --touch: a finger is the primary pointer
  bool windowed = false;          // --windowed: open at the start size, whatever the store says
  std::string screenshot;         // --screenshot=FILE: PNG of one drawn frame
  long long screenshotFrame = 0;  // --screenshot-frame=N: which drawn frame (from 1); 0: the last
  long long quitAfterFrames = 0;  // --quit-after-frames=N: end after N drawn frames
  bool hostStdio = false;         // --host-channel=stdio: an embedding host talks on stdin/stdout
  std::string origin;             // --origin=TEXT: the program's own origin (default vitrello://app)
};
// Takes the shell's options out of `args`; the rest go to `rest`. A bad
// value sets `error`.
ShellOptions parseShellOptions(const std::vector<std::string>& args, std::vector<std::string>& rest,
                               std::string& error);

// Runs the program until its window is closed; returns the exit status.
int runShell(int argc, char** argv);

}  // namespace vt
