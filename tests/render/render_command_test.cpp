// The headless render command: one frame of a chamber to a PNG.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/store.h"

namespace {
namespace fs = std::filesystem;

const std::string kCli = std::string(VITRELLO_BINARY_DIR) + "/vitrello-cli";

// Returns the command's exit code, or -1 when the process did not exit normally (for instance when
// a signal ends it), so a crash can count neither as success nor as the refusal code 2; all output
// is thrown away, so tests judge only the code and the written file.
int run(const std::string& args) {
  int st = std::system((kCli + " render " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

struct PngSize {
  int w = 0, h = 0;
  bool ok = false;
};
// Reads only the PNG's header size; cairo gives back an error surface rather than null when the
// file is missing or not a PNG, so the status check decides ok, and the surface is destroyed
// either way.
PngSize sizeOf(const fs::path& p) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
  PngSize r;
  r.ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  if (r.ok) {
    r.w = cairo_image_surface_get_width(s);
    r.h = cairo_image_surface_get_height(s);
  }
  cairo_surface_destroy(s);
  return r;
}

// Each test works in its own temporary directory named by process id, and TearDown removes it with
// everything the command wrote.
class RenderCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vitrello-render-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// The expected size is the backing size, the logical size times the ratio: 640x400 at ratio 2
// gives 1280x800, and ratio 3 gives the same because the ratio is capped at 2; --icon=128 draws a
// 128 square.
TEST_F(RenderCommand, WritesTheBackingSize) {
  struct Case {
    const char* opts;
    int w, h;
  } cases[] = {
      {"--campaign main --chamber 1", 1280, 720},
      {"--campaign main --chamber 1 --size 640x400 --ratio 2", 1280, 800},
      {"--campaign main --chamber 1 --size 640x400 --ratio 3", 1280, 800},  // ratio capped at 2
      {"--def " VITRELLO_SOURCE_DIR "/tests/render/data/tiles.json --ticks 30 --size 1000x600", 1000, 600},
      {"--icon=128", 128, 128},
  };
  for (const Case& c : cases) {
    fs::path out = dir / "out.png";
    // Removing the last case's file makes a run that writes nothing fail at sizeOf instead of
    // passing on stale output.
    fs::remove(out);
    ASSERT_EQ(run(std::string(c.opts) + " --out " + out.string()), 0) << c.opts;
    PngSize s = sizeOf(out);
    ASSERT_TRUE(s.ok) << c.opts;
    EXPECT_EQ(s.w, c.w) << c.opts;
    EXPECT_EQ(s.h, c.h) << c.opts;
  }
}

// The settings sheet shows the sound switches the store holds, as the
// window does: off in a store that says so, on in an empty one.
TEST_F(RenderCommand, SettingsSheetShowsTheStoredSoundSwitches) {
  // Each call gets its own data directory whose store holds just the given keys; the Store is
  // destroyed at the end of the inner block, before the command opens the same file.
  auto render = [&](const std::string& name, const std::vector<std::pair<std::string, std::string>>& stored) {
    fs::path data = dir / name;
    fs::create_directories(data);
    {
      vt::Store s((data / "store.sqlite3").string());
      for (const auto& [k, v] : stored) s.set(k, v);
    }
    fs::path out = dir / (name + ".png");
    EXPECT_EQ(run("--campaign main --chamber 2 --sheet settings --data-dir " + data.string() + " --out " + out.string()),
              0);
    return out;
  };
  fs::path empty = render("empty", {});
  fs::path on = render("on", {{"vitrello_mute", "0"}, {"vitrello_music", "0"}});
  fs::path off = render("off", {{"vitrello_mute", "1"}, {"vitrello_music", "1"}});
  fs::path musicOff = render("music-off", {{"vitrello_music", "1"}});
  auto same = [](const fs::path& a, const fs::path& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(fa), {}) == std::string(std::istreambuf_iterator<char>(fb), {});
  };
  // An empty store draws like one holding "0", so absent keys read as on; "1" changes the picture,
  // and the music switch alone gives a third picture, so each switch shows on its own.
  EXPECT_TRUE(same(empty, on));
  EXPECT_FALSE(same(empty, off));
  EXPECT_FALSE(same(empty, musicOff));
  EXPECT_FALSE(same(off, musicOff));
}

TEST_F(RenderCommand, RefusesBadRequests) {
  std::string out = " --out " + (dir / "bad.png").string();
  const char* bad[] = {
      "--campaign main --chamber 999", "--campaign main --chamber 1 --size 12x", "--campaign main --chamber 1 --ratio -1",
      "--def /nonexistent.json", "--campaign main --chamber 1 --input /nonexistent.txt",
  };
  // Every bad request must exit with 2, and none may leave the output file behind.
  for (const char* b : bad) EXPECT_EQ(run(std::string(b) + out), 2) << b;
  EXPECT_EQ(run("--campaign main --chamber 1"), 2);  // no --out
  EXPECT_FALSE(fs::exists(dir / "bad.png"));
}

}  // namespace
