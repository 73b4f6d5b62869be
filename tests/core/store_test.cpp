#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "app/game.h"
#include "chambers/archive_support.h"
#include "sim/sim.h"
#include "core/log.h"
#include "core/progress.h"
#include "core/store.h"
#include "core/util.h"

namespace vt {

void PrintTo(const Progress& p, std::ostream* os) {
  *os << "{idx " << p.idx << ", max " << p.max << ", deaths " << p.deaths << ", frames " << p.frames
      << ", deaths_per [" << writeNumberList(p.deathsPer) << "], best_per [" << writeNumberList(p.bestPer)
      << "], kept level " << (p.keptLevel ? std::to_string(*p.keptLevel) : "-") << ", kept max "
      << (p.keptMax ? std::to_string(*p.keptMax) : "-") << "}";
}
void PrintTo(const Settings& s, std::ostream* os) {
  *os << "{power " << s.power << ", portals (" << s.portalCols.first << "," << s.portalCols.second << "), dir "
      << s.grabDir << ", amt " << s.grabAmt << ", tut " << s.tutStep << ", portal tut " << s.portalTutStep << "}";
}

namespace {

namespace fs = std::filesystem;
using KV = std::vector<std::pair<std::string, std::string>>;

// Tests run as parallel processes, so every test gets its own directory.
std::string freshDir() {
  std::string tmpl = ::testing::TempDir() + "vt_store_XXXXXX";
  if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
  return tmpl;
}

// A fresh directory that goes away with the test, failed or not.
struct ScratchDir {
  std::string path = freshDir();
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Holds every diagnostic line written while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~LogCapture() { setLogSink({}); }
};

// The program's store, opened on a fresh directory for each test.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    openStore(dir_.path);
    ASSERT_TRUE(store().isOpen()) << store().lastError();
  }
  void TearDown() override { closeStore(); }
  std::string file() const { return dir_.path + "/store.sqlite3"; }
  void clearStore() {
    for (const std::string& k : store().keys()) store().remove(k);
  }
  std::set<std::string> keySet() {
    auto k = store().keys();
    return {k.begin(), k.end()};
  }
  ScratchDir dir_;
};

// Runs one statement on a second connection to the same file.
void execOn(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(db);
}

