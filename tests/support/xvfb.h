// Running the real program in a real window under Xvfb, driven by xdotool.
//
// Every wait is bounded: a program that ends before its window is found, or a
// window that never shows, makes the run fail in seconds instead of hanging
// the whole test run.
#pragma once

#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace xvfb {

namespace fs = std::filesystem;

inline const std::string& program() {
  static const std::string p = std::string(VITRELLO_BINARY_DIR) + "/vitrello";
  return p;
}

inline bool have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool available() { return have("Xvfb") && have("xdotool") && have("timeout") && have("mkfifo"); }

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs a shell script in `dir`, at most `limitSeconds`; returns its exit status
// (124 when the limit ended it) and everything it printed.
inline Outcome runScript(const std::string& script, const fs::path& dir, int limitSeconds = 120) {
  fs::path file = dir / "run.sh", out = dir / "out.txt";
  std::ofstream(file) << "#!/bin/sh\n" << script;
  Outcome r;
  int st = std::system(("timeout -k 5 " + std::to_string(limitSeconds) + " sh " + file.string() + " >" +
                        out.string() + " 2>&1")
                           .c_str());
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream in(out);
  r.output.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

// Starts `command` (the program with its options) on a 1600 x 1000 screen.
// With `actions`, they run once the window is shown and focused, with $wid
// and $pid set; without, nothing waits for the window (a program told to end
// after a few frames may be gone before anyone could look for it). Then the
// program is waited for; `actions` must make it end.
inline Outcome inWindow(const std::string& command, const std::string& actions, const fs::path& dir) {
  std::string inner = command + " & pid=$!\n";
  if (!actions.empty())
    inner +=
        "wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vitrello$' | head -1)\n"
        "if [ -z \"$wid\" ]; then echo 'the window never showed'; kill -TERM $pid 2>/dev/null; wait $pid; exit 90; fi\n"
        "timeout 10 xdotool windowfocus --sync $wid\n" +
        actions + "\n";
  inner += "wait $pid\n";
  fs::path innerFile = dir / "inner.sh";
  std::ofstream(innerFile) << "#!/bin/sh\n" << inner;
  // Tests run side by side: the server picks a free display itself and
  // reports it, so no two of them race for the same number.
  return runScript("sh " + std::string(VITRELLO_SOURCE_DIR) + "/scripts/with-xvfb.sh 1600x1000x24 sh " +
                       innerFile.string() + "\n",
                   dir);
}

// A PNG the program wrote, read back for pixel checks.
struct Png {
  cairo_surface_t* s = nullptr;
  explicit Png(const fs::path& p) : s(cairo_image_surface_create_from_png(p.c_str())) {}
  ~Png() { cairo_surface_destroy(s); }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;
  bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
  int w() const { return cairo_image_surface_get_width(s); }
  int h() const { return cairo_image_surface_get_height(s); }
  unsigned px(int x, int y) const {
    return *reinterpret_cast<const unsigned*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) +
                                              4 * x) &
           0xffffff;
  }
};

// A bright, nearly neutral grey: the concrete floor of the chambers.
inline bool lightGrey(unsigned p) {
  int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
  return r > 150 && std::abs(r - g) + std::abs(g - b) < 24;
}

// A fresh scratch directory (with a data directory inside) per test.
inline fs::path scratch(const std::string& what, const std::string& test) {
  fs::path dir = fs::temp_directory_path() / ("vitrello-" + what + "-" + std::to_string(::getpid()) + "-" + test);
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  return dir;
}

}  // namespace xvfb
