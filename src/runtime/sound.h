#pragma once

// Sound playback: library sounds decoded from a module file, playback handles, and the
// mixer below the display tree. The mixer runs on the audio device's thread; everything
// else here runs on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace shici {

class Mixer;

// Decoded audio, 48 kHz interleaved float, mono or stereo (speech stays mono: half the
// memory of a long recording).
struct SoundData {
  static constexpr int kRate = 48000;
  int channels = 2;            // 1 or 2
  std::vector<float> samples;  // frames * channels
  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double durationMs() const { return frames() * 1000.0 / kRate; }
};

// Decodes an Ogg Vorbis or WAV asset with libsndfile, resampling to 48 kHz stereo.
// Safe to call on the loader thread. Returns null and sets `error` on failure.
std::shared_ptr<const SoundData> decodeSound(std::span<const std::uint8_t> bytes,
                                             std::string* error);
// Encodes as Ogg Vorbis (for the content compiler). Returns false and sets `error`. The same
// sound and quality always give the same bytes.
bool encodeOggVorbis(const SoundData& sound, std::vector<std::uint8_t>* out, std::string* error,
                     double quality = 0.4);
// The same for interleaved samples at their own rate (1 or 2 channels); the player
// resamples once when it decodes, so speech can be stored at the rate it was made.
bool encodeOggVorbis(std::span<const float> samples, int channels, int rate,
                     std::vector<std::uint8_t>* out, std::string* error, double quality = 0.4);
// Reads and decodes a WAV or Ogg Vorbis source file (for the content compiler).
std::shared_ptr<const SoundData> readSoundFile(const std::string& path, std::string* error);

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
