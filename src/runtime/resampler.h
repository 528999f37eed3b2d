#pragma once

// Sample-rate conversion to the mixer's rate.

#include <vector>

namespace shici {

// Windowed-sinc (Kaiser) resampling of interleaved samples (1 or 2 channels) from `rate`
// to 48 kHz. The ratio is kept as an exact fraction so that long sounds do not drift.
std::vector<float> resample(const std::vector<float>& in, int channels, int rate);

}  // namespace shici
