#pragma once
// What the editor asks of the desktop around it: the user's pictures
// folder (where a saved code image goes), helper programs such as a file
// chooser, run with an argument vector and never through a shell, and the
// listing of a folder for the editor's own image chooser.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vt {

// Runs the program (found on PATH) with these arguments, no input, and
// waits at most `timeoutMs` for it to end; its standard output when it
// ended with status 0, else nothing.
std::optional<std::string> runForOutput(const std::vector<std::string>& argv, int timeoutMs = 3000);

// `xdg-user-dir PICTURES` when it names an existing folder, else the home
// folder; empty when neither is there.
std::string picturesFolder();

// A helper program running beside the game (a file chooser the player takes
// their time with): started, then asked each frame whether it is done.
class Helper {
 public:
  struct Finished {
    int status = -1;  // exit status; -1 when it did not end normally
    std::string out;  // what it wrote on its standard output
  };
  Helper() = default;
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  ~Helper() { stop(); }
  // False when the program could not be started (not installed, say).
  bool start(const std::vector<std::string>& argv);
  bool running() const { return pid_ > 0; }
  // Never waits: nothing while it runs, its outcome once it has ended.
  std::optional<Finished> poll();
  // Ends it (it was started here) and forgets it.
  void stop();

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string out_;
};

// One entry of a folder as the image chooser shows it.
struct FolderEntry {
  std::string name;
  bool folder = false;
  bool operator==(const FolderEntry&) const = default;
};
// Whether a file name has the extension of an image the game can read.
bool isImageName(const std::string& name);
// The folders and image files in `dir` (hidden ones left out), folders
// first, each group by name without regard to case; nothing when the
// folder cannot be read.
std::optional<std::vector<FolderEntry>> listImageFolder(const std::string& dir);

}  // namespace vt
