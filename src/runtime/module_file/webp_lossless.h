#pragma once

// What a lossless WebP bitstream asks of its decoder before any pixel: the decoder builds
// prefix-code tables for every group its entropy image names, and a small file can name
// tens of thousands. This reads the bitstream as far as the entropy image (the transforms'
// images before it too), without keeping any pixels.

#include <cstddef>
#include <cstdint>

namespace shici {

// The prefix-code groups the decoder of a lossless image stream builds tables for: one more
// than the largest group its entropy image can name, 1 without one. `data` starts at the
// stream's transforms (after the 5-byte header of a VP8L chunk, or the one byte of a
// lossless alpha chunk); the image is `width` x `height`. 0 when the stream cannot be read
// that far.
std::size_t losslessGroups(const std::uint8_t* data, std::size_t size, int width, int height);

// The same for a whole WebP file: the most groups of its lossless image or lossless alpha,
// 0 for a lossy image without one. Every chunk must lie within the bytes.
std::size_t webpGroups(const std::uint8_t* data, std::size_t size);

}  // namespace shici
