#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vt {

// Progress of the current campaign, in memory.
struct Progress {
  int idx = 0;                       // current chamber
  int max = 0;                       // highest chamber reached
  long long deaths = 0;
  long long frames = 0;              // ticks of play
  std::vector<long long> deathsPer;  // by chamber index; missing = 0
  std::vector<long long> bestPer;    // ticks, 0 = none; portal campaign only
  // The stored current and highest chamber when the list in play is too
  // short for them (a build or an archive document with fewer chambers than
  // the run that saved them). idx and max are clamped for play, but a save
  // writes these back, so a shorter list never destroys progress; a later
  // clamp to a longer list starts from them again. The kept level goes when
  // the player really moves (setChamber); the kept max only ever gives way
  // to a higher one.
  std::optional<long long> keptLevel = std::nullopt, keptMax = std::nullopt;
  bool operator==(const Progress&) const = default;
};

// The player moves to chamber i (a win, a chamber chosen, a new session):
// from now on the chamber in play is the one saved.
void setChamber(Progress& p, int i);
// idx and max within 0 .. n - 1, keeping what the clamp cuts (see keptLevel).
void clampProgress(Progress& p, int n);

// Player settings kept in the store.
struct Settings {
  int power = 0;                     // telekinesis colour, 0..6
  std::pair<int, int> portalCols{3, 4};
  int grabDir = 0;                   // held-object placement, 0..4
  int grabAmt = 1;                   // held-object distance in cubes, 1..3
  int tutStep = 0;                   // main tutorial: 3 = done
  int portalTutStep = 0;             // portal tutorial: 4 = done
  bool reducedMotion = false;        // the editor's screens and sheets appear without motion
  bool operator==(const Settings&) const = default;
};

// Reads the portal colour pair the way it is stored (1 + a * 7 + b).
std::pair<int, int> decodePortalCols(long long stored, bool present);
long long encodePortalCols(std::pair<int, int> cols);
// "3,,1" -> [3, 0, 1]; "" -> [].
std::vector<long long> readNumberList(const std::string& s);
std::string writeNumberList(const std::vector<long long>& v);

// Writes the current campaign's keys (never in lab mode); raises max to idx.
void saveProgress(Progress& p, bool portals, bool labMode);
// One more death, in all and in the current chamber, saved at once.
void countDeath(Progress& p, bool portals, bool labMode);
// Reads the current campaign's keys, clamped to a list of n chambers.
void loadProgress(Progress& p, bool portals, int n);
void saveSettings(const Settings& s);
Settings loadSettings();
void saveTutorialDone(bool portalTutorial, bool done);
// Desktops offer no reduced-motion preference the game can read, so the
// player sets it in the settings; kept under its own flag like the sound
// switches.
void saveReducedMotion(bool on);
// The two sound switches, each under its own flag ("1" = off); both are on
// in an empty store.
bool loadEffectsMuted();
void saveEffectsMuted(bool muted);
bool loadMusicMuted();
void saveMusicMuted(bool muted);

}  // namespace vt
