#include "runtime/voice/tone_feedback.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

#include "runtime/voice/frame_alignment.h"

namespace shici {

namespace {

constexpr std::size_t kMaxSyllables = 200;
constexpr float kSilentDb = -50;          // the loudest frame quieter than this: nothing heard
constexpr float kSpeechBelowPeakDb = 30;  // speech: frames within this of the loudest
constexpr float kAboveRoomDb = 10;        // and this far above the room's noise
constexpr int kLeastVoicedFrames = 15;    // less voice than this: nothing heard
constexpr double kTooFastShare = 0.55;    // of the model's length
constexpr int kCutShortFrames = 5;        // speech in the recording's last frames
constexpr float kLeastHalfSpread = 1.5f;  // semitones
constexpr int kDimension = 1 + kCepstrumCoefficients - 1;

const float kNan = std::numeric_limits<float>::quiet_NaN();

struct Span {
  int first = -1, last = -1;
  bool empty() const { return last < first; }
  int length() const { return empty() ? 0 : last - first + 1; }
};

float peakDb(const VoiceTrack& t) {
  return t.levelDb.empty() ? -120.0f : *std::max_element(t.levelDb.begin(), t.levelDb.end());
}

// From the first to the last frame loud enough to be speech: near enough the loudest, and well
// above the room's own noise (the level of the quietest tenth of the frames).
Span speechSpan(const VoiceTrack& t) {
  Span s;
  if (t.levelDb.empty()) return s;
  std::vector<float> levels = t.levelDb;
  std::nth_element(levels.begin(), levels.begin() + levels.size() / 10, levels.end());
  const float peak = peakDb(t), room = levels[levels.size() / 10];
  const float floor = std::max({kSilentDb - 10.0f, peak - kSpeechBelowPeakDb,
                                std::min(room + kAboveRoomDb, peak - kAboveRoomDb)});
  for (int f = 0; f < static_cast<int>(t.levelDb.size()); ++f) {
    if (t.levelDb[f] < floor) continue;
    if (s.first < 0) s.first = f;
    s.last = f;
  }
  return s;
}

int voicedFrames(const VoiceTrack& t, Span s) {
  int n = 0;
  for (int f = s.first; f <= s.last; ++f) n += !std::isnan(t.pitch.semitones[f]);
  return n;
}

// The pitch with octave slips and single-frame glitches taken out: each voiced frame becomes the
// median of the voiced frames around it, or unvoiced when it lies far from them.
std::vector<float> smoothed(const std::vector<float>& pitch) {
  std::vector<float> out(pitch.size(), kNan);
  std::vector<float> near;
  const int n = static_cast<int>(pitch.size());
  for (int f = 0; f < n; ++f) {
    if (std::isnan(pitch[f])) continue;
    near.clear();
    for (int g = std::max(0, f - 3); g <= std::min(n - 1, f + 3); ++g)
      if (!std::isnan(pitch[g])) near.push_back(pitch[g]);
    if (near.size() < 3) continue;
    std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
    const float median = near[near.size() / 2];
    if (std::abs(pitch[f] - median) <= 4) out[f] = median;
  }
  return out;
}

// A speaker's own pitch: the middle of the range between the 10th and the 90th percentile of
// the voiced frames, and half its spread. The middle of the range, unlike the median, stays
// where it is when the pupil says one tone in the place of another.
struct Range {
  float middle = 0, halfSpread = kLeastHalfSpread;
};

Range rangeOf(const std::vector<float>& pitch, Span s) {
  std::vector<float> voiced;
  for (int f = s.first; f <= s.last; ++f)
    if (!std::isnan(pitch[f])) voiced.push_back(pitch[f]);
  Range r;
  if (voiced.empty()) return r;
  std::sort(voiced.begin(), voiced.end());
  auto at = [&](double q) { return voiced[static_cast<std::size_t>(q * (voiced.size() - 1))]; };
  r.middle = (at(0.1) + at(0.9)) / 2;
  r.halfSpread = std::max(kLeastHalfSpread, (at(0.9) - at(0.1)) / 2);
  return r;
}

// Alignment features of the frames of `s`: the level below the peak and the cepstrum's shape
// (coefficients 1 on) less its mean over the speech, each scaled by `scale`.
std::vector<float> features(const VoiceTrack& t, Span s,
                            const std::array<float, kDimension>& scale) {
  std::array<double, kDimension> mean{};
  for (int f = s.first; f <= s.last; ++f)
    for (int k = 1; k < kCepstrumCoefficients; ++k) mean[k] += t.cepstrum[f][k];
  for (auto& m : mean) m /= s.length();
  const float peak = peakDb(t);
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(s.length()) * kDimension);
  for (int f = s.first; f <= s.last; ++f) {
    out.push_back(std::max(-40.0f, t.levelDb[f] - peak) * scale[0]);
    for (int k = 1; k < kCepstrumCoefficients; ++k)
      out.push_back(static_cast<float>(t.cepstrum[f][k] - mean[k]) * scale[k]);
  }
  return out;
}

// Each cepstral coefficient scaled by the spread of both voices' values; the level, a dB a unit,
// weighs most: the rise and fall of loudness from syllable to syllable is what two voices as
// different as a teacher's and a child's share best.
std::array<float, kDimension> featureScale(const VoiceTrack& a, Span sa, const VoiceTrack& b,
                                           Span sb) {
  std::array<float, kDimension> scale{};
  scale[0] = 1.0f;
  for (int k = 1; k < kCepstrumCoefficients; ++k) {
    double sum = 0, square = 0;
    int n = 0;
    for (auto [t, s] : {std::pair{&a, sa}, std::pair{&b, sb}}) {
      for (int f = s.first; f <= s.last; ++f) {
        sum += t->cepstrum[f][k];
        square += double(t->cepstrum[f][k]) * t->cepstrum[f][k];
        ++n;
      }
    }
    const double variance = square / n - (sum / n) * (sum / n);
    scale[k] = variance > 1e-9 ? static_cast<float>(1 / std::sqrt(variance)) : 0.0f;
  }
  return scale;
}

// A tone's contour at a quarter, the middle and near the end of its syllable, in halves of the
// speaker's spread from the middle of the speaker's range: the tone letters (55, 35, 214, 51) drawn
// in a little from the range's edges, as tones are said within a line. The third tone has two:
// dipping and rising (at a pause), and low (before another syllable).
struct Template {
  int tone;
  std::array<float, 3> at;
};
constexpr Template kTemplates[] = {
    {1, {0.6f, 0.6f, 0.6f}},    {2, {-0.4f, -0.2f, 0.5f}}, {3, {-0.6f, -1.0f, -0.5f}},
    {3, {-0.5f, -0.9f, -1.0f}}, {4, {0.7f, 0.1f, -0.9f}},
};
constexpr float kOffsetCost = 1.0f;  // how dearly a template is shifted up or down
constexpr float kMarkMargin = 0.05f;
constexpr float kContextWeight = 0.5f;

using Points = std::vector<std::pair<double, double>>;

double determinant(const double m[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The least-squares parabola y = c0 + c1 t + c2 t² through `points` (a line through fewer
// than six).
bool parabola(const Points& points, double c[3]) {
  double s[5] = {}, r[3] = {};
  for (auto [t, y] : points) {
    double p = 1;
    for (int k = 0; k < 5; ++k) {
      s[k] += p;
      if (k < 3) r[k] += p * y;
      p *= t;
    }
  }
  c[0] = c[1] = c[2] = 0;
  const double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
  const double det = determinant(m);
  if (points.size() >= 6 && std::abs(det) > 1e-12) {
    for (int k = 0; k < 3; ++k) {
      double mk[3][3];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) mk[i][j] = j == k ? r[i] : m[i][j];
      c[k] = determinant(mk) / det;
    }
    return true;
  }
  const double d = s[0] * s[2] - s[1] * s[1];
  if (std::abs(d) < 1e-12) return false;
  c[0] = (r[0] * s[2] - r[1] * s[1]) / d;
  c[1] = (s[0] * r[1] - s[1] * r[0]) / d;
  return true;
}

// The contour's start, middle and end, read off a parabola through its voiced frames. The
// syllable's first fifth and last tenth, where the consonants bend the pitch, are left out, and
// so, after a first fit, are frames far off it (a pitch error or a breath).
constexpr double kFrom = 0.2, kTo = 0.9, kCentre = 0.55;
constexpr float kOutlier = 0.6f;
bool fitOf(const std::vector<float>& z, std::array<float, 3>* at) {
  const int n = static_cast<int>(z.size());
  if (n < 4) return false;
  Points points;
  for (int f = 0; f < n; ++f) {
    const double t = (f + 0.5) / n;
    if (t < kFrom || t > kTo || std::isnan(z[f])) continue;
    points.push_back({t - kCentre, z[f]});
  }
  if (points.size() < 4 || points.size() < 0.4 * (kTo - kFrom) * n) return false;
  double c[3];
  if (!parabola(points, c)) return false;
  Points kept;
  for (auto [t, y] : points)
    if (std::abs(y - (c[0] + c[1] * t + c[2] * t * t)) <= kOutlier) kept.push_back({t, y});
  if (kept.size() >= 4 && kept.size() >= 0.6 * points.size() && kept.size() < points.size() &&
      !parabola(kept, c))
    return false;
  const double ts[3] = {0.25 - kCentre, 0.0, 0.85 - kCentre};
  for (int k = 0; k < 3; ++k)
    (*at)[k] = static_cast<float>(c[0] + c[1] * ts[k] + c[2] * ts[k] * ts[k]);
  return true;
}

float mismatch(const std::array<float, 3>& at, const Template& t) {
  float mean = 0;
  for (int k = 0; k < 3; ++k) mean += (at[k] - t.at[k]) / 3;
  const float offset = mean / (1 + kOffsetCost);
  float sum = 0;
  for (int k = 0; k < 3; ++k) sum += (at[k] - t.at[k] - offset) * (at[k] - t.at[k] - offset) / 3;
  return sum + kOffsetCost * offset * offset;
}

// A syllable is marked when another tone's shape fits its contour clearly better than its own.
// The shapes are first moved as the model's own contour of the syllable departs from its tone's
// shape (where the line's pitch falls away, or a neighbour pulls at it), so that the pupil is
// held to the tone as said in its place. The neutral tone, and a contour too short to judge,
// are left unmarked.
bool marked(const std::vector<float>& pupil, const std::vector<float>& model, int tone) {
  std::array<float, 3> at, said;
  if (tone < 1 || tone > 4 || !fitOf(pupil, &at)) return false;
  std::array<float, 3> shift{};
  if (fitOf(model, &said)) {
    const Template* nearest = nullptr;
    for (const Template& t : kTemplates)
      if (t.tone == tone && (!nearest || mismatch(said, t) < mismatch(said, *nearest)))
        nearest = &t;
    for (int k = 0; k < 3; ++k) shift[k] = (said[k] - nearest->at[k]) * kContextWeight;
  }
  float own = std::numeric_limits<float>::infinity(), other = own;
  for (Template t : kTemplates) {
    for (int k = 0; k < 3; ++k) t.at[k] += shift[k];
    const float d = mismatch(at, t);
    float& best = t.tone == tone ? own : other;
    best = std::min(best, d);
  }
  return own > other + kMarkMargin;
}

PitchContour contourOf(const std::vector<float>& pitch, int first, int last, float middle,
                       double frameSeconds) {
  PitchContour c;
  c.frameSeconds = frameSeconds;
  for (int f = first; f <= last; ++f)
    c.semitones.push_back(std::isnan(pitch[f]) ? kNan : pitch[f] - middle);
  return c;
}

ToneFeedback compare(std::span<const float> model, int modelRate,
                     std::span<const SyllableSpan> syllables, std::span<const float> pupil,
                     int pupilRate) {
  ToneFeedback out;
  const VoiceTrack pupilTrack = trackVoice(pupil, pupilRate);
  const Span pupilSpan = speechSpan(pupilTrack);
  if (pupilSpan.empty() || peakDb(pupilTrack) < kSilentDb ||
      voicedFrames(pupilTrack, pupilSpan) < kLeastVoicedFrames) {
    out.verdict = ReadingVerdict::Silent;
    return out;
  }
  const VoiceTrack modelTrack = trackVoice(model, modelRate);
  const Span modelSpan = speechSpan(modelTrack);
  if (modelSpan.empty() || voicedFrames(modelTrack, modelSpan) < kLeastVoicedFrames) {
    out.verdict = ReadingVerdict::Silent;
    return out;
  }
  if (pupilSpan.last >= static_cast<int>(pupilTrack.levelDb.size()) - kCutShortFrames) {
    out.verdict = ReadingVerdict::CutShort;
    return out;
  }
  if (pupilSpan.length() < kTooFastShare * modelSpan.length()) {
    out.verdict = ReadingVerdict::TooFast;
    return out;
  }

  const auto scale = featureScale(modelTrack, modelSpan, pupilTrack, pupilSpan);
  const std::vector<FrameMatch> path = alignFrames(
      features(modelTrack, modelSpan, scale), features(pupilTrack, pupilSpan, scale), kDimension);
  if (path.empty()) {
    out.verdict = ReadingVerdict::Silent;
    return out;
  }
  const std::vector<float> modelPitch = smoothed(modelTrack.pitch.semitones);
  const std::vector<float> pupilPitch = smoothed(pupilTrack.pitch.semitones);
  const Range modelRange = rangeOf(modelPitch, modelSpan);
  const Range pupilRange = rangeOf(pupilPitch, pupilSpan);
  const double frame = modelTrack.pitch.frameSeconds, pupilFrame = pupilTrack.pitch.frameSeconds;
  const int modelFrames = static_cast<int>(modelTrack.levelDb.size());

  out.verdict = ReadingVerdict::Compared;
  for (const SyllableSpan& s : syllables) {
    if (out.syllables.size() >= kMaxSyllables) break;
    if (!(s.end > s.start) || !(s.start >= 0) || s.start >= modelFrames * frame) continue;
    // The syllable's own frames, and the same within the speech for the alignment.
    const int own = std::min(static_cast<int>(s.start / frame), modelFrames - 1);
    const int ownLast =
        std::clamp(static_cast<int>(std::ceil(s.end / frame)) - 1, own, modelFrames - 1);
    const int first = std::clamp(own, modelSpan.first, modelSpan.last);
    const int last = std::clamp(ownLast, first, modelSpan.last);
    SyllableFeedback fb;
    fb.tone = s.tone >= 1 && s.tone <= 5 ? s.tone : 5;
    const int pupilFirst = pupilSpan.first + path[first - modelSpan.first].first;
    const int pupilLast = std::max(pupilFirst, pupilSpan.first + path[last - modelSpan.first].last);
    fb.model = contourOf(modelPitch, own, ownLast, modelRange.middle, frame);
    fb.pupil = contourOf(pupilPitch, pupilFirst, pupilLast, pupilRange.middle, pupilFrame);
    fb.pupilStart = pupilFirst * pupilFrame;
    fb.pupilEnd = (pupilLast + 1) * pupilFrame;
    auto scaled = [](const PitchContour& c, const Range& r) {
      std::vector<float> z;
      for (float v : c.semitones) z.push_back(std::isnan(v) ? kNan : v / r.halfSpread);
      return z;
    };
    fb.marked = marked(scaled(fb.pupil, pupilRange), scaled(fb.model, modelRange), fb.tone);
    out.syllables.push_back(std::move(fb));
  }
  return out;
}

}  // namespace

std::vector<float> toneShape(int tone, int points) {
  std::vector<float> shape;
  if (points <= 0 || points > 10000) return shape;
  // The five-level tone letters, 1 (low) to 5 (high), at the start, middle and end.
  float a = 3, b = 3, c = 3;
  switch (tone) {
    case 1:
      a = b = c = 5;
      break;
    case 2:
      a = 3, b = 4, c = 5;
      break;
    case 3:
      a = 2, b = 1, c = 4;
      break;
    case 4:
      a = 5, b = 3, c = 1;
      break;
    default:
      break;
  }
  shape.resize(points);
  for (int i = 0; i < points; ++i) {
    const float t = points == 1 ? 0.5f : static_cast<float>(i) / (points - 1);
    // The parabola through the three letters.
    const float level = a * (1 - t) * (1 - 2 * t) + b * 4 * t * (1 - t) + c * t * (2 * t - 1);
    shape[i] = std::clamp((level - 1) / 4, 0.0f, 1.0f);
  }
  return shape;
}

ToneFeedback compareReadings(std::span<const float> model, int modelRate,
                             std::span<const SyllableSpan> syllables, std::span<const float> pupil,
                             int pupilRate) {
  try {
    return compare(model, modelRate, syllables, pupil, pupilRate);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace shici
