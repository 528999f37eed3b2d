#pragma once

// Sample-rate conversion to the mixer's rate: windowed-sinc (Kaiser) resampling of
// interleaved samples (1 or 2 channels). The ratio is kept as an exact fraction so that long
// sounds do not drift. A sound may be converted whole, or frame by frame as it streams.

#include <cstdint>
#include <vector>

namespace shici {

class Resampler {
 public:
  Resampler(int rate, int channels);  // from `rate` to 48 kHz

  int channels() const { return channels_; }
  // Output frames made from `inputFrames` input frames.
  std::uint64_t outputFrames(std::uint64_t inputFrames) const;
  // Output frame `n` reads the input frames [first(n), first(n) + width()).
  std::int64_t first(std::uint64_t n) const;
  int width() const { return width_; }
  // Writes output frame `n` from `x`, which points at input frame first(n).
  void frame(std::uint64_t n, const float* x, float* out) const;

 private:
  // The input frame output frame `n` centres on, and the kernel phase it takes.
  void locate(std::uint64_t n, std::uint64_t* ip, std::uint64_t* phase) const;

  int channels_;
  std::uint64_t p_, q_;  // input step per output frame: p / q
  int half_, width_;
  std::uint64_t phases_;
  std::vector<float> kernel_;
};

// Converts a whole sound.
std::vector<float> resample(const std::vector<float>& in, int channels, int rate);

}  // namespace shici
