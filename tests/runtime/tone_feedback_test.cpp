// The tone feedback on synthetic voices: buzzes whose pitch glides through each syllable's tone,
// loud for the vowel and quiet between syllables, as a model (low and slow) and as a pupil
// (a child's pitch, faster).
#include "runtime/voice/tone_feedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "runtime/voice/frame_alignment.h"
#include "runtime/voice/pitch_track.h"

namespace shici {
namespace {

constexpr int kRate = 22050;

// A tone's pitch through its syllable, in semitones from the voice's middle.
double toneAt(int tone, double t) {
  switch (tone) {
    case 1:
      return 3;
    case 2:
      return -1 + 5 * t;
    case 3:
      return -2 - 2 * std::sin(M_PI * t) + 2 * t;
    case 4:
      return 4 - 8 * t;
    default:
      return -1;
  }
}

struct Voice {
  double hz;         // the middle of the voice's range
  double syllableS;  // a syllable's voiced length
  double gapS;       // the quiet between syllables
  double leadS = 0;  // silence before the first syllable
  double tailS = 0;  // silence after the last
};

// A buzz of ten harmonics, each syllable faded in and out, with faint noise under it all.
std::vector<float> say(const std::vector<int>& tones, const Voice& v,
                       std::vector<SyllableSpan>* spans = nullptr) {
  std::vector<float> out(static_cast<std::size_t>(v.leadS * kRate), 0.0f);
  double phase = 0;
  for (int tone : tones) {
    const double length = tone == 5 ? v.syllableS * 0.5 : v.syllableS;
    const std::size_t n = static_cast<std::size_t>(length * kRate);
    if (spans) spans->push_back({double(out.size()) / kRate, double(out.size() + n) / kRate, tone});
    for (std::size_t i = 0; i < n; ++i) {
      const double t = double(i) / n;
      const double hz = v.hz * std::pow(2.0, toneAt(tone, t) / 12);
      phase += 2 * M_PI * hz / kRate;
      double x = 0;
      for (int k = 1; k <= 10; ++k) x += std::sin(k * phase) / k;
      const double fade = std::min({1.0, t * length / 0.03, (1 - t) * length / 0.03});
      out.push_back(static_cast<float>(0.25 * x * fade));
    }
    out.insert(out.end(), static_cast<std::size_t>(v.gapS * kRate), 0.0f);
  }
  out.insert(out.end(), static_cast<std::size_t>(v.tailS * kRate), 0.0f);
  std::mt19937 random(7);
  std::normal_distribution<float> noise(0.0f, 0.0005f);
  for (float& x : out) x += noise(random);
  return out;
}

const Voice kModel{120, 0.32, 0.08};
const Voice kPupil{260, 0.26, 0.06, 0.4, 1.0};

std::vector<bool> marks(const ToneFeedback& fb) {
  std::vector<bool> m;
  for (const auto& s : fb.syllables) m.push_back(s.marked);
  return m;
}

TEST(ToneFeedback, MarksTheSyllableWhoseToneWasChangedAndNoOther) {
  struct Case {
    std::vector<int> tones;
    int changed;  // -1: read as the model reads
    int to;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 1, 2}, -1, 0}, {{4, 4, 1, 2, 3, 1}, -1, 0}, {{1, 2, 3, 4, 1, 2}, 1, 4},
      {{1, 2, 3, 4, 1, 2}, 3, 1},  {{2, 4, 1, 1, 4, 2}, 2, 4},  {{4, 4, 1, 2, 3, 1}, 4, 1},
      {{1, 2, 4, 5, 1, 4}, 0, 3},  {{3, 1, 4, 2, 2, 4}, 0, 4},
  };
  for (const Case& c : cases) {
    std::vector<SyllableSpan> spans;
    const std::vector<float> model = say(c.tones, kModel, &spans);
    std::vector<int> read = c.tones;
    if (c.changed >= 0) read[c.changed] = c.to;
    std::vector<SyllableSpan> said;
    const std::vector<float> pupil = say(read, kPupil, &said);
    const ToneFeedback fb = compareReadings(model, kRate, spans, pupil, kRate);
    ASSERT_EQ(fb.verdict, ReadingVerdict::Compared);
    ASSERT_EQ(fb.syllables.size(), c.tones.size());
    std::vector<bool> expected(c.tones.size(), false);
    if (c.changed >= 0) expected[c.changed] = true;
    EXPECT_EQ(marks(fb), expected) << "case changing syllable " << c.changed << " to " << c.to;
    // Each syllable is found where the pupil said it.
    for (std::size_t i = 0; i < fb.syllables.size(); ++i)
      EXPECT_NEAR(fb.syllables[i].pupilStart, said[i].start, 0.06) << "syllable " << i;
  }
}

