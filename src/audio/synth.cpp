/*
 * Implements the engine declared in synth.h: exact value curves and the sample-by-sample Track
 * that walks them, band-limited oscillators, biquad design, and the message-driven voice mixer.
 * Game-thread calls wrap a Msg and post it on the single-producer ring. render() on the audio
 * thread drains the ring, applies every message at the current frame count, then mixes in passes
 * of at most kBlock frames, advancing frames_, the clock that schedules are made on. The posted_
 * and consumed_ counters let collect() free a detached stream only after the audio thread has
 * applied its Detach.
 */
#include "audio/synth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// The bus and aux vectors are sized to this, so render() splits any request into passes no longer
// than it.
constexpr int kBlock = 1024;      // frames rendered per inner pass
// Between redesigns the filter keeps the cutoff it read last.
constexpr int kFilterEvery = 16;  // samples between filter redesigns

// A sine table with linear interpolation: cheaper than std::sin per sample
// and far below audibility in error (about 3e-7).
struct SineTable {
  static constexpr int kSize = 4096;
  std::array<float, kSize + 1> v{};
  SineTable() {
    // The table has kSize + 1 entries so at() can read v[i + 1] for i = kSize - 1 without
    // wrapping.
    for (int i = 0; i <= kSize; ++i) v[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
  }
  float at(double p) const {
    double x = p * kSize;
    int i = static_cast<int>(x);
    float f = static_cast<float>(x - i);
    // Wraps whole cycles while the fraction comes from the unwrapped x: p = 1.25 gives x = 5120, i
    // = 5120 & 4095 = 1024.
    i &= kSize - 1;
    return v[i] + (v[i + 1] - v[i]) * f;
  }
};
const SineTable& sineTable() {
  static const SineTable t;
  return t;
}

// Polynomial corrections around a waveform's jumps (BLEP) and corners
// (BLAMP): they take out most of what a naive waveform folds back below
// the Nyquist frequency.
inline double polyBlep(double t, double dt) {
  // Within one sample after the jump the correction runs from -1 up to 0; with dt = 0.01 and t =
  // 0.005, t becomes 0.5 and the result is 0.5 + 0.5 - 0.25 - 1 = -0.25.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}
inline double polyBlamp(double t, double dt) {
  if (t < dt) {
    t = t / dt - 1;
    return -t * t * t / 3.0;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt + 1;
    return t * t * t / 3.0;
  }
  return 0;
}
// Keeps the fractional part, also for negatives: -0.25 gives 0.75.
inline double wrap(double p) { return p - std::floor(p); }

// One value curve walked sample by sample: inside a segment the value moves
// by a constant step (linear) or factor (exponential); at each segment
// boundary it is recomputed exactly, so no error builds up.
struct Track {
  Curve c;
  double rate = 44100;
  // The minimum makes the first next() call seek.
  std::int64_t segEnd = std::numeric_limits<std::int64_t>::min();
  double value = 0, step = 0;
  bool mult = false;

  void reset(const Curve& cv, double r) {
    c = cv;
    rate = r;
    segEnd = std::numeric_limits<std::int64_t>::min();
  }
  // Finds the last point at or before t. With none after it the value holds forever; otherwise the
  // segment ends at the next point's sample, forced at least one past s so next() moves on.
  void seek(std::int64_t s) {
    double t = static_cast<double>(s) / rate;
    value = c.at(t);
    step = 0;
    mult = false;
    int i = -1;
    for (int k = 0; k < c.n && c.pts[k].t <= t; ++k) i = k;
    if (i + 1 >= c.n) {
      segEnd = std::numeric_limits<std::int64_t>::max();
      return;
    }
    const CurvePoint& b = c.pts[i + 1];
    segEnd = static_cast<std::int64_t>(std::ceil(b.t * rate));
    if (segEnd <= s) segEnd = s + 1;
    // Before the first point, or when the next point is a jump, step stays 0 and the value from
    // at() is held.
    if (i < 0 || b.kind == RampKind::Set) return;  // hold until the next point
    const CurvePoint& a = c.pts[i];
    // Example at 44100 Hz over 0.01 s: 441 samples; a linear ramp 0 to 1 steps by about 0.00227,
    // an exponential ramp 1 to 0.001 multiplies by 0.001^(1/441), about 0.9845, per sample.
    double samples = (b.t - a.t) * rate;
    if (samples <= 0) return;
    if (b.kind == RampKind::Linear) {
      step = (b.v - a.v) / samples;
    } else if ((a.v > 0 && b.v > 0) || (a.v < 0 && b.v < 0)) {
      mult = true;
      step = std::pow(static_cast<double>(b.v) / a.v, 1.0 / samples);
    }
  }
  // Returns the value for sample s and advances by one step, so within a segment s must rise by
  // one per call; only reaching segEnd recomputes the value exactly.
  double next(std::int64_t s) {
    if (s >= segEnd) seek(s);
    double v = value;
    value = mult ? value * step : value + step;
    return v;
  }
};

}  // namespace

// Linear scan: before the first point it gives that point's value, after the last the last value,
// and two points at the same time give the later value.
double Curve::at(double t) const {
  if (n == 0) return 0;
  int i = -1;
  for (int k = 0; k < n && pts[k].t <= t; ++k) i = k;
  if (i < 0) return pts[0].v;
  if (i + 1 < n && pts[i + 1].kind != RampKind::Set) {
    const CurvePoint& a = pts[i];
    const CurvePoint& b = pts[i + 1];
    double span = b.t - a.t;
    if (span <= 0) return b.v;
    double x = (t - a.t) / span;
    if (b.kind == RampKind::Linear) return a.v + (b.v - a.v) * x;
    if ((a.v > 0 && b.v > 0) || (a.v < 0 && b.v < 0))
      return a.v * std::pow(static_cast<double>(b.v) / a.v, x);
    return a.v;  // an exponential ramp through zero cannot exist: hold
  }
  return pts[i].v;
}

float oscSample(Wave w, double p, double dt) {
  switch (w) {
    case Wave::Sine:
      return sineTable().at(p);
    case Wave::Sawtooth:
      // The naive ramp jumps from 1 to -1 at the wrap; subtracting the BLEP smooths that jump.
      return static_cast<float>(2 * p - 1 - polyBlep(p, dt));
    case Wave::Square:
      // The square jumps at phase 0 and at 0.5, so one correction is taken at p and one at p
      // shifted half a cycle.
      return static_cast<float>((p < 0.5 ? 1.0 : -1.0) + polyBlep(p, dt) - polyBlep(wrap(p + 0.5), dt));
    case Wave::Triangle: {
      double v = p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
      // The corner corrections are scaled by 4 * dt, the phase step times the triangle's slope of
      // 4 per cycle.
      return static_cast<float>(v + 4 * dt * (polyBlamp(p, dt) - polyBlamp(wrap(p + 0.5), dt)));
    }
    case Wave::Noise:
      // Noise voices read the shared buffer in renderBlock instead.
      return 0;
  }
  return 0;
}

void Biquad::design(FilterType t, double freq, double q, double rate) {
  // Keeping freq below half the rate keeps w0 below pi, and the q floor keeps alpha finite.
  freq = std::clamp(freq, 10.0, rate * 0.499);
  q = std::max(q, 1e-4);
  double w0 = kTwoPi * freq / rate;
  double cw = std::cos(w0), sw = std::sin(w0);
  double alpha = sw / (2 * q);
  double a0 = 1 + alpha;
  double nb0 = 1, nb1 = 0, nb2 = 0;
  switch (t) {
    case FilterType::Lowpass:
      nb0 = (1 - cw) / 2, nb1 = 1 - cw, nb2 = (1 - cw) / 2;
      break;
    case FilterType::Highpass:
      nb0 = (1 + cw) / 2, nb1 = -(1 + cw), nb2 = (1 + cw) / 2;
      break;
    case FilterType::Bandpass:  // constant 0 dB peak gain
      nb0 = alpha, nb1 = 0, nb2 = -alpha;
      break;
    case FilterType::None:
      // No branch touches z1 or z2, so redesigning mid-voice changes coefficients without clearing
      // the filter's memory.
      b0 = 1, b1 = b2 = a1 = a2 = 0;
      return;
  }
  // Dividing by a0 lets process() run without it.
  b0 = nb0 / a0, b1 = nb1 / a0, b2 = nb2 / a0;
  a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
}

// One message type for all kinds: Start uses id and spec, Fade uses id, value and t0 to t2, Master
// uses value, Attach and Detach use stream.
struct Engine::Msg {
  enum Kind : std::uint8_t { Start, Fade, Master, Attach, Detach };
  Kind kind = Start;
  std::uint32_t id = 0;
  VoiceSpec spec;
  float value = 0;
  double t0 = 0, t1 = 0, t2 = 0;
  StreamSource* stream = nullptr;
};

struct Engine::Voice {
  std::uint32_t id = 0;
  bool live = false;
  Wave wave = Wave::Sine;
  FilterType filter = FilterType::None;
  float q = 1, pl = 1, pr = 1, send = 0;
  // Sample indices on the engine clock; the voice sounds in [startS, stopS).
  std::int64_t startS = 0, stopS = 0;
  Track freq, gain;
  Curve cutoff;
  Biquad bq;
  double phase = 0;
  std::uint32_t noisePos = 0;
};

Engine::Engine(int sampleRate, int maxVoices)
    : rate_(std::max(8000, sampleRate)), queue_(std::make_unique<SpscQueue<Msg, 1024>>()) {
  sineTable();  // built here, never first on the audio thread
  voices_.resize(static_cast<std::size_t>(std::max(1, maxVoices)));
  streams_.reserve(16);
  busL_.resize(kBlock), busR_.resize(kBlock), auxL_.resize(kBlock), auxR_.resize(kBlock);
  // One second of uniform noise; a fixed seed keeps renders reproducible.
  noise_.resize(static_cast<std::size_t>(rate_));
  // A linear congruential step; the top 24 bits, times 2 / 2^24 minus 1, land in [-1, 1).
  std::uint32_t s = 0x9e3779b9u;
  for (float& x : noise_) {
    s = s * 1664525u + 1013904223u;
    x = static_cast<float>((s >> 8) * (2.0 / 16777216.0) - 1.0);
  }
}

Engine::~Engine() = default;

bool Engine::post(const Msg& m) {
  // Every post also frees streams the audio thread has finished with.
  collect();
  if (!queue_->push(m)) return false;
  // Counts pushed messages so graveyard entries can be matched against consumed_.
  ++posted_;
  return true;
}

std::uint32_t Engine::start(const VoiceSpec& v) {
  Msg m;
  m.kind = Msg::Start;
  m.id = nextId_;
  m.spec = v;
  if (!post(m)) return 0;
  ++scheduled_;
  std::uint32_t id = nextId_++;
  // Skips 0 on wraparound, since 0 means the start was refused.
  if (nextId_ == 0) nextId_ = 1;
  return id;
}

void Engine::fadeOut(std::uint32_t id, float to, double at, double end, double stopAt) {
  Msg m;
  m.kind = Msg::Fade;
  m.id = id;
  m.value = to;
  m.t0 = at, m.t1 = end, m.t2 = stopAt;
  post(m);
}

void Engine::setMaster(float g) {
  // Recorded even if the message is dropped, so master() answers without touching audio-thread
  // state.
  masterWanted_ = g;
  Msg m;
  m.kind = Msg::Master;
  m.value = g;
  post(m);
}

void Engine::attach(std::shared_ptr<StreamSource> s) {
  if (!s) return;
  Msg m;
  m.kind = Msg::Attach;
  m.stream = s.get();
  // Ownership is kept only once the Attach is queued, so the audio thread never holds a stream no
  // one owns.
  if (post(m)) attached_.push_back(std::move(s));
}

void Engine::detach(const std::shared_ptr<StreamSource>& s) {
  auto it = std::find(attached_.begin(), attached_.end(), s);
  if (it == attached_.end()) return;
  Msg m;
  m.kind = Msg::Detach;
  m.stream = s.get();
  if (!post(m)) return;  // still attached; a later detach will retry
  // Tagged with the count including this Detach: with posted_ at 10 the stream is freed once
  // consumed_ reaches 10.
  graveyard_.emplace_back(posted_, std::move(*it));
  attached_.erase(it);
}

void Engine::collect() {
  std::uint64_t done = consumed_.load(std::memory_order_acquire);
  // Messages are applied in order, so consumed_ >= tag means the Detach has been applied.
  graveyard_.erase(std::remove_if(graveyard_.begin(), graveyard_.end(),
                                  [done](const auto& g) { return g.first <= done; }),
                   graveyard_.end());
}

void Engine::apply(const Msg& m, std::int64_t now) {
  switch (m.kind) {
    case Msg::Start: {
      Voice* slot = nullptr;
      for (Voice& v : voices_)
        if (!v.live) {
          slot = &v;
          break;
        }
      if (!slot) return;  // every voice busy: the new sound is dropped
      VoiceSpec s = m.spec;
      // A voice whose start has already passed (the message arrived while a
      // block was being rendered) is moved as a whole, so its attack is kept.
      double nowT = static_cast<double>(now) / rate_;
      if (s.start < nowT) {
        double shift = nowT - s.start;
        s.start += shift, s.stop += shift;
        for (Curve* c : {&s.freq, &s.gain, &s.cutoff})
          for (int k = 0; k < c->n; ++k) c->pts[k].t += shift;
      }
      Voice& v = *slot;
      v.id = m.id;
      v.live = true;
      v.wave = s.wave;
      v.filter = s.filter;
      v.q = s.q;
      float pan = std::clamp(s.pan, -1.0f, 1.0f);
      // Pan law: pan 0.5 gives pl 0.5 and pr 1; pan 0 gives 1 on both sides.
      v.pl = std::min(1.0f, 1.0f - pan);
      v.pr = std::min(1.0f, 1.0f + pan);
      v.send = s.send;
      v.startS = static_cast<std::int64_t>(std::llround(s.start * rate_));
      v.stopS = static_cast<std::int64_t>(std::llround(s.stop * rate_));
      v.freq.reset(s.freq, rate_);
      v.gain.reset(s.gain, rate_);
      v.cutoff = s.cutoff;
      v.bq = Biquad{};
      v.phase = 0;
      v.noisePos = 0;
      break;
    }
    case Msg::Fade:
      for (Voice& v : voices_) {
        if (!v.live || v.id != m.id) continue;
        double nowT = static_cast<double>(now) / rate_;
        // The new curve starts from the old curve's value at hold, never earlier than now, and
        // ramps to the target by end, not before hold; every live voice with this id is changed.
        double hold = std::max(m.t0, nowT);
        Curve c;
        c.set(static_cast<float>(v.gain.c.at(hold)), hold);
        c.linear(m.value, std::max(m.t1, hold));
        v.gain.reset(c, rate_);
        // A stop already past frees the voice at the end of the next block.
        v.stopS = std::max(now, static_cast<std::int64_t>(std::llround(m.t2 * rate_)));
      }
      break;
    case Msg::Master:
      master_ = m.value;
      break;
    case Msg::Attach:
      // A stream attached twice is mixed once.
      if (std::find(streams_.begin(), streams_.end(), m.stream) == streams_.end())
        streams_.push_back(m.stream);
      break;
    case Msg::Detach:
      streams_.erase(std::remove(streams_.begin(), streams_.end(), m.stream), streams_.end());
      break;
  }
}

void Engine::render(float* stereo, int frames, float* aux) {
  Msg m;
  // Every message drained here takes effect at the first frame of this call.
  std::int64_t now = frames_.load(std::memory_order_relaxed);
  std::uint64_t n = 0;
  while (queue_->pop(m)) {
    apply(m, now);
    ++n;
  }
  // The release store publishes the count only after the messages are applied, which collect()
  // relies on.
  if (n) consumed_.fetch_add(n, std::memory_order_release);
  while (frames > 0) {
    int len = std::min(frames, kBlock);
    renderBlock(stereo, aux, len);
    stereo += 2 * len;
    if (aux) aux += 2 * len;
    frames -= len;
  }
  int live = 0;
  for (const Voice& v : voices_) live += v.live;
  live_.store(live, std::memory_order_relaxed);
}

void Engine::renderBlock(float* out, float* aux, int frames) {
  const std::int64_t b0 = frames_.load(std::memory_order_relaxed);
  const std::int64_t b1 = b0 + frames;
  std::fill_n(busL_.begin(), frames, 0.0f);
  std::fill_n(busR_.begin(), frames, 0.0f);
  if (aux) {
    std::fill_n(auxL_.begin(), frames, 0.0f);
    std::fill_n(auxR_.begin(), frames, 0.0f);
  }
  const double rate = rate_;
  const float* noise = noise_.data();
  const std::uint32_t noiseLen = static_cast<std::uint32_t>(noise_.size());
  for (Voice& v : voices_) {
    if (!v.live) continue;
    // A voice starting after this block stays live and renders nothing here.
    std::int64_t a = std::max(v.startS, b0), b = std::min(v.stopS, b1);
    const bool filtered = v.filter != FilterType::None;
    for (std::int64_t s = a; s < b; ++s) {
      float g = static_cast<float>(v.gain.next(s));
      float x;
      if (v.wave == Wave::Noise) {
        x = noise[v.noisePos];
        if (++v.noisePos >= noiseLen) v.noisePos = 0;
      } else {
        double f = std::clamp(v.freq.next(s), 0.0, rate * 0.5);
        double dt = f / rate;
        x = oscSample(v.wave, v.phase, dt);
        v.phase += dt;
        if (v.phase >= 1) v.phase -= 1;
      }
      if (filtered) {
        // The first sample rendered is startS, so the filter is designed before its first use.
        if (((s - v.startS) % kFilterEvery) == 0)
          v.bq.design(v.filter, v.cutoff.at(static_cast<double>(s) / rate), v.q, rate);
        x = v.bq.process(x);
      }
      float y = x * g;
      std::size_t i = static_cast<std::size_t>(s - b0);
      busL_[i] += y * v.pl;
      busR_[i] += y * v.pr;
      if (aux && v.send != 0) {
        auxL_[i] += y * v.send * v.pl;
        auxR_[i] += y * v.send * v.pr;
      }
    }
    // A voice whose stop lies within or before this block's end is freed.
    if (v.stopS <= b1) v.live = false;
  }
  for (int i = 0; i < frames; ++i) {
    // The master gain applies to the voice bus only; aux stays before it and streams are added
    // after.
    out[2 * i] = busL_[i] * master_;
    out[2 * i + 1] = busR_[i] * master_;
    if (aux) {
      aux[2 * i] = auxL_[i];
      aux[2 * i + 1] = auxR_[i];
    }
  }
  for (StreamSource* s : streams_) s->mix(out, frames);
  if (clip_)
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  // The release store publishes the new clock for currentTime() on the game thread.
  frames_.store(b1, std::memory_order_release);
}

}  // namespace vt
