#pragma once

// Long sounds kept compressed: each playback decodes a little ahead of where the output
// takes its samples, on one decoder thread per mixer, seeking by sample to where it starts
// and converting to 48 kHz as it goes.
//
// A stream's first samples are decoded when it is made (on the main thread, within a
// millisecond), so a start is heard at once; the decoder thread keeps up to a second ready
// after that, woken when half of it has been played. The output side only copies from the
// ring under a short lock: it never decodes, allocates or frees. Data found damaged while
// decoding ends the stream where it turned bad (stopsAt()), never played.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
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
class Streamer;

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
  // Output side, where it is the decoder side as well (the virtual clock): decodes what
  // [at, at + frames) lacks, so that every frame is heard.
  void decodeNow(std::size_t at, std::size_t frames);
  // The frame where damaged data ends the sound; past its length while none was found.
  std::size_t stopsAt() const { return stopsAt_.load(std::memory_order_acquire); }
  // Why it stops there; empty while it does not. Any thread.
  std::string failure() const;

  // Decoder side: decodes ahead until the ring is full. False when there was nothing to do.
  bool fill();

 private:
  friend class Streamer;
  void moveTo(std::size_t at);  // under mutex_: the output reads from `at` on

  const int channels_;
  const std::size_t length_;
  const std::size_t capacity_;
  std::unique_ptr<StreamDecoder> decoder_;  // the decoder side's alone once made
  std::vector<float> scratch_;              // the decoder side's
  std::size_t decoded_ = 0;                 // the decoder side's: where the decoder stands
  std::atomic<std::size_t> stopsAt_;
  Streamer* streamer_ = nullptr;  // set once before its first take, which wakes it
  mutable std::mutex mutex_;      // guards the ring, `hungry_` and `failure_`
  std::vector<float> ring_;
  std::size_t head_ = 0;   // the frame at the ring's read end
  std::size_t ready_ = 0;  // frames ready from head_ on
  bool hungry_ = true;     // the decoder thread was asked for more and has not filled it
  std::string failure_;
};

// The decoder thread of one mixer, over every stream it is given while the stream lives.
// It sleeps until a stream asks for samples, and ends when no stream is left; the next
// stream starts it again.
class Streamer {
 public:
  Streamer() = default;
  ~Streamer();
  Streamer(const Streamer&) = delete;
  Streamer& operator=(const Streamer&) = delete;

  // Main thread. The stream must be let go of before the streamer ends.
  void add(const std::shared_ptr<SoundStream>& stream);
  // Main thread, after letting go of streams: the thread looks whether any is left.
  void released() { wake(); }
  // Any thread: the decoder thread looks at its streams.
  void wake();
  // Whether the decoder thread runs now (tests: it ends when no stream is left).
  bool running() const;

 private:
  void run(std::stop_token stop);

  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::vector<std::weak_ptr<SoundStream>> streams_;
  bool pending_ = false;
  bool running_ = false;
  std::jthread thread_;
};

}  // namespace shici
