#pragma once
#include "audio/sound.h"

namespace vt {

// The real output: an SDL audio device, float stereo at 44.1 kHz (SDL
// converts when the device wants something else), whose callback pulls from
// the engine. Opened on the first user input; when no device can be had the
// failure is logged once and the game stays silent (SDL_AUDIODRIVER=dummy
// gives a device that plays nowhere).
class SdlOutput : public AudioOutput {
 public:
  SdlOutput() = default;
  ~SdlOutput() override;
  Engine* open() override;
  Engine* engine() override { return eng_.get(); }
  void resume() override;

 private:
  std::unique_ptr<Engine> eng_;
  unsigned dev_ = 0;
  bool failed_ = false;
  bool sdlInit_ = false;
};

}  // namespace vt
