#pragma once

// Texture strokes (皴) and moss dots (点苔): how a painter models hills and rocks. Internal to
// pack/art. Deterministic from the style's seed; coordinates in the context's user space.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "pack/art/brush.h"

namespace shici::pack::art {

struct TextureStyle {
  Colour colour = ink(Tone::kDan);
  double width = 2.4;    // a stroke's full press
  double density = 1.0;  // strokes per unit of area or length, as a share of the usual
  double dryness = 0.55;
  std::uint32_t seed = 1;
};

// 披麻皴: long, soft hemp-fibre strokes running down a rounded hill from its ridge. `ridge` is
// the hill's top outline from left to right; the strokes fall from it up to `depth` down,
// along the slope, in loose bundles of two or three, and never above the ridge.
void hempFibreStrokes(cairo_t* cr, const std::vector<Pt>& ridge, double depth,
                      const TextureStyle& style);

// 斧劈皴: short axe-cut strokes on a cliff face inside the closed polygon `face`: each set down
// hard and dragged off at `angle` (radians from the x axis; about 1.1 for strokes falling to
// the right), `size` long. `weight` (optional, 0..1 by position) gathers them on the shadowed
// side.
void axeCutStrokes(cairo_t* cr, const std::vector<Pt>& face, double angle, double size,
                   const TextureStyle& style, const std::function<double(Pt)>& weight = {});

// 点苔: moss dots of radius about `size`, in small clusters sitting on the line `along` (a
// ridge, a rock's top, a bank).
void mossDots(cairo_t* cr, const std::vector<Pt>& along, double size, const TextureStyle& style);

}  // namespace shici::pack::art
