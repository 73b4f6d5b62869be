// The desktop program: one SDL window hosting the game.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/game.h"
#include "core/log.h"

int main(int argc, char** argv) {
  using namespace vt;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> unknown;
  Params params = parseParams(args, &unknown);
  std::string dataDir;
  for (const std::string& u : unknown) {
    if (u.rfind("--data-dir=", 0) == 0) dataDir = u.substr(11);
    else logLine("unknown option ignored: " + u);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "avvio di Vitrello fallito\n");
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("Vitrello", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win) {
    std::fprintf(stderr, "avvio di Vitrello fallito\n");
    return 1;
  }
  SDL_SetWindowMinimumSize(win, 640, 400);
  SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  Game& g = game();
  StartOptions so;
  so.dataDir = dataDir;
  startUp(g, params, so);
  auto nowMs = [] {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  };
  // The program's assets are compiled in, so they are loaded by now.
  refreshLevels(g, curlFetchStarter(), nowMs(), archiveConfig(params.values));
  bool running = true;
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = false;
    double now = nowMs();
    startUpTimers(g, now);
    frame(g, now, [&] {
      SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
      SDL_RenderClear(ren);
      SDL_RenderPresent(ren);
      return 0.0;
    });
    SDL_Delay(1);
  }
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
