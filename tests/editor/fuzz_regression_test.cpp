// Inputs that once troubled the level-code fuzzer (or were written to probe
// the same places), replayed through the fuzzer's own checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../fuzz/level_code_check.h"

namespace vt {
namespace {

TEST(LevelCodeFuzzCases, EveryKeptInputPassesTheChecks) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const char* dir : {"/tests/editor/data", "/fuzz/corpus/level_code"})
    for (const auto& e : fs::directory_iterator(std::string(VITRELLO_SOURCE_DIR) + dir))
      if (e.is_regular_file()) files.push_back(e.path());
  ASSERT_FALSE(files.empty());
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string data = ss.str();
    EXPECT_EQ(fuzz::checkOnce(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), "") << f;
  }
}

TEST(LevelCodeFuzzCases, HostileRecordsFromDataFilesAreReadSafely) {
  auto read = [](const char* name) {
    std::ifstream in(std::string(VITRELLO_SOURCE_DIR) + "/tests/editor/data/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  // A tall chamber of empty rows under one very long row resizes without
  // building a map of their product, and comes back within the limits.
  CustomChamber tall = norm(*parseBounded(read("ragged_tall_chamber.json")));
  ASSERT_EQ(tall.height(), 10001);
  CustomChamber cut = resizeFrom(tall, 'B', 2);
  EXPECT_EQ(cut.height(), maxHeight());
  EXPECT_EQ(cut.rows[0].size(), 30000u);
  EXPECT_EQ(cut.rows[1].size(), 0u);
  EXPECT_FALSE(parseBounded(read("deep_nesting.json")));
  EXPECT_FALSE(parseBounded(read("lone_surrogate.json")));
  std::optional<Json> extreme = parseBounded(read("extreme_numbers.json"));
  ASSERT_TRUE(extreme);
  Payload p = sanitize(*extreme);
  ASSERT_EQ(p.chambers.size(), 1u);
  const MoverEntry& h = p.chambers[0].movers[0];
  EXPECT_EQ(h.dx, 24);
  EXPECT_EQ(h.dy, -24);
  EXPECT_EQ(h.spd, 4);  // "0x1F" reads as 31
  EXPECT_EQ(h.ph, 0);
  EXPECT_EQ(h.w, 8);
  EXPECT_EQ(p.chambers[0].movers[1].w, 1);
  EXPECT_EQ(p.chambers[0].movers[1].spd, 0.2);
  EXPECT_EQ(p.chambers[0].plates[0].timed, 900);
  EXPECT_EQ(p.id, "1e+300");
  EXPECT_EQ(p.name, "0");
  EXPECT_EQ(p.chambers[0].id.size(), 36u);  // an id that reads as zero is replaced
}

}  // namespace
}  // namespace vt
