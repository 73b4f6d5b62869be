/*
 * Drives MusicPlayer against fake tracks on a fake millisecond clock and a random source the test
 * controls. The tests check when and where tracks start, how their volume fades, how the shuffle
 * orders them, and how hiding, muting and the first input gate playback. FakeSource hands out
 * FakeTrack voices and records every name it opens and every track it makes. The tests then
 * inspect those tracks through raw pointers while the player holds them. Rig::run moves the clock
 * in 10 ms frames and ticks the player each frame, so timings in the checks are seconds of run.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "audio/music.h"
#include "audio_util.h"
#include "core/store.h"

namespace vt {
namespace {
using namespace testing_audio;

// A track that plays along a fake clock: its position advances with the
// clock while it plays and stops at its duration.
struct FakeTrack : TrackVoice {
  const double* nowMs;
  double dur;
  Load state;
  double base = 0, since = 0, vol = 0;
  bool playing = false, released = false, refuse = false;
  int plays = 0;
  FakeTrack(const double* clock, double d, Load s) : nowMs(clock), dur(d), state(s) {}
  Load load() const override { return state; }
  double duration() const override { return dur; }
  double position() const override {
    // Position in seconds is base plus the time since play began, and is held at dur when dur is
    // finite. For example, setPosition(2) at 1000 ms, then play, read at 3500 ms gives 4.5.
    double p = base + (playing ? (*nowMs - since) / 1000 : 0);
    return std::isfinite(dur) ? std::min(p, dur) : p;
  }
  void setPosition(double s) override {
    base = s;
    since = *nowMs;
  }
  double volume() const override { return vol; }
  void setVolume(double v) override { vol = v; }
  bool play() override {
    ++plays;
    if (refuse) return false;
    // A repeat play while already playing keeps the original start time, so elapsed time is not
    // lost.
    if (!playing) since = *nowMs;
    playing = true;
    return true;
  }
  void pause() override {
    // Pausing folds the elapsed time into base, so a later play resumes from the same spot.
    base = position();
    playing = false;
  }
  // A paused track at its end does not count as ended.
  bool ended() const override { return playing && position() >= dur; }
  void release() override {
    pause();
    released = true;
  }
};

struct FakeSource : TrackSource {
  const double* nowMs;
  std::map<std::string, double> durs;  // default 180 s
  std::set<std::string> failing;
  TrackVoice::Load initial = TrackVoice::Load::Ready;
  std::vector<std::string> opened;
  std::vector<FakeTrack*> made;  // owned by the player
  explicit FakeSource(const double* clock) : nowMs(clock) {}
  std::unique_ptr<TrackVoice> open(const std::string& name) override {
    opened.push_back(name);
    auto it = durs.find(name);
    auto t = std::make_unique<FakeTrack>(nowMs, it == durs.end() ? 180.0 : it->second,
                                         failing.count(name) ? TrackVoice::Load::Failed : initial);
    made.push_back(t.get());
    return t;
  }
};

struct Rig {
  TempStore ts;
  double ms = 0;
  double r = 0.5;
  // Kept behind a std::function so a test can swap in a seeded generator after construction; the
  // player's random lambda calls it through this.
  std::function<double()> random = [this] { return r; };
  FakeSource src{&ms};
  std::unique_ptr<MusicPlayer> mp;
  explicit Rig(bool enable = true) {
    mp = std::make_unique<MusicPlayer>(MusicPlayer::Deps{&src, [this] { return ms; }, [this] { return random(); }, {}});
    if (enable) mp->enable();
  }
  // Advances the clock in 10 ms frames, ticking the player each frame.
  void run(double seconds) {
    // run(0.7) makes 70 frames, 700 ms in all.
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 100)); i < n; ++i) {
      ms += 10;
      mp->tick();
    }
  }
  // at() throws when the voice index is missing, so the check fails instead of reading past the
  // end.
  MusicPlayer::VoiceView voice(std::size_t i = 0) { return mp->voices().at(i); }
  FakeTrack* track(std::size_t i = 0) { return static_cast<FakeTrack*>(voice(i).track); }
};

TEST(Music, FirstChamberFadesTheTrackOutOverTheDefaultFade) {
  Rig rig;
  rig.mp->play(4);
  rig.run(3);
  ASSERT_EQ(rig.mp->voices().size(), 1u);
  // 0.38 is the full level a settled track reaches in these tests.
  EXPECT_NEAR(rig.track()->vol, 0.38, 1e-9);
  FakeTrack* t = rig.track();
  rig.mp->play(0);
  EXPECT_FALSE(rig.mp->wanted());
  // With the envelope at about half after 0.7 s, the volume is about 0.38 × 0.5 = 0.19. The voice
  // is still there at 1.35 s and gone by 1.45 s.
  rig.run(0.7);
  EXPECT_NEAR(rig.voice().env, 0.5, 0.04);
  EXPECT_NEAR(t->vol, 0.19, 0.02);
  rig.run(0.65);
  ASSERT_EQ(rig.mp->voices().size(), 1u);  // 1.35 s: still fading
  rig.run(0.1);
  EXPECT_TRUE(rig.mp->voices().empty());
  EXPECT_TRUE(t->released);
  EXPECT_FALSE(rig.mp->stepping());  // no voice, no timer
}

TEST(Music, SecondChamberStartsATrackAtARandomPosition) {
  struct Case {
    double dur, r, start;
  };
  // Expected start is r × (dur − 10.5); for 180 s and r 0.5 that is 84.75. Tracks of 10.5 s or
  // less start at 0.
  const Case cases[] = {
      {180, 0.5, 0.5 * (180 - 10.5)},
      {180, 0.0, 0},
      {60, 0.99, 0.99 * (60 - 10.5)},
      {10.5, 0.5, 0},  // too short for a random start
      {6, 0.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dur);
    Rig rig;
    for (const char* n : kTrackNames) rig.src.durs[n] = c.dur;
    rig.r = c.r;
    // play(0) with nothing playing starts nothing; only the second chamber opens a track.
    rig.mp->play(0);
    EXPECT_TRUE(rig.mp->voices().empty());
    rig.mp->play(1);
    ASSERT_EQ(rig.mp->voices().size(), 1u);
    EXPECT_NEAR(rig.track()->position(), c.start, 1e-9);
    EXPECT_TRUE(rig.track()->playing);
    EXPECT_EQ(rig.voice().dur, c.dur);
    EXPECT_EQ(rig.voice().fade, 1.4);
  }
}

TEST(Music, ThirdChamberKeepsTheTrack) {
  Rig rig;
  rig.mp->play(1);
  rig.run(2);
  rig.mp->play(2);
  rig.run(2);
  ASSERT_EQ(rig.src.opened.size(), 1u);
  ASSERT_EQ(rig.mp->voices().size(), 1u);
  EXPECT_EQ(rig.voice().name, rig.src.opened[0]);
}

TEST(Music, ShuffleNeverRepeatsATrackAcrossCycles) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Rig rig;
    std::mt19937 gen(seed);
    rig.random = [&] { return std::uniform_real_distribution<double>(0, 1)(gen); };
    // Each pass starts a track and stops it with a 0.05 s fade. The 0.1 s run lets it finish, so
    // the next play draws the next shuffled name.
    for (int i = 0; i < 100; ++i) {  // ten whole cycles
      rig.mp->play(1);
      rig.mp->stop(0.05);
      rig.run(0.1);
    }
    const auto& names = rig.src.opened;
    ASSERT_EQ(names.size(), 100u);
    for (std::size_t i = 1; i < names.size(); ++i) EXPECT_NE(names[i], names[i - 1]) << "seed " << seed << " at " << i;
    for (std::size_t c = 0; c < 100; c += 10)  // each cycle plays all ten
      EXPECT_EQ(std::set<std::string>(names.begin() + c, names.begin() + c + 10).size(), 10u);
  }
}

TEST(Music, AShuffleThatWouldRepeatSwapsItsFirstTrack) {
  // Two short tracks (no random start draws). The first shuffle keeps
  // [A, B]; the second would give [B, A] and so repeat B, so its first
  // track is swapped with the other one.
  TempStore ts;
  double ms = 0;
  FakeSource src{&ms};
  src.durs = {{"A", 5}, {"B", 5}};
  // Exactly three draws are supplied and at() throws past them, so the two shuffles must use no
  // more than three. The final check confirms all three were used.
  std::vector<double> draws = {0.9, 0.0, 0.5};
  std::size_t next = 0;
  MusicPlayer mp{MusicPlayer::Deps{&src, [&] { return ms; }, [&] { return draws.at(next++); }, {"A", "B"}}};
  mp.enable();
  for (int i = 0; i < 4; ++i) {
    mp.play(1);
    mp.stop(0.05);
    for (int k = 0; k < 10; ++k) {
      ms += 10;
      mp.tick();
    }
  }
  EXPECT_EQ(src.opened, (std::vector<std::string>{"A", "B", "A", "B"}));
  EXPECT_EQ(next, draws.size());
}

TEST(Music, ShortTracksHaveNoEdgeFades) {
  struct Case {
    double dur;
    bool fullToTheEnd;
  };
  const Case cases[] = {{7, true}, {5, true}, {8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dur);
    Rig rig;
    for (const char* n : kTrackNames) rig.src.durs[n] = c.dur;
    rig.mp->play(3);
    FakeTrack* t = rig.track();
    EXPECT_EQ(t->position(), 0);  // no random start
    rig.run(1.4);                 // the start fade
    double lowest = 1;
    while (!t->ended() && !t->released) {
      rig.run(0.01);
      // The last 0.05 s before the end is ignored, so only the end-edge fade and not the final
      // sample decides the lowest volume.
      if (!t->released && t->position() < c.dur - 0.05) lowest = std::min(lowest, t->vol);
    }
    // In these cases 5 s and 7 s tracks stay at full level to the end, while an 8 s track dips
    // below 0.05.
    if (c.fullToTheEnd) EXPECT_NEAR(lowest, 0.38, 1e-9);
    else EXPECT_LT(lowest, 0.05);
  }
}

TEST(Music, EdgeFadesShapeALongTrackFromItsStart) {
  Rig rig;
  rig.r = 0;  // random start at 0
  rig.mp->play(3);
  rig.run(1.4);  // envelope full, position 1.4 s
  // At position 1.4 s the expected volume is 0.38 × 1.35 / 3.5 ≈ 0.147; it reaches the full 0.38
  // by 4.4 s.
  EXPECT_NEAR(rig.track()->vol, 0.38 * 1.35 / 3.5, 0.01);
  rig.run(3);
  EXPECT_NEAR(rig.track()->vol, 0.38, 1e-9);
}

TEST(Music, CrossfadeStartsTheNextTrackThreeAndAHalfSecondsBeforeTheEnd) {
  Rig rig;
  for (const char* n : kTrackNames) rig.src.durs[n] = 20;
  rig.r = 0;
  rig.mp->play(2);
  std::string first = rig.voice().name;
  // The next track should start at 20 − 3.5 = 16.5 s. At 16.45 s it has not; one more 0.1 s passes
  // that point.
  rig.run(16.45);
  EXPECT_EQ(rig.mp->voices().size(), 1u);
  rig.run(0.1);  // position 16.5 s reached
  ASSERT_EQ(rig.mp->voices().size(), 2u);
  EXPECT_TRUE(rig.voice(0).advanced);
  EXPECT_EQ(rig.voice(1).fade, 0.4);
  EXPECT_NE(rig.voice(1).name, first);
  EXPECT_NEAR(rig.track(1)->position(), 0, 0.06);  // from its beginning
  rig.run(1.75);  // halfway through the crossfade
  EXPECT_NEAR(rig.track(0)->vol, 0.19, 0.02);
  EXPECT_NEAR(rig.track(1)->vol, 0.19, 0.02);
  // The old track ends at 20 s, about 3.5 s after the crossfade began, and its voice is then
  // removed.
  rig.run(1.8);  // the old track has ended and gone
  ASSERT_EQ(rig.mp->voices().size(), 1u);
  EXPECT_NE(rig.voice().name, first);
}

TEST(Music, HidingPausesAndShowingResumesAtTheSamePosition) {
  Rig rig;
  rig.mp->play(2);
  rig.run(5);
  FakeTrack* t = rig.track();
  double at = t->position();
  rig.mp->setHidden(true);
  EXPECT_FALSE(rig.mp->stepping());
  double env = rig.voice().env;
  rig.run(10);
  // While hidden, neither the track position nor the envelope moves over 10 s of ticks.
  EXPECT_EQ(t->position(), at);
  EXPECT_EQ(rig.voice().env, env);
  rig.mp->setHidden(false);
  EXPECT_TRUE(rig.mp->stepping());
  EXPECT_TRUE(t->playing);
  rig.run(1);
  EXPECT_NEAR(t->position(), at + 1, 1e-9);
}

TEST(Music, ShowingWithNothingLoadedStartsATrackWhenWanted) {
  Rig rig;
  rig.mp->setHidden(true);
  rig.mp->play(2);  // hidden: wanted, but nothing starts
  EXPECT_TRUE(rig.mp->voices().empty());
  rig.mp->setHidden(false);
  // Showing again with a play still wanted starts a voice at once, without a tick.
  EXPECT_EQ(rig.mp->voices().size(), 1u);
}

TEST(Music, SwitchingOffFadesOutOverSixTenthsAndOnStartsAtOnce) {
  Rig rig;
  rig.mp->play(5);
  rig.run(4);
  FakeTrack* t = rig.track();
  // Muting persists "1" under vitrello_music and fades the playing track out over about 0.6 s.
  rig.mp->toggle();
  EXPECT_TRUE(rig.mp->muted());
  EXPECT_EQ(store().get("vitrello_music"), "1");
  rig.run(0.3);
  EXPECT_NEAR(t->vol, 0.19, 0.04);  // audibly on its way down
  rig.run(0.35);
  EXPECT_TRUE(rig.mp->voices().empty());
  rig.mp->play(6);  // muted: a new chamber starts nothing
  EXPECT_TRUE(rig.mp->voices().empty());
  rig.mp->toggle();
  EXPECT_EQ(store().get("vitrello_music"), "0");
  // Unmuting starts a track immediately for the last chamber that was asked for.
  EXPECT_EQ(rig.mp->voices().size(), 1u);
}

TEST(Music, MutedSettingIsReadFromTheStore) {
  TempStore ts;
  store().set("vitrello_music", "1");
  double ms = 0;
  FakeSource src{&ms};
  MusicPlayer mp{MusicPlayer::Deps{&src, [&] { return ms; }, [] { return 0.5; }, {}}};
  EXPECT_TRUE(mp.muted());
  mp.enable();
  mp.play(3);
  EXPECT_TRUE(mp.voices().empty());
}

TEST(Music, PlayBeforeTheFirstInputWaitsForIt) {
  Rig rig(false);
  rig.mp->play(3);
  EXPECT_TRUE(rig.mp->pending());
  EXPECT_TRUE(rig.mp->voices().empty());
  rig.mp->enable();
  EXPECT_FALSE(rig.mp->pending());
  EXPECT_EQ(rig.mp->voices().size(), 1u);
  // A second enable does not start another voice.
  rig.mp->enable();  // only the first call counts
  EXPECT_EQ(rig.mp->voices().size(), 1u);
}

TEST(Music, StopBeforeTheFirstInputForgetsThePendingPlay) {
  Rig rig(false);
  rig.mp->play(3);
  // A stop before enable clears the deferred play, so enabling starts nothing.
  rig.mp->stop(2);
  rig.mp->enable();
  EXPECT_TRUE(rig.mp->voices().empty());
}

TEST(Music, ATrackThatFailsToLoadIsDroppedAndNothingElseStarts) {
  Rig rig;
  for (const char* n : kTrackNames) rig.src.failing.insert(n);
  rig.mp->play(2);
  ASSERT_EQ(rig.mp->voices().size(), 1u);
  rig.run(0.05);
  EXPECT_TRUE(rig.mp->voices().empty());
  // After the failed voice is dropped, no other track is opened in its place.
  EXPECT_EQ(rig.src.opened.size(), 1u);
}

TEST(Music, LengthKnownLaterStillGetsItsRandomStart) {
  Rig rig;
  rig.src.initial = TrackVoice::Load::Pending;
  rig.mp->play(2);
  FakeTrack* t = rig.track();
  rig.run(0.2);
  EXPECT_FALSE(t->playing);
  // While the load is pending, the voice's dur stays 0 and the track is not played.
  EXPECT_EQ(rig.voice().dur, 0);
  t->state = TrackVoice::Load::Ready;
  rig.run(0.01);
  EXPECT_TRUE(t->playing);
  // Once the length is known, the random start is applied then: 0.5 × (180 − 10.5) = 84.75.
  EXPECT_NEAR(t->position(), 0.5 * (180 - 10.5), 1e-9);
}

TEST(Music, AnUnknownLengthMeansNoEdgesAndNoAdvance) {
  Rig rig;
  for (const char* n : kTrackNames) rig.src.durs[n] = std::numeric_limits<double>::infinity();
  rig.mp->play(2);
  // An infinite length is kept as dur 0. The track gets no random start, no edge fades and no
  // crossfade to a next track.
  EXPECT_EQ(rig.voice().dur, 0);
  EXPECT_EQ(rig.track()->position(), 0);
  rig.run(30);
  EXPECT_EQ(rig.mp->voices().size(), 1u);
  EXPECT_NEAR(rig.track()->vol, 0.38, 1e-9);
}

TEST(Music, ARefusedPlayIsRetriedWhenTheWindowShowsAgain) {
  Rig rig;
  rig.src.initial = TrackVoice::Load::Pending;
  rig.mp->play(2);
  FakeTrack* t = rig.track();
  t->refuse = true;
  t->state = TrackVoice::Load::Ready;
  rig.run(0.1);
  // A refused play leaves the track stopped but keeps its voice. Hiding and then showing the
  // window makes the player try again.
  EXPECT_FALSE(t->playing);
  EXPECT_EQ(rig.mp->voices().size(), 1u);  // the voice stays
  t->refuse = false;
  rig.mp->setHidden(true);
  rig.mp->setHidden(false);
  EXPECT_TRUE(t->playing);
}

}  // namespace
}  // namespace vt
