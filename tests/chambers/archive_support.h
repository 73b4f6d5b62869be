#pragma once
// Helpers shared by the archive tests: a store in a temp dir, a captured
// diagnostic log and stand-in campaign lists of any length.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "chambers/campaigns.h"
#include "core/log.h"
#include "core/store.h"

namespace vt::testing {

// A fresh directory under the system temp dir, removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vitrello-archive-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string str() const { return path.string(); }
};

// A real SQLite store in its own temp dir and the log lines written while it
// lives.
struct StoreAndLog {
  TempDir dir;
  std::vector<std::string> lines;
  StoreAndLog() {
    openStore(dir.str());
    setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~StoreAndLog() {
    setLogSink({});
    closeStore();
  }
  bool logged(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

inline const std::vector<std::string>& smallMap() {
  static const std::vector<std::string> m = {"#######", "#P...E#", "#######"};
  return m;
}

// Stored-form chambers named `prefix` 1..n in Italian and English.
inline std::vector<Json> standInList(int n, const std::string& prefix) {
  std::vector<Json> out;
  for (int i = 1; i <= n; ++i) {
    Json c;
    std::string k = std::to_string(i);
    c["texts"] = {{"it", {{"name", prefix + " " + k}, {"voice", "voce " + k}, {"hint", "tocca " + k}}},
                  {"en", {{"name", prefix + " EN " + k}, {"voice", "voice " + k}, {"hint", "tap " + k}}}};
    c["map"] = smallMap();
    out.push_back(c);
  }
  return out;
}

// An archive document of n chambers named "ARCHIVIO i"; the indexes in
// `bare` come without texts.
inline Json archiveDocument(int n, const std::vector<int>& bare = {}) {
  Json doc = Json::array();
  for (int i = 0; i < n; ++i) {
    Json c;
    bool isBare = false;
    for (int b : bare) isBare = isBare || b == i;
    if (!isBare) c["texts"] = {{"it", {{"name", "ARCHIVIO " + std::to_string(i + 1)}}}};
    c["map"] = smallMap();
    doc.push_back(c);
  }
  return doc;
}

// Text nested far deeper than any chamber.
inline std::string deeplyNested(int depth) {
  return "[{\"map\":" + std::string(static_cast<std::size_t>(depth), '[') + "\"x\"" +
         std::string(static_cast<std::size_t>(depth), ']') + "}]";
}

}  // namespace vt::testing
