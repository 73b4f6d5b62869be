/*
 * Connects SDL's window events to the editor layer. installEditor builds a ControlsHost whose
 * clipboard and text-input callbacks call SDL, turns typed text off, enables dropped files, and
 * then hands the host to editor::install. editorTakes is then called for each event: while the
 * scene is Editor it routes keys, text, mouse, wheel and touch to editor::editor(), and its result
 * tells the shell whether to stop there. A file-scope finger id, shared between calls, records the
 * one touch that acts as the pointer. That id is cleared by any event that arrives outside the
 * editor scene.
 */
#include "app/shell_editor.h"

#include <optional>
#include <string>

#include "core/audio_hooks.h"
#include "editor/layer/layer.h"

namespace vt {

namespace {

// Keypad digits and keypad Enter fold into their main-row keys, and '+', '=' and keypad plus all
// give Plus. Any key not listed gives Other, so the layer still receives the press with its
// modifiers.
ui::EdKey edKey(SDL_Keycode k) {
  using ui::EdKey;
  switch (k) {
    case SDLK_ESCAPE: return EdKey::Escape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return EdKey::Enter;
    case SDLK_TAB: return EdKey::Tab;
    case SDLK_BACKSPACE: return EdKey::Backspace;
    case SDLK_DELETE: return EdKey::Delete;
    case SDLK_LEFT: return EdKey::Left;
    case SDLK_RIGHT: return EdKey::Right;
    case SDLK_UP: return EdKey::Up;
    case SDLK_DOWN: return EdKey::Down;
    case SDLK_HOME: return EdKey::Home;
    case SDLK_END: return EdKey::End;
    case SDLK_PAGEUP: return EdKey::PageUp;
    case SDLK_PAGEDOWN: return EdKey::PageDown;
    case SDLK_SPACE: return EdKey::Space;
    case SDLK_a: return EdKey::A;
    case SDLK_c: return EdKey::C;
    case SDLK_v: return EdKey::V;
    case SDLK_x: return EdKey::X;
    case SDLK_y: return EdKey::Y;
    case SDLK_z: return EdKey::Z;
    case SDLK_d: return EdKey::D;
    case SDLK_f: return EdKey::F;
    case SDLK_h: return EdKey::H;
    case SDLK_l: return EdKey::L;
    case SDLK_1: case SDLK_KP_1: return EdKey::Num1;
    case SDLK_2: case SDLK_KP_2: return EdKey::Num2;
    case SDLK_3: case SDLK_KP_3: return EdKey::Num3;
    case SDLK_4: case SDLK_KP_4: return EdKey::Num4;
    case SDLK_5: case SDLK_KP_5: return EdKey::Num5;
    case SDLK_PLUS: case SDLK_EQUALS: case SDLK_KP_PLUS: return EdKey::Plus;
    case SDLK_MINUS: case SDLK_KP_MINUS: return EdKey::Minus;
    default: return EdKey::Other;
  }
}

// The one finger the layer follows (a second finger is left alone).
std::optional<SDL_FingerID> finger;

}  // namespace

void installEditor(Game& g) {
  ui::ControlsHost host;
  // Gives nullopt when the clipboard holds no text or SDL hands back nothing. Otherwise SDL's
  // buffer is copied into a std::string and then freed.
  host.readClipboard = []() -> std::optional<std::string> {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* t = SDL_GetClipboardText();
    if (!t) return std::nullopt;
    std::string s(t);
    SDL_free(t);
    return s;
  };
  // Success is reported only when SDL_SetClipboardText returns 0.
  host.writeClipboard = [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
  host.textInput = [](bool on, const ui::Rect& caret) {
    if (!on) {
      SDL_StopTextInput();
      return;
    }
    // The caret is truncated to whole pixels, with width and height held to at least 1; a caret
    // 0.4 wide becomes a 1-pixel rect. Starting is skipped when text input is already on, so
    // repeated calls for a focused field only move the rect.
    SDL_Rect r{static_cast<int>(caret.x), static_cast<int>(caret.y), std::max(1, static_cast<int>(caret.w)),
               std::max(1, static_cast<int>(caret.h))};
    SDL_SetTextInputRect(&r);
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
  };
  // The game reads physical keys; text arrives only while a field wants it.
  SDL_StopTextInput();
  // An image of a level code dropped onto the window is read by the
  // reception sheet; everywhere else a dropped file is let go.
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  editor::install(g, host);
}

bool editorTakes(Game& g, const SDL_Event& e, double surfaceW, double surfaceH) {
  // A drop is handled in every scene, and the SDL-allocated name is always freed. The event is
  // taken even when the name is null.
  if (e.type == SDL_DROPFILE) {
    if (e.drop.file) {
      if (g.scene == Scene::Editor) editor::editor().dropFile(e.drop.file);
      SDL_free(e.drop.file);
    }
    return true;
  }
  // Outside the editor, the tracked finger is forgotten so a touch held while leaving cannot
  // linger. Text events are still taken, so the game's handlers never see typed text.
  if (g.scene != Scene::Editor) {
    finger.reset();
    return e.type == SDL_TEXTINPUT || e.type == SDL_TEXTEDITING;
  }
  editor::Editor& ed = editor::editor();
  switch (e.type) {
    case SDL_KEYDOWN: {
      SDL_Scancode sc = e.key.keysym.scancode;
      // These three keys return false before the layer sees them, so the shell always gets them.
      if (sc == SDL_SCANCODE_F3 || sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12) return false;
      ui::KeyPress k;
      k.key = edKey(e.key.keysym.sym);
      Uint16 mod = e.key.keysym.mod;
      // The GUI key counts as Ctrl.
      k.ctrl = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
      k.shift = (mod & KMOD_SHIFT) != 0;
      k.alt = (mod & KMOD_ALT) != 0;
      k.repeat = e.key.repeat != 0;
      ed.key(k);
      return true;
    }
    case SDL_TEXTINPUT: ed.text(e.text.text); return true;
    case SDL_TEXTEDITING: ed.editing(e.edit.text); return true;
    case SDL_MOUSEBUTTONDOWN:
      // Mouse presses that SDL makes from touches are taken and dropped, because the finger cases
      // below already handle touch and the press would otherwise arrive twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      audio().resume();
      // Left maps to 1 and middle to 2; right and every other button map to 3.
      ed.pointerDown(e.button.x, e.button.y, e.button.button == SDL_BUTTON_LEFT ? 1
                                             : e.button.button == SDL_BUTTON_MIDDLE ? 2 : 3,
                     e.button.clicks);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      ed.pointerUp(e.button.x, e.button.y, e.button.button == SDL_BUTTON_LEFT ? 1
                                           : e.button.button == SDL_BUTTON_MIDDLE ? 2 : 3);
      return false;  // the shell still balances its count of held buttons
    case SDL_MOUSEMOTION:
      // Motion returns false even when the layer saw it, so the shell also tracks the mouse.
      if (e.motion.which != SDL_TOUCH_MOUSEID) ed.pointerMove(e.motion.x, e.motion.y);
      return false;
    case SDL_MOUSEWHEEL: {
      // Flipped wheels are negated, so a given sign of dy always means the same on-screen
      // direction.
      double dy = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
      ed.wheel(dy);
      return true;
    }
    case SDL_FINGERDOWN:
      // Finger events that SDL makes from the mouse are dropped; the mouse cases already cover
      // them. Coordinates arrive as 0..1 and are scaled by the surface size, so x 0.5 on an
      // 800-wide surface becomes 400.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      // Fingers on the chamber's map draw, pan and pinch there, two at once.
      if (ed.fingerDown(static_cast<long>(e.tfinger.fingerId), e.tfinger.x * surfaceW, e.tfinger.y * surfaceH)) {
        audio().resume();
        return true;
      }
      // If the map did not take this finger and another finger is already the pointer, this one is
      // ignored. Otherwise it becomes the pointer.
      if (finger) return true;
      finger = e.tfinger.fingerId;
      audio().resume();
      ed.pointerDown(e.tfinger.x * surfaceW, e.tfinger.y * surfaceH);
      return true;
    case SDL_FINGERMOTION:
      // Map gestures get the first look; only the tracked finger moves the pointer.
      if (ed.fingerMove(static_cast<long>(e.tfinger.fingerId), e.tfinger.x * surfaceW, e.tfinger.y * surfaceH))
        return true;
      if (finger && *finger == e.tfinger.fingerId) ed.pointerMove(e.tfinger.x * surfaceW, e.tfinger.y * surfaceH);
      return true;
    case SDL_FINGERUP:
      if (ed.fingerUp(static_cast<long>(e.tfinger.fingerId), e.tfinger.x * surfaceW, e.tfinger.y * surfaceH))
        return true;
      // Only the tracked finger's lift releases the pointer and frees the slot for the next touch.
      if (finger && *finger == e.tfinger.fingerId) {
        finger.reset();
        ed.pointerUp(e.tfinger.x * surfaceW, e.tfinger.y * surfaceH);
        ed.pointerLeave();  // a lifted finger hovers nothing
      }
      return true;
    case SDL_WINDOWEVENT:
      // Leaving the window ends the editor's hover. The event returns false, so the shell also
      // sees it.
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) ed.pointerLeave();
      return false;
    default: return false;
  }
}

}  // namespace vt
