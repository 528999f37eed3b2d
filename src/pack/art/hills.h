#pragma once

// Pale distant hills along the foot of a picture, for the shell's screens (the start-up
// screen, the main menu). Internal to pack/art.

#include <cstdint>

#include "pack/art/ink.h"

namespace shici::pack::art {

// A w x h transparent layer: a ridge of a few soft peaks rising up to `rise` above the foot
// (pointed as `sharp` goes from 0 to 1), washed darkest at the ridge and fading to nothing at
// the foot, with sparse strokes running down from the ridge and a darker ridge line, then
// blurred by `blurRadius`. The ridge's shape comes from `ridgeSeed`, the strokes from
// `strokeSeed`.
Surface distantHills(int w, int h, double rise, double sharp, Colour colour, double alpha,
                     int blurRadius, std::uint32_t ridgeSeed, std::uint32_t strokeSeed);

}  // namespace shici::pack::art
