#pragma once

// The courseware's one palette. Every drawn thing takes its colours from here.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace shici::pack {

struct Colour {
  double r = 0, g = 0, b = 0, a = 1;

  static constexpr Colour hex(std::uint32_t rgb, double alpha = 1.0) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
  }
  constexpr Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
  // Towards `o` by t (0 keeps this colour, 1 gives `o`); alpha is mixed too.
  constexpr Colour mix(const Colour& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
  }
  // Relative luminance of the opaque colour (sRGB), for contrast checks.
  double luminance() const {
    auto lin = [](double c) {
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  }
};

// Contrast ratio between two opaque colours (1 to 21).
inline double contrast(const Colour& x, const Colour& y) {
  const double a = x.luminance(), b = y.luminance();
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

namespace palette {
inline constexpr Colour kPaper = Colour::hex(0xF4ECD8);
inline constexpr Colour kInk = Colour::hex(0x1E1E1E);
inline constexpr Colour kPaleInk = Colour::hex(0x8C8C84);
inline constexpr Colour kSealRed = Colour::hex(0xB8312F);
inline constexpr Colour kCeladon = Colour::hex(0x7FA79B);
// A control's outline: celadon deepened to stand 4:1 off paper (3:1 is the least a control's
// edge may have against what lies beside it).
inline constexpr Colour kOutline = Colour::hex(0x56716A);
inline constexpr Colour kIndigo = Colour::hex(0x2F4B6E);
inline constexpr Colour kGoldOchre = Colour::hex(0xC99A3C);
// Dense seal paste: seal red pressed darker, so white characters on it keep 7:1 contrast.
inline constexpr Colour kSealPaste = Colour::hex(0x9A2422);
inline constexpr Colour kWhite = Colour::hex(0xFFFFFF);
// Night: a deep indigo sky, the moon pale and cool, lamps warm.
inline constexpr Colour kNightSky = Colour::hex(0x1C2B45);
inline constexpr Colour kMoonlight = Colour::hex(0xE6ECEC);
inline constexpr Colour kLamp = Colour::hex(0xE8A53C);
}  // namespace palette

}  // namespace shici::pack
