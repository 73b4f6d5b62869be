// The cost of rendering 10 ms of audio with 32 effects sounding and two music
// tracks crossfading, and of the music's decoding alone. The tracks last two
// to four minutes while a run renders far more than that, so each is wound
// back before it runs out: every timed 10 ms decodes real music, never the
// silence after a track's end.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "audio/mp3.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "core/store.h"

namespace {
using namespace vt;

struct Slot {
  const char* name;
  double length;  // seconds until its last voice stops
};
// Effects without rate limits, long and short, tones and noise.
constexpr std::array<Slot, 12> kMix = {{{"hiss", 0.65}, {"death", 0.55}, {"win", 0.65}, {"zap", 0.35},
                                        {"crunch", 0.35}, {"glass", 0.32}, {"tube", 0.37}, {"jump", 0.17},
                                        {"dispense", 0.3}, {"lever", 0.2}, {"grab", 0.2}, {"shot", 0.14}}};

// Where the tracks play from, and how long before its end each is wound back
// to there (the last buffer of a lap still decodes music).
constexpr double kStart = 30, kMargin = 0.5;

void renderTenMs(benchmark::State& state, int effects, bool music) {
  OfflineOutput out(44100);
  double r = 0.3;
  SoundFx fx{SoundFx::Deps{&out, nullptr, [] { return 0.0; }, [&r] {
                             r = r * 3.7 * (1 - r);  // a cheap chaotic sequence
                             return r;
                           }}};
  fx.resume();
  Engine& eng = *out.engine();
  std::vector<std::unique_ptr<TrackVoice>> tracks;
  if (music) {
    EngineTrackSource src([&] { return &eng; }, [](const std::string& n) { return embeddedTrack(n); });
    for (int i = 0; i < 2; ++i) {
      auto t = src.open(kTrackNames[static_cast<std::size_t>(i)]);
      if (t->load() != TrackVoice::Load::Ready) {
        state.SkipWithError("music tracks missing");
        return;
      }
      t->setPosition(kStart);
      t->setVolume(0.2);
      t->play();
      tracks.push_back(std::move(t));
    }
  }
  std::vector<double> ends(static_cast<std::size_t>(effects), -1);
  std::size_t next = 0;
  auto refill = [&] {
    double now = eng.currentTime();
    for (double& e : ends)
      if (e <= now) {
        const Slot& s = kMix[next++ % kMix.size()];
        fx.play(s.name, 1);
        e = now + s.length;
      }
  };
  refill();
  long rewinds = 0;
  auto rewind = [&] {
    for (auto& t : tracks)
      if (t->ended() || t->position() >= t->duration() - kMargin) {
        t->setPosition(kStart);
        t->play();
        ++rewinds;
      }
  };
  std::vector<float> buf(441 * 2);
  for (auto _ : state) {
    state.PauseTiming();
    refill();
    rewind();
    state.ResumeTiming();
    eng.render(buf.data(), 441);
    benchmark::DoNotOptimize(buf.data());
  }
  state.counters["voices"] = eng.liveVoices();
  state.counters["rewinds"] = static_cast<double>(rewinds);
  for (auto& t : tracks) t->release();
}

void BM_Render10ms_32Effects_2Tracks(benchmark::State& s) { renderTenMs(s, 32, true); }
void BM_Render10ms_32Effects(benchmark::State& s) { renderTenMs(s, 32, false); }
void BM_Render10ms_2Tracks(benchmark::State& s) { renderTenMs(s, 0, true); }
BENCHMARK(BM_Render10ms_32Effects_2Tracks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render10ms_32Effects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render10ms_2Tracks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
