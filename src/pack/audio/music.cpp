#include "pack/audio/music.h"
#include "pack/random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace shici::pack {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

using Rng = Random;

struct Mode {
  double ratio;
  double gain;
  double decaySeconds;
};

// A struck body: a sum of exponentially decaying partials with a soft attack.
Pcm struck(double fundamental, const std::vector<Mode>& modes, double seconds, double attackMs,
           double peak) {
  Pcm pcm;
  pcm.rate = kMusicRate;
  const int n = static_cast<int>(seconds * kMusicRate);
  pcm.samples.assign(n, 0.0f);
  const double attack = attackMs / 1000.0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kMusicRate;
    double v = 0;
    for (const Mode& m : modes) {
      v += m.gain * std::exp(-t / m.decaySeconds) * std::sin(kTau * fundamental * m.ratio * t);
    }
    const double env = t < attack ? t / attack : 1.0;
    pcm.samples[i] = static_cast<float>(v * env);
  }
  float maxAbs = 0;
  for (float s : pcm.samples) maxAbs = std::max(maxAbs, std::abs(s));
  if (maxAbs > 0) {
    for (float& s : pcm.samples) s *= static_cast<float>(peak / maxAbs);
  }
  // End on silence so a short fade hides the truncated tail.
  const int fade = std::min(n, kMusicRate / 50);
  for (int i = 0; i < fade; ++i) pcm.samples[n - 1 - i] *= static_cast<float>(i) / fade;
  return pcm;
}

// One Karplus-Strong pluck added into `out` from `start`: a noise burst circulating in a delay
// line with a gentle low-pass, which is what makes it sound like a silk string.
void pluck(std::vector<float>& out, std::size_t start, double frequency, double gain,
           double brightness, Rng& rng) {
  const double delay = kMusicRate / frequency;
  const int len = static_cast<int>(delay);
  std::vector<double> line(len + 2);
  // A softened excitation: filtered noise keeps the attack from clicking.
  double prev = 0;
  for (double& v : line) {
    prev = prev * 0.6 + rng.uniform(-1, 1) * 0.4;
    v = prev;
  }
  const double frac = delay - len;
  const std::size_t length = std::min(out.size() - std::min(out.size(), start),
                                      static_cast<std::size_t>(kMusicRate * 4.0));
  std::size_t pos = 0;
  const double damping = 0.996;
  double last = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t a = pos % line.size();
    const std::size_t b = (pos + 1) % line.size();
    const double sample = line[a];
    // Fractional delay by linear interpolation keeps the scale in tune.
    const double next = (1 - frac) * line[a] + frac * line[b];
    const double filtered = damping * (brightness * next + (1 - brightness) * last);
    last = filtered;
    line[(pos + len) % line.size()] = filtered;
    ++pos;
    const double attack = std::min(1.0, i / (kMusicRate * 0.004));
    out[start + i] += static_cast<float>(sample * gain * attack);
  }
}

}  // namespace

Pcm woodChime() {
  // Free-bar mode ratios of a wooden bar, damped fast: a soft, dry "tok" with a short ring.
  return struck(784.0, {{1.0, 1.0, 0.16}, {2.756, 0.35, 0.06}, {5.404, 0.12, 0.03}}, 0.6, 3.0,
                0.45);
}

Pcm bell() {
  // Partials of a small bright bell: hum, prime, minor third, fifth, nominal.
  return struck(1046.5,
                {{0.5, 0.35, 0.9},
                 {1.0, 1.0, 0.7},
                 {1.19, 0.45, 0.5},
                 {1.5, 0.3, 0.4},
                 {2.0, 0.4, 0.35},
                 {2.51, 0.15, 0.2},
                 {3.01, 0.1, 0.15}},
                1.4, 1.5, 0.55);
}

Pcm knock() {
  Pcm pcm;
  pcm.rate = kMusicRate;
  const int n = static_cast<int>(0.35 * kMusicRate);
  pcm.samples.assign(n, 0.0f);
  Rng rng(7);
  double phase = 0;
  double noise = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kMusicRate;
    // A low thud whose pitch sinks a little, with a breath of muffled noise for the contact.
    const double f = 150.0 + 60.0 * std::exp(-t / 0.02);
    phase += kTau * f / kMusicRate;
    noise = noise * 0.92 + rng.uniform(-1, 1) * 0.08;
    const double body = std::sin(phase) * std::exp(-t / 0.07);
    const double contact = noise * std::exp(-t / 0.012) * 3.0;
    const double env = std::min(1.0, t / 0.002);
    pcm.samples[i] = static_cast<float>((body + contact) * env);
  }
  float maxAbs = 0;
  for (float s : pcm.samples) maxAbs = std::max(maxAbs, std::abs(s));
  for (float& s : pcm.samples) s *= 0.55f / maxAbs;
  return pcm;
}

