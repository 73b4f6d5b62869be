#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/pad_event.h"
#include "chambers/archive.h"
#include "chambers/campaigns.h"
#include "chambers/world.h"
#include "core/progress.h"
#include "sim/play_state.h"

namespace vt {

enum class Scene { Title, Play, Select, End, Editor };
const char* sceneName(Scene s);  // "title", "play", "select", "end", "editor"
enum class Sheet { None, Pause, Settings, Legend };

struct TestRun {
  std::vector<ChamberDef> defs;
  int idx = 0;
  std::function<void()> onExit;
};

// Kept when a dead Subject's chamber is restarted by a tap, so the HUD can
// fade the death caption out over the new World.
struct DeathCaption {
  double time = 0;  // UI clock, seconds
  int deadT = 0;
  std::string cause;  // caption text
  std::string kind;   // cause key
};

// Start-up parameters (command-line options --name=value).
struct Params {
  std::map<std::string, std::string> values;
  bool has(const std::string& k) const { return values.count(k) != 0; }
  std::string get(const std::string& k) const {
    auto it = values.find(k);
    return it == values.end() ? std::string() : it->second;
  }
  bool flag(const std::string& k) const { return get(k) == "1"; }
};

struct PerfOverlay {
  bool shown = false;
  long long count = 0;
  std::optional<double> windowStart, prevFrame;
  double worstGap = 0, worstDraw = 0;
  double fps = 0, gap = 0, draw = 0;  // published values
};

struct FrameClock {
  double lastFrame = 0, acc = 0, lastDraw = 0;
  bool started = false;
};

// Everything the program keeps at module level: one instance.
struct Game {
  Scene scene = Scene::Title;
  bool intro = true;
  bool levelsReady = false;
  Sheet sheet = Sheet::None;
  std::optional<TestRun> testRun;
  bool sandboxActive = false;
  bool chamberSeen = false;
  bool inFinale = false;
  FrameClock clock;
  bool debugPause = false;
  PerfOverlay perf;
  std::optional<DeathCaption> deathCaption;
  int deathFreeze = -1;
  bool titlePortal = false;
  bool coarse = false;       // primary pointer is a finger
  bool padLast = false;      // the last input came from a pad: the HUD shows its glyphs, not keys
  double uiNow = 0;          // UI clock of the current drawn frame, seconds
  double sceneStart = 0;     // UI clock when the scene last changed (entrance animations)
  double sheetOpenT = 0;     // UI clock when the open sheet opened
  int selectPage = 0;        // chamber-select page
  std::optional<std::pair<double, std::string>> killdemo;  // (due ms, cause)

  std::unique_ptr<World> world;
  PlayState play;
  Progress progress;
  Settings settings;
  Campaigns camps;
  Params params;
  ArchiveRefresh archive;  // the one refresh of the run

  // Seams the drawn interface fills: resetTutorial (6.5), the editor opening.
  std::function<void()> onResetTutorial;
  std::function<void()> onOpenEditor;
  // Pointer presses go here first (the drawn interface's hit targets); true
  // when the press was consumed.
  std::function<bool(int id, double sx, double sy, PointerKind kind)> uiPress;
  // Screen -> world mapping of the current view (set by the drawing side);
  // identity until a view exists.
  std::function<Point(double sx, double sy)> screenToWorld;
  std::function<Point(double wx, double wy)> worldToScreen;
  // Whether a screen point lies inside the sandbox strip of the title.
  std::function<bool(double sx, double sy)> inSandboxStrip;
  // The world strip on screen (logical pixels), set by the view; a width of
  // 0 means no view yet and the strip is taken as the World itself.
  double simX = 0, simW = 0;
  // The pad input (ui/pad.h) when one is installed: its events, and its
  // once-a-frame step that moves the aiming cursor.
  std::function<void(const PadEvent&)> padEvent;
  std::function<void(double dtMs)> padFrame;
  // Key and pointer presses during the intro go here and nowhere else.
  std::function<void()> introPress;

