#pragma once

// Washes: ink or colour laid wet over an area. The wash bleeds past its outline into soft,
// irregular edges, dries with a slightly darker rim where the pigment gathered, and granulates
// (settles in the paper's hollows). Internal to pack/art.
//
// Deterministic from the seed. Coordinates are the context's user space; the wash is worked
// in device pixels, so a scaled context (an emblem) gets edges soft in its own pixels.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "pack/art/ink.h"

namespace shici::pack::art {

struct WashStyle {
  Colour colour = kPaleInk.withAlpha(0.4);  // the middle's colour and opacity
  double spread = 8;                        // how far the edge bleeds, in device pixels
  double rim = 0.35;                        // 0..1: how much darker the dried rim is
  double granulation = 0.25;                // 0..1: pigment settling into the grain
  double ragged = 0.5;                      // 0..1: how irregular the edge runs
  std::uint32_t seed = 1;
  // Optional: the wash's strength (0..1) by user-space position, e.g. a hill fading into
  // mist at its foot, a sky deepening upwards. Unset means 1 everywhere.
  std::function<double(double x, double y)> density;
};

// A wash over the closed polygon `outline`.
void wash(cairo_t* cr, const std::vector<Pt>& outline, const WashStyle& style);
// A wash over the area `shape` builds as the context's current path (it is given `cr`; it
// must only add to the path).
void wash(cairo_t* cr, const std::function<void(cairo_t*)>& shape, const WashStyle& style);

// A shape for wash(): the ellipse of radii rx, ry round `centre`.
std::function<void(cairo_t*)> ellipse(Pt centre, double rx, double ry);

// The opacity, as a share of the style's, at which a wash dries where its soft coverage is
// `c` (0 outside, 1 deep inside): the rim (c about 0.55) above the middle (c = 1) when
// rim > 0. Exposed for tests and for painters matching a wash by hand.
double washDensity(double c, double rim);

}  // namespace shici::pack::art
