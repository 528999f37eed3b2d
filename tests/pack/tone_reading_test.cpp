// The tone feedback end to end on synthesized speech: the model's syllables as the pack times
// them, a child's voice reading after it, and the syllables of a teacher's recording found by
// its loudness.
#include <gtest/gtest.h>

#include <cmath>

#include "pack/audio/speech.h"
#include "pack/audio/syllable_timing.h"
#include "runtime/voice/tone_feedback.h"

namespace shici::pack {
namespace {

TEST(ToneReading, AChildsWrongToneIsMarkedAndItsRightOnesAreNot) {
  Speaker speaker;
  const std::vector<std::string> line = {"chuang2", "qian2", "ming2", "yue4", "guang1"};
  std::vector<SyllableSpan> spans;
  const Pcm model = speaker.speak(line, Voice::reading(), nullptr, &spans);
  ASSERT_EQ(spans.size(), line.size());
  const Voice child{150, 85, 55, "f4"};
  struct Case {
    int changed;  // -1 for none
    const char* as;
  };
  for (const Case c : {Case{-1, ""}, Case{3, "yue1"}, Case{1, "qian4"}}) {
    std::vector<std::string> read = line;
    if (c.changed >= 0) read[c.changed] = c.as;
    Pcm pupil = speaker.speak(read, child);
    pupil.samples.insert(pupil.samples.begin(), pupil.rate / 4, 0.0f);
    pupil.samples.resize(pupil.samples.size() + pupil.rate, 0.0f);
    const ToneFeedback fb =
        compareReadings(model.samples, model.rate, spans, pupil.samples, pupil.rate);
    ASSERT_EQ(fb.verdict, ReadingVerdict::Compared);
    ASSERT_EQ(fb.syllables.size(), line.size());
    for (int i = 0; i < static_cast<int>(line.size()); ++i)
      EXPECT_EQ(fb.syllables[i].marked, i == c.changed) << "syllable " << i << ", " << c.as;
  }
}

TEST(SyllableTiming, ARecordingIsPartedAtItsDipsOfLoudness) {
  // Three bursts of a 200 Hz buzz, 300, 200 and 400 ms long, with quiet between.
  Pcm rec;
  rec.rate = 16000;
  const double bursts[][2] = {{0.2, 0.5}, {0.58, 0.78}, {0.86, 1.26}};
  rec.samples.assign(static_cast<std::size_t>(1.5 * rec.rate), 0.0f);
  for (auto [from, to] : bursts)
    for (std::size_t i = static_cast<std::size_t>(from * rec.rate); i < to * rec.rate; ++i)
      rec.samples[i] = 0.3f * static_cast<float>(std::sin(2 * M_PI * 200 * i / rec.rate));
  const std::vector<SyllableSpan> spans = syllablesByLoudness(rec, {1, 4, 3});
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_NEAR(spans[0].start, 0.2, 0.03);
  EXPECT_NEAR(spans[1].start, 0.54, 0.06);
  EXPECT_NEAR(spans[2].start, 0.82, 0.06);
  EXPECT_NEAR(spans[2].end, 1.26, 0.03);
  EXPECT_EQ(spans[1].tone, 4);
  // A module always gets a syllable for each tone: silence is shared out evenly.
  const auto silent = syllablesByLoudness(Pcm{16000, 1, std::vector<float>(16000, 0.0f)}, {1, 2});
  ASSERT_EQ(silent.size(), 2u);
  EXPECT_NEAR(silent[1].start, 0.5, 0.02);
  EXPECT_TRUE(syllablesByLoudness(Pcm{16000, 1, std::vector<float>(100, 0.0f)}, {1}).empty());
}

}  // namespace
}  // namespace shici::pack
