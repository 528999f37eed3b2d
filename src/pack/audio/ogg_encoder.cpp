/*
 * Turns interleaved float samples into Ogg Vorbis bytes held wholly in memory. Both public
 * overloads refuse a null `out`, then call the same private encoder inside a try block, so a
 * standard exception becomes an error text and a false result. The encoder checks the format, lets
 * libsndfile write through virtual I/O into a local buffer, and closes the stream. Only then does
 * it stamp the fixed serial number and move the buffer to the caller, so a failed encode leaves
 * `*out` as it was.
 */
#include "pack/audio/ogg_encoder.h"

#include <algorithm>
#include <cmath>

#include "runtime/sound/ogg_pages.h"
#include "runtime/sound/sndfile_memory.h"

namespace shici {
namespace {

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// libsndfile draws the stream serial number at random; a fixed one makes the encoder's
// output reproducible.
constexpr std::uint32_t kSerial = 0x5348'4943;

bool encode(std::span<const float> samples, int channels, int rate, std::vector<std::uint8_t>* out,
            std::string* error, double quality) {
  if (channels < 1 || channels > 2 || rate < 8000 || rate > 192000) {
    setError(error, "unsupported channel count or rate for Ogg Vorbis");
    return false;
  }
  // Integer division drops an incomplete last frame: 5 stereo samples give 2 frames.
  const std::size_t frames = samples.size() / channels;
  std::vector<std::uint8_t> bytes;
  MemoryFile file{{}, &bytes};
  SF_VIRTUAL_IO io = memoryIo();
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* raw = sf_open_virtual(&io, SFM_WRITE, &info, &file);
  if (!raw) {
    setError(error,
             std::string("cannot start the Ogg Vorbis encoder (") + sf_strerror(nullptr) + ")");
    return false;
  }
  // Declared after the buffer and the I/O state, so on an early return the stream closes while
  // both still exist.
  SndfilePtr sf(raw);
  // A NaN or infinite quality falls back to 0.4, the default; 1.7 becomes 1.0.
  double q = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 0.4;
  sf_command(sf.get(), SFC_SET_VBR_ENCODING_QUALITY, &q, sizeof q);

  // Vorbis is lossy float; anything outside [-1, 1] would only grow on the way back.
  constexpr std::size_t kChunk = 4096;
  std::vector<float> chunk(kChunk * channels);
  for (std::size_t at = 0; at < frames; at += kChunk) {
    std::size_t n = std::min(kChunk, frames - at);
    for (std::size_t i = 0; i < n * channels; ++i) {
      float v = samples[at * channels + i];
      // NaN needs its own test, because clamp would let it through.
      chunk[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    if (sf_writef_float(sf.get(), chunk.data(), sf_count_t(n)) != sf_count_t(n)) {
      setError(error, std::string("Ogg Vorbis encoding failed (") + sf_strerror(sf.get()) + ")");
      return false;
    }
  }
  // Released first, so that the smart pointer does not close the stream again. Closing writes the
  // last pages, so it must come before the serial number is set.
  if (sf_close(sf.release()) != 0) {
    setError(error, "Ogg Vorbis encoding failed when closing the stream");
    return false;
  }
  setOggSerial(&bytes, kSerial);
  *out = std::move(bytes);
  return true;
}

}  // namespace

bool encodeOggVorbis(const SoundData& sound, std::vector<std::uint8_t>* out, std::string* error,
                     double quality) {
  if (!out) return false;
  try {
    return encode(sound.samples, sound.channels, SoundData::kRate, out, error, quality);
  } catch (const std::exception& e) {
    setError(error, std::string("Ogg Vorbis encoding failed (") + e.what() + ")");
  }
  return false;
}

bool encodeOggVorbis(std::span<const float> samples, int channels, int rate,
                     std::vector<std::uint8_t>* out, std::string* error, double quality) {
  if (!out) return false;
  try {
    return encode(samples, channels, rate, out, error, quality);
  } catch (const std::exception& e) {
    setError(error, std::string("Ogg Vorbis encoding failed (") + e.what() + ")");
  }
  return false;
}

}  // namespace shici
