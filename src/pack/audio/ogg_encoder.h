#pragma once

// Encoding sounds as Ogg Vorbis, for the content compiler. The player only decodes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/sound/sound.h"

namespace shici {

// Encodes a decoded sound (48 kHz). Returns false and sets `error`. The same sound and
// quality always give the same bytes.
bool encodeOggVorbis(const SoundData& sound, std::vector<std::uint8_t>* out, std::string* error,
                     double quality = 0.4);
// The same for interleaved samples at their own rate (1 or 2 channels); the player
// resamples once when it decodes, so speech can be stored at the rate it was made.
bool encodeOggVorbis(std::span<const float> samples, int channels, int rate,
                     std::vector<std::uint8_t>* out, std::string* error, double quality = 0.4);

}  // namespace shici
