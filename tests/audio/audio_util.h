/*
 * Test helpers for the audio engine: a throwaway store per test, a way to render the engine to one
 * channel, and measures of level, length and spectrum over rendered samples. A TempStore opens the
 * store in a new temporary directory and closes it and deletes the directory on destruction, so it
 * must outlive everything that uses the store. Samples from renderMono feed peak, rms, lastNonZero
 * and spectrum. Spectrum's band and centroid then read the power bins that spectrum computed.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/synth.h"
#include "core/store.h"

namespace vt::testing_audio {

// A real store in a fresh temporary directory for each test.
class TempStore {
 public:
  TempStore() {
    // The process id plus a per-process counter keeps directories apart across parallel test
    // processes and across tests within one.
    dir_ = std::filesystem::temp_directory_path() /
           ("vitrello_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    std::filesystem::remove_all(dir_);
    openStore(dir_.string());
  }
  ~TempStore() {
    closeStore();
    std::filesystem::remove_all(dir_);
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path dir_;
};

// Renders `seconds` of the engine; returns the left channel (effects are
// centred, so both sides carry the same signal).
inline std::vector<float> renderMono(Engine& e, double seconds) {
  // For 0.5 s at 44100 Hz, n is 22050 frames and the stereo buffer holds 44100 interleaved floats.
  // The left channel is every even index.
  int n = static_cast<int>(std::lround(seconds * e.sampleRate()));
  std::vector<float> st(static_cast<std::size_t>(2 * n));
  e.render(st.data(), n);
  std::vector<float> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = st[static_cast<std::size_t>(2 * i)];
  return out;
}

inline float peak(const std::vector<float>& x, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  float p = 0;
  // The range is [from, min(to, size)); an empty range gives 0.
  for (std::size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, std::fabs(x[i]));
  return p;
}

inline double rms(const std::vector<float>& x, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  double s = 0;
  std::size_t n = 0;
  for (std::size_t i = from; i < std::min(to, x.size()); ++i, ++n) s += double(x[i]) * x[i];
  // An empty range returns 0 instead of dividing by zero.
  return n ? std::sqrt(s / n) : 0;
}

// Index of the last sample that is not exactly zero (-1 when all are).
inline long lastNonZero(const std::vector<float>& x) {
  for (long i = static_cast<long>(x.size()) - 1; i >= 0; --i)
    if (x[static_cast<std::size_t>(i)] != 0) return i;
  return -1;
}

// Power spectrum (Hann window, zero-padded to a power of two).
struct Spectrum {
  double binHz = 0;
  std::vector<double> power;
  // Sums the bins whose centre frequency lies within [lo, hi], both ends included.
  double band(double lo, double hi) const {
    double s = 0;
    for (std::size_t k = 0; k < power.size(); ++k) {
      double f = k * binHz;
      if (f >= lo && f <= hi) s += power[k];
    }
    return s;
  }
  // The 1e9 Hz upper bound lies above every bin, so this sums the whole spectrum.
  double total() const { return band(0, 1e9); }
  double centroid() const {
    double a = 0, b = 0;
    for (std::size_t k = 0; k < power.size(); ++k) a += k * binHz * power[k], b += power[k];
    return b > 0 ? a / b : 0;
  }
};

inline Spectrum spectrum(const std::vector<float>& x, int rate) {
  // n is the smallest power of two not below the sample count; 11025 samples become 16384. The
  // padding stays zero.
  std::size_t n = 1;
  while (n < x.size()) n <<= 1;
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < x.size(); ++i) {
    double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (x.size() - 1));
    a[i] = x[i] * w;
  }
  // An in-place radix-2 FFT: the inputs are first reordered by bit-reversed index, then combined
  // in butterflies of doubling length.
  for (std::size_t i = 1, j = 0; i < n; ++i) {  // bit reversal
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> wl = std::polar(1.0, -2 * M_PI / len);
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < len / 2; ++k, w *= wl) {
        auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  Spectrum s;
  // Each bin spans rate/n Hz, about 2.69 Hz for 44100/16384. Only the first n/2 bins, up to half
  // the rate, are kept.
  s.binHz = double(rate) / n;
  s.power.resize(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) s.power[k] = std::norm(a[k]);
  return s;
}

}  // namespace vt::testing_audio
