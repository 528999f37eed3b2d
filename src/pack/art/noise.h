#pragma once

// Smooth 2-D value noise on a hashed lattice, for washes, paper and granulation. Internal to
// pack/art.

#include <cmath>
#include <cstdint>

namespace shici::pack::art {

class Noise2 {
 public:
  explicit Noise2(std::uint32_t seed) : seed_(seed * 0x9E3779B9u + 0x7F4A7C15u) {}

  // In [-1, 1], one lattice cell per unit.
  double at(double x, double y) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const double tx = x - fx, ty = y - fy;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = lattice(ix, iy), b = lattice(ix + 1, iy);
    const double c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
  }
  // Octaves of at(), each twice the frequency at half the amplitude, normalised to [-1, 1].
  double fractal(double x, double y, int octaves) const {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
      sum += amp * at(x + o * 31.7, y - o * 17.3);
      norm += amp;
      amp *= 0.5;
      x *= 2;
      y *= 2;
    }
    return sum / norm;
  }

 private:
  double lattice(std::int32_t x, std::int32_t y) const {
    std::uint32_t h = seed_ ^ (static_cast<std::uint32_t>(x) * 0x27D4EB2Du) ^
                      (static_cast<std::uint32_t>(y) * 0x165667B1u);
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0xC2B2AE3Du;
    h ^= h >> 16;
    return h * (2.0 / 4294967295.0) - 1.0;
  }
  std::uint32_t seed_;
};

}  // namespace shici::pack::art
