#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/spsc_queue.h"

namespace vt {

// The synthesis engine: oscillators and a looping noise buffer, each through an
// optional biquad filter and a gain, all with value curves scheduled on the
// engine's own sample clock. The game thread schedules voices; the audio
// thread (or a test, or the music composer) calls render(). The two sides
// meet only through a lock-free queue, so rendering never waits.

enum class Wave : std::uint8_t { Sine, Triangle, Square, Sawtooth, Noise };
enum class FilterType : std::uint8_t { None, Lowpass, Highpass, Bandpass };
enum class RampKind : std::uint8_t { Set, Linear, Exponential };

struct CurvePoint {
  double t = 0;   // seconds of the engine clock
  float v = 0;
  RampKind kind = RampKind::Set;
};

// A value over time: a jump, or a linear or exponential ramp from the
// previous point to this one. Points are added in time order.
struct Curve {
  static constexpr int kMax = 8;
  std::array<CurvePoint, kMax> pts{};
  std::uint8_t n = 0;
  Curve& set(float v, double t) { return add({t, v, RampKind::Set}); }
  Curve& linear(float v, double t) { return add({t, v, RampKind::Linear}); }
  Curve& exponential(float v, double t) { return add({t, v, RampKind::Exponential}); }
  bool empty() const { return n == 0; }
  // The value at time t (seconds), exact.
  double at(double t) const;

 private:
  Curve& add(CurvePoint p) {
    if (n < kMax) pts[n++] = p;
    return *this;
  }
};

struct VoiceSpec {
  Wave wave = Wave::Sine;
  double start = 0;  // seconds; a start already past begins at once
  double stop = 0;   // seconds; the voice is freed here
  Curve freq;        // Hz (ignored by noise)
  Curve gain;        // linear amplitude
  FilterType filter = FilterType::None;
  Curve cutoff;      // Hz, the filter's centre or corner
  float q = 1;       // filter quality (linear)
  float pan = 0;     // -1 left .. 1 right; 0 is full level on both sides
  float send = 0;    // share of the voice that also goes to the aux bus
};

// Something the audio thread pulls stereo frames from: a music track.
// mix() adds into the buffer and runs on the audio thread only.
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  virtual void mix(float* stereo, int frames) = 0;
};

class Engine {
 public:
  explicit Engine(int sampleRate = 44100, int maxVoices = 256);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  int sampleRate() const { return rate_; }
  // Seconds of output rendered so far: the clock every schedule is made on.
  double currentTime() const {
    return static_cast<double>(frames_.load(std::memory_order_acquire)) / rate_;
  }

  // --- game thread (one producer) -------------------------------------
  // Schedules a voice; returns its id, or 0 when the message ring is full.
  std::uint32_t start(const VoiceSpec& v);
  // Holds the voice's gain where it is at `at`, ramps it linearly to `to`
  // by `end` and frees the voice at `stopAt`.
  void fadeOut(std::uint32_t id, float to, double at, double end, double stopAt);
  // Gain of the effects bus (the music streams do not pass through it).
  void setMaster(float g);
  float master() const { return masterWanted_; }
  // Streams are mixed after the master gain. The engine keeps a detached
  // stream alive until the audio thread has let go of it.
  void attach(std::shared_ptr<StreamSource> s);
  void detach(const std::shared_ptr<StreamSource>& s);
  // Frees detached streams the audio thread no longer touches.
  void collect();
  // Whether output samples are clamped to [-1, 1] (on for a device).
  void setClip(bool on) { clip_ = on; }

  // --- audio thread ----------------------------------------------------
  // Renders interleaved stereo. With aux, the sum of the voices' sends is
  // written there as interleaved stereo too (before the master gain).
  void render(float* stereo, int frames, float* aux = nullptr);
  // Voices scheduled so far from the game thread (for tests).
  std::uint32_t scheduled() const { return scheduled_; }
  // Voices alive after the last render (for tests and benchmarks).
  int liveVoices() const { return live_.load(std::memory_order_relaxed); }

  // The shared noise buffer: one second of uniform noise in [-1, 1).
  const std::vector<float>& noise() const { return noise_; }

 private:
  struct Msg;
  struct Voice;
  void apply(const Msg& m, std::int64_t now);
  void renderBlock(float* stereo, float* aux, int frames);
  bool post(const Msg& m);

  int rate_;
  std::atomic<std::int64_t> frames_{0};
  std::atomic<int> live_{0};
  std::atomic<std::uint64_t> consumed_{0};
  std::uint64_t posted_ = 0;
  std::uint32_t nextId_ = 1;
  std::uint32_t scheduled_ = 0;
  float masterWanted_ = 1;
  bool clip_ = true;

  // audio-thread state
  float master_ = 1;
  std::vector<Voice> voices_;
  std::vector<StreamSource*> streams_;
  std::vector<float> busL_, busR_, auxL_, auxR_;
  std::vector<float> noise_;

  // game-thread state
  std::vector<std::shared_ptr<StreamSource>> attached_;
  std::vector<std::pair<std::uint64_t, std::shared_ptr<StreamSource>>> graveyard_;

  std::unique_ptr<SpscQueue<Msg, 1024>> queue_;
};

// Band-limited oscillator helpers, exposed for tests: one sample of the
// waveform at phase p in [0, 1) advancing dt cycles per sample.
float oscSample(Wave w, double p, double dt);

// Audio-cookbook biquad (transposed direct form II).
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;
  void design(FilterType t, double freq, double q, double rate);
  float process(float x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float>(y);
  }
};

}  // namespace vt
