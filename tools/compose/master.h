#pragma once
#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "audio/synth.h"

namespace vt::compose {

// Integrated loudness of interleaved stereo, in dB relative to full scale:
// a highpass takes the rumble out, then 400 ms blocks are gated (absolute
// at -70, relative 10 dB under the ungated mean) so silence does not count.
inline double loudnessDb(const std::vector<float>& st, int rate) {
  Biquad hl, hr;
  hl.design(FilterType::Highpass, 100, 0.5, rate);
  hr.design(FilterType::Highpass, 100, 0.5, rate);
  std::size_t frames = st.size() / 2, hop = static_cast<std::size_t>(0.1 * rate);
  std::vector<double> sq(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    double l = hl.process(st[2 * i]), r = hr.process(st[2 * i + 1]);
    sq[i] = l * l + r * r;
  }
  std::vector<double> blocks;
  for (std::size_t s = 0; s + 4 * hop <= frames; s += hop) {
    double m = 0;
    for (std::size_t i = s; i < s + 4 * hop; ++i) m += sq[i];
    blocks.push_back(m / (4 * hop));
  }
  auto gated = [&](double gate) {
    double sum = 0;
    int n = 0;
    for (double b : blocks)
      if (b > 0 && 10 * std::log10(b) > gate) sum += b, ++n;
    return n ? 10 * std::log10(sum / n) : -200.0;
  };
  double abs = gated(-70);
  return gated(abs - 10);
}

inline float peakOf(const std::vector<float>& st) {
  float p = 0;
  for (float x : st) p = std::max(p, std::fabs(x));
  return p;
}

// A look-ahead peak limiter: the gain reaches what the loudest sample
// ahead needs before that sample arrives, and recovers over `release` s.
inline void limit(std::vector<float>& st, int rate, float ceiling, double release = 0.15) {
  std::size_t frames = st.size() / 2;
  const std::size_t la = static_cast<std::size_t>(0.005 * rate);
  std::vector<float> need(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    float a = std::max(std::fabs(st[2 * i]), std::fabs(st[2 * i + 1]));
    need[i] = a > ceiling ? ceiling / a : 1.0f;
  }
  // Minimum over [i, i + 2 la].
  std::vector<float> mn(frames);
  std::deque<std::size_t> dq;
  for (std::size_t j = frames + 2 * la; j-- > 0;) {
    if (j < frames) {
      while (!dq.empty() && need[dq.back()] >= need[j]) dq.pop_back();
      dq.push_back(j);
    }
    while (!dq.empty() && dq.front() > j + 2 * la) dq.pop_front();
    if (j < frames) mn[j] = need[dq.front()];
  }
  // Mean over [i - la, i]: each term already covers sample i, so the mean
  // never lets a peak through, and it ramps instead of jumping.
  const float rel = static_cast<float>(1 - std::exp(-1.0 / (release * rate)));
  double acc = 0;
  float g = 1;
  for (std::size_t i = 0; i < frames; ++i) {
    acc += mn[i];
    if (i > la) acc -= mn[i - la - 1];
    float avg = static_cast<float>(acc / static_cast<double>(std::min(i + 1, la + 1)));
    g = std::min(avg, g + (1 - g) * rel);
    st[2 * i] *= g;
    st[2 * i + 1] *= g;
  }
}

}  // namespace vt::compose