// Reads one key through a connection of its own: what the file holds.
std::optional<std::string> valueOn(const std::string& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<std::string> out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key=?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

const std::set<std::string> kProgressKeys = {
    "vitrello_level",          "vitrello_max",          "vitrello_deaths",           "vitrello_frames",
    "vitrello_deaths_per",     "vitrello_portals_level", "vitrello_portals_max",     "vitrello_portals_deaths",
    "vitrello_portals_frames", "vitrello_portals_deaths_per", "vitrello_portals_best_per"};

TEST_F(StoreTest, StoredValuesAreReadWithTheirDefaultsAndClamps) {
  struct Case {
    const char* what;
    KV stored;
    std::function<void(Progress&, Settings&)> expect;  // changes from the defaults
  } cases[] = {
      {"empty store", {}, [](Progress&, Settings&) {}},
      // Clamped for play; what was stored is kept for the saves.
      {"level past the end", {{"vitrello_level", "250"}},
       [](Progress& p, Settings&) { p.idx = p.max = 199, p.keptLevel = p.keptMax = 250; }},
      {"max below level", {{"vitrello_level", "5"}, {"vitrello_max", "3"}},
       [](Progress& p, Settings&) { p.idx = p.max = 5; }},
      {"max past the end", {{"vitrello_level", "5"}, {"vitrello_max", "900"}},
       [](Progress& p, Settings&) { p.idx = 5, p.max = 199, p.keptMax = 900; }},
      {"negative level", {{"vitrello_level", "-4"}}, [](Progress&, Settings&) {}},
      {"counts not clamped", {{"vitrello_deaths", "-3"}, {"vitrello_frames", "3600.9"}},
       [](Progress& p, Settings&) { p.deaths = -3, p.frames = 3600; }},
      {"not numbers", {{"vitrello_level", "12abc"}, {"vitrello_deaths", ""}, {"vitrello_power", "x"}},
       [](Progress&, Settings&) {}},
      {"deaths per chamber with a gap", {{"vitrello_deaths_per", "3,,1"}},
       [](Progress& p, Settings&) { p.deathsPer = {3, 0, 1}; }},
      {"deaths per chamber with junk", {{"vitrello_deaths_per", "x,2, 4,"}},
       [](Progress& p, Settings&) { p.deathsPer = {0, 2, 4, 0}; }},
      {"portal pair of equal colours", {{"vitrello_portal_cols", "1"}}, [](Progress&, Settings&) {}},
      {"portal pair out of range", {{"vitrello_portal_cols", "50"}}, [](Progress&, Settings&) {}},
      {"portal pair zero", {{"vitrello_portal_cols", "0"}}, [](Progress&, Settings&) {}},
      {"portal pair junk", {{"vitrello_portal_cols", "blue"}}, [](Progress&, Settings&) {}},
      // Stored as 1 + first * 7 + second: 11 is (1, 3) and 12 is (1, 4).
      {"portal pair 11", {{"vitrello_portal_cols", "11"}}, [](Progress&, Settings& s) { s.portalCols = {1, 3}; }},
      {"portal pair 12", {{"vitrello_portal_cols", "12"}}, [](Progress&, Settings& s) { s.portalCols = {1, 4}; }},
      {"portal pair 2", {{"vitrello_portal_cols", "2"}}, [](Progress&, Settings& s) { s.portalCols = {0, 1}; }},
      {"portal pair 48", {{"vitrello_portal_cols", "48"}}, [](Progress&, Settings& s) { s.portalCols = {6, 5}; }},
      {"placement too high", {{"vitrello_grab_dir", "9"}}, [](Progress&, Settings& s) { s.grabDir = 4; }},
      {"placement stored", {{"vitrello_grab_dir", "3"}}, [](Progress&, Settings& s) { s.grabDir = 2; }},
      {"placement zero", {{"vitrello_grab_dir", "0"}}, [](Progress&, Settings&) {}},
      {"distance too high", {{"vitrello_grab_amt", "7"}}, [](Progress&, Settings& s) { s.grabAmt = 3; }},
      {"distance zero", {{"vitrello_grab_amt", "0"}}, [](Progress&, Settings&) {}},
      {"colour too high", {{"vitrello_power", "9"}}, [](Progress&, Settings& s) { s.power = 6; }},
      {"colour negative", {{"vitrello_power", "-1"}}, [](Progress&, Settings&) {}},
      {"tutorials done", {{"vitrello_tut_v4", "1"}, {"vitrello_portals_tut", "1"}},
       [](Progress&, Settings& s) { s.tutStep = 3, s.portalTutStep = 4; }},
      {"tutorial flags not 1", {{"vitrello_tut_v4", "true"}, {"vitrello_portals_tut", "0"}},
       [](Progress&, Settings&) {}},
      // The portal campaign's keys do not leak into the main campaign.
      {"other campaign", {{"vitrello_portals_level", "4"}, {"vitrello_portals_deaths", "9"}},
       [](Progress&, Settings&) {}},
  };
  for (const Case& c : cases) {
    clearStore();
    for (const auto& [k, v] : c.stored) ASSERT_TRUE(store().set(k, v));
    Progress want;
    Settings wantSettings;
    c.expect(want, wantSettings);
    Progress got{7, 7, 7, 7, {7}, {7}, 7, 7};  // every field must be overwritten
    loadProgress(got, false, 200);
    EXPECT_EQ(got, want) << c.what;
    EXPECT_EQ(loadSettings(), wantSettings) << c.what;
  }
}

TEST_F(StoreTest, SoundSwitchesAreOnUnlessStoredOff) {
  struct Case {
    const char* mute;
    const char* music;
    bool effectsMuted, musicMuted;
  } cases[] = {{nullptr, nullptr, false, false}, {"1", "0", true, false}, {"0", "1", false, true}, {"yes", "", false, false}};
  for (const Case& c : cases) {
    clearStore();
    if (c.mute) store().set("vitrello_mute", c.mute);
    if (c.music) store().set("vitrello_music", c.music);
    EXPECT_EQ(loadEffectsMuted(), c.effectsMuted);
    EXPECT_EQ(loadMusicMuted(), c.musicMuted);
  }
  saveEffectsMuted(true);
  saveMusicMuted(false);
  EXPECT_EQ(store().get("vitrello_mute"), "1");
  EXPECT_EQ(store().get("vitrello_music"), "0");
}

TEST_F(StoreTest, EachCampaignSavesUnderItsOwnPrefixAndReadsBack) {
  Progress main{12, 9, 40, 36000, {1, 0, 4}, {}};
  saveProgress(main, false, false);
  EXPECT_EQ(main.max, 12);  // raised to idx before writing
  EXPECT_EQ(store().get("vitrello_max"), "12");
  EXPECT_EQ(store().get("vitrello_deaths_per"), "1,0,4");

  Progress portals{3, 5, 2, 900, {0, 2}, {610, 0, 1200}};
  saveProgress(portals, true, false);
  EXPECT_EQ(store().get("vitrello_portals_best_per"), "610,0,1200");
  EXPECT_EQ(store().get("vitrello_portals_level"), "3");
  EXPECT_EQ(store().get("vitrello_level"), "12");  // main campaign untouched
  EXPECT_EQ(keySet(), kProgressKeys);              // and no best_per for the main campaign

  Progress p;
  loadProgress(p, false, 200);
  EXPECT_EQ(p, main);
  loadProgress(p, true, 10);
  EXPECT_EQ(p, portals);
  // A shorter list clamps what was saved against a longer one.
  loadProgress(p, false, 10);
  EXPECT_EQ(p.idx, 9);
  EXPECT_EQ(p.max, 9);
}

TEST_F(StoreTest, EveryPortalPairRoundTripsAndStaysInItsRange) {
  for (int a = 0; a < 7; ++a)
    for (int b = 0; b < 7; ++b) {
      if (a == b) continue;
      Settings s;
      s.portalCols = {a, b};
      s.power = b;
      s.grabDir = a % 5;
      s.grabAmt = 1 + b % 3;
      saveSettings(s);
      long long stored = readInt(store().get("vitrello_portal_cols").value_or(""));
      EXPECT_GE(stored, 2);
      EXPECT_LE(stored, 48);
      EXPECT_EQ(loadSettings(), s) << a << "," << b;
    }
}

TEST_F(StoreTest, LabModeWritesSettingsAndTutorialButNoProgress) {
  Progress p{4, 2, 3, 100, {1}, {5}};
  saveProgress(p, false, true);
  saveProgress(p, true, true);
  EXPECT_EQ(p.max, 4);  // the record itself still moves on
  Settings s;
  s.power = 3;
  saveSettings(s);
  saveTutorialDone(false, true);
  saveTutorialDone(true, true);
  EXPECT_EQ(keySet(), (std::set<std::string>{"vitrello_grab_dir", "vitrello_grab_amt", "vitrello_power",
                                              "vitrello_portal_cols", "vitrello_tut_v4", "vitrello_portals_tut"}));
}

TEST(LabMode, PlayingThroughTheGameWritesNoProgressKey) {
  ScratchDir dir;
  {
    Game g;
    StartOptions so;
    so.dataDir = dir.path;
    so.systemLanguages = {"en"};
    // The lab's own list may be empty; the flag alone decides what is saved.
    startUp(g, parseParams({"--locallevels", "--nointro"}), so);
    g.camps.lab = true;
    startGame(g, true);  // a fresh campaign resets the tutorial too
    ASSERT_TRUE(g.world);
    restartChamber(g);   // counts a death
    EXPECT_EQ(g.progress.deaths, 1);
    playChamber(g, 0);
    useSet(g, "portals");
    useSet(g, "main");
    returnToTitle(g);
    g.settings.grabAmt = 2;
    saveSettings(g.settings);
    for (const std::string& k : store().keys()) EXPECT_EQ(kProgressKeys.count(k), 0u) << k;
    EXPECT_EQ(store().get("vitrello_tut_v4"), "0");
    EXPECT_EQ(store().get("vitrello_grab_amt"), "2");
  }
  closeStore();
}

TEST_F(StoreTest, TheFileIsPlainSqliteWithOnlyPrefixedKeys) {
  Progress p{2, 2, 1, 60, {3, 0, 1}, {}};
  saveProgress(p, false, false);
  p.bestPer = {300};
  saveProgress(p, true, false);
  saveSettings(Settings{});
  saveTutorialDone(false, true);
  saveEffectsMuted(true);
  saveMusicMuted(true);
  closeStore();

  std::string cmd = "sqlite3 -readonly '" + file() + "' 'SELECT key, value FROM kv ORDER BY key'";
  FILE* f = popen(cmd.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::map<std::string, std::string> rows;
  char line[4096];
  while (fgets(line, sizeof line, f)) {
    std::string l(line);
    if (!l.empty() && l.back() == '\n') l.pop_back();
    auto bar = l.find('|');
    ASSERT_NE(bar, std::string::npos) << l;
    rows[l.substr(0, bar)] = l.substr(bar + 1);
  }
  ASSERT_EQ(pclose(f), 0);
  EXPECT_EQ(rows.size(), kProgressKeys.size() + 7);
  for (const auto& [k, v] : rows) EXPECT_EQ(k.rfind("vitrello_", 0), 0u) << k;
  EXPECT_EQ(rows["vitrello_deaths_per"], "3,0,1");
  EXPECT_EQ(rows["vitrello_portals_best_per"], "300");
  EXPECT_EQ(rows["vitrello_portal_cols"], "26");  // 1 + 3 * 7 + 4
  EXPECT_EQ(rows["vitrello_tut_v4"], "1");
}

TEST(StoreFailure, UnopenableLocationGivesDefaultsAndOneWarning) {
  ScratchDir scratch;
  const std::string& base = scratch.path;
  std::ofstream(base + "/plain") << "a file where a directory should be";
  fs::create_directories(base + "/taken/store.sqlite3");  // a directory where the file should be
  struct Case {
    const char* what;
    std::string dir;
  } cases[] = {{"directory under a file", base + "/plain/vitrello"},
               {"store name taken by a directory", base + "/taken"}};
  for (const Case& c : cases) {
    LogCapture log;
    openStore(c.dir);
    EXPECT_FALSE(store().isOpen()) << c.what;
    Progress p;
    loadProgress(p, false, 200);
    EXPECT_EQ(p, Progress{}) << c.what;
    EXPECT_EQ(loadSettings(), Settings{}) << c.what;
    EXPECT_FALSE(loadEffectsMuted());
    p.idx = 3;
    saveProgress(p, false, false);
    saveProgress(p, true, false);
    saveSettings(Settings{});
    saveTutorialDone(false, true);
    saveMusicMuted(true);
    EXPECT_EQ(p.max, 3) << c.what;  // the game goes on in memory
    EXPECT_EQ(log.lines.size(), 1u) << c.what;
    closeStore();
  }
}

TEST(StoreFailure, AFileThatIsNotADatabaseIsLeftAlone) {
  ScratchDir scratch;
  const std::string& dir = scratch.path;
  std::string file = dir + "/store.sqlite3";
  std::string junk(8192, '\0');
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 131 + 7) % 251);
  std::ofstream(file, std::ios::binary) << junk;
  {
    LogCapture log;
    openStore(dir);
    EXPECT_EQ(loadSettings(), Settings{});
    Progress p{1, 1, 1, 1, {}, {}};
    saveProgress(p, false, false);
    saveSettings(Settings{});
    EXPECT_EQ(log.lines.size(), 1u);
    closeStore();
  }
  std::ifstream in(file, std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, junk);  // nothing of the player's file is overwritten
}

