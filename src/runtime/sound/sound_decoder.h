#pragma once

// Decoding a sound asset (Ogg Vorbis or WAV, through libsndfile) into the mixer's form.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/sound/sound.h"

namespace shici {

// Decodes at 48 kHz: mono stays mono, two or more channels become stereo. The container is
// checked whole first, so a damaged file is refused rather than played with a hole. Safe
// to call on the loader thread. Returns null and sets `error` on failure, also when the
// decoded samples would take more than `maxBytes`.
std::shared_ptr<const SoundData> decodeSound(std::span<const std::uint8_t> bytes,
                                             std::string* error, std::size_t maxBytes = SIZE_MAX);
// The same for a module's asset, except that a long Ogg Vorbis sound is kept compressed
// (sharing `bytes`) and decoded as it plays.
std::shared_ptr<const SoundData> decodeSound(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                             std::string* error, std::size_t maxBytes = SIZE_MAX);
// Writes `frames` frames of `channels` interleaved channels as the mixer takes them: mono
// stays mono, anything wider folds to stereo.
void toMixerChannels(const float* in, std::size_t frames, int channels, float* out);
// Decoded samples this far past full scale (or not numbers) come from damaged data that
// the container's checksums did not catch: nothing recorded reaches them.
inline constexpr float kDamagedLevel = 2.0f;
// The index of the first such sample among `count`, or SIZE_MAX.
std::size_t damagedSample(const float* samples, std::size_t count);
// "damaged sound data at 4.21 s (...)", for frame `frame` at `rate`.
std::string damagedAt(std::size_t frame, int rate);
// Reads and decodes a WAV or Ogg Vorbis source file (for the content compiler).
std::shared_ptr<const SoundData> readSoundFile(const std::string& path, std::string* error);

}  // namespace shici
