#include <gtest/gtest.h>

#include "audio/music.h"
#include "audio/sound.h"
#include "audio_util.h"
#include "core/store.h"

namespace vt {
namespace {
using namespace testing_audio;

// A sound engine on an offline output with a clock and a random source the
// test controls.
struct Rig {
  TempStore ts;
  OfflineOutput out{44100};
  double ms = 1000;
  double r = 0.5;
  SoundFx fx{SoundFx::Deps{&out, nullptr, [this] { return ms; }, [this] { return r; }}};
  Rig() { fx.resume(); }
  Engine& eng() { return *fx.engine(); }
};

struct EffectCase {
  const char* name;
  double a, b;
  double length;    // seconds until the last voice stops
  double lo, hi;    // where most of its energy must sit, Hz
  double peakSum;   // sum of the recipe's peaks
  double tonePeak;  // the loudest tone of the recipe (0: noise only)
};

// Lengths, bands and peaks follow each recipe: the band spans its sweeps,
// widened by the skirts of its filters and the harmonics of its waveforms.
const EffectCase kEffects[] = {
    {"jump", 0, 0, 0.17, 150, 2400, 0.25, 0.1},
    {"land", 14, 0, 0.15, 20, 1000, 0.60, 0.25},
    {"step", 0, 0, 0.09, 450, 2400, 0.07, 0},
    {"thud", 3, 12, 0.21, 15, 800, 0.75, 0.35},
    {"thud", 1, 12, 0.21, 25, 800, 0.75, 0.35},
    {"grab", 1, 0, 0.20, 120, 1800, 0.15, 0.1},
    {"release", 10, 0, 0.25, 200, 3200, 0.2, 0},
    {"release", 2, 0, 0.15, 200, 800, 0.05, 0.05},
    {"glass", 0, 0, 0.30, 1300, 22050, 0.92, 0.07},
    {"plate", 1, 0, 0.11, 100, 2000, 0.22, 0.07},
    {"plate", 0, 0, 0.11, 60, 1600, 0.22, 0.07},
    {"door", 0, 0, 0.55, 50, 1000, 0.23, 0.05},
    {"zap", 0, 0, 0.35, 100, 6000, 0.39, 0.14},
    {"hiss", 0, 0, 0.65, 300, 3600, 0.3, 0},
    {"death", 0, 0, 0.55, 20, 2400, 0.72, 0.22},
    {"win", 0, 0, 0.65, 150, 1800, 0.23, 0.08},
    {"beep", 0, 0, 0.21, 1000, 22050, 0.07, 0.07},
    {"shot", 0, 0, 0.14, 40, 6000, 0.59, 0.14},
    {"tick", 0, 0, 0.08, 1250, 22050, 0.2, 0},
    {"crunch", 0, 0, 0.35, 20, 5000, 0.71, 0.14},
    {"sizzle", 0, 0, 0.15, 1000, 7000, 0.18, 0},
    {"bounce", 0, 0, 0.23, 80, 1500, 0.2, 0.14},
    {"crack", 0, 0, 0.11, 350, 3600, 0.25, 0},
    {"fan", 0, 0, 0.55, 250, 3600, 0.08, 0},
    {"lever", 0, 0, 0.20, 150, 4000, 0.38, 0.08},
    {"dispense", 0, 0, 0.30, 60, 2400, 0.37, 0.12},
    {"tube", 0, 0, 0.37, 150, 5000, 0.38, 0.08},
    {"fizzle", 0, 0, 0.23, 80, 5000, 0.25, 0.1},
    {"portalShot", 0, 0, 0.31, 150, 6000, 0.29, 0.11},
    {"portalShot", 1, 0, 0.31, 190, 7500, 0.29, 0.11},
    {"portalEnter", 0, 0, 0.37, 80, 5200, 0.32, 0.14},
};

TEST(Effects, EachRendersItsLengthPeakAndBand) {
  for (const EffectCase& c : kEffects) {
    SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.a) + ")");
    Rig rig;
    ASSERT_TRUE(rig.fx.play(c.name, c.a, c.b));
    auto x = renderMono(rig.eng(), c.length + 0.2);
    const double rate = rig.eng().sampleRate();
    // Every voice stops 0.05 s after its envelope has died away.
    EXPECT_NEAR(lastNonZero(x) / rate, c.length, 0.002);
    // Through the master gain of 0.5.
    float p = peak(x);
    // Filtered noise may swing a little past its envelope; a low tone's
    // crest comes after its envelope has begun to fall.
    EXPECT_LE(p, 0.5 * c.peakSum * 1.3);
    if (c.tonePeak > 0) EXPECT_GE(p, 0.5 * c.tonePeak * 0.6);
    else EXPECT_GE(p, 0.5 * c.peakSum * 0.1);
    Spectrum s = spectrum(x, rig.eng().sampleRate());
    EXPECT_GE(s.band(c.lo, c.hi) / s.total(), 0.8) << "centroid " << s.centroid();
  }
}