TEST(ToneFeedback, ContoursAreFromEachSpeakersOwnMiddle) {
  std::vector<SyllableSpan> spans;
  const std::vector<float> model = say({1, 4, 2}, kModel, &spans);
  const ToneFeedback fb = compareReadings(model, kRate, spans, say({1, 4, 2}, kPupil), kRate);
  ASSERT_EQ(fb.verdict, ReadingVerdict::Compared);
  ASSERT_EQ(fb.syllables.size(), 3u);
  // The first tone lies above both speakers' medians though one speaks an octave higher.
  for (const PitchContour* c : {&fb.syllables[0].model, &fb.syllables[0].pupil}) {
    std::vector<float> voiced;
    for (float s : c->semitones)
      if (!std::isnan(s)) voiced.push_back(s);
    ASSERT_FALSE(voiced.empty());
    EXPECT_GT(voiced[voiced.size() / 2], 0.5);
    EXPECT_LT(voiced[voiced.size() / 2], 6);
  }
}

TEST(ToneFeedback, ReadingsThatCannotBeComparedGetACalmVerdict) {
  std::vector<SyllableSpan> spans;
  const std::vector<int> tones = {1, 2, 3, 4, 1, 2};
  const std::vector<float> model = say(tones, kModel, &spans);
  const std::vector<float> reading = say(tones, kPupil);

  std::vector<float> cough(static_cast<std::size_t>(2.5 * kRate), 0.0f);
  std::mt19937 random(3);
  std::normal_distribution<float> burst(0.0f, 0.3f);
  for (std::size_t i = kRate / 2; i < kRate / 2 + kRate / 4; ++i) cough[i] = burst(random);
  Voice fast = kPupil;
  fast.syllableS = kModel.syllableS / 2, fast.gapS = kModel.gapS / 2;
  std::vector<float> cut(reading.begin(), reading.begin() + static_cast<long>(1.2 * kRate));
  // A classroom's hum and hiss 25 dB under the voice, from before the pupil starts to the end.
  std::vector<float> noisy = reading;
  std::normal_distribution<float> hiss(0.0f, 0.01f);
  for (float& x : noisy) x += hiss(random);
  std::vector<float> damaged = reading;
  for (std::size_t i = 0; i < damaged.size(); i += 97) damaged[i] = NAN;

  struct Case {
    const char* what;
    std::vector<float> pupil;
    int rate;
    ReadingVerdict verdict;
  };
  const Case cases[] = {
      {"silence", std::vector<float>(3 * kRate, 0.0f), kRate, ReadingVerdict::Silent},
      {"nothing", {}, kRate, ReadingVerdict::Silent},
      {"a cough", cough, kRate, ReadingVerdict::Silent},
      {"twice as fast", say(tones, fast), kRate, ReadingVerdict::TooFast},
      {"cut off early", cut, kRate, ReadingVerdict::CutShort},
      {"no sample rate", reading, 0, ReadingVerdict::Silent},
      {"damaged samples", damaged, kRate, ReadingVerdict::Compared},
      {"over room noise", noisy, kRate, ReadingVerdict::Compared},
  };
  for (const Case& c : cases) {
    const ToneFeedback fb = compareReadings(model, kRate, spans, c.pupil, c.rate);
    EXPECT_EQ(fb.verdict, c.verdict) << c.what;
    EXPECT_EQ(fb.syllables.empty(), c.verdict != ReadingVerdict::Compared) << c.what;
  }
}

