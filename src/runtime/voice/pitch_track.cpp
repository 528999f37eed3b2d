/*
 * Feeds sound to aubio one hop at a time and writes pitch, level and cepstrum onto one shared
 * frame grid. Level is measured from the hop itself, while pitch and cepstrum come from longer
 * windows and are written back to earlier frames to make up for the delay. Samples are cleaned and
 * clamped before aubio sees them.
 */
#include "runtime/voice/pitch_track.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>

namespace shici {

namespace {

constexpr float kMinHz = 60, kMaxHz = 900;
constexpr float kMinConfidence = 0.5f;
constexpr float kFloorDb = -120;
constexpr int kMelBands = 40;

// The freeing function is a template argument, so each pointer type carries its own and stores
// nothing extra.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using PitchPtr = std::unique_ptr<aubio_pitch_t, Deleter<aubio_pitch_t, del_aubio_pitch>>;
using PvocPtr = std::unique_ptr<aubio_pvoc_t, Deleter<aubio_pvoc_t, del_aubio_pvoc>>;
using MfccPtr = std::unique_ptr<aubio_mfcc_t, Deleter<aubio_mfcc_t, del_aubio_mfcc>>;
using VecPtr = std::unique_ptr<fvec_t, Deleter<fvec_t, del_fvec>>;
using CvecPtr = std::unique_ptr<cvec_t, Deleter<cvec_t, del_cvec>>;

// The smallest power of two of at least `samples`.
uint_t window(double samples) {
  // The result is at least 256. At 16000 Hz the pitch window asks for 640 and gets 1024, and the
  // spectrum's asks for 400 and gets 512.
  uint_t w = 256;
  while (w < samples) w *= 2;
  return w;
}

}  // namespace

VoiceTrack trackVoice(std::span<const float> pcm, int rate) {
  VoiceTrack track;
  if (rate < 8000 || rate > 192000) return track;
  const uint_t hop = static_cast<uint_t>(rate / 100);
  // Taken from the whole-sample hop, not set to 0.01: at 22050 Hz the hop is 220 samples, or about
  // 9.98 ms.
  track.pitch.frameSeconds = static_cast<double>(hop) / rate;
  const std::size_t length =
      std::min(pcm.size(), static_cast<std::size_t>(kMaxTrackSeconds * rate));
  // A last piece shorter than a hop gets no frame of its own.
  const std::size_t frames = length / hop;
  if (frames == 0) return track;
  // The pitch window holds two periods of the lowest pitch; the spectrum's is about 25 ms.
  const uint_t pitchWindow = window(rate / 25.0), spectrumWindow = window(rate / 40.0);

  PitchPtr detector(new_aubio_pitch("yinfast", pitchWindow, hop, static_cast<uint_t>(rate)));
  PvocPtr pvoc(new_aubio_pvoc(spectrumWindow, hop));
  MfccPtr mfcc(
      new_aubio_mfcc(spectrumWindow, kMelBands, kCepstrumCoefficients, static_cast<uint_t>(rate)));
  VecPtr in(new_fvec(hop)), pitch(new_fvec(1)), coefficients(new_fvec(kCepstrumCoefficients));
  CvecPtr spectrum(new_cvec(spectrumWindow));
  // If any object could not be made, the track goes back with no frames, and the pointers free the
  // rest.
  if (!detector || !pvoc || !mfcc || !in || !pitch || !coefficients || !spectrum) return track;
  aubio_pitch_set_unit(detector.get(), "Hz");
  aubio_pitch_set_silence(detector.get(), -70);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // All three lists get the same length here, so one frame index serves them all.
  track.pitch.semitones.assign(frames, nan);
  track.levelDb.assign(frames, kFloorDb);
  track.cepstrum.assign(frames, {});
  // Each hop's analysis is of the window that ends with it: the frame it describes lies half
  // a window back.
  const std::size_t pitchLag = (pitchWindow / 2) / hop, spectrumLag = (spectrumWindow / 2) / hop;
  const std::size_t lag = std::max(pitchLag, spectrumLag);
  // The extra `lag` hops bring out the last frames' results, with silence once the sound has run
  // out. At 16000 Hz the hop is 160, so the pitch lag is 512 / 160 = 3 and the spectrum's 256 /
  // 160 = 1: the pitch found at hop 3 belongs to frame 0.
  for (std::size_t f = 0; f < frames + lag; ++f) {
    double energy = 0;
    for (uint_t i = 0; i < hop; ++i) {
      const std::size_t at = f * hop + i;
      float x = at < length ? pcm[at] : 0.0f;
      // Needed before the clamp, which lets NaN through.
      if (!std::isfinite(x)) x = 0;
      x = std::clamp(x, -1.0f, 1.0f);
      in->data[i] = x;
      energy += static_cast<double>(x) * x;
    }
    if (f < frames) {
      const double rms = std::sqrt(energy / hop);
      track.levelDb[f] =
          rms > 0 ? std::max(kFloorDb, static_cast<float>(20 * std::log10(rms))) : kFloorDb;
    }
    // Called for every hop, even when the result is not kept, because the detector builds its
    // window from successive hops.
    aubio_pitch_do(detector.get(), in.get(), pitch.get());
    if (f >= pitchLag && f - pitchLag < frames) {
      const float hz = pitch->data[0];
      // Semitones count from 55 Hz, so 110 Hz gives 12 and 220 Hz gives 24. A frame that fails the
      // test keeps its NaN.
      if (aubio_pitch_get_confidence(detector.get()) >= kMinConfidence && hz >= kMinHz &&
          hz <= kMaxHz)
        track.pitch.semitones[f - pitchLag] = static_cast<float>(12 * std::log2(hz / 55.0));
    }
    aubio_pvoc_do(pvoc.get(), in.get(), spectrum.get());
    aubio_mfcc_do(mfcc.get(), spectrum.get(), coefficients.get());
    if (f >= spectrumLag && f - spectrumLag < frames) {
      auto& c = track.cepstrum[f - spectrumLag];
      for (int k = 0; k < kCepstrumCoefficients; ++k)
        c[k] = std::isfinite(coefficients->data[k]) ? coefficients->data[k] : 0.0f;
    }
  }
  return track;
}

float medianPitch(const PitchContour& contour) {
  std::vector<float> voiced;
  // NaN has to go first, since it has no place in the order that nth_element relies on.
  for (float s : contour.semitones)
    if (!std::isnan(s)) voiced.push_back(s);
  if (voiced.empty()) return std::numeric_limits<float>::quiet_NaN();
  // With an even count this is the upper of the two middle values, not their mean: 1, 2, 3, 4
  // gives 3.
  auto mid = voiced.begin() + voiced.size() / 2;
  std::nth_element(voiced.begin(), mid, voiced.end());
  return *mid;
}

}  // namespace shici