TEST(Effects, UnknownNamesAreRefused) {
  Rig rig;
  EXPECT_FALSE(rig.fx.play("kaboom"));
  EXPECT_EQ(rig.eng().scheduled(), 0u);
}

TEST(Effects, ToneFollowsItsEnvelopeAndSweep) {
  Rig rig;
  const int sr = rig.eng().sampleRate();
  auto at = [&](double t) { return static_cast<std::size_t>(t * sr); };
  // A steady 3 kHz sine shows the envelope: peak 0.4 (times the master 0.5)
  // at the end of the 5 ms attack, then an exponential fall to 0.0001.
  rig.fx.tone(Wave::Sine, 3000, 3000, 0.2, 0.4, rig.eng().currentTime());
  auto e = renderMono(rig.eng(), 0.3);
  EXPECT_NEAR(peak(e, at(0.004), at(0.006)), 0.2, 0.004);
  EXPECT_LT(peak(e, at(0.0), at(0.001)), 0.05);
  double mid = 0.005 + 0.1;  // halfway: the geometric mean of 0.4 and 0.0001
  EXPECT_NEAR(peak(e, at(mid - 0.001), at(mid + 0.001)), 0.5 * std::sqrt(0.4 * 0.0001), 0.0005);
  EXPECT_NEAR(peak(e, at(0.2), at(0.21)), 0.5 * 0.0001, 0.00002);
  // A sine from 200 to 800 Hz over 0.2 s.
  rig.fx.tone(Wave::Sine, 200, 800, 0.2, 0.4, rig.eng().currentTime());
  auto x = renderMono(rig.eng(), 0.3);
  // Zero crossings count the frequency: 200 Hz at the start, 400 Hz halfway
  // (the sweep is exponential), 800 Hz at the end.
  auto freqAt = [&](double t) {
    int n = 0;
    for (std::size_t i = at(t - 0.01); i < at(t + 0.01); ++i) n += (x[i] <= 0) != (x[i + 1] <= 0);
    return n / 2.0 / 0.02;
  };
  EXPECT_NEAR(freqAt(0.012), 200 * std::pow(4.0, 0.012 / 0.2), 30);
  EXPECT_NEAR(freqAt(0.1), 400, 30);
  EXPECT_NEAR(freqAt(0.188), 800 * std::pow(4.0, -0.012 / 0.2), 60);
}

TEST(Effects, NothingSoundsBeforeTheFirstInput) {
  TempStore ts;
  OfflineOutput out;
  double ms = 0;
  SoundFx fx{SoundFx::Deps{&out, nullptr, [&] { return ms; }, [] { return 0.5; }}};
  EXPECT_TRUE(fx.play("land", 14));
  fx.humOn();
  EXPECT_FALSE(fx.humming());
  EXPECT_EQ(out.engine(), nullptr);  // not even opened
  fx.resume();
  ASSERT_NE(out.engine(), nullptr);
  EXPECT_EQ(out.engine()->scheduled(), 0u);  // dropped, not queued
  // The dropped land did not start its rate limit.
  ms = 10;
  fx.play("land", 14);
  EXPECT_EQ(out.engine()->scheduled(), 2u);
}

TEST(Effects, NoOutputMeansSilenceAndTheGameGoesOn) {
  TempStore ts;
  OfflineOutput out{44100, false};
  SoundFx fx{SoundFx::Deps{&out, nullptr, [] { return 0.0; }, [] { return 0.5; }}};
  fx.resume();
  EXPECT_FALSE(fx.isOpen());
  for (const EffectCase& c : kEffects) EXPECT_TRUE(fx.play(c.name, c.a, c.b));
  fx.humOn();
  fx.birdsOn();
  fx.tick();
  EXPECT_FALSE(fx.humming());
  EXPECT_FALSE(fx.birdsTimer());
  fx.toggle();  // the setting still flips and is kept
  EXPECT_TRUE(fx.muted());
  EXPECT_EQ(store().get("vitrello_mute"), "1");
}

