#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/synth.h"

namespace vt::compose {

// A deterministic random source: the same seed gives the same piece on any
// machine (the standard distributions are not portable, so none is used).
struct Rng {
  std::uint64_t s;
  explicit Rng(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint32_t next() {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    return static_cast<std::uint32_t>(s >> 11);
  }
  double uni() { return next() / 2097152.0 / 2048.0; }  // [0, 1)
  double range(double a, double b) { return a + (b - a) * uni(); }
  int pick(int n) { return static_cast<int>(uni() * n) % n; }
  bool chance(double p) { return uni() < p; }
};

inline double midiHz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12); }

// The instruments: each adds the voices of one note to a score. Levels are
// linear amplitudes before mastering; `send` feeds the reverb.
struct Score {
  std::vector<VoiceSpec> voices;

  // Attack, hold and an exponential release.
  static Curve ahr(double t, double att, double hold, double rel, double lvl) {
    Curve c;
    c.set(0.0001f, t).linear(static_cast<float>(lvl), t + att);
    if (hold > 0) c.linear(static_cast<float>(lvl), t + att + hold);
    c.exponential(0.0001f, t + att + std::max(0.0, hold) + rel);
    return c;
  }
  void add(Wave w, double f, double t, Curve gain, double end, float pan, float send,
           FilterType ft = FilterType::None, Curve cutoff = {}, float q = 0.707f, Curve freq = {}) {
    VoiceSpec v;
    v.wave = w;
    v.start = t;
    v.stop = end;
    v.gain = gain;
    if (freq.empty()) v.freq.set(static_cast<float>(f), t);
    else v.freq = freq;
    v.filter = ft;
    v.cutoff = cutoff;
    v.q = q;
    v.pan = pan;
    v.send = send;
    voices.push_back(v);
  }

  // A slow pad: two detuned saws and a triangle an octave down, through a
  // lowpass that opens and closes over the chord.
  void pad(double f, double t, double dur, double lvl, double bright, float pan) {
    double att = std::min(2.5, dur * 0.4), rel = 2.5;
    Curve cut;
    cut.set(static_cast<float>(300 * bright), t)
        .linear(static_cast<float>(1400 * bright), t + dur * 0.6)
        .linear(static_cast<float>(500 * bright), t + dur + rel);
    const double det = std::pow(2.0, 7.0 / 1200);
    Curve g = ahr(t, att, dur - att, rel, lvl);
    add(Wave::Sawtooth, f * det, t, g, t + dur + rel + 0.1, pan - 0.3f, 0.7f, FilterType::Lowpass, cut, 0.9f);
    add(Wave::Sawtooth, f / det, t, g, t + dur + rel + 0.1, pan + 0.3f, 0.7f, FilterType::Lowpass, cut, 0.9f);
    add(Wave::Triangle, f / 2, t, ahr(t, att, dur - att, rel, lvl * 0.8), t + dur + rel + 0.1, pan, 0.5f);
  }

  // A glass bell: a sine with two inharmonic partials that die sooner.
  void bell(double f, double t, double lvl, double decay, float pan) {
    add(Wave::Sine, f, t, ahr(t, 0.003, 0, decay, lvl), t + decay + 0.1, pan, 0.6f);
    add(Wave::Sine, f * 2.76, t, ahr(t, 0.002, 0, decay * 0.35, lvl * 0.35), t + decay * 0.35 + 0.1, -pan, 0.7f);
    add(Wave::Sine, f * 5.40, t, ahr(t, 0.001, 0, decay * 0.12, lvl * 0.15), t + decay * 0.12 + 0.1, pan, 0.8f);
    add(Wave::Triangle, f * 2, t, ahr(t, 0.002, 0, decay * 0.2, lvl * 0.08), t + decay * 0.2 + 0.1, pan, 0.5f);
  }

  // A plucked square through a closing resonant lowpass.
  void pluck(double f, double t, double lvl, double decay, double open, float pan) {
    Curve cut;
    cut.set(static_cast<float>(std::min(9000.0, f * open)), t).exponential(static_cast<float>(f * 1.2), t + decay);
    add(Wave::Square, f, t, ahr(t, 0.002, 0, decay, lvl), t + decay + 0.1, pan, 0.45f, FilterType::Lowpass, cut, 2.5f);
  }

  // A short resonant pulse for ostinatos.
  void pulse(double f, double t, double dur, double lvl, double cutoff, float pan) {
    Curve cut;
    cut.set(static_cast<float>(cutoff * 2), t).exponential(static_cast<float>(cutoff * 0.6), t + dur);
    add(Wave::Sawtooth, f, t, ahr(t, 0.004, dur * 0.3, dur * 0.7, lvl), t + dur + 0.1, pan, 0.25f,
        FilterType::Lowpass, cut, 4.0f);
  }

