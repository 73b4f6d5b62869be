/*
 * Builds the game's audio from its parts. The constructor fills in any missing clock, random
 * source or track source, then creates the music player on the track source and the sound effects
 * on the output and the music player. tick() advances both and lets the engine collect. The
 * destructor releases the parts in reverse order of dependence.
 */
#include "audio/game_audio.h"

#include <chrono>
#include <memory>
#include <random>

#include "audio/mp3.h"
#include "audio/output_sdl.h"

namespace vt {

GameAudio::GameAudio(Deps deps) : output_(std::move(deps.output)), tracks_(std::move(deps.tracks)) {
  if (!deps.nowMs) {
    deps.nowMs = [] {
      using namespace std::chrono;
      return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    };
  }
  if (!deps.random) {
    auto gen = std::make_shared<std::mt19937>(std::random_device{}());
    deps.random = [gen] { return std::uniform_real_distribution<double>(0.0, 1.0)(*gen); };
  }
  // The default source asks the output for its engine at every open, so when the output has no
  // engine yet, open gives a failed track instead of a playable one.
  if (!tracks_) {
    AudioOutput* out = output_.get();
    tracks_ = std::make_unique<EngineTrackSource>([out] { return out ? out->engine() : nullptr; },
                                                  [](const std::string& n) { return embeddedTrack(n); });
  }
  music_ = std::make_unique<MusicPlayer>(MusicPlayer::Deps{tracks_.get(), deps.nowMs, deps.random, {}});
  sound_ = std::make_unique<SoundFx>(SoundFx::Deps{output_.get(), music_.get(), deps.nowMs, deps.random});
}

GameAudio::~GameAudio() {
  // Tracks detach from the engine before the output (and its engine) goes.
  sound_.reset();
  music_.reset();
  tracks_.reset();
  output_.reset();
}

void GameAudio::tick() {
  sound_->tick();
  music_->tick();
  if (Engine* e = output_->engine()) e->collect();
}

std::unique_ptr<GameAudio> makeGameAudio() {
  GameAudio::Deps d;
  d.output = std::make_unique<SdlOutput>();
  return std::make_unique<GameAudio>(std::move(d));
}

}  // namespace vt
