#pragma once

// Long sounds kept compressed: each playback decodes a little ahead of where the output
// takes its samples, on one decoder thread per mixer, seeking by sample to where it starts
// and converting to 48 kHz as it goes.
//
// A stream's first samples are decoded when it is made (on the main thread, within a
// millisecond), so a start is heard at once; the decoder thread keeps a second ready after
// that. The output side only copies from the ring under a short lock: it never decodes,
// allocates or frees.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace shici {

class Resampler;

struct CompressedSound {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // an Ogg Vorbis stream
  int rate = 0;                                            // its own rate
  int channels = 1;                                        // its own channel count
  std::shared_ptr<const Resampler> resampler;              // to 48 kHz; null at 48 kHz
};

struct SoundData;
class StreamDecoder;

class SoundStream {
 public:
  // Ready to give frames of `data` from frame `from` on.
  SoundStream(const SoundData& data, std::size_t from);
  ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  // Output side: copies the ready frames among [at, at + frames) into `out` (interleaved,
  // the sound's channels) and returns how many; the rest is not ready and stays silent.
  std::size_t take(std::size_t at, float* out, std::size_t frames);
  // Decoder side: decodes ahead until the ring is full. False when there was nothing to do.
  bool fill();

 private:
  const int channels_;
  const std::size_t length_;
  const std::size_t capacity_;
  std::unique_ptr<StreamDecoder> decoder_;  // the decoder side's alone once made
  std::vector<float> scratch_;              // the decoder side's
  std::size_t decoded_ = 0;                 // the decoder side's: where the decoder stands
  std::mutex mutex_;                        // guards the ring
  std::vector<float> ring_;
  std::size_t head_ = 0;   // the frame at the ring's read end
  std::size_t ready_ = 0;  // frames ready from head_ on
};

// The decoder thread of one mixer, over every stream it is given while the stream lives.
class Streamer {
 public:
  Streamer();
  ~Streamer();
  Streamer(const Streamer&) = delete;
  Streamer& operator=(const Streamer&) = delete;

  void add(std::weak_ptr<SoundStream> stream);

 private:
  void run(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::vector<std::weak_ptr<SoundStream>> streams_;
  bool added_ = false;
  std::jthread thread_;  // last: it starts once everything above exists
};

}  // namespace shici
