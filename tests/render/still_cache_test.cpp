// The still picture kept between frames must never show anything stale:
// a frame drawn from the cache equals the frame drawn anew, whatever moved
// or changed since the cache was filled.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "render/chamber_shell.h"
#include "render/kit.h"
#include "render_fixture.h"
#include "sim/sim.h"

namespace vt {
namespace {
using testing::compare;
using testing::renderFrame;

// Reads a chamber definition from the test data directory; a parse failure is recorded but an
// empty ChamberDef is returned so the calling test carries on.
ChamberDef fixture(const std::string& file) {
  std::ifstream in(std::string(VITRELLO_SOURCE_DIR) + "/tests/render/data/" + file);
  std::stringstream ss;
  ss << in.rdbuf();
  auto d = chamberFromJson(Json::parse(ss.str()));
  EXPECT_TRUE(d.has_value()) << file;
  return d ? *d : ChamberDef{};
}

// Same start as playMap, but from a whole definition, so fixture files keep everything they
// declare beyond the map rows.
void play(Game& g, const ChamberDef& d, bool portalSet = false) {
  closeStore();
  g.intro = false;
  g.levelsReady = true;
  loadDef(g, d);
  g.world->portalSet = portalSet;
}

// Passed by reference to a case's change so it can alter the window size or pixel ratio between
// the two frames.
struct Size {
  int w, h;
  double ratio;
};

// Fills a cache with the first frame, changes the game, then compares the
// cached frame with a fresh one. Returns whether the change showed at all.
bool cachedMatchesFresh(Game& g, const std::function<void(Game&, Size&)>& change, Size size = {1280, 720, 1}) {
  // The first frame fills the cache; after the change the cached frame must match a cache-free one
  // pixel for pixel.
  gfx::StillCache cache;
  auto before = renderFrame(g, size.w, size.h, size.ratio, &cache);
  change(g, size);
  auto cached = renderFrame(g, size.w, size.h, size.ratio, &cache);
  auto fresh = renderFrame(g, size.w, size.h, size.ratio, nullptr);
  auto d = compare(cached, fresh);
  EXPECT_EQ(d.count, 0) << "max delta " << d.maxDelta << " first at " << d.firstX << "," << d.firstY;
  // compare walks only the first image's size, so a resize is taken as shown here, before
  // comparing images of different sizes.
  if (before.width() != fresh.width() || before.height() != fresh.height()) return true;
  // A change that leaves the frame as it was would make the equality check prove nothing, hence
  // the returned flag.
  return compare(before, fresh).count > 0;
}

TEST(StillCache, CachedFrameEqualsFreshFrameOfChamberOne) {
  Game g;
  testing::playBuiltIn(g, 1);
  gfx::StillCache cache;
  auto a = renderFrame(g, 1280, 720, 1, &cache);
  auto b = renderFrame(g, 1280, 720, 1, nullptr);
  auto d = compare(a, b);
  EXPECT_EQ(d.count, 0) << "max delta " << d.maxDelta << " first at " << d.firstX << "," << d.firstY;
  // A positive tile count shows the cached frame really came from the cache.
  EXPECT_GT(cache.tiles(), 0u);
}

TEST(StillCache, NothingStaleAfterChanges) {
  struct Case {
    const char* what;
    const char* file;
    bool portalSet;
    std::function<void(Game&, Size&)> change;
  } cases[] = {
      {"animation runs on (fans, lights, conveyors, acid...)", "tiles.json", false,
       [](Game& g, Size&) {
         // Moves many animated things at once: 137 ticks later, every receiver and panel flipped,
         // every fragile floor at crack 9, the first fan's top lowered.
         World& w = *g.world;
         w.t += 137;
         for (Receiver& r : w.receivers) r.on = !r.on;
         for (Fragile& f : w.frag) f.crk = 9;
         for (auto& [id, p] : w.panels) p.on = !p.on;
         if (!w.fans.empty()) w.fans[0].top = w.fans[0].r - 3;
         // A pad bounce two ticks ago, in the same 1000*a+b key form the probe test uses; that
         // lies inside the eight ticks a pad stays pressed.
         w.padT[1000 * 10 + 7] = w.t - 2;
       }},
      {"the inhibitor field switches off", "tiles.json", false,
       [](Game& g, Size&) { g.world->inhibitors['n'].on = false; }},
      {"a fragile floor starts to crack", "tiles.json", false,
       [](Game& g, Size&) { g.world->frag.at(0).crk = 1; }},
      {"a glass pane breaks", "tiles.json", false,
       [](Game& g, Size&) {
         for (std::string& row : g.world->grid)
           for (char& ch : row)
             if (ch == 'G') ch = '.';
       }},
      {"a floor tile collapses", "tiles.json", false,
       [](Game& g, Size&) { g.world->grid[11][12] = '.'; }},
      {"the chamber number changes", "", false, [](Game& g, Size&) { g.progress.idx = 41; }},
      {"the window is resized", "tiles.json", false, [](Game&, Size& s) { s = {1000, 600, 1}; }},
      {"the pixel ratio changes", "tiles.json", false, [](Game&, Size& s) { s = {1280, 720, 2}; }},
      {"the screen shakes", "tiles.json", false,
       [](Game& g, Size&) {
         g.play.shake = 6;
         g.world->t = 11;
       }},
      {"dark metal beside an opening door", "portal.json", true,
       [](Game& g, Size&) {
         for (auto& [id, door] : g.world->doors) door.open = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    // An empty file name means built-in chamber 1; that case changes the chamber number, not the
    // world.
    if (std::string(c.file).empty()) {
      testing::playBuiltIn(g, 1);
      EXPECT_TRUE(cachedMatchesFresh(g, c.change)) << "the change did not show in the frame";
      continue;
    }
    ChamberDef d = fixture(c.file);
    // The door case is picked by the word in its description; the door 'A' is written into the
    // fixture's grid and registered before play starts.
    if (std::string(c.what).find("door") != std::string::npos) {
      // A door in a wall of dark metal: its edge shows only while it is open.
      d.map[3][1] = 'A';
      d.doors['A'] = {"1"};
    }
    play(g, d, c.portalSet);
    EXPECT_TRUE(cachedMatchesFresh(g, c.change)) << "the change did not show in the frame";
  }
}

TEST(StillCache, CameraScrollBringsInNewTiles) {
  // A chamber four screens wide: scrolling draws tiles never seen before.
  Game g;
  // 100 columns of 40 units make 4000 units against a 1280 window; pillars every seven columns on
  // row 11 vary the tiles, and the last camX returns to tiles seen before.
  std::vector<std::string> m(13, "#" + std::string(98, '.') + "#");
  m.front() = m.back() = std::string(100, '#');
  for (int c = 5; c < 95; c += 7) m[11][static_cast<std::size_t>(c)] = '#';
  m[11][3] = 'P';
  ChamberDef d;
  d.map = m;
  play(g, d);
  gfx::StillCache cache;
  for (double camX : {0.0, 900.0, 2500.0, 3900.0, 200.0}) {
    g.play.camX = camX;
    auto cached = renderFrame(g, 1280, 720, 1, &cache);
    auto fresh = renderFrame(g, 1280, 720, 1, nullptr);
    EXPECT_EQ(compare(cached, fresh).count, 0) << camX;
  }
  // The budget holds: tiles out of sight go once it is exceeded.
  cache.setTileBudget(30);
  g.play.camX = 1800;
  renderFrame(g, 1280, 720, 1, &cache);
  EXPECT_LE(cache.tiles(), 30u);
}

TEST(StillCache, FlickeringLampIsDrawnLive) {
  // Find a lamp cell that flickers: column 3 mod 6 under the ceiling.
  int col = -1;
  // Tries row-1 cells every sixth column from 3 up to 599; the map is then built just wide enough
  // to hold the column found.
  for (int c = 3; c < 600 && col < 0; c += 6)
    if (gfx::lampFlickers(c, 1)) col = c;
  ASSERT_GE(col, 0);
  std::vector<std::string> m(8, "#" + std::string(static_cast<std::size_t>(col + 8), '.') + "#");
  m.front() = m.back() = std::string(static_cast<std::size_t>(col + 10), '#');
  m[6][static_cast<std::size_t>(col)] = 'P';
  Game g;
  ChamberDef d;
  d.map = m;
  play(g, d);
  g.play.camX = col * 40;
  // Two ticks where the lamp is dim and bright.
  int dim = -1, bright = -1;
  // Each tick overwrites the slot of its kind until both a dim and a bright tick are known.
  for (int t = 0; t < 200 && (dim < 0 || bright < 0); ++t)
    (gfx::lampFactor(col, 1, t) < 1 ? dim : bright) = t;
  ASSERT_GE(dim, 0);
  ASSERT_GE(bright, 0);
  gfx::StillCache cache;
  // The cache is filled while the lamp is bright; if the lamp were baked into the cached still,
  // the dim frame would keep its bright light and differ from the fresh one.
  g.world->t = bright;
  auto lit = renderFrame(g, 1280, 720, 1, &cache);
  g.world->t = dim;
  auto cached = renderFrame(g, 1280, 720, 1, &cache);
  auto fresh = renderFrame(g, 1280, 720, 1, nullptr);
  EXPECT_EQ(compare(cached, fresh).count, 0);
  EXPECT_GT(compare(lit, cached).count, 100) << "the lamp did not dim";
}

// The title sandbox strip is checked with and without the portal look, each with a new cache, 30
// ticks after filling it.
TEST(StillCache, TitleSandboxStripMatches) {
  Game g;
  closeStore();
  g.intro = false;
  g.scene = Scene::Title;
  loadSandbox(g);
  for (bool portal : {false, true}) {
    setTitlePortal(g, portal);
    gfx::StillCache cache;
    renderFrame(g, 1280, 720, 1, &cache);
    g.world->t += 30;
    auto cached = renderFrame(g, 1280, 720, 1, &cache);
    auto fresh = renderFrame(g, 1280, 720, 1, nullptr);
    EXPECT_EQ(compare(cached, fresh).count, 0) << portal;
  }
}

}  // namespace
}  // namespace vt