TEST(Effects, RateLimitsCountFromTheLastPlayThatHappened) {
  struct Case {
    const char* name;
    double limit;
  };
  const Case cases[] = {{"land", 60},   {"thud", 50},   {"door", 250},       {"tick", 40},
                        {"sizzle", 90}, {"bounce", 40}, {"crack", 120},      {"fan", 400},
                        {"fizzle", 120}, {"portalShot", 60}, {"portalEnter", 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    auto playsAt = [&](double dt) {
      rig.ms = 1000 + dt;
      std::uint32_t before = rig.eng().scheduled();
      rig.fx.play(c.name, 14, 14);
      return rig.eng().scheduled() > before;
    };
    EXPECT_TRUE(playsAt(0));
    EXPECT_FALSE(playsAt(c.limit - 1));
    EXPECT_TRUE(playsAt(c.limit));
    EXPECT_FALSE(playsAt(2 * c.limit - 1));  // measured from the play at `limit`
    EXPECT_TRUE(playsAt(2 * c.limit));
  }
}

TEST(Effects, TwoLandingsThirtyMsApartSoundOnceAndASeventyMsOneAgain) {
  Rig rig;
  const struct {
    double ms;
    std::uint32_t voices;
  } steps[] = {{0, 2}, {30, 2}, {70, 4}};
  for (const auto& s : steps) {
    rig.ms = 1000 + s.ms;
    rig.fx.play("land", 10);
    EXPECT_EQ(rig.eng().scheduled(), s.voices) << "at " << s.ms << " ms";
  }
}

TEST(Effects, UnlimitedEffectsPlayEveryTime) {
  Rig rig;
  for (int i = 0; i < 3; ++i) rig.fx.play("jump");
  EXPECT_EQ(rig.eng().scheduled(), 6u);
}

TEST(Effects, MuteSilencesTheOutputButEffectsStillRun) {
  Rig rig;
  rig.fx.toggle();
  EXPECT_TRUE(rig.fx.muted());
  EXPECT_EQ(store().get("vitrello_mute"), "1");
  EXPECT_EQ(rig.eng().master(), 0.0f);
  rig.fx.play("land", 14);
  auto x = renderMono(rig.eng(), 0.2);
  EXPECT_EQ(peak(x), 0.0f);
  rig.ms += 30;  // the muted landing still counted for the rate limit
  std::uint32_t before = rig.eng().scheduled();
  rig.fx.play("land", 14);
  EXPECT_EQ(rig.eng().scheduled(), before);
  rig.fx.toggle();
  EXPECT_EQ(store().get("vitrello_mute"), "0");
  EXPECT_EQ(rig.eng().master(), 0.5f);
}

TEST(Effects, MuteIsReadFromTheStore) {
  TempStore ts;
  vt::store().set("vitrello_mute", "1");
  OfflineOutput out;
  SoundFx fx{SoundFx::Deps{&out, nullptr, [] { return 0.0; }, [] { return 0.5; }}};
  EXPECT_TRUE(fx.muted());
  fx.resume();
  EXPECT_EQ(out.engine()->master(), 0.0f);
}

// --- the hum --------------------------------------------------------------

TEST(Hum, OneHumAtATimeAndItFadesAfterOff) {
  Rig rig;
  rig.fx.play("grab");  // two tones and the hum's two oscillators
  EXPECT_TRUE(rig.fx.humming());
  EXPECT_EQ(rig.eng().scheduled(), 4u);
  rig.fx.play("grab");  // only its two tones: no second hum
  rig.fx.humOn();
  EXPECT_EQ(rig.eng().scheduled(), 6u);
  auto x = renderMono(rig.eng(), 1.0);
  // After the grabs have died away only the hum sounds: two sines of 0.05
  // at 110 and 112.5 Hz beating at 2.5 Hz, through the master 0.5, so the
  // level swings between near zero and 0.05 over 0.4 s.
  const int sr = rig.eng().sampleRate();
  float hi = peak(x, sr * 3 / 10, sr);
  EXPECT_NEAR(hi, 0.05, 0.003);
  rig.fx.play("release", 0);  // stops the hum
  EXPECT_FALSE(rig.fx.humming());
  auto y = renderMono(rig.eng(), 0.5);
  // The release blip ends at 0.15 s, the hum's tail at 0.15 s too: silence.
  EXPECT_EQ(peak(y, static_cast<std::size_t>(0.16 * sr)), 0.0f);
  EXPECT_EQ(rig.eng().liveVoices(), 0);
  rig.fx.humOff();  // nothing to stop
  EXPECT_FALSE(rig.fx.humming());
}

TEST(Hum, QuietGrabLeavesTheHumAlone) {
  Rig rig;
  rig.fx.play("grab", 1);
  EXPECT_FALSE(rig.fx.humming());
}

TEST(Hum, DeathAndWinStopIt) {
  for (const char* name : {"death", "win"}) {
    Rig rig;
    rig.fx.humOn();
    rig.fx.play(name);
    EXPECT_FALSE(rig.fx.humming()) << name;
  }
}

// --- toggleAll ------------------------------------------------------------

struct FakeTracks : TrackSource {
  std::unique_ptr<TrackVoice> open(const std::string&) override { return nullptr; }
};

TEST(ToggleAll, MutesBothUnlessBothAreMutedAlready) {
  struct Case {
    bool fx, music;        // muted before
    bool fxAfter, musicAfter;
  };
  const Case cases[] = {
      {false, false, true, true},
      {false, true, true, true},  // effects on, music off: both off
      {true, false, true, true},
      {true, true, false, false},  // both off: both on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fx " << c.fx << " music " << c.music);
    TempStore ts;
    store().set("vitrello_mute", c.fx ? "1" : "0");
    store().set("vitrello_music", c.music ? "1" : "0");
    OfflineOutput out;
    MusicPlayer music{MusicPlayer::Deps{nullptr, [] { return 0.0; }, [] { return 0.5; }, {}}};
    SoundFx fx{SoundFx::Deps{&out, &music, [] { return 0.0; }, [] { return 0.5; }}};
    fx.toggleAll();
    EXPECT_TRUE(fx.isOpen());
    EXPECT_EQ(fx.muted(), c.fxAfter);
    EXPECT_EQ(music.muted(), c.musicAfter);
    EXPECT_EQ(store().get("vitrello_mute"), c.fxAfter ? "1" : "0");
    EXPECT_EQ(store().get("vitrello_music"), c.musicAfter ? "1" : "0");
    EXPECT_EQ(out.engine()->master(), c.fxAfter ? 0.0f : 0.5f);
  }
}

TEST(ToggleAll, PressedTwiceFromEffectsOnMusicOffRestoresBoth) {
  TempStore ts;
  store().set("vitrello_music", "1");
  OfflineOutput out;
  MusicPlayer music{MusicPlayer::Deps{nullptr, [] { return 0.0; }, [] { return 0.5; }, {}}};
  SoundFx fx{SoundFx::Deps{&out, &music, [] { return 0.0; }, [] { return 0.5; }}};
  fx.toggleAll();
  EXPECT_TRUE(fx.muted());
  EXPECT_TRUE(music.muted());
  fx.toggleAll();
  EXPECT_FALSE(fx.muted());
  EXPECT_FALSE(music.muted());
}

// --- the birds ------------------------------------------------------------

TEST(Birds, RiseInTenStepsAndFallAway) {
  Rig rig;
  rig.r = 0.9;  // no phrase, no gust
  rig.fx.birdsOn();
  ASSERT_TRUE(rig.fx.birdsTimer());
  for (int i = 1; i <= 12; ++i) {
    rig.ms += 250;
    rig.fx.tick();
    EXPECT_NEAR(rig.fx.birdsLevel(), std::min(1.0, 0.1 * i), 1e-9);
  }
  rig.fx.birdsOff();
  for (int i = 1; i <= 9; ++i) {
    rig.ms += 250;
    rig.fx.tick();
  }
  EXPECT_NEAR(rig.fx.birdsLevel(), 0.1, 1e-9);
  EXPECT_TRUE(rig.fx.birdsTimer());
  rig.ms += 250;  // the step that reaches silence stops the timer
  rig.fx.tick();
  EXPECT_NEAR(rig.fx.birdsLevel(), 0, 1e-9);
  EXPECT_FALSE(rig.fx.birdsTimer());
}

TEST(Birds, UnderMuteTheLevelRisesButNoPhraseSounds) {
  Rig rig;
  rig.fx.toggle();
  rig.r = 0.1;  // every step would sing and gust
  rig.fx.birdsOn();
  for (int i = 0; i < 8; ++i) {
    rig.ms += 250;
    rig.fx.tick();
  }
  EXPECT_TRUE(rig.fx.birdsTimer());
  EXPECT_NEAR(rig.fx.birdsLevel(), 0.8, 1e-9);
  EXPECT_EQ(rig.eng().scheduled(), 0u);
  rig.fx.toggle();
  rig.ms += 250;
  rig.fx.tick();
  // A phrase of 2 + floor(0.3) = 2 notes (a sine and a triangle each) and a
  // gust of wind.
  EXPECT_EQ(rig.eng().scheduled(), 5u);
  auto x = renderMono(rig.eng(), 1.6);
  Spectrum s = spectrum(std::vector<float>(x.begin(), x.begin() + 44100 / 4), 44100);
  // The notes: base 2200 + 200 Hz, 0.85..1.15 of it, swept by 0.55..1.9.
  EXPECT_GT(s.band(1000, 9000) / s.total(), 0.8);
}

TEST(Birds, TimerStepsEvery250Ms) {
  Rig rig;
  rig.r = 0.9;
  rig.fx.birdsOn();
  rig.ms += 249;
  rig.fx.tick();
  EXPECT_EQ(rig.fx.birdsLevel(), 0);
  rig.ms += 1;
  rig.fx.tick();
  rig.fx.tick();  // once per period, however often the frame calls
  EXPECT_NEAR(rig.fx.birdsLevel(), 0.1, 1e-9);
}

}  // namespace
}  // namespace vt