TEST_F(StoreTest, FailingWritesWarnOnceAreKeptAndLandWithTheNextWrite) {
  Settings s;
  s.power = 5;
  saveSettings(s);
  // The file starts refusing every change, as a full disk would.
  execOn(file(),
         "CREATE TRIGGER no_ins BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'disk full'); END;"
         "CREATE TRIGGER no_upd BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'disk full'); END;"
         "CREATE TRIGGER no_del BEFORE DELETE ON kv BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
  Progress p{6, 6, 2, 10, {0, 2}, {}};
  {
    LogCapture log;
    saveProgress(p, false, false);
    saveProgress(p, true, false);
    s.power = 1;
    saveSettings(s);
    saveTutorialDone(true, true);
    EXPECT_FALSE(store().remove("vitrello_grab_amt"));
    EXPECT_EQ(log.lines.size(), 1u);
    // The game goes on with its changes; the file has none of them, and
    // nothing half-written.
    EXPECT_EQ(loadSettings().power, 1);
    EXPECT_FALSE(store().get("vitrello_grab_amt"));
    EXPECT_EQ(valueOn(file(), "vitrello_power"), "5");
    EXPECT_EQ(valueOn(file(), "vitrello_grab_amt"), "1");
    EXPECT_EQ(valueOn(file(), "vitrello_level"), std::nullopt);
  }
  execOn(file(), "DROP TRIGGER no_ins; DROP TRIGGER no_upd; DROP TRIGGER no_del;");
  p.deaths = 3;
  saveProgress(p, false, false);
  EXPECT_EQ(store().pending(), 0u);
  EXPECT_EQ(valueOn(file(), "vitrello_deaths"), "3");
  EXPECT_EQ(valueOn(file(), "vitrello_portals_level"), "6");
  EXPECT_EQ(valueOn(file(), "vitrello_power"), "1");
  EXPECT_EQ(valueOn(file(), "vitrello_portals_tut"), "1");
  EXPECT_EQ(valueOn(file(), "vitrello_grab_amt"), std::nullopt);
  Progress back;
  loadProgress(back, false, 200);
  EXPECT_EQ(back, p);
}

// Another program holds the store's write lock (a second real connection
// inside a write transaction) through several saves. No save waits for it,
// the game reads its own changes meanwhile, and once the lock is gone every
// change reaches the file: with the next change, or by the timer when no
// change comes.
TEST_F(StoreTest, ABusyFileHoldsUpNoSaveAndLosesNoChange) {
  for (bool byTimer : {false, true}) {
    SCOPED_TRACE(byTimer ? "landed by the timer" : "landed by the next change");
    clearStore();
    closeStore();  // a fresh start of the game on the same file
    openStore(dir_.path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO kv VALUES('vitrello_other', 'theirs')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    LogCapture log;
    Progress p;
    Settings s;
    double worstMs = 0;
    auto timed = [&](const std::function<void()>& save) {
      auto t0 = std::chrono::steady_clock::now();
      save();
      worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    };
    for (int i = 1; i <= 6; ++i) {
      p.idx = i;
      timed([&] { countDeath(p, false, false); });
      s.power = i % 7;
      timed([&] { saveSettings(s); });
      timed([&] { saveMusicMuted(i % 2 == 1); });
      timed([&] { store().retry(1000.0 * i); });  // the timer comes round too, and gives way as well
    }
    // Only a sanity bound: a save waits a few milliseconds (more on a busy
    // machine), one that waited for the lock would take seconds.
    EXPECT_LT(worstMs, 1000);
    EXPECT_GT(store().pending(), 0u);
    EXPECT_EQ(log.lines.size(), 1u);  // "database is locked", once
    Progress seen;
    loadProgress(seen, false, 200);
    EXPECT_EQ(seen, p);
    EXPECT_EQ(valueOn(file(), "vitrello_level"), std::nullopt);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    if (byTimer) {
      store().retry(6000);  // too soon after the last try
      EXPECT_GT(store().pending(), 0u);
      store().retry(6000 + Store::kRetryMs);
    } else {
      saveTutorialDone(false, true);
    }
    EXPECT_EQ(store().pending(), 0u);
    EXPECT_EQ(valueOn(file(), "vitrello_level"), "6");
    EXPECT_EQ(valueOn(file(), "vitrello_deaths"), "6");
    EXPECT_EQ(valueOn(file(), "vitrello_deaths_per"), "0,1,1,1,1,1,1");
    EXPECT_EQ(valueOn(file(), "vitrello_power"), "6");
    EXPECT_EQ(valueOn(file(), "vitrello_music"), "0");
    EXPECT_EQ(valueOn(file(), "vitrello_other"), "theirs");
    EXPECT_EQ(valueOn(file(), "vitrello_tut_v4"), byTimer ? std::nullopt : std::optional<std::string>("1"));
  }
}

// A good store in a folder the player may only read: the progress shows,
// one line says that changes will not be kept, the game's changes live on
// in memory, and the file is left as it was. The reader runs in a process
// of its own as a user the folder does not belong to (or, for a user who
// is not root, with the folder's write permission taken away).
TEST(StoreReadOnly, AGoodStoreInAFolderThatCannotBeWrittenStillShowsItsProgress) {
  ScratchDir scratch;
  const std::string& dir = scratch.path;
  openStore(dir);
  Progress saved{7, 9, 4, 600, {1, 0, 3}, {}};
  saveProgress(saved, false, false);
  Settings settings;
  settings.power = 4;
  saveSettings(settings);
  closeStore();
  std::string file = dir + "/store.sqlite3";
  ASSERT_FALSE(fs::exists(file + "-wal"));  // a cleanly closed store leaves no side files
  bool root = ::geteuid() == 0;
  fs::permissions(dir, root ? fs::perms(0755) : fs::perms(0555));
  fs::permissions(file, fs::perms(0444));

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    openStore(dir);
    Progress p;
    loadProgress(p, false, 200);
    Settings s = loadSettings();
    s.power = 2;
    saveSettings(s);
    std::string report = std::to_string(store().isOpen()) + " " + std::to_string(store().readOnly()) + " " +
                         std::to_string(p == saved) + " " + std::to_string(s.power) + " " +
                         std::to_string(loadSettings().power) + " " + std::to_string(lines.size()) + "\n" +
                         (lines.empty() ? "" : lines[0]);
    if (write(fds[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  fs::permissions(dir, fs::perms(0700));
  fs::permissions(file, fs::perms(0600));
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot run as another user here";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
  // open, read-only, progress as saved, the change seen in memory, one line
  EXPECT_EQ(report.substr(0, report.find('\n')), "1 1 1 2 2 1") << report;
  EXPECT_NE(report.find("changes will not be kept"), std::string::npos) << report;
  EXPECT_EQ(valueOn(file, "vitrello_power"), "4");
}

// A run with a shorter list than the one its progress was saved with (the
// built-in list of this build, or a shorter archive document cached by an
// earlier run). The chamber in play is clamped to the list, but what the
// store holds stays until the player really moves: a win, a chamber
// chosen, a new session.
TEST(ProgressBeyondTheList, IsKeptUntilThePlayerReallyMoves) {
  const int n = static_cast<int>(builtInMain().size());
  ASSERT_GT(n, 3);
  auto win = [](Game& g) {
    g.world->winT = 1;
    for (int i = 0; i < 60; ++i) step(g);
  };
  auto restartTwiceAndLeave = [](Game& g) {
    startGame(g, false);
    restartChamber(g);
    restartChamber(g);
    useSet(g, "portals");
    useSet(g, "main");
    returnToTitle(g);
  };
  struct Case {
    const char* what;
    long long level, max;  // stored before the run
    int cached;            // chambers of a cached archive document; 0: the built-in list
    std::vector<std::string> args;
    std::function<void(Game&)> play;
    int idx, inPlayMax;              // in play afterwards (-1: the list's last)
    long long storedLevel, storedMax;
  } cases[] = {
      {"restarts, a campaign switch, the title", 1000, 1100, 0, {}, restartTwiceAndLeave, -1, -1, 1000, 1100},
      {"an archive copy shorter than the saved run", 150, 160, 120, {}, restartTwiceAndLeave, 119, 119, 150, 160},
      {"an archive copy long enough: play resumes there", 100, 110, 120, {},
       [](Game& g) { startGame(g, false); }, 100, 110, 100, 110},
      {"a win moves on", 100, 110, 120, {},
       [&](Game& g) {
         startGame(g, false);
         win(g);
       },
       101, 110, 101, 110},
      {"a chamber chosen", 1000, 1100, 0, {}, [](Game& g) { playChamber(g, 2); }, 2, -1, 2, 1100},
      {"a new session", 1000, 1100, 0, {}, [](Game& g) { startGame(g, true); }, 0, -1, 0, 1100},
      {"a chamber chosen at start", 1000, 1100, 0, {"--lvl=3"}, [](Game& g) { restartChamber(g); }, 2, -1, 2, 1100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    openStore(dir.path);
    store().set("vitrello_level", std::to_string(c.level));
    store().set("vitrello_max", std::to_string(c.max));
    if (c.cached) store().set(kMainCacheKey, testing::archiveDocument(c.cached).dump());
    closeStore();
    Game g;
    StartOptions so;
    so.dataDir = dir.path;
    so.systemLanguages = {"en"};
    std::vector<std::string> args = c.args;
    args.push_back("--nointro");
    startUp(g, parseParams(args), so);
    int last = g.camps.count() - 1;
    ASSERT_EQ(last + 1, c.cached ? c.cached : n);
    c.play(g);
    EXPECT_EQ(g.progress.idx, c.idx < 0 ? last : c.idx);
    EXPECT_EQ(g.progress.max, c.inPlayMax < 0 ? last : c.inPlayMax);
    EXPECT_EQ(readInt(store().get("vitrello_level").value_or("")), c.storedLevel);
    EXPECT_EQ(readInt(store().get("vitrello_max").value_or("")), c.storedMax);
    closeStore();
  }
}

// A child process writes as fast as it can and reports each write after it
// returns; it is killed in the middle of the burst, three times over.
TEST(StoreDurability, AKilledWriterLeavesAWholeFileWithEveryReturnedWrite) {
  ScratchDir scratch;
  std::string file = scratch.path + "/store.sqlite3";
  auto key = [](int i) { return "vitrello_k" + std::to_string(i); };
  auto value = [](int i) { return std::string(3000, static_cast<char>('a' + i % 26)) + std::to_string(i); };
  std::set<int> acked;
  int next = 0;
  for (int round = 0; round < 3; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      Store s(file);
      if (!s.isOpen()) _exit(2);
      for (int i = next;; ++i) {
        // Odd writes go in pairs, which must land together.
        bool ok = i % 2 ? s.setAll({{key(i), value(i)}, {key(i) + "_b", value(i)}}) : s.set(key(i), value(i));
        if (!ok) _exit(3);
        std::int32_t n = i;
        if (write(fds[1], &n, sizeof n) != sizeof n) _exit(4);
      }
    }
    close(fds[1]);
    std::int32_t n = 0;
    int seen = 0;
    while (seen < 10 && read(fds[0], &n, sizeof n) == sizeof n) {
      acked.insert(n);
      ++seen;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (read(fds[0], &n, sizeof n) == sizeof n) acked.insert(n);  // sent before the kill
    close(fds[0]);
    ASSERT_EQ(seen, 10) << "the writer stopped early, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));
    next = *acked.rbegin() + 1;
  }

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  sqlite3_close(db);

  Store s(file);
  ASSERT_TRUE(s.isOpen());
  for (int i : acked) {
    EXPECT_EQ(s.get(key(i)), value(i)) << i;
    if (i % 2) {
      EXPECT_EQ(s.get(key(i) + "_b"), value(i)) << i;
    }
  }
  // A pair is never found half written, acknowledged or not.
  for (const std::string& k : s.keys()) {
    bool second = k.size() > 2 && k.compare(k.size() - 2, 2, "_b") == 0;
    std::string first = second ? k.substr(0, k.size() - 2) : k;
    int i = std::stoi(first.substr(10));
    if (i % 2) {
      EXPECT_TRUE(s.get(first)) << k;
      EXPECT_TRUE(s.get(first + "_b")) << k;
    }
  }
}

}  // namespace
}  // namespace vt
