#include "pack/audio/time_stretch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace shici::pack {

std::vector<float> stretched(const std::vector<float>& x, int rate, double factor) {
  const std::size_t n = static_cast<std::size_t>(rate * 0.025);
  if (!(factor > 0.25) || factor == 1.0 || n < 8 || x.size() < 2 * n) return x;
  const std::size_t hop = n / 2;
  // How far from its nominal place a window may be taken: about one low voice period.
  const std::ptrdiff_t tolerance = static_cast<std::ptrdiff_t>(rate * 0.006);
  const std::size_t outLength = static_cast<std::size_t>(std::llround(x.size() * factor));
  std::vector<float> window(n);
  for (std::size_t i = 0; i < n; ++i)
    window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n));
  std::vector<float> out(outLength + n, 0.f);
  const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(x.size() - n);
  std::ptrdiff_t previous = 0;
  for (std::size_t k = 0; k * hop < outLength; ++k) {
    std::ptrdiff_t at = 0;
    if (k > 0) {
      // The input that would follow the previous window naturally, and the window near the
      // nominal place that looks most like it.
      const std::ptrdiff_t follow = std::min(previous + static_cast<std::ptrdiff_t>(hop), last);
      const std::ptrdiff_t nominal = static_cast<std::ptrdiff_t>(k * hop / factor);
      double best = -1e300;
      at = std::clamp(nominal, std::ptrdiff_t{0}, last);
      for (std::ptrdiff_t c = std::max<std::ptrdiff_t>(0, nominal - tolerance);
           c <= std::min(last, nominal + tolerance); ++c) {
        double score = 0;
        for (std::size_t i = 0; i < n; i += 2) score += double(x[c + i]) * x[follow + i];
        if (score > best) {
          best = score;
          at = c;
        }
      }
    }
    for (std::size_t i = 0; i < n; ++i) out[k * hop + i] += x[at + i] * window[i];
    previous = at;
  }
  out.resize(outLength);
  // The first half window had no partner before it; let it rise as the input does.
  for (std::size_t i = 0; i < hop && i < out.size(); ++i) out[i] = x[i];
  return out;
}

}  // namespace shici::pack
