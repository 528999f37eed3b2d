/*
 * Mixes a recording down to mono, takes its loudness frame by frame from trackVoice and cuts the
 * voiced part into one span per tone. Boundaries stay frame indices until the last loop turns them
 * into seconds. The tones supply the number of spans and their labels, and have no effect on where
 * the cuts fall.
 */
#include "pack/audio/syllable_timing.h"

#include <algorithm>
#include <cstddef>

#include "runtime/voice/pitch_track.h"

namespace shici::pack {

std::vector<SyllableSpan> syllablesByLoudness(const Pcm& recording, const std::vector<int>& tones) {
  std::vector<SyllableSpan> out;
  if (tones.empty() || recording.channels < 1) return out;
  std::vector<float> mono(recording.frames());
  for (std::size_t i = 0; i < mono.size(); ++i) {
    float sum = 0;
    for (int c = 0; c < recording.channels; ++c)
      sum += recording.samples[i * recording.channels + c];
    mono[i] = sum / recording.channels;
  }
  const VoiceTrack track = trackVoice(mono, recording.rate);
  const std::vector<float>& level = track.levelDb;
  const int frames = static_cast<int>(level.size());
  if (frames < static_cast<int>(tones.size())) return out;
  const float peak = *std::max_element(level.begin(), level.end());
  // A peak of -20 dB puts the floor at -50; a peak of -40 stops it at -60, not -70.
  const float floor = std::max(-60.0f, peak - 30);
  int first = 0, last = frames - 1;
  while (first < frames && level[first] < floor) ++first;
  while (last > first && level[last] < floor) --last;
  // Nothing stands out (the pack refuses such a recording before this): the whole of it.
  if (first >= frames) first = 0, last = frames - 1;

  // Loudness smoothed over 50 ms, so that a boundary falls in a dip, not on one quiet frame.
  std::vector<float> smooth(frames);
  for (int f = 0; f < frames; ++f) {
    float sum = 0;
    int n = 0;
    for (int g = std::max(0, f - 2); g <= std::min(frames - 1, f + 2); ++g) sum += level[g], ++n;
    smooth[f] = sum / n;
  }
  const int n = static_cast<int>(tones.size());
  const double share = double(last + 1 - first) / n;
  std::vector<int> bounds = {first};
  for (int k = 1; k < n; ++k) {
    const int even = first + static_cast<int>(k * share);
    // With 10 frames a share the search reaches 4 either way, so windows around 20 and 30 (16..24,
    // 26..34) cannot overlap.
    const int reach = static_cast<int>(share * 0.4);
    // Starting from the even share lets it win ties, since only a strictly quieter frame replaces
    // it.
    int best = std::max(even, bounds.back() + 1);
    for (int f = std::max(bounds.back() + 1, even - reach); f <= std::min(last, even + reach); ++f)
      if (smooth[f] < smooth[best]) best = f;
    bounds.push_back(std::min(best, last));
  }
  bounds.push_back(last + 1);
  const double frame = track.pitch.frameSeconds;
  for (int k = 0; k < n; ++k) {
    // When the voice has fewer frames than tones, bounds repeat at `last`; this still gives each
    // span one frame.
    const int to = std::max(bounds[k] + 1, bounds[k + 1]);
    out.push_back({bounds[k] * frame, to * frame, tones[k]});
  }
  return out;
}

}  // namespace shici::pack
