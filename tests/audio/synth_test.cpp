#include <gtest/gtest.h>

#include <thread>

#include "audio/spsc_queue.h"
#include "audio/synth.h"
#include "audio_util.h"

namespace vt {
namespace {
using namespace testing_audio;

// Share of a steady waveform's energy that lies off its harmonics: what
// folds back from above the Nyquist frequency.
double aliasShare(Wave w, double f, bool bandLimited) {
  const int sr = 44100, n = 1 << 14;
  std::vector<float> x(n);
  double p = 0, dt = f / sr;
  for (int i = 0; i < n; ++i) {
    x[i] = bandLimited ? oscSample(w, p, dt) : oscSample(w, p, 0);
    p += dt;
    if (p >= 1) p -= 1;
  }
  Spectrum s = spectrum(x, sr);
  double off = 0;
  for (std::size_t k = 0; k < s.power.size(); ++k) {
    double fr = k * s.binHz, h = fr / f;
    if (std::fabs(h - std::round(h)) * f > 40) off += s.power[k];
  }
  return off / s.total();
}

TEST(Oscillators, SquareSawtoothAndTriangleAreBandLimited) {
  struct Case {
    Wave w;
    double f;
    double maxShareDb;
  };
  const Case cases[] = {
      {Wave::Sawtooth, 1200, -29}, {Wave::Sawtooth, 3100, -26},
      {Wave::Square, 1400, -30},   {Wave::Square, 3100, -28},
      {Wave::Triangle, 1400, -54}, {Wave::Triangle, 3100, -45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.w) << " at " << c.f);
    double blep = 10 * std::log10(aliasShare(c.w, c.f, true));
    double naive = 10 * std::log10(aliasShare(c.w, c.f, false));
    EXPECT_LT(blep, c.maxShareDb) << "naive " << naive;
    EXPECT_LT(blep, naive - 12);  // far below than the naive waveform
  }
}

TEST(Oscillators, WaveformsSpanMinusOneToOne) {
  for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Square, Wave::Sawtooth}) {
    float lo = 1, hi = -1;
    for (int i = 0; i < 1000; ++i) {
      float v = oscSample(w, i / 1000.0, 0.001);
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
    EXPECT_NEAR(lo, -1, 0.02);
    EXPECT_NEAR(hi, 1, 0.02);
  }
}

// Gain of a biquad on a steady sine, after it has settled.
double gainAt(FilterType t, double cutoff, double q, double f) {
  Biquad b;
  b.design(t, cutoff, q, 44100);
  double peakOut = 0;
  for (int i = 0; i < 44100; ++i) {
    float y = b.process(static_cast<float>(std::sin(2 * M_PI * f * i / 44100)));
    if (i > 22050) peakOut = std::max(peakOut, double(std::fabs(y)));
  }
  return peakOut;
}

TEST(Filters, CookbookResponses) {
  struct Case {
    FilterType t;
    double cutoff, q, f;
    double lo, hi;  // expected gain range
  };
  const Case cases[] = {
      {FilterType::Lowpass, 500, 0.7071, 50, 0.99, 1.01},
      {FilterType::Lowpass, 500, 0.7071, 500, 0.69, 0.72},   // -3 dB at the corner
      {FilterType::Lowpass, 500, 0.7071, 5000, 0, 0.011},    // -40 dB a decade up
      {FilterType::Lowpass, 500, 4, 500, 3.9, 4.1},          // resonance = Q
      {FilterType::Highpass, 2500, 0.7071, 25000 / 10, 0.69, 0.72},
      {FilterType::Highpass, 2500, 0.7071, 250, 0, 0.011},
      {FilterType::Highpass, 2500, 1, 12000, 0.97, 1.05},
      {FilterType::Bandpass, 1000, 2, 1000, 0.99, 1.01},     // 0 dB at the centre
      {FilterType::Bandpass, 1000, 2, 250, 0, 0.14},
      {FilterType::Bandpass, 1000, 2, 4000, 0, 0.14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.t) << " " << c.cutoff << " at " << c.f);
    double g = gainAt(c.t, c.cutoff, c.q, c.f);
    EXPECT_GE(g, c.lo);
    EXPECT_LE(g, c.hi);
  }
}

TEST(Engine, NoiseBufferIsOneSecondOfUniformNoise) {
  Engine e(48000);
  const auto& n = e.noise();
  ASSERT_EQ(n.size(), 48000u);
  double mean = 0, sq = 0;
  float lo = 1, hi = -1;
  for (float x : n) mean += x, sq += double(x) * x, lo = std::min(lo, x), hi = std::max(hi, x);
  mean /= n.size();
  EXPECT_NEAR(mean, 0, 0.01);
  EXPECT_NEAR(sq / n.size(), 1.0 / 3, 0.01);  // variance of U(-1, 1)
  EXPECT_GE(lo, -1.0f);
  EXPECT_LT(hi, 1.0f);
}

TEST(Engine, NoiseLoopsAfterOneSecond) {
  Engine e(8000);
  VoiceSpec v;
  v.wave = Wave::Noise;
  v.stop = 2.5;
  v.gain.set(1, 0);
  e.start(v);
  e.setMaster(1);
  auto x = renderMono(e, 2.5);
  for (int i = 0; i < 8000; i += 97) {
    EXPECT_EQ(x[i], x[i + 8000]);
    EXPECT_EQ(x[i], e.noise()[i]);
  }
}

