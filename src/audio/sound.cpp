/*
 * Synthesises the game's sound effects on the engine from two primitives, a pitched tone and a
 * filtered noise burst, each an envelope on a VoiceSpec started at an engine time. play() looks
 * effects up by name in a static table and applies per-name rate limits on the injected clock.
 * Effects are dropped until resume(), toggle(), toggleAll() or birdsOn() has opened the output. A
 * two-voice hum and a birds ambience, stepped every 250 ms by tick(), make the lasting sounds. The
 * mute choice is stored under vitrello_mute and applied as the engine's master gain.
 */
#include "audio/sound.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "audio/music.h"
#include "core/store.h"
#include "core/util.h"

namespace vt {
namespace {

constexpr FilterType LP = FilterType::Lowpass;
constexpr FilterType HP = FilterType::Highpass;
constexpr FilterType BP = FilterType::Bandpass;
constexpr double kForever = 1e12;  // a stop time that never comes

}  // namespace

SoundFx::SoundFx(Deps deps) : d_(std::move(deps)) {
  if (!d_.nowMs) d_.nowMs = [] { return 0.0; };
  if (!d_.random) d_.random = [] { return 0.0; };
  muted_ = store().get("vitrello_mute").value_or("") == "1";
}

// --- the output ---------------------------------------------------------

void SoundFx::openOutput() {
  if (eng_ || !d_.output) return;
  eng_ = d_.output->open();
  // The stored mute choice takes effect as soon as the engine exists.
  if (eng_) eng_->setMaster(muted_ ? 0.0f : static_cast<float>(kMasterGain));
}

void SoundFx::resume() {
  openOutput();
  // Music is enabled on the first resume, so a chamber's music requested earlier starts now.
  if (eng_ && d_.output) d_.output->resume();
  if (d_.music) d_.music->enable();
}

void SoundFx::toggle() {
  openOutput();
  muted_ = !muted_;
  store().set("vitrello_mute", muted_ ? "1" : "0");
  if (eng_) eng_->setMaster(muted_ ? 0.0f : static_cast<float>(kMasterGain));
}

void SoundFx::toggleAll() {
  openOutput();
  // Without a music player, music counts as muted.
  bool musicMuted = d_.music ? d_.music->muted() : true;
  // One key silences everything; only when everything is already silent
  // does it bring both back.
  bool wantMuted = !(muted_ && musicMuted);
  // E.g. effects muted and music playing gives wantMuted true, so music is toggled off; both muted
  // gives false, and both come back.
  if (muted_ != wantMuted) toggle();
  if (d_.music && d_.music->muted() != wantMuted) d_.music->toggle();
}

// --- the two primitives -----------------------------------------------

void SoundFx::tone(Wave w, double f0, double f1, double d, double p, double s) {
  if (!eng_) return;
  VoiceSpec v;
  v.wave = w;
  v.start = s;
  // The voice lives 50 ms past its duration so the decay tail is not cut.
  v.stop = s + d + 0.05;
  v.freq.set(static_cast<float>(f0), s);
  // The glide target is floored at 1 Hz.
  if (f1 != f0) v.freq.exponential(static_cast<float>(std::max(1.0, f1)), s + d);
  const double a = 0.005;
  // Rises from near silence to peak p over 5 ms, then decays exponentially over d; the peak is
  // floored at 0.0002. E.g. d=0.12 at s=2 peaks at 2.005, decays by 2.125 and stops at 2.17.
  v.gain.set(0.0001f, s).linear(static_cast<float>(std::max(0.0002, p)), s + a).exponential(0.0001f, s + a + d);
  eng_->start(v);
}

void SoundFx::noise(double d, double p, double s, FilterType f, double f0, std::optional<double> f1,
                    double q) {
  if (!eng_) return;
  VoiceSpec v;
  v.wave = Wave::Noise;
  v.start = s;
  v.stop = s + d + 0.05;
  // Without a filter, cutoff and q are left unset.
  if (f != FilterType::None) {
    v.filter = f;
    v.q = static_cast<float>(q);
    v.cutoff.set(static_cast<float>(f0), s);
    // Without f1 the cutoff stays fixed.
    if (f1) v.cutoff.exponential(static_cast<float>(*f1), s + d);
  }
  // Noise bursts use a 3 ms attack.
  const double a = 0.003;
  v.gain.set(0.0001f, s).linear(static_cast<float>(std::max(0.0002, p)), s + a).exponential(0.0001f, s + a + d);
  eng_->start(v);
}

// --- the named effects ----------------------------------------------------

bool SoundFx::limited(std::string_view name, double limitMs) {
  double t = d_.nowMs();
  auto it = lastPlay_.find(name);
  // A call within limitMs of the last accepted one is refused and does not reset the time; e.g.
  // with limit 60, plays at 0 and 50 drop the second, and one at 70 passes.
  if (it != lastPlay_.end() && t - it->second < limitMs) return true;
  if (it == lastPlay_.end()) lastPlay_.emplace(std::string(name), t);
  else it->second = t;
  return false;
}

bool SoundFx::play(std::string_view name, double a, double b) {
  using Fx = void (*)(SoundFx&, double, double, double);
  struct Entry {
    double limitMs;  // 0: none
    Fx fn;
  };
  // Each entry holds a limit in ms (0: none) and a function taking this object, the engine time
  // and the caller's two arguments; the table is built on the first call.
  static const std::unordered_map<std::string_view, Entry> table = {
      {"jump", {0, [](SoundFx& s, double t, double, double) {
         s.noise(0.08, 0.15, t, BP, 600, 1200, 1);
         s.tone(Wave::Sine, 180, 320, 0.12, 0.1, t);
       }}},
      {"land", {60, [](SoundFx& s, double t, double v, double) {
         // Landing speed scales loudness: v/14 clamped to 0.3..1, e.g. v=7 gives 0.5.
         double k = clamp(v / 14, 0.3, 1.0);
         s.noise(0.08, 0.35 * k, t, LP, 500, 120);
         s.tone(Wave::Sine, 90, 45, 0.1, 0.25 * k, t);
       }}},
      {"step", {0, [](SoundFx& s, double t, double, double) {
         s.noise(0.04, 0.07, t, BP, 900 + 300 * s.rnd(), std::nullopt, 2);
       }}},
      {"thud", {50, [](SoundFx& s, double t, double mass, double v) {
         // Same scaling with v/12; a mass above 1 lowers the thump by an octave.
         double k = clamp(v / 12, 0.25, 1.0);
         s.noise(0.1, 0.4 * k, t, LP, 400, 80);
         if (mass > 1) s.tone(Wave::Sine, 60, 30, 0.16, 0.35 * k, t);
         else s.tone(Wave::Sine, 110, 55, 0.16, 0.35 * k, t);
       }}},
      {"grab", {0, [](SoundFx& s, double t, double quiet, double) {
         s.tone(Wave::Sine, 300, 900, 0.15, 0.1, t);
         s.tone(Wave::Triangle, 150, 450, 0.15, 0.05, t);
         // A nonzero quiet argument grabs without starting the hum.
         if (quiet == 0) s.humOn();
       }}},
      {"release", {0, [](SoundFx& s, double t, double v, double) {
         s.humOff();
         // A fast release (v above 6) gives a noise sweep, a slower one a falling tone.
         if (v > 6) s.noise(0.2, 0.2, t, BP, 400, 1600, 1.5);
         else s.tone(Wave::Sine, 700, 250, 0.1, 0.05, t);
       }}},
      {"glass", {0, [](SoundFx& s, double t, double, double) {
         s.noise(0.25, 0.5, t, HP, 3000, std::nullopt, 1);
         for (int i = 0; i < 6; ++i) {
           double f0 = 2500 + 3000 * s.rnd();
           // Six random shards, each starting within 0.12 s.
           s.tone(Wave::Sine, f0, 1500, 0.15, 0.07, t + 0.12 * s.rnd());
         }
       }}},
      {"plate", {0, [](SoundFx& s, double t, double on, double) {
         if (on != 0) s.tone(Wave::Square, 220, 330, 0.06, 0.07, t);
         else s.tone(Wave::Square, 180, 120, 0.06, 0.07, t);
         s.noise(0.05, 0.15, t, LP, 800);
       }}},
      {"door", {250, [](SoundFx& s, double t, double, double) {
         s.noise(0.5, 0.18, t, BP, 200, 350, 3);
         s.tone(Wave::Sawtooth, 70, 90, 0.5, 0.05, t);
       }}},
      {"zap", {0, [](SoundFx& s, double t, double, double) {
         s.tone(Wave::Sawtooth, 900, 120, 0.3, 0.14, t);
         s.noise(0.3, 0.25, t, BP, 2500, 400, 2);
       }}},
      {"hiss", {0, [](SoundFx& s, double t, double, double) {
         s.noise(0.6, 0.3, t, BP, 1800, 600, 1);
       }}},
      {"death", {0, [](SoundFx& s, double t, double, double) {
         s.humOff();
         s.noise(0.35, 0.5, t, LP, 1200, 100);
         s.tone(Wave::Sawtooth, 200, 40, 0.5, 0.22, t);
       }}},
      {"win", {0, [](SoundFx& s, double t, double, double) {
         s.humOff();
         s.noise(0.6, 0.15, t, BP, 300, 900, 2);
         s.tone(Wave::Sine, 440, 880, 0.35, 0.08, t + 0.05);
       }}},
      {"beep", {0, [](SoundFx& s, double t, double, double) {
         s.tone(Wave::Square, 1400, 1400, 0.06, 0.07, t);
         s.tone(Wave::Square, 1400, 1400, 0.06, 0.07, t + 0.1);
       }}},
      {"shot", {0, [](SoundFx& s, double t, double, double) {
         s.noise(0.09, 0.45, t, LP, 3000, 300);
         s.tone(Wave::Square, 300, 80, 0.08, 0.14, t);
       }}},
      {"tick", {40, [](SoundFx& s, double t, double, double) {
         s.noise(0.03, 0.2, t, HP, 2500);
       }}},
      {"crunch", {0, [](SoundFx& s, double t, double, double) {
         s.noise(0.3, 0.5, t, LP, 1500, 150);
         s.tone(Wave::Square, 180, 40, 0.3, 0.14, t);
         s.tone(Wave::Sawtooth, 1200, 300, 0.2, 0.07, t + 0.05);
       }}},
      {"sizzle", {90, [](SoundFx& s, double t, double, double) {
         s.noise(0.1, 0.18, t, BP, 3500, 2000, 2);
       }}},
      {"bounce", {40, [](SoundFx& s, double t, double, double) {
         s.tone(Wave::Sine, 180, 720, 0.18, 0.14, t);
         s.tone(Wave::Triangle, 90, 360, 0.18, 0.06, t);
       }}},
      {"crack", {120, [](SoundFx& s, double t, double, double) {
         s.noise(0.06, 0.25, t, BP, 1800, 700, 2);
       }}},
      {"fan", {400, [](SoundFx& s, double t, double, double) {
         s.noise(0.5, 0.08, t, BP, 500, 900, 1);
       }}},
      {"lever", {0, [](SoundFx& s, double t, double, double) {
         s.noise(0.04, 0.3, t, BP, 1500, std::nullopt, 3);
         s.tone(Wave::Square, 330, 660, 0.12, 0.08, t + 0.03);
       }}},
      {"dispense", {0, [](SoundFx& s, double t, double, double) {
         s.noise(0.25, 0.25, t, BP, 1200, 300, 1.5);
         s.tone(Wave::Sine, 140, 70, 0.15, 0.12, t + 0.05);
       }}},
      {"tube", {0, [](SoundFx& s, double t, double, double) {
         s.noise(0.3, 0.3, t, BP, 500, 2500, 1.2);
         s.tone(Wave::Sine, 900, 300, 0.12, 0.08, t + 0.2);
       }}},
      {"fizzle", {120, [](SoundFx& s, double t, double, double) {
         s.tone(Wave::Sawtooth, 600, 90, 0.18, 0.1, t);
         s.noise(0.15, 0.15, t, BP, 2000, 500, 2);
       }}},
      {"portalShot", {60, [](SoundFx& s, double t, double second, double) {
         // The second portal sounds a quarter higher in pitch.
         double m = second != 0 ? 1.25 : 1;
         s.tone(Wave::Triangle, 1400 * m, 420 * m, 0.16, 0.11, t);
         s.tone(Wave::Sine, 160 * m, 520 * m, 0.24, 0.1, t + 0.02);
         s.noise(0.12, 0.08, t, BP, 3000, 900, 1.4);
       }}},
      {"portalEnter", {80, [](SoundFx& s, double t, double, double) {
         s.tone(Wave::Sine, 420, 90, 0.28, 0.14, t);
         s.tone(Wave::Triangle, 90, 260, 0.2, 0.06, t + 0.12);
         s.noise(0.26, 0.12, t, BP, 400, 2600, 1);
       }}},
  };
  auto it = table.find(name);
  // An unknown name returns false; a known one returns true even when dropped.
  if (it == table.end()) return false;
  // Before the first user input there is no output: the effect is dropped.
  if (!eng_) return true;
  // The limit is checked only once an output exists, so effects dropped earlier do not use it up.
  if (it->second.limitMs > 0 && limited(it->first, it->second.limitMs)) return true;
  it->second.fn(*this, now(), a, b);
  return true;
}

// --- the telekinesis hum ----------------------------------------------

void SoundFx::humOn() {
  // Two sine voices with no end time; a second humOn while humming does nothing.
  if (!eng_ || humming()) return;
  double t = now();
  const double freqs[2] = {110, 112.5};  // 2.5 Hz apart: a slow beat
  for (int i = 0; i < 2; ++i) {
    VoiceSpec v;
    v.wave = Wave::Sine;
    v.start = t;
    v.stop = kForever;
    v.freq.set(static_cast<float>(freqs[i]), t);
    v.gain.set(0.0001f, t).linear(0.05f, t + 0.1);
    hum_[i] = eng_->start(v);
  }
  if (!hum_[0] || !hum_[1]) {  // the queue was full: forget a half hum
    for (std::uint32_t& id : hum_)
      if (id) eng_->fadeOut(id, 0.0001f, t, t, t);
    hum_[0] = hum_[1] = 0;
  }
}

void SoundFx::humOff() {
  if (!humming()) return;
  // Without an engine the ids are only cleared.
  double t = eng_ ? now() : 0;
  for (std::uint32_t& id : hum_) {
    // Fades to near silence by 120 ms and stops at 150 ms.
    if (eng_) eng_->fadeOut(id, 0.0001f, t, t + 0.12, t + 0.15);
    id = 0;
  }
}

// --- the birds ambience -------------------------------------------------

void SoundFx::birdsOn() {
  openOutput();
  if (!eng_) return;
  // Raising the target starts the 250 ms timer once; the level climbs 0.1 per step, reaching full
  // in 10 steps (2.5 s).
  birdsTarget_ = 1;
  if (!birdsTimer_) {
    birdsTimer_ = true;
    birdsNext_ = d_.nowMs() + 250;
  }
}

// Only the target drops; the timer keeps stepping until the level reaches 0, then stops.
void SoundFx::birdsOff() { birdsTarget_ = 0; }

void SoundFx::tick() {
  if (!birdsTimer_) return;
  double t = d_.nowMs();
  if (t < birdsNext_) return;
  birdsNext_ += 250;
  // Missed steps are not made up.
  if (birdsNext_ <= t) birdsNext_ = t + 250;
  birdsStep();
}

void SoundFx::birdsStep() {
  double d = birdsTarget_ - birdsLevel_;
  // E.g. level 0.95 with target 1: the difference 0.05 is within 0.1, so the level becomes 1.
  birdsLevel_ = std::fabs(d) <= 0.1 ? birdsTarget_ : birdsLevel_ + (d > 0 ? 0.1 : -0.1);
  if (birdsLevel_ <= 0.001 && birdsTarget_ == 0) {
    birdsTimer_ = false;
    return;
  }
  // Muted or without an engine, the level still moves but nothing sounds.
  if (!eng_ || muted_) return;
  // At 32% per 250 ms step a phrase comes about every 0.78 s on average; 12% of steps add a faint
  // 1.4 s low rumble.
  if (rnd() < 0.32) birdPhrase(birdsLevel_);
  if (rnd() < 0.12) noise(1.4, 0.03 * birdsLevel_, now(), LP, 900, 400, 0.7);
}

void SoundFx::birdPhrase(double v) {
  double t = now();
  double b = 2200 + 2000 * rnd();
  // Each phrase has 2 to 4 notes.
  int notes = 2 + static_cast<int>(std::floor(3 * rnd()));
  double o = 0;
  for (int i = 0; i < notes; ++i) {
    double f0 = b * (0.85 + 0.3 * rnd());
    // Each note glides from f0 to 0.55..1.9 times f0, up or down; a faint triangle an octave up
    // doubles it.
    double f1 = f0 * (0.55 + 1.35 * rnd());
    double d = 0.05 + 0.06 * rnd();
    tone(Wave::Sine, f0, f1, d, 0.055 * v, t + o);
    tone(Wave::Triangle, 2 * f0, 2 * f1, d, 0.012 * v, t + o);
    // Notes follow each other with gaps of 20 to 80 ms.
    o += d + 0.02 + 0.06 * rnd();
  }
}

}  // namespace vt
