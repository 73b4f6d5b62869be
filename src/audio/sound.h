#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "audio/synth.h"

namespace vt {

class MusicPlayer;

// Where the engine's samples go. open() makes the output on first use and
// returns the engine that feeds it, or nullptr when there is no output (then
// every later call returns nullptr too: the game runs on in silence).
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual Engine* open() = 0;
  virtual Engine* engine() = 0;  // the engine when open, else nullptr
  virtual void resume() {}       // wakes an output the platform suspended
};

// An output with no device: the engine exists and the caller renders it.
// Tests, the composer and the benchmarks use it.
class OfflineOutput : public AudioOutput {
 public:
  explicit OfflineOutput(int rate = 44100, bool canOpen = true) : rate_(rate), canOpen_(canOpen) {}
  Engine* open() override {
    if (!eng_ && canOpen_) eng_ = std::make_unique<Engine>(rate_);
    return eng_.get();
  }
  Engine* engine() override { return eng_.get(); }

 private:
  int rate_;
  bool canOpen_;
  std::unique_ptr<Engine> eng_;
};

// The sound effects: two primitives (a swept tone and a filtered noise
// burst, both with a short attack and an exponential decay), the named
// effects built from them with their rate limits, the telekinesis hum, the
// birds ambience and muting.
class SoundFx {
 public:
  static constexpr double kMasterGain = 0.5;

  struct Deps {
    AudioOutput* output = nullptr;
    MusicPlayer* music = nullptr;    // enabled by resume, toggled by toggleAll
    std::function<double()> nowMs;   // high-resolution clock, milliseconds
    std::function<double()> random;  // uniform in [0, 1)
  };
  explicit SoundFx(Deps deps);  // reads vitrello_mute from the store

  void resume();
  bool muted() const { return muted_; }
  void toggle();
  void toggleAll();
  bool isOpen() const { return eng_ != nullptr; }
  Engine* engine() const { return eng_; }

  // A named effect with its arguments (see the effects table in sound.cpp).
  // False for a name that is not an effect.
  bool play(std::string_view name, double a = 0, double b = 0);

  // The primitives, on the engine clock (s in seconds).
  void tone(Wave w, double f0, double f1, double d, double p, double s);
  void noise(double d, double p, double s, FilterType f = FilterType::None, double f0 = 0,
             std::optional<double> f1 = std::nullopt, double q = 1);

  void humOn();
  void humOff();
  bool humming() const { return hum_[0] != 0; }

  void birdsOn();
  void birdsOff();
  double birdsLevel() const { return birdsLevel_; }
  double birdsTarget() const { return birdsTarget_; }
  bool birdsTimer() const { return birdsTimer_; }

  // Runs the birds timer when due; the frame loop calls it every frame.
  void tick();

 private:
  void openOutput();
  bool limited(std::string_view name, double limitMs);
  void birdsStep();
  void birdPhrase(double v);
  double rnd() { return d_.random(); }
  double now() const { return eng_->currentTime(); }

  Deps d_;
  Engine* eng_ = nullptr;
  bool muted_ = false;
  std::uint32_t hum_[2] = {0, 0};
  double birdsLevel_ = 0, birdsTarget_ = 0;
  bool birdsTimer_ = false;
  double birdsNext_ = 0;
  std::map<std::string, double, std::less<>> lastPlay_;
};

}  // namespace vt
