// vitrello-cli archive export: the two documents of the chamber archive,
// made from the built-in lists, ready to be put on any static HTTPS host.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "chambers/campaigns.h"
#include "cli_common.h"

namespace vt::cli {

namespace {

namespace fs = std::filesystem;

struct Document {
  const char* file;  // under vitrello/, where the game asks for it
  const char* what;
  const std::vector<Json>& list;
};

// Written beside the target and renamed over it, so a host that serves the
// folder while it is written never hands out half a document.
bool writeWhole(const fs::path& path, const std::string& text, std::string& why) {
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    if (!f) {
      why = "cannot write " + tmp.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    why = "cannot write " + path.string() + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace

int cmd_archive(const Args& a) {
  if (a.positional.size() != 1 || a.positional[0] != "export" || !a.has("out") || a.get("out").empty()) {
    std::cerr << "usage: vitrello-cli archive export --out DIR\n"
                 "  writes DIR/vitrello/structure_levels.json and DIR/vitrello/structure_levels_portals.json\n"
                 "  from the built-in lists, to be published on the archive host\n";
    return 2;
  }
  fs::path dir = fs::path(a.get("out")) / "vitrello";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::cerr << "cannot make " << dir.string() << ": " << ec.message() << "\n";
    return 2;
  }
  const Document docs[] = {{"structure_levels.json", "main", builtInMain()},
                           {"structure_levels_portals.json", "portal", builtInPortals()}};
  int status = 0;
  for (const Document& d : docs) {
    fs::path path = dir / d.file;
    std::string text = Json(d.list).dump(1) + "\n";
    // Read back the way the game's refresh reads a download: a document it
    // would refuse is not worth publishing.
    auto doc = parseArchiveText(text);
    if (!doc || !archiveList(*doc.json, d.list, Lang::It)) {
      std::cerr << "the built-in " << d.what << " list (" << d.list.size()
                << " chambers) makes no document the game would play; " << path.string() << " not written\n";
      status = 1;
      continue;
    }
    std::string why;
    if (!writeWhole(path, text, why)) {
      std::cerr << why << "\n";
      return 2;
    }
    std::cout << path.string() << ": " << d.list.size() << " chambers\n";
  }
  return status;
}

}  // namespace vt::cli
