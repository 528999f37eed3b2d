#pragma once

// A voice frame by frame: its pitch (aubio's YIN detector, the frames it is not
// confident of left unvoiced), its loudness and its spectral envelope (aubio's mel-frequency
// cepstrum, which follows the sounds said whatever the voice's pitch).

#include <array>
#include <span>
#include <vector>

namespace shici {

// A pitch contour on a fixed frame grid: frame i covers [i, i + 1) * frameSeconds. Values are
// semitones (see VoiceTrack for their reference), NaN where the frame is unvoiced.
struct PitchContour {
  double frameSeconds = 0.01;
  std::vector<float> semitones;
};

inline constexpr int kCepstrumCoefficients = 13;

struct VoiceTrack {
  PitchContour pitch;          // semitones above 55 Hz
  std::vector<float> levelDb;  // each frame's RMS level in dB (full scale = 0), same grid
  // Each frame's cepstrum, same grid; coefficient 0 is the overall level.
  std::vector<std::array<float, kCepstrumCoefficients>> cepstrum;
};

// Sound longer than this is tracked up to this length only, so that time and memory stay
// bounded whatever is handed in.
inline constexpr double kMaxTrackSeconds = 60;

// Tracks `pcm` (mono, at `rate` Hz, 8000 to 192000; any other rate gives an empty track) on a
// 10 ms grid. Voiced frames lie between 60 and 900 Hz.
VoiceTrack trackVoice(std::span<const float> pcm, int rate);

// The median of a contour's voiced values; NaN when none is voiced.
float medianPitch(const PitchContour& contour);

}  // namespace shici
