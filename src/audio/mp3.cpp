/*
 * Decodes MP3 bytes held in memory with libmpg123 and plays them through the engine. Mp3Decoder
 * reads through callbacks over a span, pins the output to one signed 16-bit format and converts it
 * to interleaved stereo float. On the audio thread, Mp3Stream pulls decoded frames into a buffer,
 * resamples them linearly to the engine rate and glides the volume, taking requests from the game
 * thread through atomics. Mp3Track is the game-thread handle that writes those atomics and
 * attaches or detaches the stream. EngineTrackSource joins a name lookup to these and falls back
 * to a track that reports failure.
 */
#include "audio/mp3.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log.h"

namespace vt {
namespace {

// The library is initialised on the first call only, through a function-local static; a failed
// init makes every later open return false.
bool libraryReady() {
  static const bool ok = mpg123_init() == MPG123_OK;
  return ok;
}

// mpg123 passes back the decoder given to mpg123_open_handle; this copies up to n bytes from the
// read offset and returns 0 once all data is consumed.
mpg123_ssize_t readCb(void* h, void* buf, size_t n) {
  auto* d = static_cast<Mp3Decoder*>(h);
  std::size_t left = d->data_.size() - d->at_;
  std::size_t k = std::min(n, left);
  if (k) std::memcpy(buf, d->data_.data() + d->at_, k);
  d->at_ += k;
  return static_cast<mpg123_ssize_t>(k);
}

// Any whence other than SEEK_SET and SEEK_CUR counts from the end. A target outside 0..size gives
// -1 and leaves the offset unchanged; e.g. size 1000, at 400, SEEK_CUR -500 gives -100 and is
// refused.
off_t seekCb(void* h, off_t off, int whence) {
  auto* d = static_cast<Mp3Decoder*>(h);
  long long base = whence == SEEK_SET ? 0
                   : whence == SEEK_CUR ? static_cast<long long>(d->at_)
                                        : static_cast<long long>(d->data_.size());
  long long to = base + static_cast<long long>(off);
  if (to < 0 || to > static_cast<long long>(d->data_.size())) return -1;
  d->at_ = static_cast<std::size_t>(to);
  return static_cast<off_t>(to);
}

}  // namespace

Mp3Decoder::~Mp3Decoder() {
  if (mh_) {
    mpg123_close(mh_);
    mpg123_delete(mh_);
  }
}

bool Mp3Decoder::open(std::span<const unsigned char> data) {
  // A decoder opens at most once: a second call, empty data or an unavailable library returns
  // false before any handle is made.
  if (mh_ || data.empty() || !libraryReady()) return false;
  data_ = data;
  at_ = 0;
  int err = 0;
  mh_ = mpg123_new(nullptr, &err);
  if (!mh_) return false;
  mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // 16-bit output at whatever rate the file has: every build supports it.
  mpg123_format_none(mh_);
  const long* rates = nullptr;
  std::size_t nrates = 0;
  mpg123_rates(&rates, &nrates);
  for (std::size_t i = 0; i < nrates; ++i)
    mpg123_format(mh_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_replace_reader_handle(mh_, readCb, seekCb, nullptr) != MPG123_OK ||
      mpg123_open_handle(mh_, this) != MPG123_OK)
    return false;
  long rate = 0;
  int ch = 0, enc = 0;
  // The format of the stream's start is taken; more than two channels is refused because read()
  // maps only one or two channels onto stereo.
  if (mpg123_getformat(mh_, &rate, &ch, &enc) != MPG123_OK || rate <= 0 || ch < 1 || ch > 2) return false;
  mpg123_format_none(mh_);  // the format stays fixed from here on
  mpg123_format(mh_, rate, ch, enc);
  // Scanning the whole stream makes mpg123_length exact; the scan moves the read position, hence
  // the seek back to frame 0 before returning.
  if (mpg123_scan(mh_) != MPG123_OK) return false;
  off_t len = mpg123_length(mh_);
  if (len <= 0) return false;
  rate_ = static_cast<int>(rate);
  channels_ = ch;
  length_ = static_cast<std::int64_t>(len);
  // Scratch space for 4096 frames of interleaved samples, matching the per-pass cap in read().
  pcm_.resize(static_cast<std::size_t>(4096 * ch));
  return mpg123_seek(mh_, 0, SEEK_SET) >= 0;
}

int Mp3Decoder::read(float* stereo, int frames) {
  if (!mh_) return 0;
  int got = 0;
  while (got < frames) {
    // Each pass asks for at most 4096 frames so the request fits pcm_; e.g. frames=10000 in stereo
    // asks for 4096*2 samples, 16384 bytes.
    std::size_t want = static_cast<std::size_t>(std::min(frames - got, 4096)) * channels_;
    std::size_t bytes = 0;
    int r = mpg123_read(mh_, reinterpret_cast<unsigned char*>(pcm_.data()), want * sizeof(std::int16_t), &bytes);
    std::size_t n = bytes / sizeof(std::int16_t) / channels_;
    for (std::size_t i = 0; i < n; ++i) {
      float l = pcm_[i * channels_] * (1.0f / 32768.0f);
      // A mono sample is copied to both sides.
      float rr = channels_ == 2 ? pcm_[i * channels_ + 1] * (1.0f / 32768.0f) : l;
      stereo[2 * (got + i)] = l;
      stereo[2 * (got + i) + 1] = rr;
    }
    got += static_cast<int>(n);
    // After a format change the loop keeps decoding instead of stopping.
    if (r == MPG123_NEW_FORMAT) continue;
    if (r != MPG123_OK || n == 0) break;  // the end, or data that no longer decodes
  }
  return got;
}

bool Mp3Decoder::seek(std::int64_t frame) {
  if (!mh_) return false;
  // The frame is clamped to 0..length, so a request past the end lands on the last position.
  return mpg123_seek(mh_, static_cast<off_t>(std::clamp<std::int64_t>(frame, 0, length_)), SEEK_SET) >= 0;
}

std::optional<DecodedAudio> decodeMp3(std::span<const unsigned char> data) {
  Mp3Decoder d;
  if (!d.open(data)) return std::nullopt;
  DecodedAudio out;
  out.rate = d.rate();
  // Starts with the exact length plus 8192 floats (4096 frames) of slack, so a full read always
  // fits. Whenever less slack remains, the vector grows to at*2+65536, and at the end it is
  // trimmed to what was decoded.
  out.stereo.resize(static_cast<std::size_t>(d.lengthFrames()) * 2 + 8192);
  std::size_t at = 0;
  for (;;) {
    if (out.stereo.size() < at * 2 + 8192) out.stereo.resize(at * 2 + 65536);
    int n = d.read(out.stereo.data() + at * 2, 4096);
    if (n <= 0) break;
    at += static_cast<std::size_t>(n);
  }
  out.stereo.resize(at * 2);
  return out;
}

// --- the stream -----------------------------------------------------------

Mp3Stream::Mp3Stream(std::unique_ptr<Mp3Decoder> dec, int outRate_)
    : srcRate(dec->rate()), outRate(outRate_), length(dec->lengthFrames()), dec_(std::move(dec)) {
  // Room for 4096 interleaved stereo frames.
  buf_.resize(2 * 4096);
}

bool Mp3Stream::refill() {
  // Keep the frame under the read position (interpolation needs it).
  std::size_t keep = static_cast<std::size_t>(frac_);
  if (keep > have_) keep = have_;
  // Frames wholly behind the read position are dropped by moving the rest to the front; e.g.
  // have_=4096, frac_=4095.3 keeps 4095 frames out, so one frame stays and frac_ becomes 0.3.
  std::memmove(buf_.data(), buf_.data() + 2 * keep, 2 * (have_ - keep) * sizeof(float));
  have_ -= keep;
  frac_ -= static_cast<double>(keep);
  std::size_t room = buf_.size() / 2 - have_;
  // Once the decoder has given nothing, it is not read again until a seek in mix() clears done_.
  int n = done_ ? 0 : dec_->read(buf_.data() + 2 * have_, static_cast<int>(room));
  if (n <= 0) done_ = true;
  have_ += static_cast<std::size_t>(std::max(n, 0));
  // Returns whether any frame arrived; mix() keeps calling until two frames surround the read
  // position or the decoder is done.
  return n > 0;
}

void Mp3Stream::mix(float* out, int frames) {
  // A pending seek is taken exactly once by swapping in -1; the buffer is emptied so frames from
  // before the seek are not mixed.
  std::int64_t req = seekTo.exchange(-1);
  if (req >= 0) {
    dec_->seek(req);
    have_ = 0;
    frac_ = 0;
    done_ = false;
    position.store(req);
  }
  if (!playing.load(std::memory_order_relaxed) || ended.load(std::memory_order_relaxed)) return;
  const float target = volume.load(std::memory_order_relaxed);
  // Volume step per output frame, so a full 0 to 1 change takes 20 ms; at 44100 Hz that is 1/882
  // per frame.
  const float glide = 1.0f / (0.02f * static_cast<float>(outRate));
  // Source frames advanced per output frame; e.g. a 48000 Hz file on a 44100 Hz engine steps about
  // 1.088.
  const double stepSrc = static_cast<double>(srcRate) / outRate;
  std::int64_t pos = position.load(std::memory_order_relaxed);
  for (int i = 0; i < frames; ++i) {
    // Two decoded frames around the read position are needed.
    while (frac_ + 1 >= static_cast<double>(have_) && !done_) refill();
    // With the decoder done and no frame under the read position, the stream marks itself ended
    // and stops; the rest of this output block is left untouched.
    if (frac_ >= static_cast<double>(have_)) {
      ended.store(true);
      playing.store(false);
      break;
    }
    std::size_t k = static_cast<std::size_t>(frac_);
    float f = static_cast<float>(frac_ - static_cast<double>(k));
    float l = buf_[2 * k], r = buf_[2 * k + 1];
    // Linear interpolation between frames k and k+1; at the last buffered frame, or on an exact
    // position, frame k is used as is.
    if (k + 1 < have_ && f > 0) {
      l += (buf_[2 * k + 2] - l) * f;
      r += (buf_[2 * k + 3] - r) * f;
    }
    if (vol_ != target) {
      float d = target - vol_;
      vol_ = std::fabs(d) <= glide ? target : vol_ + (d > 0 ? glide : -glide);
    }
    // Adds into the output so several streams sum in the same block.
    out[2 * i] += l * vol_;
    out[2 * i + 1] += r * vol_;
    double before = frac_;
    frac_ += stepSrc;
    // Counts the whole source frames crossed in this step, from the integer part of frac_ before
    // and after it.
    pos += static_cast<std::int64_t>(frac_) - static_cast<std::int64_t>(before);
  }
  // Reported position is capped at the track length.
  position.store(std::min(pos, length));
}

// --- the track voice ------------------------------------------------------

Mp3Track::Mp3Track(Engine* eng, std::shared_ptr<Mp3Stream> s) : eng_(eng), s_(std::move(s)) {
  // The engine mixes the stream from construction on; it stays silent until play() sets playing.
  eng_->attach(s_);
}

Mp3Track::~Mp3Track() { release(); }

double Mp3Track::duration() const { return static_cast<double>(s_->length) / s_->srcRate; }

double Mp3Track::position() const {
  // A seek not yet taken by the audio thread is reported as the position, so position() reflects
  // setPosition() at once.
  std::int64_t req = s_->seekTo.load();
  std::int64_t p = req >= 0 ? req : s_->position.load();
  return static_cast<double>(p) / s_->srcRate;
}

void Mp3Track::setPosition(double seconds) {
  double f = std::clamp(seconds, 0.0, duration()) * s_->srcRate;
  s_->seekTo.store(static_cast<std::int64_t>(f));
  // Clearing ended lets play() start a finished track again after a seek.
  s_->ended.store(false);
}

void Mp3Track::setVolume(double v) {
  vol_ = std::clamp(v, 0.0, 1.0);
  s_->volume.store(static_cast<float>(vol_));
}

bool Mp3Track::play() {
  // A released or ended track refuses to play and returns false.
  if (released_ || s_->ended.load()) return false;
  s_->playing.store(true);
  return true;
}

void Mp3Track::pause() { s_->playing.store(false); }

bool Mp3Track::ended() const { return s_->ended.load(); }

void Mp3Track::release() {
  // Release runs once; the destructor's later call returns at once.
  if (released_) return;
  released_ = true;
  s_->playing.store(false);
  eng_->detach(s_);
}

namespace {
// A track that never loaded: the player drops it on its next step.
class FailedTrack : public TrackVoice {
 public:
  // Reporting Failed makes the music player's settle set the voice's target to 0, so the next step
  // removes it.
  Load load() const override { return Load::Failed; }
  double duration() const override { return 0; }
  double position() const override { return 0; }
  void setPosition(double) override {}
  double volume() const override { return 0; }
  void setVolume(double) override {}
  bool play() override { return false; }
  void pause() override {}
  bool ended() const override { return false; }
  void release() override {}
};
}  // namespace

std::unique_ptr<TrackVoice> EngineTrackSource::open(const std::string& name) {
  // Either callback may be empty. A missing engine or empty bytes give a failed track without a
  // log line; bytes that do not decode are logged.
  Engine* eng = engine_ ? engine_() : nullptr;
  std::span<const unsigned char> bytes = lookup_ ? lookup_(name) : std::span<const unsigned char>{};
  if (!eng || bytes.empty()) return std::make_unique<FailedTrack>();
  auto dec = std::make_unique<Mp3Decoder>();
  if (!dec->open(bytes)) {
    logLine("music track does not decode: " + name);
    return std::make_unique<FailedTrack>();
  }
  // The stream resamples from the file's rate to the engine's rate.
  auto s = std::make_shared<Mp3Stream>(std::move(dec), eng->sampleRate());
  return std::make_unique<Mp3Track>(eng, std::move(s));
}

}  // namespace vt
