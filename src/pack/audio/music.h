#pragma once

// Sampled sound made at pack time: the buffer type shared with the speech maker, the short
// feedback sounds of the activities, and the quiet plucked-string music laid under readings.

#include <cstdint>
#include <vector>

namespace shici::pack {

// Interleaved float samples in [-1, 1].
struct Pcm {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;

  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double durationMs() const { return rate > 0 ? frames() * 1000.0 / rate : 0.0; }
};

inline constexpr int kMusicRate = 44100;

// A short soft wooden chime (the hint sound), about 0.6 s.
Pcm woodChime();
// A bright bell (a right answer), about 1.4 s.
Pcm bell();
// A low soft knock (a wrong answer), about 0.35 s.
Pcm knock();
// Quiet plucked strings on a pentatonic scale, fading in and out. The seed picks the melody.
// Throws std::invalid_argument unless 0 < seconds <= 600.
Pcm pentatonicMusic(double seconds, std::uint32_t seed);
// The voice with the music under it, `musicGainDb` (negative) below the voice's loudness. The
// music is resampled to the voice's rate, looped if short, and fades out over a short tail
// after the voice ends. Both must be mono; throws std::invalid_argument otherwise.
Pcm mixUnder(const Pcm& voice, const Pcm& music, double musicGainDb = -18.0);
// A track (mono) over the lesson's plucked strings (pentatonicMusic with `seed`), as long as
// it was: the music fades in at the start and out over the track's last second.
Pcm accompanied(const Pcm& track, std::uint32_t seed, double musicGainDb);
// A voice (mono) read to the lesson's plucked strings: the music alone for 1.5 s, then the
// voice over it, the music 18 dB below and fading out after the voice (mixUnder).
Pcm readToMusic(const Pcm& voice, std::uint32_t seed);

}  // namespace shici::pack
