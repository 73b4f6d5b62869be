/*
 * Moves one shared Game between the title, play, select, end and editor scenes, and runs its frame
 * loop. Each chamber, sandbox or test chamber gets a fresh World through installWorld, which also
 * clears the input and play state tied to the old one. frame() steps the simulation at a fixed 60
 * ticks a second from a clock accumulator and draws about once a tick, feeding the perf overlay.
 * parseParams and startUp read the command line and then set language, store, progress, lists and
 * parameters in a fixed order. The refresh helpers hand the archive state to the level fetcher.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/game.h"
#include "core/audio_hooks.h"
#include "core/log.h"
#include "core/store.h"
#include "core/util.h"
#include "sim/portals.h"
#include "sim/sim.h"

namespace vt {

const char* sceneName(Scene s) {
  switch (s) {
    case Scene::Title: return "title";
    case Scene::Play: return "play";
    case Scene::Select: return "select";
    case Scene::End: return "end";
    case Scene::Editor: return "editor";
  }
  // Reached only for a value outside the listed enumerators, since every case returns.
  return "title";
}

Game& game() {
  // Built on the first call; every caller after that shares this one Game.
  static Game g;
  return g;
}

void dropInput(Game& g) {
  // Clears held actions, stick state and keys, so nothing pressed before a scene or sheet change
  // keeps acting after it.
  release(g);
  g.play.joy.reset();
  g.play.clearKeys();
}

void installWorld(Game& g, const ChamberDef& def) {
  g.world = buildWorld(def);
  // The play state that belongs to the old World goes with it.
  release(g);
  g.play.hover.reset();
  g.play.outOfRange.reset();
  g.play.portalTap.reset();
  g.play.jumpBuffer = 0;
  g.play.portalColor = 0;
  audio().humOff();
  // The camera is reset against the new World, so it does not keep the old chamber's position.
  resetCamera(g.play, *g.world);
}

void loadLevel(Game& g, int i) {
  g.sandboxActive = false;
  g.inFinale = false;
  audio().birdsOff();
  const auto& levels = g.camps.levels();
  if (levels.empty()) {
    g.world.reset();
    return;
  }
  // The empty check above is needed because the upper bound would otherwise be -1. For example,
  // with 5 levels an i of 9 becomes 4 and an i of -1 becomes 0.
  i = clamp(i, 0, static_cast<int>(levels.size()) - 1);
  audio().musicChamber(i);
  installWorld(g, levels[static_cast<std::size_t>(i)]);
  g.world->portalSet = g.camps.portals();
  // Callers that clear chamberSeen before loading make this the first load (first true); a later
  // restart of the same chamber loads with first false.
  g.world->first = !g.chamberSeen;
  g.chamberSeen = true;
}

void loadSandbox(Game& g) {
  g.sandboxActive = true;
  g.inFinale = false;
  audio().birdsOff();
  installWorld(g, sandboxDef());
  // Sandbox walls take portals only while the title portal is on; setTitlePortal keeps this in
  // step afterwards.
  g.world->wallsTakePortals = g.titlePortal;
}

void ensureSandbox(Game& g) {
  // Only on the title, and only when there is no World or the World is a chamber rather than the
  // sandbox.
  if (g.scene == Scene::Title && (!g.world || !g.sandboxActive)) loadSandbox(g);
}

void startGame(Game& g, bool reset) {
  if (!g.camps.playable(false)) return;
  // A reset puts the player on chamber 0, zeroes the counters and saves them before the level
  // loads. When the onResetTutorial hook is set, it takes the place of the built-in tutorial
  // reset.
  if (reset) {
    setChamber(g.progress, 0);
    g.progress.deaths = 0;
    g.progress.frames = 0;
    g.progress.deathsPer.clear();
    saveProgress(g.progress, g.camps.portals(), g.camps.lab);
    if (g.onResetTutorial) g.onResetTutorial();
    else {
      g.settings.tutStep = 0;
      saveTutorialDone(false, false);
    }
  }
  closeSheets(g);
  g.chamberSeen = false;
  g.scene = Scene::Play;
  loadLevel(g, g.progress.idx);
}

void startPortals(Game& g) {
  if (!g.camps.playable(true)) return;
  closeSheets(g);
  // The set is switched before loadLevel, so the chamber loaded comes from the portals set.
  useSet(g, "portals");
  g.chamberSeen = false;
  g.scene = Scene::Play;
  loadLevel(g, g.progress.idx);
}

void openPortalSet(Game& g) {
  if (!g.camps.playable(true)) return;
  closeSheets(g);
  useSet(g, "portals");
  g.selectPage = 0;
  g.scene = Scene::Select;
}

void playChamber(Game& g, int i) {
  // The upper bound of max(0, count-1) keeps the range valid with no chambers. For example, with 3
  // chambers an i of 7 plays chamber 2.
  setChamber(g.progress, clamp(i, 0, std::max(0, g.camps.count() - 1)));
  saveProgress(g.progress, g.camps.portals(), g.camps.lab);
  g.chamberSeen = false;
  g.scene = Scene::Play;
  loadLevel(g, g.progress.idx);
}


void restartChamber(Game& g) {
  // A test run reloads its own chamber definition and counts no death.
  if (g.inTestRun()) {
    loadTestChamber(g);
    return;
  }
  // A death is counted only for a living, unwon World, so a restart after dying or winning adds
  // nothing.
  if (g.world && !g.world->dead && g.world->winT == 0) countDeath(g.progress, g.camps.portals(), g.camps.lab);
  loadLevel(g, g.progress.idx);
}

void restartAfterDeath(Game& g) {
  if (!g.world || !g.world->dead) return;
  // The caption copies the time and causes from the dying World before loading a chamber replaces
  // it.
  g.deathCaption = DeathCaption{g.uiNow, g.world->deadT, g.world->deathCause,
                                g.world->deathFx ? g.world->deathFx->cause : std::string()};
  if (g.inTestRun()) loadTestChamber(g);
  else loadLevel(g, g.progress.idx);
}

void returnToTitle(Game& g) {
  closeSheets(g);
  dropInput(g);
  audio().humOff();
  audio().birdsOff();
  audio().musicStop();
  saveProgress(g.progress, g.camps.portals(), g.camps.lab);
  g.scene = Scene::Title;
  // The old World is dropped before loadSandbox builds a fresh sandbox.
  g.world.reset();
  loadSandbox(g);
}

void openSheet(Game& g, Sheet which) {
  // Input and the jump buffer are dropped first, so a press held when the sheet opens does not act
  // when play resumes. Only one sheet is open at a time.
  dropInput(g);
  g.play.jumpBuffer = 0;
  closeSheets(g);
  g.sheet = which;
}

void closeSheets(Game& g) { g.sheet = Sheet::None; }

void setTitlePortal(Game& g, bool on) {
  // Setting the same value again returns here, so input is not dropped for nothing.
  if (on == g.titlePortal) return;
  g.titlePortal = on;
  dropInput(g);
  g.play.jumpBuffer = 0;
  g.play.portalTap.reset();
  g.play.portalColor = 0;
  if (g.sandboxActive && g.world) {
    g.world->wallsTakePortals = on;
    // Turning the portal off also removes any portals already placed, each with a burst, and
    // clears the shot in flight.
    if (!on) {
      for (const auto& p : g.world->portals)
        if (p) burstPortal(g, *p, 12, 4);
      g.world->portals = {};
      g.world->shot.reset();
    }
  }
}

void syncSet(Game& g) {
  // Called every frame, so on the title the main set is always put back.
  if (g.scene == Scene::Title && g.camps.levelSet != "main") useSet(g, "main");
}

void useSet(Game& g, const std::string& name) {
  // Switching to the set already in use returns early and keeps input.
  if (name == g.camps.levelSet) return;
  dropInput(g);
  g.play.jumpBuffer = 0;
  g.play.portalTap.reset();
  switchSet(g.camps, g.progress, name);
}

void startTestRun(Game& g, std::vector<ChamberDef> defs, int from, std::function<void()> onExit) {
  if (defs.empty()) return;
  int n = static_cast<int>(defs.size());
  // The empty check above keeps n - 1 valid. For example, with 3 definitions a from of 5 starts at
  // index 2.
  g.testRun = TestRun{std::move(defs), clamp(from, 0, n - 1), std::move(onExit)};
  closeSheets(g);
  g.play.clearKeys();
  g.chamberSeen = false;
  g.scene = Scene::Play;
  loadTestChamber(g);
}

void loadTestChamber(Game& g) {
  if (!g.testRun) return;
  g.sandboxActive = false;
  g.inFinale = false;
  audio().birdsOff();
  audio().musicChamber(g.testRun->idx + 1);
  installWorld(g, g.testRun->defs[static_cast<std::size_t>(g.testRun->idx)]);
  g.world->first = !g.chamberSeen;
  g.chamberSeen = true;
}

void endTestRun(Game& g) {
  closeSheets(g);
  dropInput(g);
  audio().humOff();
  audio().birdsOff();
  audio().musicStop();
  std::function<void()> onExit;
  // The callback is moved out before testRun.reset() destroys it. It runs last, when the scene is
  // already the editor.
  if (g.testRun) onExit = std::move(g.testRun->onExit);
  g.testRun.reset();
  g.world.reset();
  g.sandboxActive = false;
  g.scene = Scene::Editor;
  if (onExit) onExit();
}

void markLevelsReady(Game& g) {
  // Once set, the flag stays set; later calls do nothing.
  if (g.levelsReady) return;
  g.levelsReady = true;
}

void loadDef(Game& g, const ChamberDef& def) {
  // Unlike loadLevel, this sets the scene itself and leaves music and birds as they are.
  g.scene = Scene::Play;
  g.sandboxActive = false;
  g.inFinale = false;
  installWorld(g, def);
  g.world->portalSet = g.camps.portals();
  g.world->first = !g.chamberSeen;
  g.chamberSeen = true;
}

void openEditor(Game& g) {
  closeSheets(g);
  dropInput(g);
  g.world.reset();
  g.sandboxActive = false;
  g.scene = Scene::Editor;
  // The hook runs after the World is gone and the scene is the editor.
  if (g.onOpenEditor) g.onOpenEditor();
}

void closeEditor(Game& g) {
  g.scene = Scene::Title;
  ensureSandbox(g);
}

// --- frame loop ---------------------------------------------------------------

void perfCount(PerfOverlay& p, double t, double d) {
  // worstGap is the longest time between calls in the current window; the first call has no
  // previous frame to compare with.
  if (p.prevFrame) p.worstGap = std::max(p.worstGap, t - *p.prevFrame);
  p.prevFrame = t;
  p.worstDraw = std::max(p.worstDraw, d);
  if (p.windowStart) {
    p.count += 1;
    // Figures are taken every 500 ms. For example, 31 frames counted over 510 ms give 1000 × 31 /
    // 510 ≈ 60.8 fps.
    if (t - *p.windowStart >= 500) {
      p.fps = 1000.0 * static_cast<double>(p.count) / (t - *p.windowStart);
      p.gap = p.worstGap;
      p.draw = p.worstDraw;
      p.count = 0;
      p.windowStart = t;
      p.worstGap = 0;
      p.worstDraw = 0;
    }
  } else {
    // The first call only opens a window and counts no frame.
    p.windowStart = t;
  }
}

void perfToggle(PerfOverlay& p) {
  p.shown = !p.shown;
  p.count = 0;
  // Clearing the times keeps the first window after showing from including the time the overlay
  // was hidden.
  p.windowStart.reset();
  p.prevFrame.reset();
  p.worstGap = 0;
  p.worstDraw = 0;
}

std::string perfLine(const Game& g, int backingW, int backingH, double ratio) {
  char buf[256];
  char r[32];
  std::snprintf(r, sizeof r, "%g", ratio);
  // snprintf cuts the line to fit 255 bytes if it runs longer.
  std::snprintf(buf, sizeof buf, "%.0f fps \xC2\xB7 peggiore %.1fms \xC2\xB7 disegno %.1fms \xC2\xB7 %dx%d @%s \xC2\xB7 %s",
                g.perf.fps, g.perf.gap, g.perf.draw, backingW, backingH, r, sceneName(g.scene));
  std::string s = buf;
  // Chamber numbers are shown from 1.
  if (g.scene == Scene::Play) s += " " + std::to_string(g.progress.idx + 1);
  return s;
}

void frame(Game& g, double now, const std::function<double()>& draw) {
  archivePoll(g, now);
  syncSet(g);
  if (!g.clock.started) {
    g.clock.started = true;
    g.clock.lastFrame = now;
  }
  // The gap is capped at 100 ms, so after a stall about six ticks run instead of a burst.
  double delta = std::min(now - g.clock.lastFrame, 100.0);
  g.clock.lastFrame = now;
  g.clock.acc += delta;
  const double tick = 1000.0 / 60.0;
  while (g.clock.acc >= tick) {
    g.clock.acc -= tick;
    // Ticks are used up even while paused or behind a sheet, so time does not pile up and rush the
    // game on return.
    if (!g.debugPause && !g.sheetOpen() && g.simulating()) step(g);
  }
  // The 2 ms slack lets a frame that arrives a little before a full tick (16.67 ms) still draw.
  if (now - g.clock.lastDraw >= tick - 2) {
    g.clock.lastDraw = now;
    // Without a draw callback the draw time is counted as 0.
    double took = draw ? draw() : 0;
    perfCount(g.perf, now, took);
  }
}

// --- start-up -----------------------------------------------------------------

Params parseParams(const std::vector<std::string>& args, std::vector<std::string>* unknown) {
  static const char* known[] = {"lang", "lab", "locallevels", "levelsurl", "portalsurl", "portals", "portalfun",
                                "deathframe", "killdemo", "lvl", "nointro", "editor", "archive-host", "archive-ca"};
  Params p;
  for (const std::string& a : args) {
    // Arguments not starting with "--" are kept whole in unknown, as are unknown names.
    if (a.rfind("--", 0) != 0) {
      if (unknown) unknown->push_back(a);
      continue;
    }
    std::string body = a.substr(2);
    std::size_t eq = body.find('=');
    std::string name = eq == std::string::npos ? body : body.substr(0, eq);
    // A bare flag such as "--nointro" reads as "1"; "--lvl=3" gives name lvl, value 3. A repeated
    // name keeps its last value.
    std::string value = eq == std::string::npos ? "1" : body.substr(eq + 1);
    bool isKnown = std::find_if(std::begin(known), std::end(known), [&](const char* k) { return name == k; }) != std::end(known);
    if (!isKnown) {
      if (unknown) unknown->push_back(a);
      continue;
    }
    p.values[name] = value;
  }
  return p;
}

void startUp(Game& g, const Params& params, const StartOptions& opts) {
  g.params = params;
  g.coarse = opts.coarse;
  // 2. language
  std::optional<std::string> langParam;
  if (params.has("lang")) langParam = params.get("lang");
  // An explicit --lang comes first; a non-empty opts.systemLanguages replaces the system's own
  // list.
  setCurrentLang(chooseLanguage(langParam, opts.systemLanguages.empty() ? systemLanguages() : opts.systemLanguages));
  // 3. the sound engine and the music player, which read their switches
  // from the store; made before anything below loads a chamber (--lvl), so
  // its request for music reaches them.
  openStore(opts.dataDir.empty() ? defaultDataDir() : opts.dataDir);
  if (opts.openAudio) opts.openAudio();
  // 5. progress and settings
  g.camps.lab = params.flag("lab");
  // --lab implies local levels.
  g.camps.local = g.camps.lab || params.flag("locallevels");
  g.camps.coarse = g.coarse;
  // Local levels are ready at once; otherwise readiness waits for the refresh to call
  // markLevelsReady.
  g.levelsReady = g.camps.local;
  g.settings = loadSettings();
  const BuiltIns& lists = opts.lists ? *opts.lists : builtIns();
  int builtInCount = static_cast<int>((g.camps.lab ? lists.lab : lists.main).size());
  loadProgress(g.progress, false, builtInCount);
  g.progress.bestPer.clear();
  // 7. the lists
  chooseStartLists(g.camps, lists, currentLang());
  // The saved chamber is clamped only after the lists are chosen, since the chamber count depends
  // on them.
  clampProgress(g.progress, g.camps.count());
  // 8. parameters in their order
  if (params.flag("portals")) useSet(g, "portals");
  if (params.flag("portalfun")) g.titlePortal = true;
  if (params.has("deathframe")) g.deathFreeze = static_cast<int>(readInt(params.get("deathframe")));
  // The kill demo is set to fire at 1500 ms, the time startUpTimers checks against.
  if (params.has("killdemo")) g.killdemo = std::make_pair(1500.0, params.get("killdemo"));
  if (params.has("lvl") && !params.get("lvl").empty()) {
    // A campaign without chambers has nothing to play: the title instead.
    if (g.camps.count() > 0) {
      long long v = readInt(params.get("lvl"));
      // --lvl counts from 1. For example, with 10 chambers --lvl=0 gives index 0 and --lvl=99
      // gives index 9.
      setChamber(g.progress, static_cast<int>(clamp<long long>(v - 1, 0, g.camps.count() - 1)));
      g.scene = Scene::Play;
      loadLevel(g, g.progress.idx);
    }
    // --lvl skips the intro even when there is no chamber to load.
    g.intro = false;
    g.levelsReady = true;
  }
  if (params.flag("nointro")) {
    g.intro = false;
    g.levelsReady = true;
  }
}

void startUpTimers(Game& g, double nowMs) {
  if (g.killdemo && nowMs >= g.killdemo->first) {
    std::string cause = g.killdemo->second;
    // The timer is cleared before the call, so it fires only once.
    g.killdemo.reset();
    killdemo(g, cause);
  }
}

namespace {
RefreshTarget refreshTarget(Game& g) {
  // The callback captures g by reference; the target refers to members of g and is used at once by
  // the callers below.
  return RefreshTarget{g.camps, g.progress, g.levelsReady, [&g] { markLevelsReady(g); }};
}
}  // namespace

std::optional<std::string> refreshLevels(Game& g, const FetchStarter& start, double nowMs, const ArchiveConfig& cfg,
                                         const BuiltIns& b) {
  return startRefresh(g.archive, refreshTarget(g), cfg, b, currentLang(), start, nowMs);
}

// Called from frame() each frame to advance any level refresh in flight.
std::optional<std::string> archivePoll(Game& g, double nowMs) { return pollRefresh(g.archive, refreshTarget(g), nowMs); }

}  // namespace vt
