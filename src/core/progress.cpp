/*
 * Maps campaign progress and player settings onto text keys of the program's store, and reads them
 * back. Progress keys carry a prefix chosen by whether the portal campaign is in play.
 * loadProgress reads the stored values into the kept fields and then clamps idx and max to the
 * chamber list; saveProgress writes the kept values back, so a shorter list loses nothing. Numbers
 * go through readInt, so a missing or unreadable value counts as 0, and per-chamber lists travel
 * as comma-separated text.
 */
#include "core/progress.h"

#include <algorithm>

#include "core/store.h"
#include "core/util.h"

namespace vt {

// A missing key, a value outside 1..49 or a pair with both colours equal falls back to {3, 4}. For
// example, stored 26 gives v = 25, which is {3, 4}, while stored 1 gives v = 0, which is {0, 0}
// and is refused.
std::pair<int, int> decodePortalCols(long long stored, bool present) {
  if (!present) return {3, 4};
  long long v = stored - 1;
  if (v >= 0 && v < 49 && v / 7 != v % 7) return {static_cast<int>(v / 7), static_cast<int>(v % 7)};
  return {3, 4};
}

long long encodePortalCols(std::pair<int, int> cols) { return 1 + cols.first * 7LL + cols.second; }

// Splits at every comma, so an empty part, such as the middle of "3,,1" or the end of "5,", reads
// as 0 through readInt.
std::vector<long long> readNumberList(const std::string& s) {
  std::vector<long long> out;
  if (s.empty()) return out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = s.find(',', start);
    std::string part = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    out.push_back(readInt(part));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

std::string writeNumberList(const std::vector<long long>& v) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(v[i]);
  }
  return s;
}

namespace {
// An absent key reads as 0, the same as a stored "0" or an unreadable value.
long long readKey(const std::string& key) {
  auto v = store().get(key);
  return v ? readInt(*v) : 0;
}
std::string prefix(bool portals) { return portals ? "vitrello_portals_" : "vitrello_"; }
}  // namespace

void countDeath(Progress& p, bool portals, bool labMode) {
  p.deaths += 1;
  // A negative idx counts against chamber 0, and the list grows with zeros until it reaches the
  // current chamber.
  std::size_t i = static_cast<std::size_t>(std::max(0, p.idx));
  if (p.deathsPer.size() <= i) p.deathsPer.resize(i + 1, 0);
  p.deathsPer[i] += 1;
  saveProgress(p, portals, labMode);
}

void setChamber(Progress& p, int i) {
  p.idx = i;
  p.keptLevel.reset();
}

// hi is 0 for an empty list. For example, with n = 5, kept level 8 and max 9, idx and max become 4
// and the kept fields hold 8 and 9; a later clamp with n = 10 gives idx 8 and max 9 again and
// clears them.
void clampProgress(Progress& p, int n) {
  long long hi = std::max(0, n - 1);
  long long level = p.keptLevel.value_or(p.idx), max = p.keptMax.value_or(p.max);
  p.idx = static_cast<int>(clamp<long long>(level, 0, hi));
  p.max = static_cast<int>(clamp<long long>(max, 0, hi));
  p.keptLevel = level > hi ? std::optional<long long>(level) : std::nullopt;
  p.keptMax = max > hi ? std::optional<long long>(max) : std::nullopt;
}

void saveProgress(Progress& p, bool portals, bool labMode) {
  // max is raised before the lab-mode return, so lab play still updates it in memory without
  // writing anything.
  if (p.idx > p.max) p.max = p.idx;
  if (labMode) return;
  // One transaction: a save cut short leaves the previous record whole
  // instead of a level from one save and a max from another.
  std::string k = prefix(portals);
  std::vector<std::pair<std::string, std::string>> kv = {
      {k + "level", std::to_string(p.keptLevel.value_or(p.idx))},
      {k + "deaths", std::to_string(p.deaths)},
      {k + "max", std::to_string(std::max<long long>(p.max, p.keptMax.value_or(0)))},
      {k + "frames", std::to_string(p.frames)},
      {k + "deaths_per", writeNumberList(p.deathsPer)},
  };
  // Best times exist only for the portal campaign, so the main campaign never writes this key.
  if (portals) kv.emplace_back(k + "best_per", writeNumberList(p.bestPer));
  store().setAll(kv);
}

void loadProgress(Progress& p, bool portals, int n) {
  std::string k = prefix(portals);
  long long level = readKey(k + "level");
  // max(stored max, idx): a level below 0 reads as chamber 0.
  p.keptLevel = level;
  p.keptMax = std::max({readKey(k + "max"), level, 0LL});
  clampProgress(p, n);
  p.deaths = readKey(k + "deaths");
  p.frames = readKey(k + "frames");
  p.deathsPer = readNumberList(store().get(k + "deaths_per").value_or(""));
  p.bestPer = portals ? readNumberList(store().get(k + "best_per").value_or("")) : std::vector<long long>{};
}

void saveSettings(const Settings& s) {
  store().setAll({
      {"vitrello_grab_dir", std::to_string(s.grabDir + 1)},
      {"vitrello_grab_amt", std::to_string(s.grabAmt)},
      {"vitrello_power", std::to_string(s.power)},
      {"vitrello_portal_cols", std::to_string(encodePortalCols(s.portalCols))},
  });
}

Settings loadSettings() {
  Settings s;
  s.power = static_cast<int>(clamp<long long>(readKey("vitrello_power"), 0, 6));
  auto pc = store().get("vitrello_portal_cols");
  s.portalCols = decodePortalCols(pc ? readInt(*pc) : 0, pc.has_value());
  long long dir = readKey("vitrello_grab_dir");
  // The direction is stored plus one, so 0 (an absent key) keeps the default 0. For example,
  // stored 3 gives grabDir 2.
  s.grabDir = dir == 0 ? 0 : static_cast<int>(clamp<long long>(dir - 1, 0, 4));
  long long amt = readKey("vitrello_grab_amt");
  // An absent or zero amount gives the default of 1 cube.
  s.grabAmt = amt == 0 ? 1 : static_cast<int>(clamp<long long>(amt, 1, 3));
  // Only the exact text "1" marks a tutorial as done; any other value restarts it at step 0.
  s.tutStep = store().get("vitrello_tut_v4").value_or("") == "1" ? 3 : 0;
  s.portalTutStep = store().get("vitrello_portals_tut").value_or("") == "1" ? 4 : 0;
  s.reducedMotion = store().get("vitrello_reduced_motion").value_or("") == "1";
  return s;
}

void saveTutorialDone(bool portalTutorial, bool done) {
  store().set(portalTutorial ? "vitrello_portals_tut" : "vitrello_tut_v4", done ? "1" : "0");
}

void saveReducedMotion(bool on) { store().set("vitrello_reduced_motion", on ? "1" : "0"); }

bool loadEffectsMuted() { return store().get("vitrello_mute").value_or("") == "1"; }
void saveEffectsMuted(bool muted) { store().set("vitrello_mute", muted ? "1" : "0"); }
bool loadMusicMuted() { return store().get("vitrello_music").value_or("") == "1"; }
void saveMusicMuted(bool muted) { store().set("vitrello_music", muted ? "1" : "0"); }

}  // namespace vt
