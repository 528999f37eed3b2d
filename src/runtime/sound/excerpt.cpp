/*
 * Folds a stretch of a sound to mono by averaging the channels of each frame, straight from the
 * samples when they are decoded, or through a SoundStream of its own when they are compressed.
 */
#include "runtime/sound/excerpt.h"

#include <algorithm>

#include "runtime/sound/sound_stream.h"

namespace shici {

std::vector<float> monoExcerpt(const SoundData& data, std::size_t from, std::size_t to) {
  to = std::min(to, data.frames());
  // After the clipping above, a start at or past the end returns here, before to - from could
  // wrap.
  if (from >= to) return {};
  const int channels = std::max(data.channels, 1);
  std::vector<float> out(to - from, 0.0f);
  auto fold = [&](const float* frames, std::size_t count, std::size_t at) {
    for (std::size_t i = 0; i < count; ++i) {
      float sum = 0;
      for (int c = 0; c < channels; ++c) sum += frames[i * channels + c];
      out[at + i] = sum / channels;
    }
  };
  if (!data.compressed) {
    fold(data.samples.data() + from * channels, to - from, 0);
    return out;
  }
  // Decoded here, a block at a time, as the virtual clock decodes what it plays.
  constexpr std::size_t kBlock = 4096;
  SoundStream stream(data, from);
  std::vector<float> block(kBlock * channels);
  for (std::size_t at = from; at < to; at += kBlock) {
    const std::size_t n = std::min(kBlock, to - at);
    stream.decodeNow(at, n);
    const std::size_t got = stream.take(at, block.data(), n);
    fold(block.data(), got, at - from);
    // The result is cut where the stream stops, if that lies inside the stretch; a short take()
    // alone keeps the length, with zeros for the rest.
    if (got < n || at + n > stream.stopsAt()) {
      out.resize(std::min(out.size(), stream.stopsAt() > from ? stream.stopsAt() - from : 0));
      break;
    }
  }
  return out;
}

}  // namespace shici
