// vitrello-cli render: draws one frame of a chamber to a PNG, exactly as the
// window would show it at a given size and pixel ratio.
#include <cairo.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

#include "app/input_script.h"
#include "cli_common.h"
#include "core/util.h"
#include "render/draw_world.h"
#include "render/frame.h"
#include "render/icon.h"
#include "render/view.h"
#include "sim/solution.h"
#include "editor/layer/layer.h"
#include "ui/screens.h"

namespace vt::cli {

int deathSheet(const Args& a);  // death_sheet.cpp
int gallery(const Args& a);     // gallery.cpp

namespace {
bool parseSize(const std::string& s, int& w, int& h) {
  int a = 0, b = 0;
  char x = 0;
  if (std::sscanf(s.c_str(), "%d%c%d", &a, &x, &b) != 3 || (x != 'x' && x != 'X') || a < 1 || b < 1 || a > 8192 ||
      b > 8192)
    return false;
  w = a;
  h = b;
  return true;
}

}  // namespace

int cmd_render(const Args& a) {
  if (!a.has("out")) {
    std::cerr << "usage: vitrello-cli render (--campaign C --chamber N | --def FILE) [--ticks N] [--input FILE]\n"
                 "       [--size 1280x720] [--ratio 1] [--no-cache] [--perf] [--touch]\n"
                 "       [--scene title|select|end] [--intro-time SECONDS] [--sheet pause|settings|legend]\n"
                 "       [--killdemo=CAUSE --deathframe=N] --out FILE.png\n"
                 "       vitrello-cli render --editor=list|structure|shared|chamber|... [--size WxH] --out FILE.png\n"
                 "       vitrello-cli render --icon=SIZE --out FILE.png\n"
                 "       vitrello-cli render --deathsheet [--campaign C --chamber N] [--frames=4,16,32,48] [--causes=beam,...] [--ratio 2] --out FILE.png\n"
                 "       vitrello-cli render --gallery=fixtures|bodies|figure|legend|pictograms [--ratio N] --out FILE.png\n";
    return 2;
  }
  if (a.has("icon")) {
    int size = static_cast<int>(readInt(a.get("icon")));
    if (size < 16 || size > 1024) {
      std::cerr << "icon size must be 16..1024\n";
      return 2;
    }
    cairo_surface_t* s = gfx::makeAppIcon(size);
    return writePng(s, a.get("out"));
  }
  if (a.has("deathsheet")) return deathSheet(a);
  if (a.has("gallery")) return gallery(a);
  int w = 1280, h = 720;
  if (a.has("size") && !parseSize(a.get("size"), w, h)) {
    std::cerr << "--size wants WIDTHxHEIGHT, for instance 1280x720\n";
    return 2;
  }
  double ratio = 1;
  if (a.has("ratio") && (!readNumber(a.get("ratio"), ratio) || ratio <= 0)) {
    std::cerr << "--ratio wants a positive number\n";
    return 2;
  }
  Game g;
  if (!setUpGame(g, a)) return 2;
  Script script;
  if (!readInputOption(a, script)) return 2;
  gfx::SurfaceMetrics m = gfx::makeMetrics(w, h, ratio);
  // Pointer events of the script map through the view of this surface.
  g.screenToWorld = [&g, m](double sx, double sy) { return gfx::screenToWorld(g, m, sx, sy); };
  g.worldToScreen = [&g, m](double wx, double wy) { return gfx::worldToScreen(g, m, wx, wy); };
  int ticks = static_cast<int>(readInt(a.get("ticks", "0")));
  // With --deathframe the run ends when the death animation reaches that
  // frame, so the particles of the death are as young as the figure's pose.
  std::function<bool(const Game&)> stop;
  if (a.has("deathframe"))
    stop = [](const Game& gm) { return gm.world && gm.world->dead && gm.world->deadT >= gm.deathFreeze; };
  if (ticks > 0 || !script.events.empty() || !script.commands.empty()) {
    registerSolutionCommands();  // an input may be a solution's plan
    ScriptResult r = runScript(g, script, ticks, stop);
    if (!r.ok) std::cerr << r.failure << "\n";
  }
  // --scene: the title (over its sandbox), the chamber select or the end screen.
  if (a.has("scene")) {
    std::string sc = a.get("scene");
    if (sc == "title" || sc == "select" || sc == "end") {
      g.world.reset();
      g.sandboxActive = false;
      g.scene = sc == "title" ? Scene::Title : sc == "select" ? Scene::Select : Scene::End;
      g.selectPage = g.progress.idx / 50;
      ensureSandbox(g);
    } else if (sc != "play") {
      std::cerr << "--scene wants title, select, end or play\n";
      return 2;
    }
  }
  // --sheet: one of the three sheets, fully open.
  if (a.has("sheet")) {
    std::string sh = a.get("sheet");
    if (sh == "pause") openSheet(g, Sheet::Pause);
    else if (sh == "settings") openSheet(g, Sheet::Settings);
    else if (sh == "legend") openSheet(g, Sheet::Legend);
    else {
      std::cerr << "--sheet wants pause, settings or legend\n";
      return 2;
    }
  }
  // --intro-time: the opening splash frozen at that second.
  if (a.has("intro-time")) {
    double t = 0;
    if (!readNumber(a.get("intro-time"), t) || t < 0) {
      std::cerr << "--intro-time wants seconds (a number from 0)\n";
      return 2;
    }
    ui::introSeek(g, t);
  }
  // --editor: the editor layer on its demonstration, as --editor=VIEW starts
  // the program.
  if (a.has("editor")) {
    editor::install(g, ui::ControlsHost{});
    editor::editor().demo(a.get("editor"));
    editor::editor().settle();
  }
  // --perf: with the F3 line (its counters as they stand: none yet).
  g.perf.shown = a.has("perf");
  // Long past the scene's fade-in: the frame shows the chamber itself.
  gfx::StillCache cache;
  cairo_surface_t* s = gfx::drawSettledFrame(g, m, a.has("no-cache") ? nullptr : &cache);
  return writePng(s, a.get("out"));
}

}  // namespace vt::cli
