/*
 * Pairs the frames of two sequences by dynamic time warping. A forward pass fills a table of
 * cheapest steps, keeping just two rows of costs, and a walk back from the last pair to the first
 * collects the range of `b` met by each row of `a`. Long inputs are first averaged into blocks,
 * and the block ranges are spread back over single frames at the end.
 */
#include "runtime/voice/frame_alignment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace shici {

namespace {

// `frames` averaged in blocks of `block` frames.
std::vector<float> averaged(std::span<const float> frames, std::size_t dimension,
                            std::size_t block) {
  // Rounded up, so a short last block counts too and is divided by its own size: 10 frames in
  // blocks of 4 give 3 blocks, the last a mean of 2.
  const std::size_t n = frames.size() / dimension, blocks = (n + block - 1) / block;
  std::vector<float> out(blocks * dimension, 0.0f);
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t from = b * block, to = std::min(n, from + block);
    for (std::size_t i = from; i < to; ++i)
      for (std::size_t d = 0; d < dimension; ++d)
        out[b * dimension + d] += frames[i * dimension + d];
    for (std::size_t d = 0; d < dimension; ++d) out[b * dimension + d] /= float(to - from);
  }
  return out;
}

float distance(const float* x, const float* y, std::size_t dimension) {
  float sum = 0;
  for (std::size_t d = 0; d < dimension; ++d) sum += (x[d] - y[d]) * (x[d] - y[d]);
  return std::sqrt(sum);
}

enum Step : std::uint8_t { kDiagonal, kFromA, kFromB };

}  // namespace

std::vector<FrameMatch> alignFrames(std::span<const float> a, std::span<const float> b,
                                    int dimension) {
  if (dimension < 1) return {};
  const std::size_t dim = static_cast<std::size_t>(dimension);
  const std::size_t na = a.size() / dim, nb = b.size() / dim;
  if (na == 0 || nb == 0) return {};
  // The smallest block that fits, with + 1 allowing for a partial last block. For 6000 by 6000
  // frames, 3 gives 2001 * 2001 = 4004001, just too many, so 4 is taken.
  std::size_t block = 1;
  while ((na / block + 1) * (nb / block + 1) > kMaxAlignmentCells) ++block;
  // Declared outside the branch because `a` and `b` are pointed at them for the rest of the
  // function.
  std::vector<float> blocksA, blocksB;
  if (block > 1) {
    blocksA = averaged(a.first(na * dim), dim, block);
    blocksB = averaged(b.first(nb * dim), dim, block);
    a = blocksA;
    b = blocksB;
  }
  const std::size_t n = a.size() / dim, m = b.size() / dim;

  // Symmetric steps: a diagonal step costs the pair twice, so that the path's cost does not
  // depend on how it goes.
  std::vector<Step> steps(n * m);
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> previous(m, inf), current(m, inf);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < m; ++j) {
      const float d = distance(&a[i * dim], &b[j * dim], dim);
      if (i == 0 && j == 0) {
        current[j] = d;
        steps[0] = kDiagonal;
        continue;
      }
      float best = inf;
      Step step = kDiagonal;
      // The tests are strict and the diagonal comes first, so it wins a tie.
      if (i > 0 && j > 0 && previous[j - 1] + 2 * d < best) best = previous[j - 1] + 2 * d;
      if (i > 0 && previous[j] + d < best) best = previous[j] + d, step = kFromA;
      if (j > 0 && current[j - 1] + d < best) best = current[j - 1] + d, step = kFromB;
      current[j] = best;
      steps[i * m + j] = step;
    }
    // The finished row becomes `previous`; the old one is overwritten from j = 0 on.
    std::swap(previous, current);
  }

  // Starting values that any visited column replaces. The walk back passes through every row, so
  // none survive.
  std::vector<FrameMatch> blocks(n, {std::numeric_limits<int>::max(), -1});
  std::size_t i = n - 1, j = m - 1;
  while (true) {
    FrameMatch& match = blocks[i];
    match.first = std::min(match.first, static_cast<int>(j));
    match.last = std::max(match.last, static_cast<int>(j));
    if (i == 0 && j == 0) break;
    // On the first row or column only one way is left to (0, 0).
    const Step step = i == 0 ? kFromB : j == 0 ? kFromA : steps[i * m + j];
    if (step != kFromB) --i;
    if (step != kFromA) --j;
  }

  std::vector<FrameMatch> out(na);
  for (std::size_t f = 0; f < na; ++f) {
    const FrameMatch& match = blocks[f / block];
    // With blocks of 4, a match of blocks 2 to 3 becomes frames 8 to 15, cut off at the last frame
    // of `b`.
    out[f].first = std::min(static_cast<int>(nb) - 1, match.first * static_cast<int>(block));
    out[f].last =
        std::min(static_cast<int>(nb) - 1, (match.last + 1) * static_cast<int>(block) - 1);
  }
  return out;
}

}  // namespace shici
