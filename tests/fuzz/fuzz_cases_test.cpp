// Every seed of every fuzz target, and every input a fuzzer once found
// troublesome (tests/fuzz/data/<target>/), replayed through the fuzzer's own
// checks in the regular build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../../fuzz/archive_check.h"
#include "../../fuzz/chamber_def_check.h"
#include "../../fuzz/code_image_check.h"
#include "../../fuzz/host_channel_check.h"
#include "../../fuzz/script_check.h"
#include "../../fuzz/stored_values_check.h"
#include "core/log.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using Check = std::function<std::string(const std::uint8_t*, std::size_t)>;

std::string readFile(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The kept inputs of one target: its seeds and its findings.
std::vector<fs::path> inputsOf(const std::string& target) {
  std::vector<fs::path> files;
  for (const std::string& dir : {"/fuzz/corpus/" + target, "/tests/fuzz/data/" + target}) {
    fs::path p = std::string(VITRELLO_SOURCE_DIR) + dir;
    if (!fs::is_directory(p)) continue;
    for (const auto& e : fs::directory_iterator(p))
      if (e.is_regular_file()) files.push_back(e.path());
  }
  return files;
}

class FuzzCases : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("vitrello-fuzz-cases-" + std::to_string(::getpid()));
  std::vector<std::string> log;
  void SetUp() override {
    fs::create_directories(dir);
    openStore(dir.string());
    setLogSink([this](const std::string& l) { log.push_back(l); });
  }
  void TearDown() override {
    setLogSink({});
    closeStore();
    fs::remove_all(dir);
  }
};

TEST_F(FuzzCases, EveryKeptInputPassesItsTargetsChecks) {
  struct Target {
    const char* name;
    Check check;
  } targets[] = {
      {"archive", fuzz::checkArchive},
      {"chamber_def", fuzz::checkChamberDef},
      {"script", fuzz::checkScript},
      {"host_channel", fuzz::checkHostLine},
      {"stored_values", fuzz::checkStoredValues},
      {"code_image", fuzz::checkCodeImage},
  };
  for (const Target& t : targets) {
    std::vector<fs::path> files = inputsOf(t.name);
    EXPECT_FALSE(files.empty()) << t.name << " has no seeds";
    for (const fs::path& f : files) {
      std::string data = readFile(f);
      EXPECT_EQ(t.check(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), "") << f;
    }
  }
}

// The findings themselves: numbers far beyond any tile or tick were once
// cast to int as they came, which is undefined; now they are left out or
// refused with the line they stand on.
TEST(FuzzFindings, GuidePairsBeyondAnyTileAreLeftOut) {
  std::string text = readFile(std::string(VITRELLO_SOURCE_DIR) + "/tests/fuzz/data/chamber_def/guide_beyond_int.json");
  ChamberRead r = readChamberText(text, Lang::En);
  ASSERT_TRUE(r.def) << r.error;
  EXPECT_EQ(r.def->guide, (std::vector<std::pair<int, int>>{{3, 4}}));
}

TEST(FuzzFindings, ScriptNumbersBeyondAnyTickOrPointerAreRefusedWithTheirLine) {
  struct Case {
    std::string script, error;
  } cases[] = {
      {"1e300 key down Left\n", "line 1: tick out of range"},
      {"5 key down Left\n2147483648 key up Left\n", "line 2: tick out of range"},
      {"10 pointer down 1e300 mouse world 100 100\n", "line 1: pointer id expected"},
      {"10 pointer down 1 mouse world 1e400 100\n", "line 1: coordinates expected"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(parseScript(c.script, err)) << c.script;
    EXPECT_EQ(err, c.error) << c.script;
  }
  std::string err;
  auto s = parseScript("1000000000 pointer down 2147483647 mouse world 1 1\n", err);
  ASSERT_TRUE(s) << err;
  EXPECT_EQ(s->events[0].tick, 1000000000);
  EXPECT_EQ(s->events[0].id, 2147483647);
}

}  // namespace
}  // namespace vt
