// The headless tool facing bad input: numbers it cannot use, chamber files
// nested to break the stack, tiles the legend does not know. Each gets a
// message and an exit status, never a signal and never a silent 0.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace vt {
namespace {

namespace fs = std::filesystem;

// Result of one run of the command-line tool.
struct CliRun {
  bool exited = false;  // false: ended by a signal
  int code = -1;
  std::string out;  // stdout and stderr together
};

// Runs the tool through the shell with stderr merged into stdout, so messages from either stream
// appear in `out`; VITRELLO_BINARY_DIR comes from the build.
CliRun cli(const std::string& args) {
  std::string cmd = std::string(VITRELLO_BINARY_DIR) + "/vitrello-cli " + args + " 2>&1";
  CliRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  // pclose returns the wait status of the shell, decoded below; a signal death leaves code at -1
  // so it can never pass as a normal exit.
  int st = pclose(p);
  r.exited = WIFEXITED(st);
  r.code = r.exited ? WEXITSTATUS(st) : -1;
  return r;
}

// Counts occurrences by restarting one character past each match, so overlapping matches are
// counted too.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Each test gets a scratch directory named by process id, created before and removed after every
// test.
class CliInput : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("vitrello-cli-input-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    fs::path f = dir / name;
    // Binary mode writes the text byte for byte, with no newline translation.
    std::ofstream(f, std::ios::binary) << text;
    return f.string();
  }
};

TEST_F(CliInput, AChamberFileNestedDeepIsRefusedWithAMessageByEveryCommand) {
  // The file that once overflowed the stack while it was copied.
  const std::size_t d = 150000;
  // 150000 opening brackets followed by as many closing ones make a single value nested far past
  // the tool's 64-level limit, placed beside an otherwise valid map.
  std::string n = write("n.json", "{\"map\": [\"#P.E#\"], \"x\": " + std::string(d, '[') + std::string(d, ']') + "}");
  std::string plan = write("plan.txt", "wait-until won\n");
  std::string png = (dir / "n.png").string();
  // Every command that accepts --def must reject the file before doing its work.
  for (const std::string& args : {"world --def " + n + " --ticks 1", "render --def " + n + " --out " + png,
                                  "replay --def " + n + " --solution " + plan,
                                  "probe --def " + n}) {
    CliRun r = cli(args);
    SCOPED_TRACE(args);
    EXPECT_TRUE(r.exited) << "ended by a signal";
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("n.json: nested deeper than 64 levels"), std::string::npos) << r.out.substr(0, 300);
  }
  // The render attempt must not leave a picture behind.
  EXPECT_FALSE(fs::exists(png));
}

TEST_F(CliInput, AChamberFileThatIsNotJsonSaysWhere) {
  // The trailing comma makes the ']' at column 18 the first character the parser rejects, so the
  // message names that exact position.
  CliRun r = cli("world --def " + write("bad.json", "{\"map\": [\"#P.E#\",]}") + " --ticks 1");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("bad.json: not JSON: parse error at line 1, column 18"), std::string::npos) << r.out;
}

