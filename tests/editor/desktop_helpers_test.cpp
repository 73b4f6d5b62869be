// The desktop around the editor: the pictures folder (asked of
// xdg-user-dir, else the home folder), helper programs run with an argument
// vector, and the listing the editor's image chooser shows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/desktop_helpers.h"
#include "editor/editor_test_util.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
 public:
  // The old value is kept only if the variable was set, so the destructor can tell an empty value
  // from an unset one.
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

void script(const fs::path& p, const std::string& body) {
  // The stream is a temporary, closed at the end of this statement, so the whole script is written
  // before its mode is changed to executable.
  std::ofstream(p) << "#!/bin/sh\n" << body;
  ::chmod(p.c_str(), 0755);
}

TEST(DesktopHelpers, PicturesFolderAsksXdgUserDirAndFallsBackToHome) {
  test::TempStore tmp;
  fs::path bin = tmp.dir() / "bin", home = tmp.dir() / "home", pics = tmp.dir() / "Bilder";
  fs::create_directories(bin);
  fs::create_directories(home);
  fs::create_directories(pics);
  // The bin folder comes first on PATH, so the fake xdg-user-dir written for each case is the one
  // found.
  EnvVar path("PATH", bin.string() + ":/usr/bin:/bin");
  EnvVar homeVar("HOME", home.string());
  struct Case {
    std::string body;
    fs::path expected;
  } cases[] = {
      {"[ \"$1\" = PICTURES ] && echo '" + pics.string() + "'\n", pics},  // the folder it names
      {"echo /no/such/folder\n", home},                                   // a folder that is not there
      {"echo relative/path\n", home},                                     // not a whole path
      {"exit 1\n", home},                                                 // it fails
  };
  for (const Case& c : cases) {
    script(bin / "xdg-user-dir", c.body);
    // Only an existing, absolute folder that the helper prints wins. Every other answer falls back
    // to HOME.
    EXPECT_EQ(picturesFolder(), c.expected.string()) << c.body;
  }
  fs::remove(bin / "xdg-user-dir");  // not installed at all
  EXPECT_EQ(picturesFolder(), home.string());
  // A HOME that does not exist leaves no folder at all, and the result is an empty string.
  EnvVar noHome("HOME", (tmp.dir() / "gone").string());
  EXPECT_EQ(picturesFolder(), "");
}

TEST(DesktopHelpers, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
  test::TempStore tmp;
  fs::path prog = tmp.dir() / "echo-args";
  script(prog, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
  // The argument holds spaces, quotes, a semicolon and command substitutions. The script prints
  // each argument it gets on its own line, so output equal to the input, with no "pwned" file,
  // shows no shell took the argument apart. The "*" is not expanded either.
  std::string tricky = "a b; touch " + (tmp.dir() / "pwned").string() + " $(id) `id` 'q' \"d\"";
  auto out = runForOutput({prog.string(), tricky, "*"});
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, tricky + "\n*\n");
  EXPECT_FALSE(fs::exists(tmp.dir() / "pwned"));
  EXPECT_FALSE(runForOutput({(tmp.dir() / "missing").string()}));
  EXPECT_FALSE(runForOutput({}));
  script(tmp.dir() / "fails", "echo partial\nexit 3\n");
  // A program that exits with a nonzero status gives no result, even when it printed something
  // first.
  EXPECT_FALSE(runForOutput({(tmp.dir() / "fails").string()}));
  script(tmp.dir() / "slow", "sleep 30\n");
  auto t0 = std::chrono::steady_clock::now();
  // The second argument limits the wait, so the call must give up long before the 30-second sleep
  // ends.
  EXPECT_FALSE(runForOutput({(tmp.dir() / "slow").string()}, 200));  // given up on, not waited for
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
}

TEST(DesktopHelpers, AHelperIsPolledUntilItEndsAndCanBeStopped) {
  test::TempStore tmp;
  script(tmp.dir() / "chooser", "sleep 0.2\necho /some/where.png\nexit 0\n");
  Helper h;
  ASSERT_TRUE(h.start({(tmp.dir() / "chooser").string()}));
  std::optional<Helper::Finished> done;
  // Polls up to 500 times, 10 ms apart, which is about five seconds for a script that sleeps 0.2
  // s.
  for (int i = 0; i < 500 && !done; ++i) {
    done = h.poll();
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(done->status, 0);
  EXPECT_EQ(done->out, "/some/where.png\n");
  EXPECT_FALSE(h.running());

  // With exec, sleep takes the place of the shell, so stop acts on the sleeping process itself.
  script(tmp.dir() / "forever", "exec sleep 60\n");
  ASSERT_TRUE(h.start({(tmp.dir() / "forever").string()}));
  EXPECT_FALSE(h.poll());
  h.stop();
  EXPECT_FALSE(h.running());
  EXPECT_FALSE(h.poll());
  // Starting a program that is not there fails at once.
  EXPECT_FALSE(h.start({(tmp.dir() / "not-installed").string()}));
}

TEST(DesktopHelpers, AFolderListsItsFoldersThenItsImages) {
  test::TempStore tmp;
  fs::path d = tmp.dir() / "pics";
  fs::create_directories(d / "zeta");
  fs::create_directories(d / "Alpha");
  fs::create_directories(d / ".cache");
  for (const char* f : {"b.PNG", "a.jpg", "C.jpeg", "notes.txt", ".hidden.png", "code.png.txt", "scan.gif"})
    std::ofstream(d / f) << "x";
  auto list = listImageFolder(d.string());
  ASSERT_TRUE(list);
  // Hidden entries and non-image files are left out, and so is "code.png.txt", since only the last
  // extension counts. Extensions match whatever their case. Folders come first, then images, each
  // sorted without regard to case.
  std::vector<FolderEntry> expected = {{"Alpha", true}, {"zeta", true},     {"a.jpg", false},
                                       {"b.PNG", false}, {"C.jpeg", false}, {"scan.gif", false}};
  EXPECT_EQ(*list, expected);
  EXPECT_FALSE(listImageFolder((tmp.dir() / "missing").string()));
  // A missing path and a path to a plain file both give no listing.
  EXPECT_FALSE(listImageFolder((d / "a.jpg").string()));
}

}  // namespace
}  // namespace vt
