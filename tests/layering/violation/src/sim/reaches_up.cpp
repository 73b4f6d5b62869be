// Not compiled: the layering check must refuse this tree (a simulation unit
// that includes the game and plays a sound through the global hooks).
#include "app/game.h"
#include "core/audio_hooks.h"

void f() { vt::audio().fx("jump"); }
