// The desktop shell: the one SDL window, its drawing surface, input and
// the display-frame loop. It holds no game logic: events go to the game's
// handlers, every display frame goes to the frame loop, and each drawn
// frame is drawn with Cairo into an image that is uploaded to a streaming
// texture.
#include "app/shell.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/host_channel.h"
#include "app/pad_sdl.h"
#include "app/shell_pad_pilot.h"
#include "app/shell_editor.h"
#include "app/shell_screenshot.h"
#include "app/window_state.h"
#include "audio/game_audio.h"
#include "chambers/archive.h"
#include "core/i18n.h"
#include "core/log.h"
#include "core/store.h"
#include "core/util.h"
#include "editor/layer/layer.h"
#include "render/draw_world.h"
#include "render/frame.h"
#include "render/icon.h"
#include "render/view.h"
#include "sim/sim.h"
#include "ui/focus.h"
#include "ui/pad.h"
#include "ui/toolkit.h"

namespace vt {

namespace {

const char* kStartFailed = "avvio di Vitrello fallito";
constexpr int kMinW = kWindowMinW, kMinH = kWindowMinH;

std::optional<Key> keyFromScancode(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_R: return Key::R;
    case SDL_SCANCODE_M: return Key::M;
    case SDL_SCANCODE_L: return Key::L;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_F3: return Key::F3;
    case SDL_SCANCODE_F11: return Key::F11;
    default: return std::nullopt;
  }
}

// Cairo draws premultiplied pixels; the window icon wants straight alpha.
SDL_Surface* iconSurface(int size) {
  cairo_surface_t* icon = gfx::makeAppIcon(size);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) {
    const unsigned char* src = cairo_image_surface_get_data(icon);
    int srcStride = cairo_image_surface_get_stride(icon);
    for (int y = 0; y < size; ++y) {
      auto* in = reinterpret_cast<const std::uint32_t*>(src + y * srcStride);
      auto* out = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < size; ++x) {
        std::uint32_t p = in[x];
        std::uint32_t a = p >> 24;
        auto un = [&](std::uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
        out[x] = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
      }
    }
  }
  cairo_surface_destroy(icon);
  return s;
}

// The drawing surface and the texture it is shown through, made anew only
// when the backing size really changes.
struct Canvas {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;

  bool ensure(SDL_Renderer* ren, int bw, int bh) {
    if (surface && bw == w && bh == h) return true;
    release();
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bw, bh);
    cr = cairo_create(surface);
    // Cairo's RGB24 is 32-bit XRGB in native order: SDL's RGB888.
    texture = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, bw, bh);
    w = bw;
    h = bh;
    return texture != nullptr && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  }
  void upload() {
    cairo_surface_flush(surface);
    SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
  }
  void release() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
    if (texture) SDL_DestroyTexture(texture);
    cr = nullptr;
    surface = nullptr;
    texture = nullptr;
    w = h = 0;
  }
  ~Canvas() { release(); }
};

struct Shell {
  SDL_Window* win = nullptr;
  SDL_Renderer* ren = nullptr;
  Canvas canvas;
  Game* g = nullptr;
  ShellOptions opts;
  bool fullscreenBusy = false;
  int mouseButtons = 0;
  std::map<SDL_FingerID, int> fingers;  // finger -> pointer id
  // Pads, opened as they are plugged in, by joystick instance id.
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  ui::PadInput padInput;
  int nextFingerId = 2;                 // 1 is the mouse
  long long drawnFrames = 0;
  // The window's size, position and fullscreen state go to the store a
  // moment after they stop changing (a drag sends dozens of moves).
  std::optional<double> windowChangedAt;
  std::optional<WindowRect> savedRect;
  std::optional<bool> savedFull;
  // F12: the next drawn frame is written before anything of the shell's
  // own is drawn over it, then a toast says where it went.
  bool shotDue = false;
  std::string toast;
  double toastUntil = 0;  // ms
  bool quit = false;
  int exitCode = 0;

