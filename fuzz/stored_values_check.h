#pragma once
// One round of the stored-values fuzzer: arbitrary values under every key the
// game reads, in a real store file, then every reader. The input is split at
// NUL bytes; the pieces go to the keys in the order of kStoredKeys. Whatever
// the store holds, what is read stays within the ranges the game relies on.
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "chambers/archive.h"
#include "chambers/campaigns.h"
#include "core/progress.h"
#include "core/store.h"
#include "editor/structures.h"
#include "fuzz_support.h"

namespace vt::fuzz {

inline const std::vector<std::string>& storedKeys() {
  static const std::vector<std::string> keys = {
      "vitrello_level", "vitrello_max", "vitrello_deaths", "vitrello_frames", "vitrello_deaths_per",
      "vitrello_portals_level", "vitrello_portals_max", "vitrello_portals_deaths", "vitrello_portals_frames",
      "vitrello_portals_deaths_per", "vitrello_portals_best_per", "vitrello_mute", "vitrello_music",
      "vitrello_power", "vitrello_portal_cols", "vitrello_grab_dir", "vitrello_grab_amt", "vitrello_tut_v4",
      "vitrello_portals_tut", "vitrello_levels", "vitrello_levels_portals", "vitrello_editor",
      "vitrello_editor_walls", kArchiveHostKey, kArchiveCaKey};
  return keys;
}

// A store of its own in memory-backed space when there is one: every
// round rewrites it, and the disk need not see that. A store already open
// (a test's scratch file) is used as it is.
inline void openFuzzStore() {
  if (store().isOpen()) return;
  std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  static std::filesystem::path own;  // static: the exit handler below reads it
  own = base / ("vitrello-fuzz-store-" + std::to_string(::getpid()));
  openStore(own.string());
  // The fuzzer's scratch store is of no use once the run ends; memory-backed
  // space would otherwise keep one per run until the next boot.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(own, ec);
  });
}

inline std::string checkProgress(const Progress& p, int n) {
  if (p.idx < 0 || p.idx > n - 1) return "current chamber outside the list";
  if (p.max < p.idx || p.max > n - 1) return "highest chamber outside idx .. list end";
  return "";
}

inline std::string checkStoredValues(const std::uint8_t* data, std::size_t size) {
  openFuzzStore();
  Store& st = store();
  for (const std::string& k : st.keys()) st.remove(k);
  std::string_view text = textOf(data, size);
  std::vector<std::pair<std::string, std::string>> kv;
  const auto& keys = storedKeys();
  std::size_t start = 0;
  for (std::size_t i = 0; start <= text.size(); ++i) {
    std::size_t end = text.find('\0', start);
    if (end == std::string_view::npos) end = text.size();
    kv.emplace_back(keys[i % keys.size()], std::string(text.substr(start, end - start)));
    start = end + 1;
  }
  st.setAll(kv);

  for (int n : {1, 10, 200}) {
    Progress p;
    loadProgress(p, false, n);
    if (std::string why = checkProgress(p, n); !why.empty()) return "main: " + why;
    loadProgress(p, true, n);
    if (std::string why = checkProgress(p, n); !why.empty()) return "portals: " + why;
  }
  Settings s = loadSettings();
  if (s.power < 0 || s.power > 6) return "telekinesis colour outside 0..6";
  auto [a, b] = s.portalCols;
  if (a < 0 || a > 6 || b < 0 || b > 6 || a == b) return "portal colours outside the list or equal";
  if (s.grabDir < 0 || s.grabDir > 4) return "placement setting outside 0..4";
  if (s.grabAmt < 1 || s.grabAmt > 3) return "distance setting outside 1..3";
  if ((s.tutStep != 0 && s.tutStep != 3) || (s.portalTutStep != 0 && s.portalTutStep != 4)) return "tutorial step";
  (void)loadEffectsMuted();
  (void)loadMusicMuted();

  ArchiveConfig cfg = archiveConfig({});
  if (!validArchiveHost(cfg.host)) return "an archive host that is not a host was taken";

  Campaigns c;
  chooseStartLists(c, builtIns(), langOf(text));
  // A list falls back on the built-in one, so it is empty only when that is.
  if (c.mainLevels.empty() || (c.portalLevels.empty() && !builtIns().portals.empty()))
    return "a campaign list came out empty";
  for (const char* key : {kMainCacheKey, kPortalCacheKey})
    if (auto cached = st.get(key)) {
      JsonRead doc = parseArchiveText(*cached);
      if (!doc || !isPlayableDocument(*doc.json)) return std::string("an unusable cache was kept: ") + key;
    }

  StructureShelf shelf(st);
  shelf.load();
  (void)shelf.walls();
  return "";
}

}  // namespace vt::fuzz
