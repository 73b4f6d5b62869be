// The campaign lists without the network: the address policy, the archive
// settings, the start-up choice between caches and built-in lists, the
// first-chamber hints and the switch between campaigns.
#include <gtest/gtest.h>

#include "archive_support.h"
#include "chambers/archive.h"

namespace vt {
namespace {

using testing::StoreAndLog;

// Compared exactly against the first main hint, so a change to the built-in text must be mirrored
// here.
const char* kMouseHint = "Trascina il cubo con il mouse e lancialo contro il vetro.";

TEST(ArchivePolicy, OnlyHttpsToTheArchiveHostItself) {
  struct Case {
    const char* url;
    const char* host;
    bool allowed;
  } cases[] = {
      {"https://archive.vitrello.game/vitrello/structure_levels.json", "archive.vitrello.game", true},
      {"HTTPS://Archive.Vitrello.GAME/vitrello/x.json", "archive.vitrello.game", true},
      {"https://archive.vitrello.game:443/x", "archive.vitrello.game", true},
      {"https://archive.vitrello.game?q", "archive.vitrello.game", true},
      {"https://127.0.0.1:8443/x", "127.0.0.1:8443", true},
      {"https://[::1]:9000/x", "[::1]:9000", true},
      {"http://archive.vitrello.game/x", "archive.vitrello.game", false},
      {"ftp://archive.vitrello.game/x", "archive.vitrello.game", false},
      {"file:///etc/passwd", "archive.vitrello.game", false},
      {"https://other.example/x", "archive.vitrello.game", false},
      {"https://archive.vitrello.game.other.example/x", "archive.vitrello.game", false},
      {"https://archive.vitrello.game@other.example/x", "archive.vitrello.game", false},
      {"https://archive.vitrello.game\\@other.example/x", "archive.vitrello.game", false},
      {"https://archive.vitrello.game:8443/x", "archive.vitrello.game", false},
      {"https://archive.vitrello.game:/x", "archive.vitrello.game", false},
      {"https://localhost:8443/x", "127.0.0.1:8443", false},
      {"https://127.0.0.1:8444/x", "127.0.0.1:8443", false},
      {" https://archive.vitrello.game/x", "archive.vitrello.game", false},
      {"https://archive.vitrello.game /x", "archive.vitrello.game", false},
      {"", "archive.vitrello.game", false},
      {"https://archive.vitrello.game/x", "archive.vitrello.game/evil", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!archiveUrlRefusal(c.url, c.host).has_value(), c.allowed) << c.url << " on " << c.host;
}

// Options passed to archiveConfig beat store keys, which beat defaults: a 5000 ms timeout and an
// empty CA file.
TEST(ArchiveSettings, OptionBeatsStoreKeyBeatsDefault) {
  StoreAndLog s;
  ArchiveConfig plain = archiveConfig({});
  EXPECT_EQ(plain.host, kDefaultArchiveHost);
  EXPECT_EQ(plain.mainUrl, "https://archive.vitrello.game/vitrello/structure_levels.json");
  EXPECT_EQ(plain.portalUrl, "https://archive.vitrello.game/vitrello/structure_levels_portals.json");
  EXPECT_EQ(plain.caFile, "");
  EXPECT_EQ(plain.timeoutMs, 5000);

  // Setting only the host key rebuilds both URLs on that host with the default paths, so the main
  // URL gains the :8443 port.
  store().set(kArchiveHostKey, "mirror.example:8443");
  store().set(kArchiveCaKey, "/etc/ours.pem");
  ArchiveConfig fromKeys = archiveConfig({});
  EXPECT_EQ(fromKeys.host, "mirror.example:8443");
  EXPECT_EQ(fromKeys.caFile, "/etc/ours.pem");
  EXPECT_EQ(fromKeys.mainUrl, "https://mirror.example:8443/vitrello/structure_levels.json");

  ArchiveConfig fromOptions = archiveConfig({{"archive-host", "127.0.0.1:9"},
                                             {"archive-ca", "/tmp/ca.pem"},
                                             {"levelsurl", "https://127.0.0.1:9/a.json"},
                                             {"portalsurl", ""}});
  EXPECT_EQ(fromOptions.host, "127.0.0.1:9");
  EXPECT_EQ(fromOptions.caFile, "/tmp/ca.pem");
  EXPECT_EQ(fromOptions.mainUrl, "https://127.0.0.1:9/a.json");
  EXPECT_EQ(fromOptions.portalUrl, "https://127.0.0.1:9/vitrello/structure_levels_portals.json");
}

TEST(ArchiveSettings, HostThatIsNotAHostFallsBackToTheDefault) {
  StoreAndLog s;
  // A path, userinfo, a space, a port above 65535, a non-numeric port and a bad bracketed literal
  // each fall back to the default host, whether given as store key or option.
  for (const char* bad : {"evil.example/path", "user@evil.example", "a b", "host:99999", "host:x", "[zz]"}) {
    store().set(kArchiveHostKey, bad);
    EXPECT_EQ(archiveConfig({}).host, kDefaultArchiveHost) << bad;
    EXPECT_EQ(archiveConfig({{"archive-host", bad}}).host, kDefaultArchiveHost) << bad;
  }
  // StoreAndLog captures the log, so the refusal must be reported at least once across the loop.
  EXPECT_TRUE(s.logged("archive host ignored"));
}

TEST(CampaignHints, FinePointersGetTheMouseHintsOnTheFirstChambers) {
  setCurrentLang(Lang::It);
  struct Case {
    bool coarse, lab;
    bool mainReplaced, portalReplaced;
  } cases[] = {{false, false, true, true}, {true, false, false, false}, {false, true, false, true}};
  std::vector<ChamberDef> two = playedList(testing::standInList(2, "BASE"), Lang::It);
  for (const Case& c : cases) {
    Campaigns camps;
    camps.coarse = c.coarse;
    camps.lab = c.lab;
    setMainList(camps, two);
    setPortalList(camps, two);
    EXPECT_EQ(camps.mainLevels[0].hint == kMouseHint, c.mainReplaced) << c.coarse << c.lab;
    // rfind with position 0 only checks that the portal hint starts with this text.
    EXPECT_EQ(camps.portalLevels[0].hint.rfind("Clicca il muro bianco dietro di te", 0) == 0, c.portalReplaced);
    EXPECT_EQ(camps.mainLevels[1].hint, "tocca 2");  // only the first chamber
    EXPECT_EQ(camps.portalLevels[1].hint, "tocca 2");
  }
  // An empty list leaves mainLevels empty; there is no first chamber to give a hint.
  Campaigns empty;
  setMainList(empty, {});
  EXPECT_TRUE(empty.mainLevels.empty());
}

// count() and levels() read the list levelSet names: main by default (3), then portals (2), and
// replacing the current portal list shows at once (5, the last named "P 5").
TEST(CampaignHints, LevelsFollowsTheCurrentCampaign) {
  Campaigns camps;
  setMainList(camps, playedList(testing::standInList(3, "M"), Lang::It));
  setPortalList(camps, playedList(testing::standInList(2, "P"), Lang::It));
  EXPECT_EQ(camps.count(), 3);
  camps.levelSet = "portals";
  EXPECT_EQ(camps.count(), 2);
  setPortalList(camps, playedList(testing::standInList(5, "P"), Lang::It));
  EXPECT_EQ(camps.count(), 5);
  EXPECT_EQ(camps.levels()[4].name, "P 5");
}

// Each case writes the same text to both cache keys. Only the 120-chamber archive document is
// used; every other text, down to a million levels of nesting, falls back to the built-ins (200
// main, 10 portal) and is deleted from the store.
TEST(StartLists, CacheUsedWhenPlayableAndRemovedWhenNot) {
  setCurrentLang(Lang::It);
  BuiltIns b{testing::standInList(200, "BASE"), testing::standInList(10, "PORTA"), testing::standInList(5, "LAB")};
  struct Case {
    std::string text;
    bool used;
  } cases[] = {
      {testing::archiveDocument(120).dump(), true},
      {"[]", false},
      {"{\"map\":[\"P\"]}", false},
      {"not json at all", false},
      {"", false},
      {R"([{"map":["#P#"]},{"map":["#P#"]},{"map":["#P#"]},{"map":[]}])", false},
      {R"([{"map":[1,2]}])", false},
      {testing::deeplyNested(1000000), false},
  };
  for (const Case& c : cases) {
    StoreAndLog s;
    store().set(kMainCacheKey, c.text);
    store().set(kPortalCacheKey, c.text);
    Campaigns camps;
    chooseStartLists(camps, b, Lang::It);
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(camps.mainLevels.size(), c.used ? 120u : 200u);
    EXPECT_EQ(camps.portalLevels.size(), c.used ? 120u : 10u);
    EXPECT_EQ(camps.mainLevels[1].name, c.used ? "ARCHIVIO 2" : "BASE 2");
    // A default-constructed Campaigns gets the mouse hint on the first main chamber whichever list
    // wins.
    EXPECT_EQ(camps.mainLevels[0].hint, kMouseHint);
    // A usable cache stays as it was; an unusable one is gone.
    EXPECT_EQ(store().get(kMainCacheKey), c.used ? std::optional<std::string>(c.text) : std::nullopt);
    EXPECT_EQ(store().get(kPortalCacheKey).has_value(), c.used);
  }
}

// With local set the caches are ignored: lab takes the 5-chamber lab list as main, otherwise the
// 200 base chambers; portals are the 10 built-ins, and neither key is rewritten, not even the
// unplayable portal cache.
TEST(StartLists, LocalModesUseTheBuiltInListsAndLeaveTheCacheAlone) {
  setCurrentLang(Lang::It);
  BuiltIns b{testing::standInList(200, "BASE"), testing::standInList(10, "PORTA"), testing::standInList(5, "LAB")};
  struct Case {
    bool lab;
    std::size_t mainSize;
    const char* firstName;
  } cases[] = {{false, 200, "BASE 1"}, {true, 5, "LAB 1"}};
  for (const Case& c : cases) {
    StoreAndLog s;
    std::string good = testing::archiveDocument(120).dump();
    store().set(kMainCacheKey, good);
    store().set(kPortalCacheKey, "[]");  // unplayable, yet not touched here
    Campaigns camps;
    camps.local = true;
    camps.lab = c.lab;
    chooseStartLists(camps, b, Lang::It);
    EXPECT_EQ(camps.mainLevels.size(), c.mainSize);
    EXPECT_EQ(camps.mainLevels[0].name, c.firstName);
    EXPECT_EQ(camps.portalLevels.size(), 10u);
    EXPECT_EQ(store().get(kMainCacheKey), good);
    EXPECT_EQ(store().get(kPortalCacheKey), "[]");
  }
}

// Element 1 of the three-chamber document has no texts, so in English it takes name and voice from
// built-in index 1 ("BASE EN 2"); element 0 keeps its only, Italian, name.
TEST(StartLists, ElementWithoutTextsTakesTheBuiltInTextsOfItsIndex) {
  StoreAndLog s;
  BuiltIns b{testing::standInList(200, "BASE"), {}, {}};
  store().set(kMainCacheKey, testing::archiveDocument(3, {1}).dump());
  Campaigns camps;
  chooseStartLists(camps, b, Lang::En);
  ASSERT_EQ(camps.mainLevels.size(), 3u);
  EXPECT_EQ(camps.mainLevels[0].name, "ARCHIVIO 1");  // its own Italian text, the only one it has
  EXPECT_EQ(camps.mainLevels[1].name, "BASE EN 2");
  EXPECT_EQ(camps.mainLevels[1].voice, "voice 2");
}

// switchSet stores idx and deaths of the campaign left under its keys and loads those of the
// campaign entered; the saved portal level 25 is clamped to 9, the last of 10 chambers.
TEST(SwitchSet, SavesTheCampaignLeftAndLoadsTheOneEntered) {
  StoreAndLog s;
  Campaigns camps;
  setMainList(camps, playedList(testing::standInList(200, "BASE"), Lang::It));
  setPortalList(camps, playedList(testing::standInList(10, "PORTA"), Lang::It));
  store().set("vitrello_portals_level", "25");  // beyond the 10 portal chambers
  store().set("vitrello_portals_deaths", "4");
  Progress p;
  p.idx = 150;
  p.deaths = 7;
  EXPECT_TRUE(switchSet(camps, p, "portals"));
  EXPECT_EQ(camps.levelSet, "portals");
  EXPECT_EQ(store().get("vitrello_level"), "150");
  EXPECT_EQ(store().get("vitrello_deaths"), "7");
  EXPECT_EQ(p.idx, 9);
  EXPECT_EQ(p.deaths, 4);
  // Switching to the current set or to "lab" returns false and leaves levelSet unchanged.
  EXPECT_FALSE(switchSet(camps, p, "portals"));
  EXPECT_FALSE(switchSet(camps, p, "lab"));
  EXPECT_EQ(camps.levelSet, "portals");
  setChamber(p, 3);  // the player moves on in the portal campaign
  // Returning to main writes the portal chamber 3 and restores 150 and 7 saved on the way out.
  EXPECT_TRUE(switchSet(camps, p, "main"));
  EXPECT_EQ(store().get("vitrello_portals_level"), "3");
  EXPECT_EQ(p.idx, 150);
  EXPECT_EQ(p.deaths, 7);
}

// In lab mode idx and max are only clamped to the entered list, 4 to 2 for three portal chambers,
// and no key is written.
TEST(SwitchSet, LabModeOnlyClampsAndWritesNothing) {
  StoreAndLog s;
  Campaigns camps;
  camps.lab = true;
  setMainList(camps, playedList(testing::standInList(5, "LAB"), Lang::It));
  setPortalList(camps, playedList(testing::standInList(3, "PORTA"), Lang::It));
  Progress p;
  p.idx = 4;
  p.max = 4;
  EXPECT_TRUE(switchSet(camps, p, "portals"));
  EXPECT_EQ(p.idx, 2);
  EXPECT_EQ(p.max, 2);
  EXPECT_TRUE(store().keys().empty());
}

// With the target's flag set, startRefresh returns "local" without calling the starter or the
// ready callback; with the flag clear and no starter it returns "bundled" and calls ready once.
// pollRefresh then returns false even at a huge time and calls nothing.
TEST(Refresh, EndsAtOnceWhenListsAreFinalOrThereIsNoClient) {
  StoreAndLog s;
  Campaigns camps;
  Progress p;
  int ready = 0;
  int started = 0;
  FetchStarter never = [&](const std::vector<std::string>&, const ArchiveConfig&) -> std::unique_ptr<PendingFetch> {
    ++started;
    return nullptr;
  };
  ArchiveRefresh r;
  EXPECT_EQ(startRefresh(r, RefreshTarget{camps, p, true, [&] { ++ready; }}, ArchiveConfig{}, BuiltIns{}, Lang::It,
                         never, 0),
            "local");
  EXPECT_EQ(started, 0);
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(startRefresh(r, RefreshTarget{camps, p, false, [&] { ++ready; }}, ArchiveConfig{}, BuiltIns{}, Lang::It,
                         FetchStarter{}, 0),
            "bundled");
  EXPECT_EQ(ready, 1);
  EXPECT_FALSE(pollRefresh(r, RefreshTarget{camps, p, true, [&] { ++ready; }}, 1e9));
  EXPECT_EQ(ready, 1);
}

// The line gives the current list's size with the first source, then the portal list's size with
// the second, so with levelSet "portals" the count 10 appears twice.
TEST(Refresh, LogLineCountsTheCurrentListAndThePortalList) {
  Campaigns camps;
  camps.mainLevels.resize(120);
  camps.portalLevels.resize(10);
  EXPECT_EQ(levelsLogLine(camps, "network", "cached"), "camere: 120 da network, portali 10 da cached");
  camps.levelSet = "portals";
  EXPECT_EQ(levelsLogLine(camps, "bundled", "bundled"), "camere: 10 da bundled, portali 10 da bundled");
}

}  // namespace
}  // namespace vt