  double nowMs() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }

  void updateMetrics() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(win, &ww, &wh);
    if (SDL_GetRendererOutputSize(ren, &dw, &dh) != 0 || ww <= 0) dw = ww;
    double ratio = ww > 0 ? std::max(1.0, static_cast<double>(dw) / ww) : 1.0;
    // Without a window manager nothing holds the minimum size for us.
    if ((ww < kMinW || wh < kMinH) && !(SDL_GetWindowFlags(win) & SDL_WINDOW_MINIMIZED)) {
      ww = std::max(ww, kMinW);
      wh = std::max(wh, kMinH);
      SDL_SetWindowSize(win, ww, wh);
    }
    gfx::surface() = gfx::makeMetrics(ww, wh, ratio);
  }

  // F11: at most one toggle in flight; a failure leaves the window as it was.
  void toggleFullscreen() {
    if (fullscreenBusy) return;
    fullscreenBusy = true;
    Uint32 flags = SDL_GetWindowFlags(win);
    bool isFull = (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    if (SDL_SetWindowFullscreen(win, isFull ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      logLine(std::string("fullscreen: ") + SDL_GetError());
    else noteWindowChange();
    fullscreenBusy = false;
  }

  void noteWindowChange() { windowChangedAt = nowMs(); }

  // Writes what changed. The geometry is the windowed one: while the window
  // is fullscreen, maximized or minimized only the flag is written, so
  // leaving fullscreen and the next start both come back to the window the
  // player sized.
  void saveWindowState() {
    windowChangedAt.reset();
    Uint32 flags = SDL_GetWindowFlags(win);
    bool full = (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    std::optional<WindowRect> rect;
    if (!full && !(flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
      WindowRect r;
      SDL_GetWindowPosition(win, &r.x, &r.y);
      SDL_GetWindowSize(win, &r.w, &r.h);
      if (!savedRect || r != *savedRect) rect = r;
    }
    if (!rect && savedFull == full) return;
    saveWindow(rect, full);
    if (rect) savedRect = rect;
    savedFull = full;
  }

  // Opens the window where the store says it was, cut to the displays
  // present; --windowed opens it at its start size instead.
  void placeAtStart() {
    StoredWindow stored = opts.windowed ? StoredWindow{} : loadWindow();
    std::vector<WindowRect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect b;
      if (SDL_GetDisplayUsableBounds(i, &b) == 0 && b.w > 0 && b.h > 0) displays.push_back({b.x, b.y, b.w, b.h});
    }
    WindowPlacement p = placeWindow(stored, displays);
    SDL_SetWindowSize(win, p.rect.w, p.rect.h);
    if (p.centred) SDL_SetWindowPosition(win, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    else SDL_SetWindowPosition(win, p.rect.x, p.rect.y);
    SDL_ShowWindow(win);
    // The window must be on screen, its size settled, before it can fill it.
    SDL_PumpEvents();
    if (p.fullscreen && SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      logLine(std::string("fullscreen: ") + SDL_GetError());
    // Only a change the player makes is written: opening the window (also
    // with --windowed) leaves the store as it was.
    savedRect = p.rect;
    savedFull = p.fullscreen;
  }

  void gameKey(Key k, bool repeat) { ui::routeKey(*g, k, repeat); }

  void cancelFingers() {
    for (const auto& [finger, id] : fingers) pointerCancel(*g, id);
    fingers.clear();
  }

  void handle(const SDL_Event& e) {
    Game& game = *g;
    const gfx::SurfaceMetrics& m = gfx::surface();
    if (editorTakes(game, e, m.w, m.h)) return;
    switch (e.type) {
      case SDL_QUIT: quit = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: quit = true; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:  // a new display may have another pixel ratio
            updateMetrics();
            noteWindowChange();
            break;
          case SDL_WINDOWEVENT_MOVED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            noteWindowChange();
            break;
          // The music pauses while the window cannot be seen.
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_MINIMIZED: audio().windowHidden(true); break;
          case SDL_WINDOWEVENT_SHOWN: audio().windowHidden(false); break;
          case SDL_WINDOWEVENT_RESTORED:
            audio().windowHidden(false);
            noteWindowChange();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            mouseButtons = 0;
            cancelFingers();
            padInput.dropAll(game);
            focusLost(game);
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN: {
        // F12 is the shell's own, like F11: the game never sees it.
        if (e.key.keysym.scancode == SDL_SCANCODE_F12) {
          if (!e.key.repeat) shotDue = true;
          break;
        }
        auto k = keyFromScancode(e.key.keysym.scancode);
        if (!k) break;
        game.padLast = false;
        if (*k == Key::F11) {
          if (!e.key.repeat) toggleFullscreen();
          break;
        }
        gameKey(*k, e.key.repeat != 0);
        break;
      }
      case SDL_KEYUP: {
        auto k = keyFromScancode(e.key.keysym.scancode);
        if (k && *k != Key::F11) keyUp(game, *k);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // fingers come as touch events
        game.padLast = false;
        // One pointer for the mouse: down with the first button, up with the last.
        if (mouseButtons++ == 0) pointerDown(game, 1, e.button.x, e.button.y, PointerKind::Mouse);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || mouseButtons == 0) break;
        if (--mouseButtons == 0) pointerUp(game, 1, e.button.x, e.button.y, PointerKind::Mouse);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        ui::hideFocus();
        game.play.padCursor.reset();
        game.padLast = false;
        pointerMove(game, 1, e.motion.x, e.motion.y, PointerKind::Mouse);
        break;
      case SDL_FINGERDOWN: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        game.padLast = false;
        int id = nextFingerId++;
        fingers[e.tfinger.fingerId] = id;
        pointerDown(game, id, e.tfinger.x * m.w, e.tfinger.y * m.h, PointerKind::Touch);
        break;
      }
      case SDL_FINGERMOTION: {
        auto it = fingers.find(e.tfinger.fingerId);
        if (it != fingers.end()) pointerMove(game, it->second, e.tfinger.x * m.w, e.tfinger.y * m.h, PointerKind::Touch);
        break;
      }
      case SDL_FINGERUP: {
        auto it = fingers.find(e.tfinger.fingerId);
        if (it == fingers.end()) break;
        int id = it->second;
        fingers.erase(it);
        pointerUp(game, id, e.tfinger.x * m.w, e.tfinger.y * m.h, PointerKind::Touch);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
          pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
        else
          logLine(std::string("pad: ") + SDL_GetError());
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads.find(e.cdevice.which);
        if (it == pads.end()) break;
        SDL_GameControllerClose(it->second);
        pads.erase(it);
        padInput.handle(game, *padEventFromSdl(e));  // what it held is let go
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        if (auto p = padEventFromSdl(e)) padInput.handle(game, *p);
        break;
      default: break;
    }
  }

  void writeScreenshot() {
    cairo_surface_flush(canvas.surface);
    if (cairo_surface_write_to_png(canvas.surface, opts.screenshot.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "cannot write %s\n", opts.screenshot.c_str());
      exitCode = 1;
    }
  }

  void takeScreenshot() {
    shotDue = false;
    SavedShot r = saveScreenshot(canvas.surface, picturesDir());
    if (r.ok) {
      toast = format("Schermata salvata in %1", {shortPath(r.path)});
    } else {
      logLine("screenshot: " + r.path + ": " + r.error);
      toast = format("Schermata non salvata: %1", {r.error});
    }
    toastUntil = nowMs() + kToastMs;
  }

  static constexpr double kToastMs = 2600;

  // A plate at the bottom of the window; it fades out in its last 0.4 s.
  void drawToast(const gfx::SurfaceMetrics& m) {
    double left = toastUntil - nowMs();
    if (toast.empty() || left <= 0) return;
    cairo_t* cr = canvas.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_scale(cr, m.ratio, m.ratio);
    double a = std::clamp(left / 400.0, 0.0, 1.0);
    double size = 14;
    std::string text = ui::ellipsize(toast, size, m.w - 80);
    double w = ui::measureUiText(text, size) + 36, h = 40;
    double x = (m.w - w) / 2, y = m.h - h - 28;
    cairo_push_group(cr);
    ui::fillRound(cr, x, y, w, h, 9, ui::black(0.86));
    ui::strokeRound(cr, x, y, w, h, 9, 2, ui::white());
    ui::drawUiText(cr, text, m.w / 2, y + h / 2, size, ui::white(), ui::Align::Center);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, a);
    cairo_restore(cr);
  }

  // One drawn frame: draw, upload, present; returns the drawing time in ms.
  double drawOne() {
    const gfx::SurfaceMetrics& m = gfx::surface();
    if (!canvas.ensure(ren, m.backingW, m.backingH)) {
      logLine(std::string("surface: ") + SDL_GetError());
      return 0;
    }
    auto t0 = std::chrono::steady_clock::now();
    gfx::drawFrame(canvas.cr, *g, m, nowMs() / 1000.0, &gfx::stillCache(), gfx::frameState());
    double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++drawnFrames;
    if (shotDue) takeScreenshot();
    drawToast(m);
    if (!opts.screenshot.empty() && drawnFrames == opts.screenshotFrame) writeScreenshot();
    canvas.upload();
    SDL_RenderClear(ren);
    SDL_RenderCopy(ren, canvas.texture, nullptr, nullptr);
    SDL_RenderPresent(ren);
    if (opts.quitAfterFrames > 0 && drawnFrames >= opts.quitAfterFrames) quit = true;
    return took;
  }
};

// Whether the machine has a GPU render node. Without one an OpenGL renderer
// is a software rasterizer that takes a sixth of a second to start and
// draws our frame no faster than SDL's own software renderer, which only
// copies the finished picture to the window.
bool haveRenderNode() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

bool videoDriverAskedFor() {
  const char* v = SDL_getenv("SDL_VIDEODRIVER");
  return v && *v;
}

// The video drivers that show nothing on any screen.
bool drawsNowhere(const char* driver) {
  if (!driver) return true;
  for (const char* d : {"offscreen", "dummy", "evdev"})
    if (std::strcmp(driver, d) == 0) return true;
  return false;
}

SDL_Cursor* handCursor() {
  static SDL_Cursor* c = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  return c;
}

// Over the editor's map the pointer is a crosshair: it marks a tile.
SDL_Cursor* crosshairCursor() {
  static SDL_Cursor* c = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
  return c;
}

}  // namespace

ShellOptions parseShellOptions(const std::vector<std::string>& args, std::vector<std::string>& rest,
                               std::string& error) {
  ShellOptions o;
  for (const std::string& a : args) {
    auto value = [&](const char* name) -> std::optional<std::string> {
      std::string p = std::string("--") + name + "=";
      if (a.rfind(p, 0) == 0) return a.substr(p.size());
      return std::nullopt;
    };
    if (auto v = value("data-dir")) o.dataDir = *v;
    else if (a == "--touch" || a == "--touch=1") o.touch = true;
    else if (a == "--windowed" || a == "--windowed=1") o.windowed = true;
    else if (auto v = value("screenshot")) o.screenshot = *v;
    else if (auto v = value("screenshot-frame")) {
      o.screenshotFrame = readInt(*v);
      if (o.screenshotFrame < 1) error = "--screenshot-frame wants a frame number from 1";
    } else if (auto v = value("quit-after-frames")) {
      o.quitAfterFrames = readInt(*v);
      if (o.quitAfterFrames < 1) error = "--quit-after-frames wants a number of frames from 1";
    } else if (auto v = value("host-channel")) {
      if (*v == "stdio") o.hostStdio = true;
      else error = "--host-channel takes only stdio";
    } else if (auto v = value("origin")) o.origin = *v;
    else rest.push_back(a);
  }
  return o;
}

static const char* helpText() {
  return "usage: vitrello [OPTION]...\n"
         "A puzzle-platformer: guide the Subject through test chambers by telekinesis and portals.\n"
         "\n"
         "  --lang=it|en|es          language (default: the system's preferred one, else English)\n"
         "  --lvl=N                  start chamber N of the main campaign directly\n"
         "  --nointro                skip the intro and the archive refresh\n"
         "  --lab                    play the five lab chambers instead of the main campaign\n"
         "  --locallevels            use the built-in chamber lists, ignore the cached archive copy\n"
         "  --portals                portal campaign (with --lvl)\n"
         "  --portalfun              portal mode in the title sandbox\n"
         "  --deathframe=N           freeze the death animation at frame N\n"
         "  --killdemo=CAUSE         kill the Subject after 1.5 s\n"
         "  --editor=VIEW            open the chamber editor on a demonstration (nothing is saved)\n"
         "  --data-dir=DIR           where the store lives (default $XDG_DATA_HOME/vitrello)\n"
         "  --levelsurl=URL, --portalsurl=URL\n"
         "                           other addresses for the two archive documents (same host only)\n"
         "  --archive-host=HOST[:PORT]  the chamber archive's host\n"
         "  --archive-ca=FILE        a CA bundle to trust for the archive\n"
         "  --touch                  a finger is the primary pointer\n"
         "  --windowed               open at 1280 x 720, ignoring the window's stored size and state\n"
         "  --host-channel=stdio     an embedding host sends test runs on standard input\n"
         "  --origin=TEXT            the host channel's own origin (default vitrello://app)\n"
         "  --screenshot=FILE        write a drawn frame as PNG (the last one, or --screenshot-frame=N)\n"
         "  --quit-after-frames=N    end after N drawn frames\n"
         "  --help                   show this help and exit\n"
         "  --version                show the version and exit\n"
         "\n"
         "Keys: arrows or A/D walk, Space/Up/W jump, R restart, Escape pause, M sound,\n"
         "F11 fullscreen, F12 screenshot; the mouse lifts bodies. In menus: arrows, Enter, Escape.\n"
         "Gamepad: left stick or d-pad walk, south jumps, right stick aims, right trigger or\n"
         "shoulder lifts and throws (shoulders fire portals), Start pause, Back restart,\n"
         "north legend; in menus d-pad, south, east.\n";
}

int runShell(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(helpText(), stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("vitrello %s\n", VITRELLO_VERSION);
      return 0;
    }
  }
  std::vector<std::string> rest, unknown;
  std::string error;
  Shell sh;
  sh.opts = parseShellOptions(args, rest, error);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  Params params = parseParams(rest, &unknown);
  for (const std::string& u : unknown) logLine("unknown option ignored: " + u);

  // The desktop entry and the window are matched by this class (and by the
  // application id under Wayland); one set by the user is kept.
  setenv("SDL_VIDEO_X11_WMCLASS", "org.vitrello.Vitrello", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "org.vitrello.Vitrello", 0);
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  // A renderer chosen by the user (SDL_RENDER_DRIVER) is kept.
  if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !haveRenderNode()) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Or the window's own surface would be backed by that same rasterizer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // The test hook of shell_pad_pilot.h: a virtual pad played by a plan.
  // The window may never hold the focus on a bare X server, and the pad
  // must be heard all the same.
  const char* padPlan = SDL_getenv("VITRELLO_TEST_PAD_PLAN");
  if (padPlan && *padPlan) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "%s\n", kStartFailed);
    return 1;
  }
  // Pads are welcome but not needed: without them the game still starts.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) logLine(std::string("pads: ") + SDL_GetError());
  // With no screen to show on, SDL falls back to drivers that draw nowhere
  // and the game would run unseen: that is a start that failed, unless such
  // a driver was asked for by name.
  if (!videoDriverAskedFor() && drawsNowhere(SDL_GetCurrentVideoDriver())) {
    std::fprintf(stderr, "%s\n", kStartFailed);
    SDL_Quit();
    return 1;
  }
  // Hidden until start-up has read the store, which says where it goes.
  sh.win = SDL_CreateWindow("Vitrello", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowStartW, kWindowStartH,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (sh.win) {
    sh.ren = SDL_CreateRenderer(sh.win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sh.ren) sh.ren = SDL_CreateRenderer(sh.win, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!sh.win || !sh.ren) {
    std::fprintf(stderr, "%s\n", kStartFailed);
    if (sh.win) SDL_DestroyWindow(sh.win);
    SDL_Quit();
    return 1;
  }
  SDL_SetWindowMinimumSize(sh.win, kMinW, kMinH);
  if (SDL_Surface* icon = iconSurface(256)) {
    SDL_SetWindowIcon(sh.win, icon);
    SDL_FreeSurface(icon);
  }
  // Dropped text is not taken; a dropped file only by the editor's
  // reception sheet (installEditor turns it on).
  SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
  SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
  SDL_EventState(SDL_DROPBEGIN, SDL_DISABLE);
  SDL_EventState(SDL_DROPCOMPLETE, SDL_DISABLE);
  // Start-up of the game, in its order.
  sh.updateMetrics();
  Game& g = game();
  sh.g = &g;
  StartOptions so;
  so.dataDir = sh.opts.dataDir;
  // A finger as the primary pointer: only when asked for. Desktop touch
  // screens sit beside a mouse or touchpad, which stays the primary pointer.
  so.coarse = sh.opts.touch;
  g.screenToWorld = [&g](double sx, double sy) { return gfx::screenToWorld(g, gfx::surface(), sx, sy); };
  g.worldToScreen = [&g](double wx, double wy) { return gfx::worldToScreen(g, gfx::surface(), wx, wy); };
  g.inSandboxStrip = [&g](double sx, double) {
    double x = gfx::simX(g, gfx::surface());
    return sx >= x && sx < x + gfx::simW(g, gfx::surface());
  };
  // Sound: made as soon as the store can give its switches, so a chamber
  // that start-up loads (--lvl) already asks the music player for its
  // track. The output opens at the first key or press; until then, and with
  // no audio device at all, everything stays silent.
  std::unique_ptr<GameAudio> gameAudio;
  so.openAudio = [&gameAudio] {
    gameAudio = makeGameAudio();
    setAudio(gameAudio.get());
  };
  startUp(g, params, so);
  sh.placeAtStart();
  // The window's own colour until the game draws.
  SDL_SetRenderDrawColor(sh.ren, 0x22, 0x25, 0x2a, 0xff);
  SDL_RenderClear(sh.ren);
  SDL_RenderPresent(sh.ren);
  SDL_SetRenderDrawColor(sh.ren, 0, 0, 0, 0xff);
  sh.updateMetrics();
  installEditor(g);
  // --editor=VIEW: the editor's demonstration on that screen.
  if (!params.get("editor").empty()) editor::editor().demo(params.get("editor"));
  double started = sh.nowMs();
  // The program's assets are compiled in, so they are loaded by now: the
  // archive refresh starts (the frame loop hands its result over and runs
  // its 6 s fallback).
  refreshLevels(g, curlFetchStarter(), started, archiveConfig(params.values));
  int handShown = 0;  // the pointer shape shown: 0 arrow, 1 hand, 2 crosshair
  // The embedding host's lines arrive on standard input; read only what is
  // there, never waiting, so a silent host never holds a frame.
  std::string hostBuf;
  const std::string origin = sh.opts.origin.empty() ? kDefaultOrigin : sh.opts.origin;
  auto pollHost = [&] {
    if (!sh.opts.hostStdio) return;
    for (;;) {
      pollfd pfd{STDIN_FILENO, POLLIN, 0};
      if (::poll(&pfd, 1, 0) <= 0 || !(pfd.revents & (POLLIN | POLLHUP))) return;
      char buf[4096];
      ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        sh.opts.hostStdio = false;  // the host closed the channel
        return;
      }
      hostBuf.append(buf, static_cast<std::size_t>(n));
      if (hostBuf.size() > (64u << 20)) hostBuf.clear();  // no line is ever that long
      std::size_t nl;
      while ((nl = hostBuf.find('\n')) != std::string::npos) {
        std::string line = hostBuf.substr(0, nl);
        hostBuf.erase(0, nl + 1);
        handleHostLine(g, line, origin, [] {
          std::fputs("{\"vtTestDone\":1}\n", stdout);
          std::fflush(stdout);
        });
      }
    }
  };

  std::unique_ptr<PadPilot> pilot;
  if (padPlan && *padPlan) {
    pilot = std::make_unique<PadPilot>();
    std::string err;
    if (!pilot->start(padPlan, err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      sh.quit = true;
      sh.exitCode = 2;
    }
    pilot->onShot = [&sh] { sh.shotDue = true; };
  }
  double lastPadFrame = sh.nowMs(), lastPilotFrame = lastPadFrame;
  while (!sh.quit) {
    pollHost();
    if (pilot) {
      double now = sh.nowMs();
      PadPilot::State st = pilot->step(g, now - lastPilotFrame);
      lastPilotFrame = now;
      if (st != PadPilot::State::Running) {
        std::fprintf(st == PadPilot::State::Done ? stdout : stderr, "%s\n", pilot->message().c_str());
        std::fflush(stdout);
        sh.exitCode = st == PadPilot::State::Done ? 0 : 1;
        sh.quit = true;
      }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) sh.handle(e);
    if (sh.quit) break;
    double now = sh.nowMs();
    sh.padInput.frame(g, now - lastPadFrame);
    lastPadFrame = now;
    if (sh.windowChangedAt && now - *sh.windowChangedAt > 400) sh.saveWindowState();
    audio().tick();
    store().retry(now);  // changes a busy store kept back
    startUpTimers(g, now - started);
    long long before = sh.drawnFrames;
    frame(g, now, [&sh] { return sh.drawOne(); });
    if (sh.drawnFrames != before) {
      int shape = gfx::frameState().wantPointer ? 1 : 0;
      if (g.scene == Scene::Editor && editor::editor().crosshair()) shape = 2;
      if (shape != handShown) {
        SDL_SetCursor(shape == 1 ? handCursor() : shape == 2 ? crosshairCursor() : SDL_GetDefaultCursor());
        handShown = shape;
      }
    } else {
      // Nothing was due: sleep until the next drawing could be.
      double wait = 1000.0 / 60.0 - 2 - (sh.nowMs() - g.clock.lastDraw);
      SDL_Delay(static_cast<Uint32>(std::max(1, static_cast<int>(wait))));
    }
  }
  // Without a frame number the screenshot shows the game as it is at the end
  // (a frame drawn now, so a resize that came last is in it).
  if (!sh.opts.screenshot.empty() && sh.opts.screenshotFrame == 0) {
    const gfx::SurfaceMetrics& m = gfx::surface();
    if (sh.canvas.ensure(sh.ren, m.backingW, m.backingH)) {
      gfx::drawFrame(sh.canvas.cr, g, m, sh.nowMs() / 1000.0, &gfx::stillCache(), gfx::frameState());
      sh.drawToast(m);
      sh.writeScreenshot();
    }
  }
  if (sh.windowChangedAt) sh.saveWindowState();
  int code = sh.exitCode;
  setAudio(nullptr);
  gameAudio.reset();  // closes the audio device before SDL goes
  closeStore();       // a last try at changes a busy store kept back
  for (auto& [id, c] : sh.pads) SDL_GameControllerClose(c);
  pilot.reset();  // its virtual pad goes before SDL does
  sh.canvas.release();
  SDL_DestroyRenderer(sh.ren);
  SDL_DestroyWindow(sh.win);
  SDL_Quit();
  return code;
}

}  // namespace vt
