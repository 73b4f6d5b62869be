// The simulation run for the game: the rules and the screen it is given,
// the calls into it for the one live World, what the game does about its
// events, and the loads that follow a death or a win.
#include <algorithm>

#include "app/game.h"
#include "core/audio_hooks.h"
#include "core/i18n.h"
#include "core/progress.h"
#include "core/util.h"
#include "sim/run.h"

namespace vt {

namespace {

bool mainTutorialShowing(const Game& g) {
  return g.scene == Scene::Play && !g.inTestRun() && !g.camps.portals() && g.progress.idx == 0 &&
         g.settings.tutStep < 3;
}

// The main tutorial advances by one when it is showing and at exactly `step`.
void tutorialStep(Game& g, int step) {
  if (!mainTutorialShowing(g) || g.settings.tutStep != step) return;
  g.settings.tutStep += 1;
  if (g.settings.tutStep >= 3) saveTutorialDone(false, true);
}

// The portal tutorial likewise, while it runs.
void portalTutorialStep(Game& g, int step) {
  int& cur = g.settings.portalTutStep;
  bool running = g.scene == Scene::Play && !g.inTestRun() && g.camps.portals() && g.progress.idx == 0 && cur < 4;
  if (!running || cur != step) return;
  cur += 1;
  if (cur == 4) saveTutorialDone(true, true);
}

// Phase 6's loads: the chamber again 180 ticks after a death (never in the
// title's sandbox), the next one 49 ticks after a win.
void endSequences(Game& g) {
  World& w = *g.world;
  if (w.dead) {
    if (w.deadT >= 180 && !g.sandboxActive) {
      if (g.inTestRun()) loadTestChamber(g);
      else loadLevel(g, g.progress.idx);
    }
    return;
  }
  if (w.winT < 50) return;
  if (g.inTestRun()) {
    TestRun& run = *g.testRun;
    run.idx += 1;
    g.chamberSeen = false;
    if (run.idx >= static_cast<int>(run.defs.size())) endTestRun(g);
    else loadTestChamber(g);
    return;
  }
  int last = g.camps.count() - 1;
  setChamber(g.progress, g.progress.idx + 1);
  g.chamberSeen = false;
  if (g.progress.idx > last) {
    if (g.camps.portals()) {
      g.progress.max = last;
      g.progress.idx = last;
      saveProgress(g.progress, true, g.camps.lab);
      audio().musicFadeOut(2);
      g.world.reset();
      g.scene = Scene::Select;
    } else {
      g.progress.max = last;
      g.progress.idx = 0;
      saveProgress(g.progress, false, g.camps.lab);
      audio().birdsOff();
      audio().musicFadeOut(2);
      g.world.reset();
      g.scene = Scene::End;
    }
    return;
  }
  saveProgress(g.progress, g.camps.portals(), g.camps.lab);
  loadLevel(g, g.progress.idx);
}

}  // namespace

int& programBodyIds() {
  static int next = 1;
  return next;
}

Rules rulesOf(const Game& g) {
  Rules r;
  r.portalMode = g.world && (g.world->portalSet || (g.sandboxActive && g.titlePortal));
  r.liftFactor = liftFactorAt(g.progress.idx);
  r.grabAmt = g.settings.grabAmt;
  r.grabDir = g.settings.grabDir;
  r.portalRgb[0] = portalPaletteRgb(g.settings.portalCols.first);
  r.portalRgb[1] = portalPaletteRgb(g.settings.portalCols.second);
  r.coarse = g.coarse;
  r.lastChamber = !g.inTestRun() && g.camps.count() > 0 && g.progress.idx == g.camps.count() - 1;
  r.bestTimes = g.camps.portals() && !g.inTestRun();
  r.deathFreeze = g.deathFreeze;
  return r;
}

ScreenMap screenOf(const Game& g) {
  ScreenMap s;
  s.toWorld = &g.screenToWorld;
  if (g.simW > 0) {
    s.stripX = g.simX;
    s.stripW = g.simW;
  }
  return s;
}

SimCall::SimCall(Game& g)
    : g_(g), rules_(rulesOf(g)), screen_(screenOf(g)), ctx_{*g.world, g.play, rules_, screen_, events_} {
  // The World counts on from the program's counters for the call. A body made
  // between calls (by a test or a tool) has already moved the World's own
  // count on, so the larger of the two is the next free id.
  g.world->nextId = std::max(g.world->nextId, programBodyIds());
  g.world->fx = fxRng();
}

SimCall::~SimCall() {
  World& w = ctx_.w;
  programBodyIds() = w.nextId;
  fxRng() = w.fx;
  applyEvents(g_, events_);
}

void applyEvents(Game& g, const Events& events) {
  for (const Event& e : events) {
    switch (e.kind) {
      case EventKind::Sound: audio().fx(e.name, e.a, e.b); break;
      case EventKind::HumOff: audio().humOff(); break;
      case EventKind::Death:
        if (g.world)
          g.world->deathCause = e.caption.empty() ? std::string()
                                : e.translated    ? translate(e.caption)
                                                  : std::string(e.caption);
        if (!g.sandboxActive && !g.inTestRun()) countDeath(g.progress, g.camps.portals(), g.camps.lab);
        break;
      case EventKind::Win: break;
      case EventKind::BestTime: {
        auto& best = g.progress.bestPer;
        std::size_t i = static_cast<std::size_t>(std::max(0, g.progress.idx));
        if (best.size() <= i) best.resize(i + 1, 0);
        if (best[i] <= 0 || e.n < best[i]) best[i] = e.n;
        break;
      }
      case EventKind::GlassBroken: break;
      case EventKind::Tutorial: tutorialStep(g, e.n); break;
      case EventKind::PortalTutorial: portalTutorialStep(g, e.n); break;
      case EventKind::FinaleEntered:
        audio().musicFadeOut(3);
        audio().birdsOn();
        break;
      case EventKind::FinaleLeft:
        audio().birdsOff();
        audio().musicChamber(g.progress.idx);
        break;
    }
  }
}

void step(Game& g) {
  if (!g.world) return;
  // 1. play time
  if (g.scene == Scene::Play && !g.sandboxActive && !g.inTestRun()) g.progress.frames += 1;
  step(SimCall(g));  // 2 to 33
  endSequences(g);
}

void killdemo(Game& g, const std::string& cause) {
  if (g.world) killdemo(SimCall(g), cause);
}

}  // namespace vt
