#pragma once

// Dynamic time warping: the path through two sequences of feature frames (the same sounds
// said at different speeds) that pairs like frames with like, both ends pinned. Time and
// memory are bounded: sequences whose product of lengths passes kMaxAlignmentCells are
// aligned on averaged blocks of frames.

#include <cstddef>
#include <span>
#include <vector>

namespace shici {

inline constexpr std::size_t kMaxAlignmentCells = 4'000'000;

// For each frame of `a`, the first and last frame of `b` that the path pairs with it.
struct FrameMatch {
  int first = 0, last = 0;
};

// `a` and `b` hold `dimension` values a frame. Empty when either is empty or `dimension` < 1.
std::vector<FrameMatch> alignFrames(std::span<const float> a, std::span<const float> b,
                                    int dimension);

}  // namespace shici
