#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/synth.h"

struct mpg123_handle_struct;

namespace vt {

// Decodes MP3 data held in memory (libmpg123). Output is always stereo
// float; a mono file is played on both sides.
class Mp3Decoder {
 public:
  Mp3Decoder() = default;
  ~Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  // False when the data does not decode (the decoder is then unusable).
  bool open(std::span<const unsigned char> data);
  int rate() const { return rate_; }
  std::int64_t lengthFrames() const { return length_; }  // exact, from a scan
  // Decodes up to `frames` frames; 0 at the end of the data or on an error.
  int read(float* stereo, int frames);
  bool seek(std::int64_t frame);

  // mpg123's reader callbacks need these public.
  std::span<const unsigned char> data_;
  std::size_t at_ = 0;

 private:
  mpg123_handle_struct* mh_ = nullptr;
  int rate_ = 0, channels_ = 2;
  std::int64_t length_ = 0;
  std::vector<std::int16_t> pcm_;
};

struct DecodedAudio {
  int rate = 0;
  std::vector<float> stereo;  // interleaved
};
// Whole-file decoding (tests and tools).
std::optional<DecodedAudio> decodeMp3(std::span<const unsigned char> data);

// A track playing through the engine. The game thread changes volume,
// play state and position through atomics; the audio thread decodes and
// mixes in mix(). Volume changes glide over 20 ms.
class Mp3Stream : public StreamSource {
 public:
  Mp3Stream(std::unique_ptr<Mp3Decoder> dec, int outRate);
  void mix(float* stereo, int frames) override;

  std::atomic<float> volume{0};
  std::atomic<bool> playing{false};
  std::atomic<bool> ended{false};
  std::atomic<std::int64_t> position{0};   // source frames consumed
  std::atomic<std::int64_t> seekTo{-1};    // a position request, in source frames
  const int srcRate, outRate;
  const std::int64_t length;

 private:
  bool refill();
  std::unique_ptr<Mp3Decoder> dec_;
  std::vector<float> buf_;  // decoded frames not yet consumed
  std::size_t have_ = 0;    // frames in buf_
  double frac_ = 0;         // read position inside buf_, in frames
  float vol_ = 0;
  bool done_ = false;
};

// The music player's view of an Mp3Stream in an engine.
class Mp3Track : public TrackVoice {
 public:
  Mp3Track(Engine* eng, std::shared_ptr<Mp3Stream> s);
  ~Mp3Track() override;
  Load load() const override { return Load::Ready; }
  double duration() const override;
  double position() const override;
  void setPosition(double seconds) override;
  double volume() const override { return vol_; }
  void setVolume(double v) override;
  bool play() override;
  void pause() override;
  bool ended() const override;
  void release() override;

 private:
  Engine* eng_;
  std::shared_ptr<Mp3Stream> s_;
  double vol_ = 0;
  bool released_ = false;
};

// Opens tracks by name from a lookup of their bytes into the engine the
// output provides. A missing engine, missing bytes or undecodable data give
// a track that reports Load::Failed.
class EngineTrackSource : public TrackSource {
 public:
  using Lookup = std::function<std::span<const unsigned char>(const std::string&)>;
  EngineTrackSource(std::function<Engine*()> engine, Lookup lookup)
      : engine_(std::move(engine)), lookup_(std::move(lookup)) {}
  std::unique_ptr<TrackVoice> open(const std::string& name) override;

 private:
  std::function<Engine*()> engine_;
  Lookup lookup_;
};

// The tracks compiled into the program (empty for an unknown name).
std::span<const unsigned char> embeddedTrack(const std::string& name);

}  // namespace vt