TEST(Engine, VoicesStartAndStopOnTheSampleClock) {
  Engine e(10000);
  e.setMaster(1);
  VoiceSpec v;
  v.start = 0.0105;  // sample 105
  v.stop = 0.0300;   // sample 300
  v.freq.set(1000, 0);
  v.gain.set(1, 0);
  e.start(v);
  auto x = renderMono(e, 0.05);
  EXPECT_EQ(peak(x, 0, 105), 0.0f);
  EXPECT_GT(peak(x, 105, 115), 0.5f);
  EXPECT_GT(peak(x, 290, 300), 0.5f);
  EXPECT_EQ(peak(x, 300), 0.0f);
  EXPECT_EQ(e.liveVoices(), 0);
  EXPECT_NEAR(e.currentTime(), 0.05, 1e-12);
}

TEST(Engine, AVoiceScheduledInThePastKeepsItsWholeEnvelope) {
  // Its message arrived a block late: the voice is moved, not cut.
  Engine e(10000);
  e.setMaster(1);
  renderMono(e, 0.1);
  VoiceSpec v;
  v.start = 0.05;
  v.stop = 0.07;
  v.freq.set(2500, 0.05);
  v.gain.set(0, 0.05).linear(1, 0.06);
  e.start(v);
  auto x = renderMono(e, 0.05);
  EXPECT_LT(peak(x, 0, 10), 0.15f);  // still the attack
  EXPECT_GT(peak(x, 90, 110), 0.85f);
  EXPECT_EQ(peak(x, 200), 0.0f);
}

TEST(Engine, FadeOutHoldsTheCurrentGainThenRamps) {
  Engine e(10000);
  e.setMaster(1);
  VoiceSpec v;
  v.stop = 100;
  v.freq.set(2500, 0);  // four samples a cycle: peaks show the gain
  v.gain.set(0.5f, 0);
  auto id = e.start(v);
  renderMono(e, 0.1);
  e.fadeOut(id, 0, 0.1, 0.2, 0.25);
  auto x = renderMono(e, 0.2);
  EXPECT_NEAR(peak(x, 0, 10), 0.5, 0.01);
  EXPECT_NEAR(peak(x, 495, 505), 0.25, 0.01);  // halfway down
  EXPECT_EQ(peak(x, 1500), 0.0f);               // stopped at 0.25 s
}

TEST(Engine, CurvesRampLinearlyAndExponentially) {
  Curve c;
  c.set(1, 0).linear(3, 1).exponential(300, 2).set(7, 3);
  const struct {
    double t, v;
  } cases[] = {{-1, 1}, {0, 1}, {0.5, 2}, {1, 3}, {1.5, 30}, {2, 300}, {2.5, 300}, {3, 7}, {9, 7}};
  for (const auto& k : cases) EXPECT_NEAR(c.at(k.t), k.v, 1e-6 * k.v) << k.t;
  // The engine walks the same curve sample by sample without drifting.
  Engine e(8000);
  e.setMaster(1);
  e.setClip(false);
  VoiceSpec v;
  v.stop = 3;
  v.gain = c;
  // A 2 kHz sine at 8 kHz is 4 samples a cycle: sample 4k+1 is its crest.
  v.freq.set(2000, 0);
  e.start(v);
  auto x = renderMono(e, 3);
  for (double t : {0.25, 0.75, 1.25, 1.5, 1.75, 1.99}) {
    std::size_t i = static_cast<std::size_t>(t * 8000) / 4 * 4 + 1;
    EXPECT_NEAR(x[i], c.at(i / 8000.0), 1e-3 * c.at(i / 8000.0)) << t;
  }
}

TEST(SpscQueue, CarriesEveryMessageInOrderBetweenTwoThreads) {
  SpscQueue<int, 64> q;
  constexpr int kCount = 200000;
  std::thread consumer([&] {
    int expect = 0, v;
    while (expect < kCount)
      if (q.pop(v)) {
        ASSERT_EQ(v, expect);
        ++expect;
      }
  });
  for (int i = 0; i < kCount;)
    if (q.push(i)) ++i;
  consumer.join();
  EXPECT_EQ(q.sizeApprox(), 0u);
}

TEST(SpscQueue, AFullRingRefusesInsteadOfWaiting) {
  SpscQueue<int, 4> q;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(q.push(i));
  EXPECT_FALSE(q.push(4));
  int v;
  EXPECT_TRUE(q.pop(v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(q.push(4));
}

// A stream that counts its life, to see when the engine lets go of it.
struct CountingStream : StreamSource {
  int* alive;
  explicit CountingStream(int* a) : alive(a) { ++*alive; }
  ~CountingStream() override { --*alive; }
  void mix(float* st, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) st[i] += 0.25f;
  }
};

TEST(Engine, ADetachedStreamLivesUntilTheAudioSideHasLetGo) {
  int alive = 0;
  Engine e(8000);
  e.setMaster(0);
  auto s = std::make_shared<CountingStream>(&alive);
  e.attach(s);
  auto x = renderMono(e, 0.01);
  EXPECT_EQ(x[5], 0.25f);  // streams bypass the effects' master gain
  e.detach(s);
  s.reset();
  e.collect();
  EXPECT_EQ(alive, 1);  // the audio side may still be inside mix()
  auto y = renderMono(e, 0.01);
  EXPECT_EQ(y[5], 0.0f);
  e.collect();
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace vt
