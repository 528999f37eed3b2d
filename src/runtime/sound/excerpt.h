#pragma once

// A stretch of a decoded or compressed sound as mono samples at SoundData::kRate, for code
// that looks at a sound rather than plays it (the reading's model line beside the pupil's).

#include <cstddef>
#include <vector>

#include "runtime/sound/sound.h"

namespace shici {

// Frames [from, to) of `data`, the channels mixed down; clipped to its length. A stretch
// whose compressed data turns out damaged ends where the damage begins.
std::vector<float> monoExcerpt(const SoundData& data, std::size_t from, std::size_t to);

}  // namespace shici
