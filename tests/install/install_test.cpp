// `make install` as a player's system gets it: the program, its desktop
// entry, metainfo, icons and manual page, installed into a scratch prefix
// and checked with the desktop's own validators.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using xvfb::Outcome;

// The application id that names the desktop entry, the metainfo file and the icons.
const std::string kId = "org.vitrello.Vitrello";

// One cmake install into a scratch prefix serves every test in the suite. Its outcome is kept so
// that each test can check it, and the directory is removed when the suite ends.
class Installed : public ::testing::Test {
 protected:
  // The directory and the outcome live on the heap as static pointers, created here and deleted in
  // TearDownTestSuite.
  static void SetUpTestSuite() {
    dir = new fs::path(xvfb::scratch("install", "prefix"));
    prefix = *dir / "usr";
    installed = new Outcome(xvfb::runScript("cmake --install " + std::string(VITRELLO_BINARY_DIR) + " --prefix " +
                                                prefix.string() + "\n",
                                            *dir));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir);
    delete dir;
    delete installed;
  }
  // Stops each test at once when the install failed, showing the install's output instead of a
  // chain of missing-file errors.
  void SetUp() override { ASSERT_EQ(installed->status, 0) << installed->output; }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Runs one shell command in the scratch directory through the same helper the install used.
  static Outcome run(const std::string& command) { return xvfb::runScript(command + "\n", *dir, 60); }

  static inline fs::path* dir = nullptr;
  static inline fs::path prefix;
  static inline Outcome* installed = nullptr;
};

TEST_F(Installed, PutsEveryFileInItsPlace) {
  for (const std::string& f : std::vector<std::string>{"bin/vitrello", "share/applications/" + kId + ".desktop",
                               "share/metainfo/" + kId + ".metainfo.xml", "share/man/man6/vitrello.6",
                               "share/icons/hicolor/scalable/apps/" + kId + ".svg"})
    EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f << "\n" << installed->output;
  // The program must carry the owner's execute bit.
  EXPECT_TRUE((fs::status(prefix / "bin/vitrello").permissions() & fs::perms::owner_exec) != fs::perms::none);
  // The desktop entry names the installed program and its icon.
  std::string entry = slurp(prefix / "share/applications" / (kId + ".desktop"));
  // The newlines on both sides make each check match a whole line, so a longer value such as
  // Exec=vitrello-cli does not pass.
  EXPECT_NE(entry.find("\nExec=vitrello\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=" + kId + "\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nCategories=Game;LogicGame;\n"), std::string::npos) << entry;
}

TEST_F(Installed, IconsHaveTheirSizesAndAreDrawn) {
  for (int px : {32, 128, 256}) {
    fs::path f = prefix / "share/icons/hicolor" / (std::to_string(px) + "x" + std::to_string(px)) / "apps" /
                 (kId + ".png");
    xvfb::Png png(f);
    ASSERT_TRUE(png.ok()) << f;
    EXPECT_EQ(png.w(), px);
    EXPECT_EQ(png.h(), px);
    // The dark tile fills the middle; the corners stay clear.
    unsigned char* data = cairo_image_surface_get_data(png.s);
    int stride = cairo_image_surface_get_stride(png.s);
    // Reads the fourth byte of pixel (x, y) in the cairo image data as its alpha.
    auto alpha = [&](int x, int y) { return data[y * stride + 4 * x + 3]; };
    // A transparent corner and an opaque centre show that the icon was drawn at this size and not
    // left empty.
    EXPECT_EQ(alpha(0, 0), 0) << px;
    EXPECT_EQ(alpha(px / 2, px / 2), 255) << px;
  }
  std::string svg = slurp(prefix / "share/icons/hicolor/scalable/apps" / (kId + ".svg"));
  // rfind from position 0 tests only whether the text starts with the XML declaration.
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 64 64\""), std::string::npos) << svg.substr(0, 300);
}

TEST_F(Installed, DesktopEntryAndMetainfoPassTheirValidators) {
  // Without either validator installed, the test is skipped rather than failed.
  if (!xvfb::have("desktop-file-validate") || !xvfb::have("appstreamcli"))
    GTEST_SKIP() << "desktop-file-utils and appstream are needed (scripts/install-deps.sh)";
  Outcome entry = run("desktop-file-validate " + (prefix / "share/applications" / (kId + ".desktop")).string());
  EXPECT_EQ(entry.status, 0) << entry.output;
  // The desktop validator must print nothing, not even hints, besides exiting with 0.
  EXPECT_EQ(entry.output, "");
  Outcome meta = run("appstreamcli validate --no-net --no-color " +
                     (prefix / "share/metainfo" / (kId + ".metainfo.xml")).string());
  EXPECT_EQ(meta.status, 0) << meta.output;
  // The metainfo validator marks warnings with "W:" and errors with "E:", and neither may appear.
  EXPECT_EQ(meta.output.find("W:"), std::string::npos) << meta.output;
  EXPECT_EQ(meta.output.find("E:"), std::string::npos) << meta.output;
}

TEST_F(Installed, ManualPageReadsAndProgramAnswersHelpAndVersion) {
  // With --warnings, man reports formatting problems in its output, which is then searched for
  // "warning".
  Outcome man = run("MANWIDTH=80 man --warnings -l " + (prefix / "share/man/man6/vitrello.6").string());
  EXPECT_EQ(man.status, 0) << man.output;
  EXPECT_NE(man.output.find("--windowed"), std::string::npos) << man.output;
  EXPECT_EQ(man.output.find("warning"), std::string::npos) << man.output;

  Outcome version = run((prefix / "bin/vitrello").string() + " --version");
  EXPECT_EQ(version.status, 0);
  // The exact text, newline included, is required.
  EXPECT_EQ(version.output, "vitrello 1.0.0\n");
  // Help needs no screen: every option of the README is listed.
  Outcome help = run("env -u DISPLAY " + (prefix / "bin/vitrello").string() + " --help");
  EXPECT_EQ(help.status, 0) << help.output;
  for (const char* o : {"--lang=", "--lvl=", "--nointro", "--lab", "--locallevels", "--portals", "--portalfun",
                        "--deathframe=", "--killdemo=", "--editor=", "--data-dir=", "--levelsurl=", "--portalsurl=",
                        "--archive-host=", "--archive-ca=", "--touch", "--windowed", "--host-channel=", "--origin=",
                        "--screenshot=", "--screenshot-frame=", "--quit-after-frames=", "--version"})
    EXPECT_NE(help.output.find(o), std::string::npos) << o;
}

}  // namespace