  void bass(double f, double t, double dur, double lvl) {
    Curve cut;
    cut.set(500, t).exponential(180, t + dur);
    add(Wave::Triangle, f, t, ahr(t, 0.01, dur * 0.6, dur * 0.5, lvl), t + dur * 1.1 + 0.1, 0, 0.05f,
        FilterType::Lowpass, cut, 1.0f);
    add(Wave::Sine, f, t, ahr(t, 0.01, dur * 0.6, dur * 0.5, lvl * 0.8), t + dur * 1.1 + 0.1, 0, 0.0f);
  }

  void drone(double f, double t, double dur, double lvl) {
    add(Wave::Sine, f, t, ahr(t, 4, dur - 4, 4, lvl), t + dur + 4.1, 0, 0.3f);
    Curve cut;
    cut.set(200, t).linear(700, t + dur / 2).linear(200, t + dur + 4);
    add(Wave::Triangle, f * 2, t, ahr(t, 4, dur - 4, 4, lvl * 0.5), t + dur + 4.1, 0.2f, 0.5f,
        FilterType::Lowpass, cut, 1.5f);
  }

  // The facility's air: slow filtered noise.
  void air(double t, double dur, double lvl) {
    Curve cut;
    cut.set(350, t).exponential(1100, t + dur / 2).exponential(350, t + dur);
    add(Wave::Noise, 0, t, ahr(t, dur * 0.3, dur * 0.4, dur * 0.3, lvl), t + dur + 0.1, 0, 0.4f,
        FilterType::Bandpass, cut, 1.5f);
  }

  void kick(double t, double lvl) {
    Curve fr;
    fr.set(140, t).exponential(44, t + 0.12);
    add(Wave::Sine, 0, t, ahr(t, 0.002, 0.02, 0.32, lvl), t + 0.45, 0, 0.05f, FilterType::None, {}, 0.7f, fr);
    Curve cut;
    cut.set(2500, t);
    add(Wave::Noise, 0, t, ahr(t, 0.001, 0, 0.012, lvl * 0.2), t + 0.05, 0, 0.0f, FilterType::Lowpass, cut, 0.7f);
  }

  void hat(double t, double lvl, double decay, float pan) {
    Curve cut;
    cut.set(7500, t);
    add(Wave::Noise, 0, t, ahr(t, 0.001, 0, decay, lvl), t + decay + 0.05, pan, 0.15f, FilterType::Highpass, cut, 0.7f);
  }

  void clap(double t, double lvl) {
    Curve cut;
    cut.set(1700, t);
    add(Wave::Noise, 0, t, ahr(t, 0.002, 0.01, 0.16, lvl), t + 0.3, 0, 0.5f, FilterType::Bandpass, cut, 0.9f);
    Curve fr;
    fr.set(200, t).exponential(150, t + 0.08);
    add(Wave::Triangle, 0, t, ahr(t, 0.002, 0, 0.08, lvl * 0.5), t + 0.2, 0, 0.3f, FilterType::None, {}, 0.7f, fr);
  }

  // A glassy tick: a narrow band of noise.
  void tick(double t, double lvl, double freq, float pan) {
    Curve cut;
    cut.set(static_cast<float>(freq), t);
    add(Wave::Noise, 0, t, ahr(t, 0.001, 0, 0.03, lvl), t + 0.08, pan, 0.4f, FilterType::Bandpass, cut, 6.0f);
  }

  // A slow, soft lead note gliding in from the previous pitch.
  void lead(double from, double f, double t, double dur, double lvl, float pan) {
    Curve fr;
    fr.set(static_cast<float>(from), t).exponential(static_cast<float>(f), t + 0.08);
    double rel = 0.8;
    Curve g = ahr(t, 0.06, dur - 0.06, rel, lvl);
    add(Wave::Triangle, 0, t, g, t + dur + rel + 0.1, pan, 0.6f, FilterType::None, {}, 0.7f, fr);
    Curve fr2 = fr;
    for (int k = 0; k < fr2.n; ++k) fr2.pts[k].v *= 2.001f;
    add(Wave::Sine, 0, t, ahr(t, 0.06, dur - 0.06, rel, lvl * 0.3), t + dur + rel + 0.1, -pan, 0.7f,
        FilterType::None, {}, 0.7f, fr2);
  }
};

}  // namespace vt::compose
