#pragma once

// Cuts a font down to the characters a module shows, keeping what shaping needs (the layout
// tables, metrics and the glyphs that substitutions can reach). The same input gives the
// same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace shici::pack {

// The subset of `ttf` for `codepoints` (the space is always kept); empty with a reason in
// `error` when `ttf` is no usable font.
std::vector<std::uint8_t> subsetFont(const std::vector<std::uint8_t>& ttf,
                                     const std::u32string& codepoints, std::string* error);

}  // namespace shici::pack
