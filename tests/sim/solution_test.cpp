// Solutions: every built-in chamber's plan wins it through the real input
// handlers, and a plan that goes wrong says where.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>

#include "chambers/campaigns.h"
#include "sim/solution.h"
#include "sim_fixture.h"

namespace vt {
namespace {

using testing::defOf;
using testing::Play;

// A game set up the way the program starts a campaign chamber.
void playBuiltIn(Game& g, const std::string& campaign, int number) {
  // Sets the game up the way a campaign chamber starts: the built-in lists in English, the lab
  // list replacing the main one for "lab", no intro, and the Play scene. Then it loads the
  // chamber.
  closeStore();
  g.camps.local = true;
  g.camps.lab = campaign == "lab";
  g.camps.mainLevels = playedList(g.camps.lab ? builtInLab() : builtInMain(), Lang::En);
  g.camps.portalLevels = playedList(builtInPortals(), Lang::En);
  g.intro = false;
  // Only the portals campaign switches the level set. Main and lab both play from mainLevels,
  // which the line above filled with the matching list.
  if (campaign == "portals") g.camps.levelSet = "portals";
  // Chamber numbers are one-based and the progress index is zero-based, so chamber 1 loads index
  // 0.
  g.progress.idx = number - 1;
  g.scene = Scene::Play;
  loadLevel(g, g.progress.idx);
}

// Each solution gets a fresh Game, so no chamber's state leaks into the next. A failure names the
// campaign and number, and the replay's own message says where the plan went wrong.
TEST(Solutions, EveryBuiltInSolutionWinsItsChamber) {
  auto all = builtInSolutions();
  ASSERT_FALSE(all.empty());
  bool sawFirst = false;
  for (const auto& s : all) {
    // Guards against a list that is non-empty but lacks the first main chamber. In that case the
    // loop alone would pass without checking it.
    sawFirst = sawFirst || (s.campaign == "main" && s.number == 1);
    Game g;
    playBuiltIn(g, s.campaign, s.number);
    ASSERT_TRUE(g.world) << s.campaign << "/" << s.number;
    ReplayOutcome r = replaySolution(g, s.text);
    EXPECT_TRUE(r.won) << s.campaign << "/" << s.number << ": " << r.message;
  }
  EXPECT_TRUE(sawFirst);
}

TEST(Solutions, FirstChamberIsWonByBreakingTheGlass) {
  Game g;
  playBuiltIn(g, "main", 1);
  auto text = builtInSolution("main", 1);
  ASSERT_TRUE(text);
  ReplayOutcome r = replaySolution(g, *text);
  ASSERT_TRUE(r.won) << r.message;
  // A winning replay reports the world's tick at the moment of the win, so the message and the
  // world must agree.
  EXPECT_EQ(r.message, "won at tick " + std::to_string(g.world->t));
  int broken = 0;
  // Counts the glass tiles still standing, row by row.
  for (const auto& row : g.world->grid) broken += static_cast<int>(std::count(row.begin(), row.end(), 'G'));
  EXPECT_LT(broken, 16);  // some of the case's 16 panes are gone
  // The same plan gives the same tick every time.
  Game again;
  playBuiltIn(again, "main", 1);
  // Replaying the same plan in a fresh game must win on the same tick, so the replay is
  // deterministic.
  EXPECT_EQ(replaySolution(again, *text).tick, r.tick);
}

TEST(Solutions, FailingPlansSayWhatWhenAndWhere) {
  // The cube stands at column 5, row 2, with its centre at about (220, 100), which the grab cases
  // aim at. The wall at column 8 blocks any walk toward x 400. Failure messages take the form
  // "line N: 'command' failed at tick T: reason", and the second number of walk-to is its tick
  // budget.
  const std::vector<std::string> room = {"############", "#..........#", "#P...c..#..#", "############"};
  struct Case {
    std::string plan;
    std::string expected;  // part of the message
  } cases[] = {
      {"walk-to 400 20", "line 1: 'walk-to 400 20' failed at tick 20: not done within 20 ticks"},
      {"wait 3\nfly 10", "line 2: 'fly 10' failed at tick 3: unknown command"},
      {"walk-to ten", "'ten' is not a number"},
      {"grab 400 100", "could not be taken (out of range or sight)"},
      {"release", "nothing is held"},
      {"grab 220 100\nthrow 20 0", "faster than 14.0"},
      {"wait-until trigger 1 5", "not done within 5 ticks"},
      {"wait-until door A open", "the chamber has no door A"},
      {"wait-until sky", "unknown predicate"},
      {"jump\nwait 5", "the plan ended without reaching the exit"},
      {"fly 10", "unknown command (walk-to X, jump, wait N, wait-until WHAT, grab X Y, drag X Y, throw VX VY, "
                 "release, click X Y)"},
      {"wait 2\nclick 300", "line 2: 'click 300' failed at tick 2: usage: click X Y"},
      {"click 300 high", "line 1: 'click 300 high' failed at tick 0: 'high' is not a number; usage: click X Y"},
      {"grab 220 100\nclick 300 100", "line 2: 'click 300 100' failed at tick 0: the pointer is holding a body"},
  };
  for (const Case& c : cases) {
    Play p(room);
    Body& cube = p.body(BodyType::Cube);
    // Moves the cube's centre to x 400. That is about 340 units from the Subject at column 1, past
    // the 300-unit reach.
    if (c.plan.rfind("grab 400", 0) == 0) cube.x = 400 - 18;  // beyond reach
    // Each case runs in a fresh room with a 200-tick limit for the whole plan.
    ReplayOutcome r = replaySolution(p.g, c.plan, 200);
    EXPECT_FALSE(r.won) << c.plan;
    EXPECT_NE(r.message.find(c.expected), std::string::npos) << c.plan << " -> " << r.message;
    // A walk-to that runs out of time also reports where the Subject stands, and it must not leave
    // the Right key pressed.
    if (c.plan.rfind("walk-to 400", 0) == 0) {
      EXPECT_NE(r.message.find("; Subject at ("), std::string::npos) << r.message;
      EXPECT_FALSE(p.g.play.down(Key::Right));  // the key is let go
    }
  }
}

TEST(Solutions, CommandsDriveTheRealHandlers) {
  Play p({"##############", "#............#", "#............#", "#P...c.......#", "##############"});
  std::string plan =
      "wait-until grounded\n"
      "walk-to 100\n"
      "grab 220 140\n"
      "drag 300 100 2\n"
      "wait-until body-in 290 90 310 110\n"
      "throw 6 -3\n"
      "wait-until subject-in 0 0 200 200\n"
      "jump\n"
      "wait 30\n";
  // The room has no exit, so the plan is expected to end unwon. The checks below show that each
  // command took effect through the real pointer and key handlers.
  ReplayOutcome r = replaySolution(p.g, plan, 400);
  EXPECT_NE(r.message.find("the plan ended without reaching the exit"), std::string::npos) << r.message;
  const Body& cube = p.body(BodyType::Cube);
  EXPECT_GT(cube.cx(), 330);  // thrown on to the right
  EXPECT_FALSE(cube.held);
  EXPECT_GE(p.subject().cx(), 100);
  // Exactly one jump and one grab: the jump command presses once, and grab starts a single hold
  // that the throw ends.
  EXPECT_EQ(p.sounds.count("jump"), 1);
  EXPECT_EQ(p.sounds.count("grab"), 1);
}

// Runs a shell command and gathers its standard output. The exit code is -1 when the command did
// not exit normally. If popen fails, the output is empty and `code` is left as it was.
std::string run(const std::string& cmd, int& code) {
  std::string out;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return out;
  std::array<char, 256> buf{};
  while (fgets(buf.data(), buf.size(), f)) out += buf.data();
  int st = pclose(f);
  code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

// The command-line tool's exit codes: 0 for a win, 1 for a failing plan, 2 for a chamber that does
// not exist.
TEST(ReplayTool, WinsTheFirstChamberAndReportsAFailingPlan) {
  std::string cli = std::string(VITRELLO_BINARY_DIR) + "/vitrello-cli";
  int code = -1;
  std::string out = run(cli + " replay --campaign main --chamber 1 2>&1", code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out.rfind("won at tick ", 0), 0u) << out;

  auto dir = std::filesystem::temp_directory_path() / "vitrello_replay_test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "bad.txt") << "# stays in the case\nwalk-to 900 30\n";
  out = run(cli + " replay --campaign main --chamber 1 --solution " + (dir / "bad.txt").string() + " 2>&1", code);
  EXPECT_EQ(code, 1) << out;
  // The walk-to fails at tick 30, its own budget, and the Subject's position is printed with it.
  EXPECT_NE(out.find("line 2: 'walk-to 900 30' failed at tick 30"), std::string::npos) << out;
  EXPECT_NE(out.find("Subject at ("), std::string::npos) << out;

  out = run(cli + " replay --campaign main --chamber 999 2>&1", code);
  EXPECT_EQ(code, 2) << out;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vt
