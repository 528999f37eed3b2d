#pragma once

// Rice paper for the paintings: the sheet's tone, its slow mottling, and fibres long and fine
// enough to be seen at 1:1 (lighter and darker threads, about 2 to 3 % of luminance), the
// whole under the 4 % the palette allows. Internal to pack/art.

#include <cstdint>

#include "pack/art/ink.h"

namespace shici::pack::art {

// An opaque sheet of paper `tint` (the palette's paper unless a painting tones it, e.g. a
// warmer sheet for a dusk), deterministic from the seed. Throws std::invalid_argument for a
// size out of range.
Surface ricePaper(int width, int height, std::uint32_t seed, Colour tint = kPaper);

}  // namespace shici::pack::art
