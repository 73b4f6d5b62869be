// The level designer's tools: the validator's solution check and the
// contact sheet.
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "app/game.h"
#include "chambers/validate.h"
#include "sim/solution.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// --- the solution check ---------------------------------------------------------

TEST(SolutionCheck, AShippedPlanPasses) {
  EXPECT_EQ(solutionFault("main", 2), "");
  // A portal chamber's plan wins within its par, and the check says when.
  SolutionCheck portal = checkSolution("portals", 1);
  EXPECT_EQ(portal.fault, "");
  EXPECT_GT(portal.tick, 0);
  EXPECT_LE(portal.tick, builtInCatalog().portals[0].par);
}

TEST(SolutionCheck, ReportsChambersWithoutAWinningPlan) {
  // No plan at all, and no chamber at all, past the end of either campaign.
  EXPECT_EQ(solutionFault("main", 999), "no solution");
  EXPECT_EQ(solutionFault("portals", 11), "no solution");
}

TEST(SolutionCheck, APlanThatStopsShortDoesNotWin) {
  // The first half of chamber 2's plan: the cube reaches the shelf's plate but
  // the Subject never walks to the exit. The check must see the difference.
  std::string full = *builtInSolution("main", 2);
  std::string half = full.substr(0, full.find("wait-until door A open"));
  Game g;
  ASSERT_TRUE(loadBuiltIn(g, "main", 2));
  ReplayOutcome r = replaySolution(g, half, 3000);
  EXPECT_FALSE(r.won);
  EXPECT_NE(r.message.find("without reaching the exit"), std::string::npos) << r.message;
}

TEST(SolutionCheck, ADeathIsReported) {
  // Walking straight into the beam of chamber 3.
  Game g;
  ASSERT_TRUE(loadBuiltIn(g, "main", 3));
  ReplayOutcome r = replaySolution(g, "jump\nwalk-to 1120\nwait-until won\n", 3000);
  EXPECT_FALSE(r.won);
  EXPECT_NE(r.message.find("beam"), std::string::npos) << r.message;
}

// --- the contact sheet ------------------------------------------------------------

struct CliRun {
  int code;
  std::string out;
};
CliRun cli(const std::string& args) {
  std::string cmd = std::string(VITRELLO_BINARY_DIR) + "/vitrello-cli " + args + " 2>&1";
  CliRun r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 256> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  int st = pclose(p);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class Sheet : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("vitrello_sheet_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  // Width and height of a PNG, or 0 x 0 when it does not decode.
  std::pair<int, int> size(const fs::path& png) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    std::pair<int, int> wh{0, 0};
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
      wh = {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    cairo_surface_destroy(s);
    return wh;
  }
};

TEST_F(Sheet, LaysChambersOutInRows) {
  fs::path three = dir / "three.png", six = dir / "six.png";
  CliRun a = cli("sheet --campaign main --from 1 --to 3 --cols=3 --out " + three.string());
  CliRun b = cli("sheet --campaign main --from 1 --to 6 --cols=3 --out " + six.string());
  ASSERT_EQ(a.code, 0) << a.out;
  ASSERT_EQ(b.code, 0) << b.out;
  auto [w3, h3] = size(three);
  auto [w6, h6] = size(six);
  ASSERT_GT(w3, 0);
  EXPECT_EQ(w3, w6);      // three to a row either way
  EXPECT_GT(h6, h3 + 100);  // a second row of chambers
  EXPECT_GT(w3, h3);      // one row of wide chambers
}

TEST_F(Sheet, RefusesARangeOutsideTheList) {
  fs::path out = dir / "none.png";
  for (const char* range : {"--from 0 --to 2", "--from 3 --to 999", "--from 5 --to 4"}) {
    CliRun r = cli(std::string("sheet --campaign main ") + range + " --out " + out.string());
    EXPECT_EQ(r.code, 2) << range;
    // Outside the list, or not a chamber number at all.
    EXPECT_TRUE(r.out.find("not in the main list") != std::string::npos ||
                r.out.find("wants a whole number") != std::string::npos)
        << r.out;
    EXPECT_FALSE(fs::exists(out)) << range;
  }
}

TEST_F(Sheet, NeedsAnOutputFile) {
  CliRun r = cli("sheet --campaign main --from 1 --to 2");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("usage"), std::string::npos);
}

// --- asking for help ---------------------------------------------------------------

TEST(CliHelp, AskingForHelpListsEveryCommandAndRunsNothing) {
  // `validate --help` once started the whole validation; help must answer at once.
  for (const char* ask : {"help", "--help", "-h", "validate --help", "probe --campaign main --chamber 2 --help"}) {
    CliRun r = cli(ask);
    EXPECT_EQ(r.code, 0) << ask;
    for (const char* cmd : {"world", "replay", "render", "sheet", "validate", "probe", "code", "archive", "icon"})
      EXPECT_NE(r.out.find("  " + std::string(cmd) + " "), std::string::npos) << ask << " lacks " << cmd;
    EXPECT_EQ(r.out.find("main:"), std::string::npos) << ask << " ran a validation:\n" << r.out;
  }
}

TEST(CliHelp, AnUnknownOrMissingCommandIsAnError) {
  CliRun unknown = cli("frobnicate");
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.out.find("unknown command 'frobnicate'"), std::string::npos) << unknown.out;
  CliRun none = cli("");
  EXPECT_EQ(none.code, 2);
  EXPECT_NE(none.out.find("usage: vitrello-cli"), std::string::npos) << none.out;
}

// --- replaying a chamber file ------------------------------------------------------

TEST(ReplayDef, AChamberFilePlaysByTheRulesOfTheCampaignGiven) {
  std::string fixtures = std::string(VITRELLO_SOURCE_DIR) + "/tests/sim/fixtures/";
  for (const char* name : {"portal_fling", "portal_sidestep", "portal_grill", "portal_panel", "portal_cube"}) {
    std::string files = " --def " + fixtures + name + ".json --solution " + fixtures + name + ".txt";
    // In portal mode the plan's clicks open portals and it wins.
    CliRun portals = cli("replay --campaign portals" + files);
    EXPECT_EQ(portals.code, 0) << name << ": " << portals.out;
    EXPECT_EQ(portals.out.rfind("won at tick ", 0), 0u) << name << ": " << portals.out;
    // The same chamber in the main campaign has no portal gun.
    CliRun main = cli("replay --campaign main" + files);
    EXPECT_EQ(main.code, 1) << name << ": " << main.out;
  }
  CliRun unknown = cli("replay --campaign moon --def " + fixtures + "portal_cube.json --solution " + fixtures +
                       "portal_cube.txt");
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.out.find("unknown campaign moon"), std::string::npos) << unknown.out;
}

}  // namespace
}  // namespace vt
