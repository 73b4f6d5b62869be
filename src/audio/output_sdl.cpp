/*
 * Opens an SDL audio device on demand and feeds it from an Engine. open() creates the engine at
 * 44100 Hz, opens a float stereo device whose callback renders from that engine, and unpauses it.
 * A failure is remembered, so later calls return null without trying again.
 */
#include "audio/output_sdl.h"

#include <SDL.h>

#include <string>

#include "core/log.h"

namespace vt {
namespace {
void pull(void* user, Uint8* stream, int len) {
  auto* eng = static_cast<Engine*>(user);
  // len is in bytes; dividing by two floats per frame gives frames, e.g. 8192 bytes is 1024
  // frames.
  eng->render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

SdlOutput::~SdlOutput() {
  // The device stops calling back before the engine goes.
  if (dev_) SDL_CloseAudioDevice(dev_);
  if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Engine* SdlOutput::open() {
  // Repeated calls return the existing engine, or null after a failure.
  if (eng_ || failed_) return eng_.get();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failed_ = true;
    logLine(std::string("audio output unavailable, playing silently: ") + SDL_GetError());
    return nullptr;
  }
  sdlInit_ = true;
  auto eng = std::make_unique<Engine>(44100);
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = pull;
  // The callback gets the raw engine pointer; moving the unique_ptr into eng_ later keeps the
  // object at the same address.
  want.userdata = eng.get();
  dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!dev_) {
    failed_ = true;
    logLine(std::string("audio output unavailable, playing silently: ") + SDL_GetError());
    // After a failed device open the audio subsystem is shut down again and the destructor will
    // not quit it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlInit_ = false;
    return nullptr;
  }
  eng_ = std::move(eng);
  SDL_PauseAudioDevice(dev_, 0);
  return eng_.get();
}

void SdlOutput::resume() {
  // Only a paused device is restarted.
  if (dev_ && SDL_GetAudioDeviceStatus(dev_) == SDL_AUDIO_PAUSED) SDL_PauseAudioDevice(dev_, 0);
}

}  // namespace vt
