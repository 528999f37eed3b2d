#pragma once

// Paper: the rice-paper ground of every screen, the panels laid over scenes, the reading band.

#include <cstdint>

#include "pack/art/surface.h"

namespace shici::pack {

// Rice paper with a faint fibre texture (luminance within 4 % of the paper colour).
Surface paper(int width, int height, std::uint32_t seed);
// An 85 % paper panel with soft, slightly irregular edges, for text over a scene.
Surface paperPanel(int width, int height);
// A pale band with a soft seal-red underline: the row being read. The underline's middle
// lies `underline` of the height down; its stroke is 0.06 of the height.
Surface highlightBand(int width, int height, double underline = 0.9);

}  // namespace shici::pack
