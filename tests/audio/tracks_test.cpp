/*
 * Checks the embedded music tracks end to end. Each track is decoded and measured for length, peak
 * and loudness, then loaded through EngineTrackSource and rendered offline by an OfflineOutput's
 * engine to test volume, seeking, pausing and the end. The last test drives the game-audio front
 * end under an SDL audio driver chosen through the environment. With either driver the device
 * stays closed until resume(), and with a failing driver the music track reports a failed load
 * while the remaining calls still run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "../../tools/compose/master.h"
#include "audio/game_audio.h"
#include "audio/mp3.h"
#include "audio/music.h"
#include "audio_util.h"

namespace vt {
namespace {
using namespace testing_audio;

TEST(Tracks, TheTenCommittedTracksDecodeAndAreMastered) {
  std::vector<double> loud;
  for (const char* name : kTrackNames) {
    SCOPED_TRACE(name);
    auto bytes = embeddedTrack(name);
    ASSERT_FALSE(bytes.empty());
    auto audio = decodeMp3(bytes);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->rate, 44100);
    // stereo holds interleaved left/right samples, so frames are size / 2; e.g. 10,584,000 samples
    // at 44100 Hz give 120 s, the lower bound.
    double seconds = audio->stereo.size() / 2.0 / audio->rate;
    EXPECT_GE(seconds, 120);
    EXPECT_LE(seconds, 240);
    // The decoder's scan agrees with what it decodes.
    Mp3Decoder d;
    ASSERT_TRUE(d.open(bytes));
    // lengthFrames counts stereo frames from the scan, so twice it must equal the interleaved
    // sample count that the full decode produced.
    EXPECT_EQ(d.lengthFrames() * 2, static_cast<std::int64_t>(audio->stereo.size()));
    // 20 * log10 turns the peak amplitude into dB; -1 dB is a peak of about 0.891 of full scale.
    EXPECT_LE(20 * std::log10(compose::peakOf(audio->stereo)), -1.0);  // no clipping
    loud.push_back(compose::loudnessDb(audio->stereo, audio->rate));
  }
  // minmax_element yields the quietest and loudest track, whose gap must stay under 2 dB.
  auto [lo, hi] = std::minmax_element(loud.begin(), loud.end());
  EXPECT_LT(*hi - *lo, 2.0);  // similar loudness across tracks
}

TEST(Tracks, AnUnknownOrUndecodableTrackFailsToLoad) {
  OfflineOutput out;
  out.open();
  std::vector<unsigned char> junk(5000, 0x5a);
  // The engine comes lazily from the output opened above; the byte callback serves the junk buffer
  // under "junk" and sends every other name, such as Missing.mp3, to embeddedTrack.
  EngineTrackSource src([&] { return out.engine(); },
                        [&](const std::string& n) {
                          return n == "junk" ? std::span<const unsigned char>(junk) : embeddedTrack(n);
                        });
  // 5000 copies of one byte are not an MP3 stream, so load reports Failed rather than Ready.
  EXPECT_EQ(src.open("junk")->load(), TrackVoice::Load::Failed);
  EXPECT_EQ(src.open("Missing.mp3")->load(), TrackVoice::Load::Failed);
  // No engine (no output): nothing can play.
  EngineTrackSource none([] { return nullptr; }, [](const std::string& n) { return embeddedTrack(n); });
  // Even a real track fails to load when the engine callback yields nullptr.
  EXPECT_EQ(none.open(kTrackNames[0])->load(), TrackVoice::Load::Failed);
}

TEST(Tracks, ATrackPlaysThroughTheEngineWithItsVolumePositionAndEnd) {
  OfflineOutput out;
  Engine& eng = *out.open();
  EngineTrackSource src([&] { return out.engine(); }, [](const std::string& n) { return embeddedTrack(n); });
  auto t = src.open(kTrackNames[4]);
  ASSERT_EQ(t->load(), TrackVoice::Load::Ready);
  double dur = t->duration();
  EXPECT_GT(dur, 120);
  t->setPosition(60);
  EXPECT_NEAR(t->position(), 60, 1e-3);
  t->setVolume(0.38);
  EXPECT_TRUE(t->play());
  // One second of rendering must move the position from 60 to 61 s, and the 0.38 volume must bound
  // the output peak.
  auto x = renderMono(eng, 1.0);
  EXPECT_NEAR(t->position(), 61, 0.01);
  EXPECT_GT(rms(x, 4410), 0.005);
  EXPECT_LE(peak(x), 0.38f);
  // Pausing silences the output and freezes the position.
  t->pause();
  auto y = renderMono(eng, 0.5);
  EXPECT_EQ(peak(y), 0.0f);
  EXPECT_NEAR(t->position(), 61, 0.01);  // paused where it was
  // Seeking to 0.3 s before the end and rendering 0.5 s runs past it, so the track must report
  // ended with its position held at the duration.
  t->setPosition(dur - 0.3);
  t->play();
  renderMono(eng, 0.5);
  EXPECT_TRUE(t->ended());
  EXPECT_NEAR(t->position(), dur, 0.01);
  t->release();
  renderMono(eng, 0.01);
}

TEST(GameAudioDevice, PlaysOnTheDummyDriverAndStaysSilentWithoutADevice) {
  struct Case {
    const char* driver;
    bool opens;
  };
  // The dummy driver opens a device with no real output; an unknown driver name makes opening
  // fail.
  for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
    SCOPED_TRACE(c.driver);
    TempStore ts;
    // Overwriting with 1 replaces any value from the previous case; unsetenv at the end keeps it
    // out of later tests.
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    auto ga = makeGameAudio();
    ga->fx("jump");  // before the first input: dropped
    ga->musicChamber(3);
    EXPECT_FALSE(ga->sound().isOpen());
    ga->resume();
    EXPECT_EQ(ga->sound().isOpen(), c.opens);
    ga->fx("jump");
    ga->fx("grab");
    ga->birdsOn();
    ga->tick();
    // After tick one music voice exists in both cases, and its track loads only when the device
    // opened.
    ASSERT_EQ(ga->music().voices().size(), 1u);
    EXPECT_EQ(ga->music().voices()[0].track->load(),
              c.opens ? TrackVoice::Load::Ready : TrackVoice::Load::Failed);
    // toggleAll leaves both effects and music muted.
    ga->toggleAll();
    EXPECT_TRUE(ga->effectsMuted());
    EXPECT_TRUE(ga->musicMuted());
    ga->windowHidden(true);
    ga->windowHidden(false);
    ga->humOff();
    ga->musicStop();
    unsetenv("SDL_AUDIODRIVER");
  }
}

}  // namespace
}  // namespace vt
