// Behaviour pinned down: the World JSON that `vitrello-cli world` prints for a
// set of chambers and recorded inputs (walking, jumping, grabbing, throwing,
// touch steering, portal clicks, shipped plans, deaths and their restart) is
// compared byte for byte with the golden files under tests/golden/world.
//
// A change of behaviour that is meant: regenerate with
//   VITRELLO_UPDATE_GOLDEN=1 build/test_golden
// and look at the diff of the golden files before committing it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
  std::string name, args;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  std::ifstream in(std::string(VITRELLO_SOURCE_DIR) + "/tests/golden/world_cases.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    auto sp = line.find(' ');
    out.push_back({line.substr(0, sp), line.substr(sp + 1)});
  }
  return out;
}

// The tool's standard output for `world <args>`, run from the source
// directory so the paths in the cases resolve.
std::string worldJson(const std::string& args) {
  std::string cmd = std::string("cd ") + VITRELLO_SOURCE_DIR + " && " + VITRELLO_BINARY_DIR + "/vitrello-cli world " +
                    args + " 2>/dev/null";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return {};
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  pclose(f);
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(Golden, WorldJsonOfRecordedInputsIsUnchanged) {
  const bool update = std::getenv("VITRELLO_UPDATE_GOLDEN") != nullptr;
  auto all = cases();
  ASSERT_GE(all.size(), 10u);
  for (const Case& c : all) {
    std::string path = std::string(VITRELLO_SOURCE_DIR) + "/tests/golden/world/" + c.name + ".json";
    std::string got = worldJson(c.args);
    ASSERT_FALSE(got.empty()) << c.name;
    if (update) {
      std::ofstream(path, std::ios::binary) << got;
      continue;
    }
    std::string want = readFile(path);
    ASSERT_FALSE(want.empty()) << "no golden file " << path;
    EXPECT_TRUE(got == want) << c.name << ": the World differs from " << path << "\n  vitrello-cli world " << c.args;
  }
}

}  // namespace
