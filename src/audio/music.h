#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vt {

// One loaded track as the music player drives it. The real one decodes an
// MP3 into the engine; tests use a fake that follows a fake clock.
class TrackVoice {
 public:
  enum class Load { Pending, Ready, Failed };
  virtual ~TrackVoice() = default;
  virtual Load load() const = 0;
  virtual double duration() const = 0;  // seconds; may be 0 or not finite
  virtual double position() const = 0;  // seconds
  virtual void setPosition(double seconds) = 0;
  virtual double volume() const = 0;
  virtual void setVolume(double v) = 0;
  virtual bool play() = 0;  // false when the platform refuses to start it
  virtual void pause() = 0;
  virtual bool ended() const = 0;
  virtual void release() = 0;  // stops it and lets its source go
};

// Opens a track by file name (never null; a track that cannot be had
// reports Load::Failed).
class TrackSource {
 public:
  virtual ~TrackSource() = default;
  virtual std::unique_ptr<TrackVoice> open(const std::string& name) = 0;
};

// The ten tracks, in their list order.
extern const std::array<const char*, 10> kTrackNames;

// Plays the tracks shuffled, with fades and crossfades, from the second
// chamber of a campaign on. Timers run on the injected clock: the frame loop
// calls tick() and the 50 ms envelope step runs when it is due.
class MusicPlayer {
 public:
  static constexpr double kEdgeFade = 3.5;
  static constexpr double kDefaultFade = 1.4;
  static constexpr double kAdvanceFade = 0.4;
  static constexpr double kVolume = 0.38;
  static constexpr double kRandomStartMargin = 10.5;
  static constexpr double kShortTrack = 7;
  static constexpr double kStepMs = 50;
  static constexpr double kMuteFade = 0.6;

  struct Deps {
    TrackSource* tracks = nullptr;
    std::function<double()> nowMs;   // wall clock, milliseconds
    std::function<double()> random;  // uniform in [0, 1)
    std::vector<std::string> names;  // empty: the ten tracks
  };
  explicit MusicPlayer(Deps deps);  // reads vitrello_music from the store
  ~MusicPlayer();

  void play(int chamberIndex);
  void stop(double fade = 0);  // not positive: the default fade
  void enable();
  void toggle();
  bool muted() const { return muted_; }
  void setHidden(bool hidden);
  void tick();  // runs the envelope step when due

  // Inspection (tests, the HUD has no use for them).
  struct VoiceView {
    std::string name;
    double dur, env, target, fade;
    bool advanced;
    TrackVoice* track;
  };
  std::vector<VoiceView> voices() const;
  const std::string& lastTrack() const { return last_; }
  bool wanted() const { return wanted_; }
  bool pending() const { return pending_; }
  bool enabled() const { return enabled_; }
  bool hidden() const { return hidden_; }
  bool stepping() const { return timer_; }
  const std::vector<std::string>& queue() const { return queue_; }

 private:
  struct Voice {
    std::string name;
    double dur = 0, env = 0, target = 1, fade = kDefaultFade;
    bool advanced = false;
    bool randomStart = false;
    bool loaded = false;  // the length step has run
    std::unique_ptr<TrackVoice> track;
  };
  void startTrack(double fade, bool randomStart);
  void fadeAll(double f);
  void settle(Voice& v);  // reacts to a track's load becoming known
  void step();
  double edge(const Voice& v) const;
  void startTimer();

  Deps d_;
  std::vector<std::unique_ptr<Voice>> voices_;
  std::vector<std::string> queue_;
  std::string last_;
  bool wanted_ = false, pending_ = false, enabled_ = false, hidden_ = false, muted_ = false;
  bool timer_ = false;
  double nextStep_ = 0;
};

}  // namespace vt
