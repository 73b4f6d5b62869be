#pragma once
// The desktop shell's side of the editor layer: SDL's events while the
// editor has the window, and the clipboard and text input it lends it.
#include <SDL.h>

#include "app/game.h"

namespace vt {

// Puts the editor layer into the game with the desktop's clipboard and
// text input; typed text stays off until a field has the keyboard. Files
// dropped onto the window arrive from then on.
void installEditor(Game& g);
// While the scene is "editor": hands the event to the layer and tells
// whether the shell should leave it there (the game's own handlers then
// never see it). F3, F11 and F12 always go on to the shell. A dropped
// file is always taken (and its name freed): read by an open reception
// sheet, ignored elsewhere.
bool editorTakes(Game& g, const SDL_Event& e, double surfaceW, double surfaceH);

}  // namespace vt