// Each case pairs arguments with a fragment the error must contain; all must exit 2.
TEST_F(CliInput, NumbersItCannotUseAreRefusedWithExitTwo) {
  std::string def = write("c.json", R"({"map":["#####","#P.E#","#####"]})");
  std::string png = (dir / "f.png").string();
  struct Case {
    std::string args;
    std::string says;
  } cases[] = {
      {"world --chamber 1 --ticks -5", "--ticks wants a whole number from 0 to 100000000, not '-5'"},
      {"world --chamber 1 --ticks abc", "--ticks wants a whole number"},
      {"world --chamber 1 --ticks 3000000000", "not '3000000000'"},
      {"world --chamber 1 --ticks 4294967396", "not '4294967396'"},
      {"world --chamber 1 --ticks 1.5", "--ticks wants a whole number"},
      {"world --chamber 1 --ticks=", "--ticks wants a whole number"},
      {"world --chamber -1", "--chamber wants a whole number from 1 to 1000"},
      {"world --chamber abc", "--chamber wants a whole number"},
      {"world --chamber 4294967297", "--chamber wants a whole number"},
      {"world --chamber 250", "chamber 250 is not in the main list"},
      {"world --def " + def + " --chamber 0", "--chamber wants a whole number"},
      {"replay --chamber 1 --ticks -1", "--ticks wants a whole number"},
      {"replay --chamber 2x", "--chamber wants a whole number"},
      {"render --chamber 1 --size 1280x720abc --out " + png, "--size wants WIDTHxHEIGHT"},
      {"render --chamber 1 --size 0x720 --out " + png, "--size wants WIDTHxHEIGHT"},
      {"render --chamber 1 --size 4294967297x720 --out " + png, "--size wants WIDTHxHEIGHT"},
      {"render --chamber 1 --size 640 --out " + png, "--size wants WIDTHxHEIGHT"},
      {"render --chamber 1 --ratio -1 --out " + png, "--ratio wants a number above 0 and at most 6, not '-1'"},
      {"render --chamber 1 --ratio abc --out " + png, "--ratio wants a number"},
      {"render --chamber 1 --ratio 1e400 --out " + png, "--ratio wants a number"},
      {"render --chamber 1 --ticks -3 --out " + png, "--ticks wants a whole number"},
      {"sheet --from abc --out " + png, "--from wants a whole number"},
      {"sheet --to 99999999999 --out " + png, "--to wants a whole number"},
  };
  for (const Case& c : cases) {
    CliRun r = cli(c.args);
    SCOPED_TRACE(c.args);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  // No case, not even the render ones, may write the output file.
  EXPECT_FALSE(fs::exists(png));
}

TEST_F(CliInput, GoodNumbersRunExactlyWhatTheySay) {
  // The tick count is the World's own: no wrap, no silent zero.
  for (const char* ticks : {"0", "5", "100"}) {
    CliRun r = cli(std::string("world --chamber 1 --ticks ") + ticks);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find(std::string("\"t\": ") + ticks + ","), std::string::npos) << r.out.substr(0, 200);
  }
}

TEST_F(CliInput, TilesTheLegendDoesNotKnowAreNamedOnceEachAndPlayAsAir) {
  // 'X' and '?' each appear several times across both rows, yet each must be reported exactly
  // once.
  std::string def = write("odd.json", R"({"map":["#######","#PX?XE#","#X?XX##","#######"]})");
  CliRun r = cli("world --def " + def + " --ticks 2");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(count(r.out, "tile 'X' is not in the legend; it is kept as empty air"), 1u) << r.out;
  EXPECT_EQ(count(r.out, "tile '?' is not in the legend"), 1u) << r.out;
  // No other tile is reported, so the total is the two above.
  EXPECT_EQ(count(r.out, "is not in the legend"), 2u);
  // Known tiles, and a tube pair that claims characters of its own, say nothing.
  std::string tubes = write("tubes.json", R"({"map":["#########","#P.X.Y.E#","#########"],"tubes":{"X":"Y"}})");
  r = cli("world --def " + tubes + " --ticks 1");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(count(r.out, "is not in the legend"), 0u) << r.out;
}

// Pad lines reach the same handlers as keys: the stick walks as the arrow
// key does and the south button jumps as Space does, tick for tick.
TEST_F(CliInput, PadLinesPlayTheChamberAsTheKeysTheyStandFor) {
  // Walk right from tick 10 to 50, tap jump at 60 and 62, then walk left from 70 to 90.
  std::string keys = write("keys.txt",
                           "10 key down Right\n50 key up Right\n60 key down Space\n62 key up Space\n"
                           "70 key down Left\n90 key up Left\n");
  // The same plan by pad: the stick at 0.9 stands for holding Right and dropping to 0.1 for
  // releasing it, the south button for Space, and the d-pad left for Left.
  std::string pad = write("pad.txt",
                          "10 pad axis left-x 0.9\n50 pad axis left-x 0.1\n60 pad button south down\n"
                          "62 pad button south up\n70 pad button dpad-left down\n90 pad button dpad-left up\n");
  CliRun byKeys = cli("world --campaign main --chamber 2 --ticks 120 --input " + keys);
  CliRun byPad = cli("world --campaign main --chamber 2 --ticks 120 --input " + pad);
  ASSERT_EQ(byKeys.code, 0) << byKeys.out.substr(0, 300);
  ASSERT_EQ(byPad.code, 0) << byPad.out.substr(0, 300);
  // Identical output means identical play, tick for tick.
  EXPECT_EQ(byPad.out, byKeys.out);
  // A run with no input must differ, or the equality above would prove nothing.
  CliRun still = cli("world --campaign main --chamber 2 --ticks 120");
  EXPECT_NE(still.out, byKeys.out) << "the plan moved nothing";
}

TEST_F(CliInput, APadLineItCannotReadIsNamedWithExitTwo) {
  CliRun r = cli("world --campaign main --chamber 2 --ticks 10 --input " +
                 write("bad.txt", "1 pad axis left-x 0.5\n2 pad button select down\n"));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("line 2: unknown pad button select"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vt
