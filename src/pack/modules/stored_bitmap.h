// How the pack stores a drawn bitmap in a module: WebP, which the reader decodes as it does
// PNG. A painting (a lesson scene's layers, or any opaque bitmap at least half the stage each
// way) is stored lossy at a quality that shows no loss at full screen, its alpha kept exact:
// a twentieth of its PNG. Everything else (text, buttons, panels) is stored near-lossless
// (no value off by more than a few levels), less than half its PNG.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace shici::pack {

struct StoredBitmap {
  std::vector<std::uint8_t> bytes;
  std::string extension;  // of its file in the module: "webp"
  bool lossy = false;
};

StoredBitmap storedBitmap(cairo_surface_t* surface, bool painting);

// WebP bytes of an image surface: near-lossless, or lossy at `quality` (0..100) with its
// alpha (if any) exact.
// Throws std::runtime_error when the encoder fails.
std::vector<std::uint8_t> encodeWebp(cairo_surface_t* surface, bool lossless, float quality);

}  // namespace shici::pack
