#pragma once

// Drawing a stretch of speech out in time without changing its pitch, for chanting.

#include <vector>

namespace shici::pack {

// `samples` (mono, `rate` Hz) made `factor` times as long (0.25 < factor) by waveform-similarity
// overlap-add: 25 ms windows laid every 12.5 ms, each taken from where the input best continues
// the one before it, so the voice's periods line up and its pitch stays. A factor of 1 or
// below 0.25, or an input shorter than two windows, is returned as it is.
std::vector<float> stretched(const std::vector<float>& samples, int rate, double factor);

}  // namespace shici::pack