  bool sheetOpen() const { return sheet != Sheet::None; }
  bool inTestRun() const { return testRun.has_value(); }
  // The World advances in "play", and in "title" while the sandbox is live.
  bool simulating() const {
    return world && (scene == Scene::Play || (scene == Scene::Title && sandboxActive));
  }
};

// The program's game (module-level state). Tests make their own Game and
// pass it to the operations below.
Game& game();

// --- operations of the spine --------------------------------------------
void loadLevel(Game& g, int i);
void loadSandbox(Game& g);
void ensureSandbox(Game& g);
// These three leave the title as it is while their campaign has no chambers.
void startGame(Game& g, bool reset);
void startPortals(Game& g);
void openPortalSet(Game& g);
void playChamber(Game& g, int i);
void restartChamber(Game& g);
void restartAfterDeath(Game& g);
void returnToTitle(Game& g);
void openSheet(Game& g, Sheet which);
void closeSheets(Game& g);
void setTitlePortal(Game& g, bool on);
void syncSet(Game& g);
void startTestRun(Game& g, std::vector<ChamberDef> defs, int from, std::function<void()> onExit);
void loadTestChamber(Game& g);
void endTestRun(Game& g);
void markLevelsReady(Game& g);
// The debugging hook's loadDef: plays one definition outside any list.
void loadDef(Game& g, const ChamberDef& def);
void useSet(Game& g, const std::string& name);
void openEditor(Game& g);
void closeEditor(Game& g);
// Builds the World for a definition and resets the play state that belongs
// to the old one (hold, hover, jump buffer, portal colour, camera, hum).
void installWorld(Game& g, const ChamberDef& def);

// Frame loop: one display frame at time `now` (ms). Runs the ticks that are
// due and, when the draw throttle allows, calls `draw` and feeds the
// performance counters with its duration.
void frame(Game& g, double now, const std::function<double()>& draw);
// Feeds the performance counters with a drawn frame at t taking d ms.
void perfCount(PerfOverlay& p, double t, double d);
void perfToggle(PerfOverlay& p);
std::string perfLine(const Game& g, int backingW, int backingH, double ratio);

// --- start-up ---------------------------------------------------------------
// Parses --name=value options (a bare --name means "1"). Unknown options
// are reported on the diagnostic log and ignored.
Params parseParams(const std::vector<std::string>& args, std::vector<std::string>* unknown = nullptr);
struct StartOptions {
  std::string dataDir;          // empty: the default location
  bool coarse = false;
  std::vector<std::string> systemLanguages;  // empty: read from the environment
  const BuiltIns* lists = nullptr;           // the built-in lists; none: the embedded ones
  // Makes and installs the game's audio (setAudio) once the store is open
  // and before any chamber loads; empty: the game stays silent.
  std::function<void()> openAudio;
};
// Start-up in its order, up to the frame loop. The archive refresh is started
// by the caller once assets are loaded (it lives outside this library).
void startUp(Game& g, const Params& params, const StartOptions& opts);
// The killdemo due time and other timed start-up effects (call every frame).
void startUpTimers(Game& g, double nowMs);
// Once the assets are loaded: starts the archive refresh (unless the lists
// are already final) with markLevelsReady due 6 s later. Returns the main
// outcome when it is known at once, nothing while the documents are fetched.
std::optional<std::string> refreshLevels(Game& g, const FetchStarter& start, double nowMs, const ArchiveConfig& cfg,
                                         const BuiltIns& b = builtIns());
// Between frames (the frame loop calls it first): hands a finished refresh
// to the game and runs the 6 s fallback. Returns the main outcome on the
// call that applied the refresh.
std::optional<std::string> archivePoll(Game& g, double nowMs);

// Clears the hold, joystick and keys: what every sheet, scene switch and
// focus loss does.
void dropInput(Game& g);

}  // namespace vt
