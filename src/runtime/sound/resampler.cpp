#include "runtime/sound/resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

#include "runtime/sound/sound.h"

namespace shici {
namespace {

// I0 by its power series: the k-th term is the one before times (x / 2k)^2. The kernel
// takes ten thousand of them for a common rate, so the divisions are done once.
double besselI0(double x) {
  static constexpr auto kInverseSquares = [] {
    std::array<double, 30> t{};
    for (int k = 1; k < 30; ++k) t[k] = 1.0 / (double(k) * k);
    return t;
  }();
  const double q = x * x / 4;
  double sum = 1, term = 1;
  for (int k = 1; k < 30; ++k) {
    term *= q * kInverseSquares[k];
    sum += term;
  }
  return sum;
}

}  // namespace

// The kernel has one phase per distinct output position when there are few, as for every
// common rate.
Resampler::Resampler(int rate, int channels) : channels_(channels) {
  const int out = SoundData::kRate;
  std::uint64_t g = std::gcd(rate, out);
  p_ = rate / g, q_ = out / g;
  constexpr int kHalfTaps = 16;
  constexpr double kBeta = 7.0;
  double cutoff = 0.9 * std::min(1.0, double(out) / rate);
  half_ = int(std::ceil(kHalfTaps / std::min(1.0, double(out) / rate)));
  width_ = 2 * half_;
  phases_ = std::min<std::uint64_t>(q_, 2048);

  kernel_.resize(phases_ * width_);
  const double i0Beta = besselI0(kBeta);
  for (std::uint64_t j = 0; j < phases_; ++j) {
    double frac = double(j) / phases_;
    double sum = 0;
    for (int t = 0; t < width_; ++t) {
      double x = frac - (t - half_ + 1);  // distance from input frame ip + (t - half + 1)
      double s =
          x == 0 ? 1.0 : std::sin(std::numbers::pi * cutoff * x) / (std::numbers::pi * cutoff * x);
      double r = x / half_;
      double w = std::abs(r) >= 1 ? 0.0 : besselI0(kBeta * std::sqrt(1 - r * r)) / i0Beta;
      kernel_[j * width_ + t] = float(s * w);
      sum += s * w;
    }
    for (int t = 0; t < width_; ++t) kernel_[j * width_ + t] = float(kernel_[j * width_ + t] / sum);
  }
}

std::uint64_t Resampler::outputFrames(std::uint64_t inputFrames) const {
  return (inputFrames * q_ + p_ / 2) / p_;
}

void Resampler::locate(std::uint64_t n, std::uint64_t* ip, std::uint64_t* phase) const {
  std::uint64_t pos = n * p_;
  *ip = pos / q_;
  std::uint64_t rem = pos % q_;
  *phase = phases_ == q_ ? rem : (rem * phases_ + q_ / 2) / q_;
  if (*phase == phases_) ++*ip, *phase = 0;
}

std::int64_t Resampler::first(std::uint64_t n) const {
  std::uint64_t ip, j;
  locate(n, &ip, &j);
  return std::int64_t(ip) - half_ + 1;
}

void Resampler::frame(std::uint64_t n, const float* x, float* out) const {
  std::uint64_t ip, j;
  locate(n, &ip, &j);
  const float* k = kernel_.data() + j * width_;
  if (channels_ == 1) {
    float m = 0;
    for (int t = 0; t < width_; ++t) m += k[t] * x[t];
    out[0] = m;
    return;
  }
  float l = 0, r = 0;
  for (int t = 0; t < width_; ++t) {
    l += k[t] * x[2 * t];
    r += k[t] * x[2 * t + 1];
  }
  out[0] = l;
  out[1] = r;
}

std::vector<float> resample(const std::vector<float>& in, int channels, int rate) {
  Resampler resampler(rate, channels);
  const std::size_t inFrames = in.size() / channels;
  const std::size_t outFrames = resampler.outputFrames(inFrames);
  // Zero frames on both sides spare the inner loop any bounds checks: input frame i sits at
  // padded frame i + lead.
  const std::int64_t lead = -std::min<std::int64_t>(0, resampler.first(0));
  std::vector<float> padded(in.size() + std::size_t(lead + resampler.width() + 4) * channels, 0.0f);
  std::copy(in.begin(), in.end(), padded.begin() + lead * channels);
  std::vector<float> result(outFrames * channels);
  for (std::size_t n = 0; n < outFrames; ++n)
    resampler.frame(n, padded.data() + (resampler.first(n) + lead) * channels,
                    result.data() + n * channels);
  return result;
}

}  // namespace shici
