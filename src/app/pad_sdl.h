/*
 * Translates one SDL game-controller event into the game's ui::PadEvent. It returns nothing when
 * the event is of another type or names a button or axis the game has no use for. Removal, button
 * and axis events each fill only the fields of their own kind.
 */
#pragma once
// SDL's game-controller events as the game's pad events.
#include <SDL.h>

#include <optional>

#include "ui/pad.h"

namespace vt {

inline std::optional<ui::PadEvent> padEventFromSdl(const SDL_Event& e) {
  using ui::PadAxis;
  using ui::PadButton;
  using ui::PadEvent;
  PadEvent p;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEREMOVED:
      // Only the kind is set; the result keeps no device id.
      p.kind = PadEvent::Kind::Removed;
      return p;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      std::optional<PadButton> b;
      switch (e.cbutton.button) {
        // The game names face buttons by position rather than by SDL's letters, so A, the bottom
        // face button, is South.
        case SDL_CONTROLLER_BUTTON_A: b = PadButton::South; break;
        case SDL_CONTROLLER_BUTTON_B: b = PadButton::East; break;
        case SDL_CONTROLLER_BUTTON_X: b = PadButton::West; break;
        case SDL_CONTROLLER_BUTTON_Y: b = PadButton::North; break;
        case SDL_CONTROLLER_BUTTON_BACK: b = PadButton::Back; break;
        case SDL_CONTROLLER_BUTTON_START: b = PadButton::Start; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: b = PadButton::DpadUp; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: b = PadButton::DpadDown; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: b = PadButton::DpadLeft; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: b = PadButton::DpadRight; break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: b = PadButton::LeftShoulder; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: b = PadButton::RightShoulder; break;
        // The guide button, stick presses and any other button give nullopt, so the caller has
        // nothing to pass on.
        default: return std::nullopt;
      }
      p.kind = PadEvent::Kind::Button;
      p.button = static_cast<int>(*b);
      // One branch serves press and release; down is true only for a press.
      p.down = e.type == SDL_CONTROLLERBUTTONDOWN;
      return p;
    }
    case SDL_CONTROLLERAXISMOTION: {
      std::optional<PadAxis> a;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: a = PadAxis::LeftX; break;
        case SDL_CONTROLLER_AXIS_LEFTY: a = PadAxis::LeftY; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: a = PadAxis::RightX; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: a = PadAxis::RightY; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: a = PadAxis::LeftTrigger; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: a = PadAxis::RightTrigger; break;
        default: return std::nullopt;
      }
      p.kind = PadEvent::Kind::Axis;
      p.axis = static_cast<int>(*a);
      // Sticks report -32768..32767, so 16384 becomes about 0.5; triggers report 0..32767 and so
      // land in 0..1.
      p.value = e.caxis.value / 32767.0;  // -32768 clamps to -1
      return p;
    }
    default: return std::nullopt;
  }
}

}  // namespace vt
