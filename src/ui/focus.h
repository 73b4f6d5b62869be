#pragma once
// Menus without a mouse: a focus ring over the drawn interface's targets.
// Arrows (or a pad's d-pad) move it in reading order, Enter (the south
// button) presses the focused target and Escape (the east button) goes
// back. The focused target shows the hover state a mouse would give it.
#include "app/game.h"
#include "ui/toolkit.h"

namespace vt::ui {

enum class Nav { Up, Down, Left, Right, Activate, Back };

// Whether the drawn interface answers navigation now: on the title, select
// and end screens and on an open sheet, never during the intro or in the
// editor.
bool navActive(const Game& g);
// Handles one navigation step; true when the interface took it (the key
// then goes no further). The first arrow only shows the ring, on the first
// target (Down, Right) or the last (Up, Left).
bool navigate(Game& g, Nav n);
// The mouse moved: the ring goes until the next arrow.
void hideFocus();
// The focused target of the last frame drawn, if the ring shows.
const HitTarget* focusedTarget();

}  // namespace vt::ui
