#pragma once

// Sound: decoded audio, library sounds made from a module's assets, and their playback
// handles. The mixer (mixer.h) plays them on the output's thread; everything here runs on
// the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shici {

class Mixer;
struct CompressedSound;

// Audio at 48 kHz, interleaved float, mono or stereo (speech stays mono: half the memory).
// A short sound is decoded whole; a long one is kept compressed and decoded a little ahead
// of where it plays (sound_stream.h), at the same length to the frame.
struct SoundData {
  static constexpr int kRate = 48000;
  int channels = 2;                                   // 1 or 2
  std::vector<float> samples;                         // decoded: frames * channels
  std::shared_ptr<const CompressedSound> compressed;  // or kept compressed,
  std::size_t compressedFrames = 0;                   // this many frames long
  std::size_t frames() const {
    if (compressed) return compressedFrames;
    return channels > 0 ? samples.size() / channels : 0;
  }
  double durationMs() const { return frames() * 1000.0 / kRate; }
};

// One start of a library sound. Positions are in milliseconds from the sound's beginning.
class Playback {
 public:
  virtual ~Playback() = default;
  virtual double position() const = 0;
  virtual void stop() = 0;  // nothing when already ended or stopped
  virtual bool sounding() const = 0;
  // `onComplete` runs once, on the main thread between ticks, when the sound has played
  // to its end (not when it is stopped).
  virtual void watch(std::function<void()> onComplete) = 0;
};

// A library sound instance, created from its class name in a module.
class Sound {
 public:
  virtual ~Sound() = default;
  // A start at or past the end plays nothing and completes at once.
  virtual std::shared_ptr<Playback> start(double ms) = 0;
  virtual double durationMs() const = 0;
};

}  // namespace shici
