#pragma once

// Bytes of files built to break a decoder, for the crafted module files of the fault tests and
// the fuzz targets' seeds.

#include <cstdint>
#include <vector>

namespace shici::testing {

// `seconds` of silence at `rate`, as FLAC written by the sound library.
std::vector<std::uint8_t> silentFlac(int rate, int channels, int seconds);

// A lossless WebP of side x side pixels whose entropy image (one pixel a 4 x 4 block) names
// a group of its own for every block: (side / 4)^2 groups of prefix codes.
std::vector<std::uint8_t> webpOfManyGroups(int side);

}  // namespace shici::testing
