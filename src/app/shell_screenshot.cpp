#include "app/shell_screenshot.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

extern char** environ;

namespace vt {

namespace fs = std::filesystem;

namespace {

std::string homeDir() {
  const char* h = std::getenv("HOME");
  if (h && *h) return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

// Runs xdg-user-dir with an argument vector (no shell) and returns the
// first line it prints, or "" when it cannot be run.
std::string askUserDir(const char* which) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char prog[] = "xdg-user-dir";
  std::string arg = which;
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, prog, &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  std::string text;
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    while (text.size() < 65536 && (n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text.clear();
  }
  close(out[0]);
  if (auto nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
  return text;
}

cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                  : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

std::string picturesDir() {
  std::string dir = askUserDir("PICTURES");
  std::error_code ec;
  if (!dir.empty() && dir.front() == '/' && fs::is_directory(dir, ec)) return dir;
  return homeDir();
}

std::string shortPath(const std::string& path) {
  std::string home = homeDir();
  if (home.size() > 1 && path.size() > home.size() && path.compare(0, home.size(), home) == 0 &&
      path[home.size()] == '/')
    return "~" + path.substr(home.size());
  return path;
}

SavedShot saveScreenshot(cairo_surface_t* frame, const std::string& dir) {
  SavedShot r;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "Vitrello %Y-%m-%d %H-%M-%S", &local);
  cairo_surface_flush(frame);
  for (int n = 1; n <= 100; ++n) {
    r.path = (fs::path(dir) / (std::string(stamp) + (n > 1 ? " " + std::to_string(n) : "") + ".png")).string();
    // Made new or not at all: a name that is taken (or a link planted
    // there) is never written through.
    int fd = open(r.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      r.error = std::strerror(errno);
      return r;
    }
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
      r.error = std::strerror(errno);
      close(fd);
      unlink(r.path.c_str());
      return r;
    }
    cairo_status_t st = cairo_surface_write_to_png_stream(frame, writeTo, f);
    bool closed = std::fclose(f) == 0;
    if (st != CAIRO_STATUS_SUCCESS || !closed) {
      r.error = st != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(st) : std::strerror(errno);
      unlink(r.path.c_str());  // no half picture left behind
      return r;
    }
    r.ok = true;
    return r;
  }
  r.error = "every name for this second is taken";
  return r;
}

}  // namespace vt
