#include "app/shell_screenshot.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "editor/desktop_helpers.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

std::string homeDir() {
  const char* h = std::getenv("HOME");
  if (h && *h) return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                  : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

std::string picturesDir() {
  // The same folder the editor saves its images in; with none at all the
  // save is tried in the home folder and says why it failed.
  std::string dir = picturesFolder();
  return dir.empty() ? homeDir() : dir;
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
