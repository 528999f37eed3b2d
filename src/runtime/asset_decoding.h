#pragma once

// Decoding a module's assets: PNG bitmaps into images, Ogg Vorbis sounds into samples, and
// a check that each font opens. Decoding is most of a module's load time, so the assets of
// one module decode side by side on threads that the caller lends.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display.h"
#include "runtime/sound.h"

namespace shici {

// Runs job(0) .. job(count - 1), side by side where it can, and returns when all are done.
using RunAll = std::function<void(std::size_t count, const std::function<void(std::size_t)>& job)>;
void runInOrder(std::size_t count, const std::function<void(std::size_t)>& job);

// One asset as stored and, after decodeAssets, as decoded.
struct Asset {
  enum class Kind { kBitmap, kSound, kFont };
  Kind kind = Kind::kBitmap;
  std::string name;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  // Results.
  std::shared_ptr<const Image> image;      // kBitmap
  std::shared_ptr<const SoundData> sound;  // kSound
  bool ok = false;
  std::string why;  // when not ok
};

void decodeAssets(std::vector<Asset>& assets, const RunAll& runAll);

// Null when the bytes are not a PNG that decodes.
std::shared_ptr<const Image> decodePng(const std::vector<std::uint8_t>& bytes);
bool fontParses(const std::vector<std::uint8_t>& bytes);

}  // namespace shici
