#pragma once
#include <functional>
#include <memory>

#include "audio/music.h"
#include "audio/sound.h"
#include "core/audio_hooks.h"

namespace vt {

// The game's audio: the sound effects and the music player behind the
// AudioHooks the game calls. Install it with setAudio(ptr.get()) and keep it
// alive while the hooks are installed. From the frame loop:
//   - call resume() on every key press and pointer press (the first one opens
//     the output; nothing sounds before it);
//   - call tick() once per frame (the timers run on the clock given here);
//   - call windowHidden(true/false) on the window's hide and show events.
class GameAudio : public AudioHooks {
 public:
  struct Deps {
    std::unique_ptr<AudioOutput> output;
    std::unique_ptr<TrackSource> tracks;  // null: tracks from the output's engine
    std::function<double()> nowMs;        // null: a steady clock
    std::function<double()> random;       // null: a random source seeded by the device
  };
  explicit GameAudio(Deps deps);
  ~GameAudio() override;

  void fx(std::string_view name, double a = 0, double b = 0) override { sound_->play(name, a, b); }
  void humOn() override { sound_->humOn(); }
  void humOff() override { sound_->humOff(); }
  void birdsOn() override { sound_->birdsOn(); }
  void birdsOff() override { sound_->birdsOff(); }
  void resume() override { sound_->resume(); }
  void toggleAll() override { sound_->toggleAll(); }
  void musicChamber(int index) override { music_->play(index); }
  void musicFadeOut(double seconds) override { music_->stop(seconds); }
  void musicStop() override { music_->stop(); }
  void toggleEffects() override { sound_->toggle(); }
  void toggleMusic() override { music_->toggle(); }
  bool effectsMuted() const override { return sound_->muted(); }
  bool musicMuted() const override { return music_->muted(); }
  void tick() override;
  void windowHidden(bool hidden) override { music_->setHidden(hidden); }

  SoundFx& sound() { return *sound_; }
  MusicPlayer& music() { return *music_; }
  AudioOutput& output() { return *output_; }

 private:
  std::unique_ptr<AudioOutput> output_;
  std::unique_ptr<TrackSource> tracks_;
  std::unique_ptr<MusicPlayer> music_;
  std::unique_ptr<SoundFx> sound_;
};

// The desktop program's audio: an SDL output opened at the first user input
// and the ten tracks compiled into the program.
std::unique_ptr<GameAudio> makeGameAudio();

}  // namespace vt
