#pragma once
#include <array>
#include <cmath>
#include <vector>

namespace vt::compose {

// A feedback delay network of eight lines: a Householder mix keeps it
// lossless, a gain per line sets the decay time and a one-pole lowpass per
// line makes the highs die sooner, like a large hard room of glass and steel.
class Reverb {
 public:
  Reverb(int rate, double seconds, double size, double damping) {
    static const int base[8] = {1557, 1617, 1491, 1422, 1277, 1356, 1188, 1116};
    for (int i = 0; i < 8; ++i) {
      int len = static_cast<int>(base[i] * size * rate / 44100.0);
      lines_[i].assign(static_cast<std::size_t>(len), 0.0f);
      gain_[i] = static_cast<float>(std::pow(10.0, -3.0 * len / (seconds * rate)));
    }
    damp_ = static_cast<float>(damping);
    pre_.assign(static_cast<std::size_t>(0.025 * rate), 0.0f);
    for (int i = 0; i < 2; ++i) diff_[i].assign(static_cast<std::size_t>((i ? 379 : 557) * size), 0.0f);
  }

  // Adds the wet signal of `in` (interleaved stereo) to `out`.
  void process(const float* in, float* out, std::size_t frames, float wet) {
    for (std::size_t n = 0; n < frames; ++n) {
      float x = 0.5f * (in[2 * n] + in[2 * n + 1]);
      float d = pre_[preAt_];
      pre_[preAt_] = x;
      preAt_ = (preAt_ + 1) % pre_.size();
      for (int i = 0; i < 2; ++i) d = allpass(i, d);  // smear the onsets
      std::array<float, 8> o;
      float sum = 0;
      for (int i = 0; i < 8; ++i) {
        o[i] = lines_[i][at_[i]];
        lp_[i] += (o[i] - lp_[i]) * (1 - damp_);
        o[i] = lp_[i];
        sum += o[i];
      }
      float h = sum * (2.0f / 8);
      float l = 0, r = 0;
      for (int i = 0; i < 8; ++i) {
        float fb = (o[i] - h) * gain_[i] + d * ((i & 1) ? -0.35f : 0.35f);
        lines_[i][at_[i]] = fb;
        at_[i] = (at_[i] + 1) % lines_[i].size();
        if (i & 1) r += o[i] * ((i & 2) ? 1.0f : -1.0f);
        else l += o[i] * ((i & 2) ? -1.0f : 1.0f);
      }
      out[2 * n] += wet * l * 0.5f;
      out[2 * n + 1] += wet * r * 0.5f;
    }
  }

 private:
  float allpass(int i, float x) {
    auto& b = diff_[i];
    float y = b[diffAt_[i]];
    float v = x + 0.6f * y;
    b[diffAt_[i]] = v;
    diffAt_[i] = (diffAt_[i] + 1) % b.size();
    return y - 0.6f * v;
  }
  std::array<std::vector<float>, 8> lines_;
  std::array<std::size_t, 8> at_{};
  std::array<float, 8> gain_{}, lp_{};
  float damp_ = 0.3f;
  std::vector<float> pre_;
  std::size_t preAt_ = 0;
  std::array<std::vector<float>, 2> diff_;
  std::array<std::size_t, 2> diffAt_{};
};

}  // namespace vt::compose