Pcm pentatonicMusic(double seconds, std::uint32_t seed) {
  if (!(seconds > 0 && seconds <= 600)) {
    throw std::invalid_argument("pentatonic music: length must be between 0 and 600 seconds");
  }
  Pcm pcm;
  pcm.rate = kMusicRate;
  const std::size_t n = static_cast<std::size_t>(seconds * kMusicRate);
  pcm.samples.assign(n, 0.0f);
  Rng rng(0x5EED0000ull + seed);
  // D gong mode, D3 to D5: the low register of the zither.
  static constexpr double kSemis[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24};
  constexpr int kDegrees = static_cast<int>(std::size(kSemis));
  auto pitch = [](int degree) { return 146.83 * std::pow(2.0, kSemis[degree] / 12.0); };
  static constexpr double kBeats[] = {0.75, 1.0, 1.0, 1.5, 1.5, 2.0};
  int degree = 3 + rng.below(4);
  double t = 0.2;
  while (t < seconds - 0.5) {
    const std::size_t at = static_cast<std::size_t>(t * kMusicRate);
    const double gain = rng.uniform(0.5, 0.8);
    pluck(pcm.samples, at, pitch(degree), gain, rng.uniform(0.45, 0.6), rng);
    // Now and then an open fifth or octave below, as the zither's left hand would add.
    if (rng.uniform() < 0.25 && degree >= 3) {
      pluck(pcm.samples, at, pitch(degree - 3), gain * 0.6, 0.45, rng);
    }
    // A gentle melodic walk: mostly steps, sometimes a leap, staying in range.
    const int step = std::array{-2, -1, -1, 1, 1, 2, 0}[rng.below(7)];
    degree = std::clamp(degree + step, 0, kDegrees - 1);
    t += kBeats[rng.below(static_cast<int>(std::size(kBeats)))];
  }
  float maxAbs = 0;
  for (float s : pcm.samples) maxAbs = std::max(maxAbs, std::abs(s));
  const double fadeIn = std::min(1.0, seconds / 4) * kMusicRate;
  const double fadeOut = std::min(2.0, seconds / 3) * kMusicRate;
  for (std::size_t i = 0; i < n; ++i) {
    double env = std::min(1.0, i / fadeIn) * std::min(1.0, (n - i) / fadeOut);
    pcm.samples[i] = maxAbs > 0 ? static_cast<float>(pcm.samples[i] / maxAbs * 0.3 * env) : 0.0f;
  }
  return pcm;
}

Pcm mixUnder(const Pcm& voice, const Pcm& music, double musicGainDb) {
  if (voice.channels != 1 || music.channels != 1) {
    throw std::invalid_argument("mix under: voice and music must both be mono");
  }
  if (voice.rate <= 0 || music.rate <= 0) {
    throw std::invalid_argument("mix under: sample rates must be positive");
  }
  if (musicGainDb > 0) {
    throw std::invalid_argument("mix under: the music must sit below the voice (gain <= 0 dB)");
  }
  Pcm out;
  out.rate = voice.rate;
  const std::size_t tail = static_cast<std::size_t>(1.5 * voice.rate);
  const std::size_t n = voice.samples.size() + tail;
  out.samples.assign(n, 0.0f);
  std::copy(voice.samples.begin(), voice.samples.end(), out.samples.begin());
  if (music.samples.empty()) return out;

  // Loudness is measured over the sounding parts only, so pauses don't make the music louder.
  auto rms = [](const std::vector<float>& s) {
    double sum = 0;
    std::size_t count = 0;
    for (float v : s) {
      if (std::abs(v) > 0.01f) {
        sum += double(v) * v;
        ++count;
      }
    }
    return count ? std::sqrt(sum / count) : 0.0;
  };
  const double voiceRms = rms(voice.samples);
  const double musicRms = rms(music.samples);
  const double target = (voiceRms > 0 ? voiceRms : 0.1) * std::pow(10.0, musicGainDb / 20.0);
  const double gain = musicRms > 0 ? target / musicRms : 0.0;

  const double step = static_cast<double>(music.rate) / voice.rate;
  const std::size_t musicLen = music.samples.size();
  const double fadeIn = 0.5 * voice.rate;
  for (std::size_t i = 0; i < n; ++i) {
    const double pos = std::fmod(i * step, static_cast<double>(musicLen));
    const std::size_t a = static_cast<std::size_t>(pos);
    const double frac = pos - a;
    const double m = (1 - frac) * music.samples[a] + frac * music.samples[(a + 1) % musicLen];
    double env = std::min(1.0, i / fadeIn);
    if (i >= voice.samples.size()) env *= 1.0 - double(i - voice.samples.size()) / tail;
    out.samples[i] = std::clamp(static_cast<float>(out.samples[i] + m * gain * env), -1.0f, 1.0f);
  }
  return out;
}

Pcm accompanied(const Pcm& track, std::uint32_t seed, double musicGainDb) {
  if (track.samples.empty()) return track;
  Pcm out = mixUnder(track, pentatonicMusic(track.durationMs() / 1000.0 + 3.0, seed), musicGainDb);
  out.samples.resize(track.samples.size());
  const std::size_t fade = std::min(out.samples.size(), static_cast<std::size_t>(out.rate));
  for (std::size_t i = 0; i < fade; ++i) {
    const double keep = double(i) / fade;
    const std::size_t at = out.samples.size() - 1 - i;
    // Only the music fades: the voice under the fade is the track's own.
    out.samples[at] =
        static_cast<float>(track.samples[at] + (out.samples[at] - track.samples[at]) * keep);
  }
  return out;
}

Pcm readToMusic(const Pcm& voice, std::uint32_t seed) {
  constexpr double kLeadMs = 1500;
  Pcm lead;
  lead.rate = voice.rate;
  lead.channels = voice.channels;
  lead.samples.assign(static_cast<std::size_t>(kLeadMs * voice.rate / 1000.0) * voice.channels,
                      0.f);
  lead.samples.insert(lead.samples.end(), voice.samples.begin(), voice.samples.end());
  return mixUnder(lead, pentatonicMusic(voice.durationMs() / 1000.0 + 3.0, seed), -18.0);
}

}  // namespace shici::pack
