#include "runtime/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "runtime/sound.h"

namespace shici {
namespace {

double besselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 30; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

}  // namespace

// The kernel has one phase per distinct output position when there are few, as for every
// common rate.
std::vector<float> resample(const std::vector<float>& in, int channels, int rate) {
  const int out = SoundData::kRate;
  const std::size_t inFrames = in.size() / channels;
  std::uint64_t g = std::gcd(rate, out);
  std::uint64_t p = rate / g, q = out / g;  // input step per output frame: p / q
  std::size_t outFrames = std::size_t((std::uint64_t(inFrames) * q + p / 2) / p);

  constexpr int kHalfTaps = 16;
  constexpr double kBeta = 7.0;
  double cutoff = 0.9 * std::min(1.0, double(out) / rate);
  int half = int(std::ceil(kHalfTaps / std::min(1.0, double(out) / rate)));
  int width = 2 * half;
  std::uint64_t phases = std::min<std::uint64_t>(q, 2048);

  std::vector<float> kernel(phases * width);
  const double i0Beta = besselI0(kBeta);
  for (std::uint64_t j = 0; j < phases; ++j) {
    double frac = double(j) / phases;
    double sum = 0;
    for (int t = 0; t < width; ++t) {
      double x = frac - (t - half + 1);  // distance from input frame ip + (t - half + 1)
      double s = x == 0 ? 1.0 : std::sin(M_PI * cutoff * x) / (M_PI * cutoff * x);
      double r = x / half;
      double w = std::abs(r) >= 1 ? 0.0 : besselI0(kBeta * std::sqrt(1 - r * r)) / i0Beta;
      kernel[j * width + t] = float(s * w);
      sum += s * w;
    }
    for (int t = 0; t < width; ++t) kernel[j * width + t] = float(kernel[j * width + t] / sum);
  }

  // Zero frames on both sides spare the inner loop any bounds checks.
  std::vector<float> padded(in.size() + std::size_t(half) * 2 * channels + 4 * channels, 0.0f);
  std::copy(in.begin(), in.end(), padded.begin() + half * channels);

  std::vector<float> result(outFrames * channels);
  for (std::size_t n = 0; n < outFrames; ++n) {
    std::uint64_t pos = n * p;
    std::uint64_t ip = pos / q, rem = pos % q;
    std::uint64_t j = phases == q ? rem : (rem * phases + q / 2) / q;
    if (j == phases) ++ip, j = 0;
    const float* k = kernel.data() + j * width;
    // Input frame ip - half + 1 sits at padded frame ip + 1.
    const float* x = padded.data() + (ip + 1) * channels;
    if (channels == 1) {
      float m = 0;
      for (int t = 0; t < width; ++t) m += k[t] * x[t];
      result[n] = m;
      continue;
    }
    float l = 0, r = 0;
    for (int t = 0; t < width; ++t) {
      l += k[t] * x[2 * t];
      r += k[t] * x[2 * t + 1];
    }
    result[2 * n] = l;
    result[2 * n + 1] = r;
  }
  return result;
}

}  // namespace shici
