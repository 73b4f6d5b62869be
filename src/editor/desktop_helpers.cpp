/*
 * Runs desktop helper programs through posix_spawnp with standard input on /dev/null and standard
 * output on a non-blocking pipe, either waiting against a deadline (runForOutput) or checked each
 * frame through Helper, and lists folders for the image chooser. spawnWithPipe and drain serve
 * both paths: drain reads until the pipe would block and reports whether the writing end is still
 * open. A Helper holds one child and its pipe at a time; start stops any previous child, and poll
 * and stop reap it with waitpid.
 */
#include "editor/desktop_helpers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace vt {

namespace fs = std::filesystem;

namespace {

// Starts argv[0] from PATH with its output on a pipe (returned in outFd,
// non-blocking) and nothing on its input; -1 when it cannot be started.
pid_t spawnWithPipe(const std::vector<std::string>& argv, int& outFd) {
  outFd = -1;
  if (argv.empty() || argv[0].empty()) return -1;
  int p[2];
  // The pipe is close-on-exec so its ends do not leak into the child; the descriptor that dup2
  // places on fd 1 does not carry that flag, so the child keeps its output.
  if (::pipe2(p, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, p[1], 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(p[1]);
  if (rc != 0) {
    ::close(p[0]);
    return -1;
  }
  ::fcntl(p[0], F_SETFL, ::fcntl(p[0], F_GETFL) | O_NONBLOCK);
  outFd = p[0];
  return pid;
}

// Reads what is there; false once the other end is closed.
bool drain(int fd, std::string& out) {
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      // A chooser prints one path; anything past a megabyte is not that.
      if (out.size() < (1u << 20)) out.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return false;
    // Would-block and interruption mean the writer is still there (true); end of file or any other
    // read error counts as closed (false).
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  }
}

// A child ended by a signal reports -1.
int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

std::string trimLine(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Only an absolute path naming an existing directory counts; a relative answer or a failed check
// is refused.
bool isFolder(const std::string& p) {
  std::error_code ec;
  return !p.empty() && fs::path(p).is_absolute() && fs::is_directory(p, ec);
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

std::optional<std::string> runForOutput(const std::vector<std::string>& argv, int timeoutMs) {
  int fd = -1;
  pid_t pid = spawnWithPipe(argv, fd);
  if (pid <= 0) return std::nullopt;
  std::string out;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool open = true;
  while (open) {
    // Each pass polls for the time left, then drains; `open` still true after the loop means the
    // deadline passed or poll failed.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
    open = drain(fd, out);
  }
  ::close(fd);
  if (open) ::kill(pid, SIGKILL);  // it overstayed: what it said does not count
  int status = 0;
  // Retrying on EINTR ensures the child is reaped, killed or not.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (open || exitStatus(status) != 0) return std::nullopt;
  return out;
}

std::string picturesFolder() {
  if (std::optional<std::string> out = runForOutput({"xdg-user-dir", "PICTURES"})) {
    std::string dir = trimLine(*out);
    if (isFolder(dir)) return dir;
  }
  const char* home = std::getenv("HOME");
  if (home && isFolder(home)) return home;
  return {};
}

// Any earlier child is stopped first; on failure pid_ and fd_ are left at -1, so running() is
// false.
bool Helper::start(const std::vector<std::string>& argv) {
  stop();
  pid_ = spawnWithPipe(argv, fd_);
  out_.clear();
  return pid_ > 0;
}

std::optional<Helper::Finished> Helper::poll() {
  if (pid_ <= 0) return std::nullopt;
  // Draining on every call keeps the child from blocking on a full pipe while it runs.
  if (fd_ >= 0 && !drain(fd_, out_)) {
    ::close(fd_);
    fd_ = -1;
  }
  int status = 0;
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == 0) return std::nullopt;
  // A last drain after exit collects what was written just before it; the output is moved out and
  // pid_ cleared, so later calls return nothing.
  if (fd_ >= 0) {
    drain(fd_, out_);
    ::close(fd_);
    fd_ = -1;
  }
  pid_ = -1;
  return Finished{r == -1 ? -1 : exitStatus(status), std::move(out_)};
}

// Closes the pipe, sends SIGTERM and waits until the child has ended.
void Helper::stop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  out_.clear();
}

bool isImageName(const std::string& name) {
  std::string n = lower(name);
  for (const char* ext : {".png", ".jpg", ".jpeg", ".bmp", ".gif", ".tga", ".psd", ".pgm", ".ppm", ".pnm"}) {
    std::string e(ext);
    // The name must be longer than the extension, so ".png" alone is not an image; the match
    // ignores case.
    if (n.size() > e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

std::optional<std::vector<FolderEntry>> listImageFolder(const std::string& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  if (ec) return std::nullopt;
  std::vector<FolderEntry> out;
  // An iteration error ends the listing and returns what was gathered so far.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code e2;
    bool folder = it->is_directory(e2);  // follows links, as a folder shown by name should
    if (!folder && !(isImageName(name) && it->is_regular_file(e2))) continue;
    out.push_back({name, folder});
  }
  // Folders first, then case-folded names, with the exact name breaking ties so equal-folding
  // names keep a fixed order.
  std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) {
    if (a.folder != b.folder) return a.folder;
    std::string la = lower(a.name), lb = lower(b.name);
    return la != lb ? la < lb : a.name < b.name;
  });
  return out;
}

}  // namespace vt