TEST(ToneFeedback, BadSyllablesAreDroppedAndLongSoundsBounded) {
  std::vector<SyllableSpan> spans;
  const std::vector<float> model = say({1, 4}, kModel, &spans);
  spans.push_back({0.5, 0.2, 1});  // ends before it starts
  spans.push_back({-1, 0.1, 2});   // before the sound
  spans.push_back({100, 101, 3});  // after it
  spans.push_back({0.1, 0.2, 9});  // no such tone: neutral
  const ToneFeedback fb = compareReadings(model, kRate, spans, say({1, 4}, kPupil), kRate);
  ASSERT_EQ(fb.verdict, ReadingVerdict::Compared);
  ASSERT_EQ(fb.syllables.size(), 3u);
  EXPECT_EQ(fb.syllables[2].tone, 5);

  // Ten minutes of reading are looked at for their first minute only, in bounded time.
  std::vector<float> endless;
  const std::vector<float> line = say({1, 2, 3, 4}, kPupil);
  while (endless.size() < 600u * kRate) endless.insert(endless.end(), line.begin(), line.end());
  const ToneFeedback bounded = compareReadings(endless, kRate, spans, endless, kRate);
  EXPECT_LE(bounded.syllables.size(), spans.size());
}

TEST(ToneShape, FollowsTheToneLetters) {
  const std::vector<float> level = toneShape(1, 5), rising = toneShape(2, 5),
                           dipping = toneShape(3, 9), falling = toneShape(4, 5);
  ASSERT_EQ(level.size(), 5u);
  EXPECT_FLOAT_EQ(level.front(), 1);
  EXPECT_FLOAT_EQ(level.back(), 1);
  EXPECT_LT(rising.front(), rising.back());
  EXPECT_FLOAT_EQ(falling.front(), 1);
  EXPECT_FLOAT_EQ(falling.back(), 0);
  EXPECT_LT(*std::min_element(dipping.begin(), dipping.end()), dipping.front());
  EXPECT_LT(dipping.front(), dipping.back());
  EXPECT_TRUE(toneShape(2, 0).empty());
}

TEST(FrameAlignment, PairsLikeFramesAcrossSpeedsWithinItsBound) {
  // A ramp with a step, and the same at half speed.
  std::vector<float> a, b;
  for (int i = 0; i < 40; ++i) a.push_back(i < 20 ? 0.0f : 1.0f);
  for (int i = 0; i < 80; ++i) b.push_back(i < 40 ? 0.0f : 1.0f);
  const auto path = alignFrames(a, b, 1);
  ASSERT_EQ(path.size(), a.size());
  EXPECT_EQ(path.front().first, 0);
  EXPECT_EQ(path.back().last, 79);
  EXPECT_GE(path[20].first, 40);
  EXPECT_LE(path[19].last, 39);
  for (std::size_t i = 1; i < path.size(); ++i) EXPECT_LE(path[i - 1].last, path[i].first + 1);

  // Too long to align frame by frame: aligned on blocks, the step still found near its place.
  std::vector<float> longA(6000, 0.0f), longB(9000, 0.0f);
  std::fill(longA.begin() + 3000, longA.end(), 1.0f);
  std::fill(longB.begin() + 4500, longB.end(), 1.0f);
  const auto blocks = alignFrames(longA, longB, 1);
  ASSERT_EQ(blocks.size(), longA.size());
  EXPECT_NEAR(blocks[3000].first, 4500, 20);
  EXPECT_EQ(blocks.back().last, 8999);

  EXPECT_TRUE(alignFrames({}, b, 1).empty());
  EXPECT_TRUE(alignFrames(a, b, 0).empty());
}

TEST(PitchTrack, FindsAGlidesPitchAndLeavesSilenceUnvoiced) {
  const std::vector<float> glide = say({2}, {220, 0.5, 0.3});
  const VoiceTrack t = trackVoice(glide, kRate);
  ASSERT_EQ(t.pitch.semitones.size(), t.levelDb.size());
  // 220 Hz is 24 semitones above 55 Hz; the glide rises from 23 to 28.
  const float early = t.pitch.semitones[12], late = t.pitch.semitones[42];
  EXPECT_NEAR(early, 23 + 5 * 0.24, 0.7);
  EXPECT_NEAR(late, 23 + 5 * 0.84, 0.7);
  EXPECT_TRUE(std::isnan(t.pitch.semitones[60]));
  EXPECT_TRUE(trackVoice(glide, 4000).levelDb.empty());
}

}  // namespace
}  // namespace shici
