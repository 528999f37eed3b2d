#include "pack/audio/speech.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "pack/audio/lesson_audio.h"
#include "pack/audio/music.h"
#include "pack/audio/recordings.h"
#include "support/lesson_files.h"

namespace shici::pack {
namespace {

// The engine is process-wide, so the suite shares one Speaker.
class SpeechTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { speaker = new Speaker(); }
  static void TearDownTestSuite() {
    delete speaker;
    speaker = nullptr;
  }
  static Speaker* speaker;
};
Speaker* SpeechTest::speaker = nullptr;

TEST_F(SpeechTest, SyllablesGiveSoundAndPausesAddTheirLength) {
  const Voice v = Voice::reading();
  const Pcm plain = speaker->speak({"yue4", "luo4", "wu1", "ti2"}, v);
  ASSERT_GT(plain.samples.size(), 0u);
  EXPECT_EQ(plain.channels, 1);
  EXPECT_GT(plain.durationMs(), 500);

  // Marks next to each other make one pause, the longest.
  struct Case {
    std::vector<std::string> marks;
    double ms;
  };
  const Case cases[] = {{{","}, Speaker::kCommaPauseMs},     {{"."}, Speaker::kStopPauseMs},
                        {{"，"}, Speaker::kCommaPauseMs},    {{"—"}, Speaker::kMarkPauseMs},
                        {{"》"}, Speaker::kMarkPauseMs},     {{"）", "，"}, Speaker::kCommaPauseMs},
                        {{"。", "”"}, Speaker::kStopPauseMs}};
  const Pcm a = speaker->speak({"yue4", "luo4"}, v);
  const Pcm b = speaker->speak({"wu1", "ti2"}, v);
  for (const Case& c : cases) {
    std::vector<std::string> tokens = {"yue4", "luo4"};
    tokens.insert(tokens.end(), c.marks.begin(), c.marks.end());
    tokens.insert(tokens.end(), {"wu1", "ti2"});
    const Pcm joined = speaker->speak(tokens, v);
    EXPECT_NEAR(joined.durationMs() - a.durationMs() - b.durationMs(), c.ms, 20) << c.marks[0];
  }
}

TEST_F(SpeechTest, SpellingsOfUmlautUAgree) {
  const Voice v = Voice::reading();
  const Pcm lv = speaker->speak({"lv4", "nv3"}, v);
  EXPECT_GT(lv.durationMs(), 200);
  // The engine's carried waveform state moves lengths by a pitch period or so.
  EXPECT_NEAR(lv.durationMs(), speaker->speak({"lü4", "nü3"}, v).durationMs(), 10);
  EXPECT_NEAR(lv.durationMs(), speaker->speak({"lu:4", "NV3"}, v).durationMs(), 10);
}

TEST_F(SpeechTest, TheTwoRecitationVoicesDiffer) {
  const std::vector<std::string> line = {"jiang1", "feng1", "yu2", "huo3"};
  const Pcm a = speaker->speak(line, Voice::reciteA());
  const Pcm b = speaker->speak(line, Voice::reciteB());
  EXPECT_GT(std::abs(a.durationMs() - b.durationMs()), 50);
}

TEST_F(SpeechTest, EdgesAreTrimmedToTheMargin) {
  const Pcm p = speaker->speak({"shan1"}, Voice::reading());
  const std::size_t margin = static_cast<std::size_t>(Speaker::kEdgeMs * p.rate / 1000);
  ASSERT_GT(p.samples.size(), 2 * margin + 1);
  auto silent = [](float s) { return std::abs(s) < 1e-6f; };
  EXPECT_TRUE(std::all_of(p.samples.begin(), p.samples.begin() + margin, silent));
  EXPECT_FALSE(silent(p.samples[margin]));
  EXPECT_FALSE(silent(p.samples[p.samples.size() - margin - 1]));
}

// Prose reaches the engine as pinyin only, cut at every mark of what is said: a dash, brackets
// and book-title marks are pauses, never deleted so that words run together, and a year goes
// as its digits' words.
TEST_F(SpeechTest, ProseIsHandedToTheEngineAsPinyinCutAtEveryMark) {
  Sentence s;
  s.text = "公元755年——安史之乱（天宝末年）爆发，《春望》写于757年。";
  s.spoken = "公元七五五年——安史之乱（天宝末年）爆发，《春望》写于七五七年。";
  s.pinyin =
      "gōng yuán qī wǔ wǔ nián ān shǐ zhī luàn tiān bǎo mò nián bào fā chūn wàng xiě yú qī wǔ qī "
      "nián";
  std::vector<std::string> handed;
  const Pcm pcm = speaker->speak(spokenSentence(s), Voice::narration(), &handed);
  EXPECT_EQ(handed,
            (std::vector<std::string>{"gong1 yuan2 qi1 wu3 wu3 nian2", "an1 shi3 zhi1 luan4",
                                      "tian1 bao3 mo4 nian2", "bao4 fa1", "chun1 wang4",
                                      "xie3 yu2 qi1 wu3 qi1 nian2"}));
  EXPECT_GT(pcm.durationMs(), 3000);

  // A neutral syllable goes with the tone 5; a leading quotation mark makes no pause.
  s.text = s.spoken = "“诗圣”的诗。";
  s.pinyin = "shī shèng de shī";
  handed.clear();
  speaker->speak(spokenSentence(s), Voice::narration(), &handed);
  EXPECT_EQ(handed, (std::vector<std::string>{"shi1 sheng4", "de5 shi1"}));
}

// Each syllable's stretch of the sound, from the engine's word events: in order, inside the
// sound and its voice, said in the tone listed (a third before a third as a second, but not
// across a pause, and each alone in the chant).
TEST_F(SpeechTest, SyllablesAreTimedWithTheToneTheyAreSaidIn) {
  struct Case {
    std::vector<std::string> tokens;
    Voice voice;
    std::vector<int> tones;
  };
  const Case cases[] = {
      {{"ni3", "hao3", "ma5"}, Voice::reading(), {2, 3, 5}},
      {{"zhan3", "zhuan3", "fan3", "ce4"}, Voice::reading(), {2, 2, 3, 4}},
      {{"ma3", ",", "ma3", "ma1"}, Voice::reading(), {3, 3, 1}},
      {{"yue4", "luo4", ".", "wu1", "ti2"}, Voice::reciteB(), {4, 4, 1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<SyllableSpan> spans;
    const Pcm pcm = speaker->speak(c.tokens, c.voice, nullptr, &spans);
    ASSERT_EQ(spans.size(), c.tones.size()) << c.tokens[0];
    EXPECT_EQ(saidTones(c.tokens), c.tones);
    double last = Speaker::kEdgeMs / 1000 - 1e-9;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(spans[i].tone, c.tones[i]) << c.tokens[0] << " syllable " << i;
      EXPECT_GE(spans[i].start, last);
      EXPECT_GT(spans[i].end - spans[i].start, 0.08);
      last = spans[i].end;
    }
    EXPECT_LE(last, pcm.durationMs() / 1000 - Speaker::kEdgeMs / 1000 + 1e-6);
  }
  // The pause falls between the syllables around it.
  std::vector<SyllableSpan> spans;
  speaker->speak({"ma3", ".", "ma1"}, Voice::reading(), nullptr, &spans);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_GT(spans[1].start - spans[0].end, Speaker::kStopPauseMs / 1000);
}

TEST_F(SpeechTest, BadInputIsRefused) {
  const Voice v = Voice::reading();
  for (const char* bad : {"", "yue7", "1yue", "yue 4", "y-ue4", "好"}) {
    EXPECT_THROW(speaker->speak({"ma1", bad}, v), std::invalid_argument) << bad;
  }
  EXPECT_THROW(speaker->speak({"ma1"}, Voice{120, 50, 50, "no-such-variant"}),
               std::invalid_argument);
  EXPECT_THROW(Speaker second, std::logic_error);
}

// Between two segments of a reading there is at least as much silence as at a stop inside a
// row, and each cue falls in the silence after its segment, not in the voice.
TEST(LayOut, SegmentsRestAtLeastAStopAndCuesFallInTheSilence) {
  constexpr int kRate = 24000;
  std::vector<Pcm> segments;
  for (double ms : {1000.0, 1510.0, 2000.0, 990.0}) {
    Pcm p;
    p.rate = kRate;
    p.samples.assign(static_cast<std::size_t>(ms * kRate / 1000), 0.5f);
    segments.push_back(p);
  }
  for (int gap : {0, 8, 14}) {
    const SegmentTimeline t = layOut(segments, gap, 0);
    ASSERT_EQ(t.labels.size(), segments.size());
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const double voiceEndMs = (t.labels[k] - 2) * 1000.0 / 24 + segments[k].durationMs();
      const double cueMs = (t.cues[k] - 2) * 1000.0 / 24;
      EXPECT_GT(cueMs - voiceEndMs, 124) << "gap " << gap << ", segment " << k;
      EXPECT_LE(cueMs - voiceEndMs, 167) << "gap " << gap << ", segment " << k;
      if (k + 1 == segments.size()) continue;
      const double nextMs = (t.labels[k + 1] - 2) * 1000.0 / 24;
      EXPECT_GE(nextMs - voiceEndMs, Speaker::kStopPauseMs) << "gap " << gap << ", segment " << k;
    }
  }
}

// Lesson 1's reading as packed: its rows hold a stop (。) inside them, and the rest between
// two segments is still the longer; every cue falls 150–210 ms into the silence after its
// segment.
TEST_F(SpeechTest, LessonOneRestsLongerBetweenSegmentsThanInsideARowAndListsAllItSays) {
  Lesson lesson;
  ASSERT_TRUE(readLesson(shici::testing::lessonPath(1), &lesson, nullptr));
  lesson.folder = "/nonexistent";  // no recordings: everything synthesized
  std::mutex lock;
  const LessonAudio audio = makeLessonAudio(lesson, *speaker, lock);
  const SegmentTimeline& t = audio.reading;
  const std::vector<float>& x = t.track.samples;
  const double rate = t.track.rate;
  auto sampleAt = [&](int frame) {
    return std::min(x.size(), static_cast<std::size_t>((frame - 2) * rate / 24));
  };
  auto loud = [](float s) { return std::abs(s) > 300 / 32768.0f; };
  double longestInside = 0, shortestBetween = 1e9;
  for (std::size_t k = 0; k < t.labels.size(); ++k) {
    const std::size_t from = sampleAt(t.labels[k]), to = sampleAt(t.cues[k]);
    std::size_t first = from, last = to;
    while (first < to && !loud(x[first])) ++first;
    while (last > first && !loud(x[last - 1])) --last;
    const double cueMs = (to - last) * 1000 / rate;
    EXPECT_GT(cueMs, 150) << "segment " << k + 1;
    EXPECT_LT(cueMs, 210) << "segment " << k + 1;
    std::size_t run = 0;
    for (std::size_t i = first; i < last; ++i) {
      run = loud(x[i]) ? 0 : run + 1;
      longestInside = std::max(longestInside, run * 1000 / rate);
    }
    if (k + 1 < t.labels.size()) {
      std::size_t next = sampleAt(t.labels[k + 1]);
      while (next < x.size() && !loud(x[next])) ++next;
      shortestBetween = std::min(shortestBetween, (next - last) * 1000 / rate);
    }
  }
  EXPECT_GE(longestInside, Speaker::kStopPauseMs);  // the row's own 。 is there
  EXPECT_GE(shortestBetween, longestInside);

  // The proofreading listing has everything said: each segment, the poem read to music, and
  // every prose sentence, each with what the engine was handed.
  const std::size_t sentences = lesson.texts.narration.size() + lesson.texts.rendering.size() +
                                lesson.texts.appreciation.size();
  ASSERT_EQ(audio.spoken.size(), t.labels.size() + 1 + sentences);
  for (const SpokenText& s : audio.spoken) {
    EXPECT_FALSE(s.handed.empty()) << s.what;
    EXPECT_FALSE(s.voices.empty()) << s.what;
  }
  EXPECT_EQ(audio.spoken.back().what,
            "appreciation, sentence " + std::to_string(lesson.texts.appreciation.size()));
}

TEST(MusicTest, SoundsHaveTheirLengthsAndStayInRange) {
  struct Case {
    const char* name;
    Pcm pcm;
    double minMs, maxMs;
  };
  const Case cases[] = {{"chime", woodChime(), 400, 800},
                        {"bell", bell(), 800, 2000},
                        {"knock", knock(), 200, 500},
                        {"music", pentatonicMusic(8, 3), 7990, 8010}};
  for (const Case& c : cases) {
    EXPECT_GE(c.pcm.durationMs(), c.minMs) << c.name;
    EXPECT_LE(c.pcm.durationMs(), c.maxMs) << c.name;
    float peak = 0;
    for (float s : c.pcm.samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f) << c.name;
    EXPECT_LE(peak, 1.0f) << c.name;
  }
  EXPECT_EQ(pentatonicMusic(5, 1).samples, pentatonicMusic(5, 1).samples);
  EXPECT_NE(pentatonicMusic(5, 1).samples, pentatonicMusic(5, 2).samples);
  EXPECT_THROW(pentatonicMusic(0, 1), std::invalid_argument);
}

TEST(MusicTest, MusicSitsWellUnderTheVoice) {
  Pcm voice;
  voice.rate = 22050;
  for (int i = 0; i < 22050 * 2; ++i) voice.samples.push_back(0.5f * std::sin(i * 0.05f));
  const Pcm mixed = mixUnder(voice, pentatonicMusic(1, 4), -18);
  EXPECT_EQ(mixed.rate, voice.rate);
  EXPECT_GT(mixed.samples.size(), voice.samples.size());
  // After the voice, only music is left: it must be far quieter than the voice was.
  double sum = 0;
  const std::size_t from = voice.samples.size();
  for (std::size_t i = from; i < from + 11025; ++i)
    sum += double(mixed.samples[i]) * mixed.samples[i];
  EXPECT_LT(std::sqrt(sum / 11025), 0.5 / std::sqrt(2.0) * 0.2);
  Pcm stereo = voice;
  stereo.channels = 2;
  EXPECT_THROW(mixUnder(stereo, voice), std::invalid_argument);
  EXPECT_THROW(mixUnder(voice, voice, 3), std::invalid_argument);
}

}  // namespace
}  // namespace shici::pack

namespace shici::pack {
namespace {

// Stretches of sound between silences of at least 50 ms, in samples, leaving out blips
// shorter than 30 ms: the syllables of a chant.
std::vector<std::size_t> soundingRuns(const Pcm& pcm) {
  const std::size_t gap = pcm.rate / 20, blip = pcm.rate * 3 / 100;
  std::vector<std::size_t> runs;
  std::size_t start = 0, quiet = 0;
  bool in = false;
  auto end = [&](std::size_t length) {
    if (length >= blip) runs.push_back(length);
    in = false;
  };
  for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
    if (std::abs(pcm.samples[i]) > 0.01f) {
      if (!in) start = i;
      in = true;
      quiet = 0;
    } else if (in && ++quiet >= gap) {
      end(i - quiet - start);
    }
  }
  if (in) end(pcm.samples.size() - start);
  return runs;
}

// The spread of the voice's pitch in semitones, 10th to 90th percentile, from the
// autocorrelation peak of 40 ms frames that are clearly voiced.
double pitchSpread(const Pcm& pcm) {
  const std::size_t n = pcm.rate / 25, step = pcm.rate / 100;
  const int lo = pcm.rate / 500, hi = pcm.rate / 70;
  std::vector<double> f0;
  for (std::size_t at = 0; at + n + hi < pcm.samples.size(); at += step) {
    double energy = 0;
    for (std::size_t i = 0; i < n; ++i) energy += double(pcm.samples[at + i]) * pcm.samples[at + i];
    if (energy / n < 1e-3) continue;
    double best = 0;
    int lag = 0;
    for (int l = lo; l <= hi; ++l) {
      double c = 0;
      for (std::size_t i = 0; i < n; ++i)
        c += double(pcm.samples[at + i]) * pcm.samples[at + i + l];
      if (c > best) {
        best = c;
        lag = l;
      }
    }
    if (best > 0.6 * energy) f0.push_back(12 * std::log2(double(pcm.rate) / lag));
  }
  if (f0.size() < 10) return 0;
  std::sort(f0.begin(), f0.end());
  return f0[f0.size() * 9 / 10] - f0[f0.size() / 10];
}

// 吟诵 against 朗诵 on a row of seven and a row of two verses: slower, the verse's last
// syllable held at least twice as long as the others, and a wider pitch range.
TEST_F(SpeechTest, TheChantIsSlowerHoldsVerseEndsAndRangesWider) {
  const struct {
    std::vector<std::string> tokens;
    std::size_t syllables, held;
  } rows[] = {
      {spokenLine("京口瓜洲一水间，", "jīng kǒu guā zhōu yì shuǐ jiān"), 7, 1},
      {spokenLine("好雨知时节，当春乃发生。", "hǎo yǔ zhī shí jié dāng chūn nǎi fā shēng"), 10, 2},
  };
  for (const auto& row : rows) {
    const Pcm read = speaker->speak(row.tokens, Voice::reciteA());
    const Pcm chanted = speaker->speak(row.tokens, Voice::reciteB());
    EXPECT_GE(chanted.durationMs() * 0.8, read.durationMs()) << row.syllables;
    std::vector<std::size_t> runs = soundingRuns(chanted);
    ASSERT_EQ(runs.size(), row.syllables);
    // The verse ends: the last syllable and, in a row of two verses, the fifth.
    std::vector<std::size_t> held = {runs.back()};
    if (row.held == 2) held.push_back(runs[4]);
    std::vector<std::size_t> others;
    for (std::size_t k = 0; k < runs.size(); ++k)
      if (k + 1 != runs.size() && !(row.held == 2 && k == 4)) others.push_back(runs[k]);
    const std::size_t longest = *std::max_element(others.begin(), others.end());
    std::sort(others.begin(), others.end());
    for (std::size_t h : held) {
      EXPECT_GE(h, 2 * others[others.size() / 2]) << row.syllables;
      EXPECT_GT(h, longest) << row.syllables;
    }
    EXPECT_GT(pitchSpread(chanted), pitchSpread(read) * 1.2) << row.syllables;
  }
}

TEST(MusicTest, AccompanimentKeepsTheTrackAndItsLength) {
  Pcm track;
  track.rate = 22050;
  track.samples.assign(22050 * 4, 0.f);
  for (std::size_t i = 22050; i < 22050 * 2; ++i) track.samples[i] = 0.3f * std::sin(i * 0.05f);
  const Pcm with = accompanied(track, 7, -20.0);
  ASSERT_EQ(with.samples.size(), track.samples.size());
  double voice = 0, music = 0;
  for (std::size_t i = 22050; i < 22050 * 2; ++i) voice += std::abs(with.samples[i]);
  for (std::size_t i = 22050 * 2; i < 22050 * 3; ++i) music += std::abs(with.samples[i]);
  EXPECT_GT(music, 0);            // the strings play in the voice's rests
  EXPECT_LT(music, voice * 0.3);  // and stay well under it
  EXPECT_EQ(with.samples.back(), track.samples.back());
}

TEST(MusicTest, ReadToMusicOpensOnTheStringsAlone) {
  Pcm voice;
  voice.rate = 22050;
  voice.samples.assign(22050, 0.f);
  double loud = 0;
  for (std::size_t i = 0; i < voice.samples.size(); ++i) {
    voice.samples[i] = 0.3f * std::sin(i * 0.05f);
    loud += std::abs(voice.samples[i]);
  }
  const Pcm read = readToMusic(voice, 7);
  const std::size_t lead = 22050 * 3 / 2;
  ASSERT_EQ(read.rate, voice.rate);
  ASSERT_GE(read.samples.size(), lead + voice.samples.size());
  double before = 0, under = 0;
  for (std::size_t i = 0; i < lead; ++i) before += std::abs(read.samples[i]);
  for (std::size_t i = 0; i < voice.samples.size(); ++i)
    under += std::abs(read.samples[lead + i] - voice.samples[i]);
  // The strings alone for 1.5 s, quiet; then the voice whole, the strings well under it.
  EXPECT_GT(before, 0);
  EXPECT_LT(before, loud * 0.2);
  EXPECT_LT(under, loud * 0.2);
}

// Recordings are levelled to kSpeechLoudness: that is what the synthesized voices measure,
// so that a teacher's row plays at the level of the rows around it.
TEST_F(SpeechTest, RecordingsAreLevelledToTheVoicesOwnLoudness) {
  Lesson lesson;
  ASSERT_TRUE(readLesson(shici::testing::lessonPath(9), &lesson, nullptr));
  for (const Voice& voice : {Voice::reading(), Voice::reciteA(), Voice::narration()}) {
    const Pcm spoken =
        speaker->speak(spokenLine(lesson.rows[0].text, lesson.rows[0].pinyin), voice);
    EXPECT_NEAR(loudness(spoken), kSpeechLoudness, 1.0)
        << voice.describe() << ": " << loudness(spoken);
  }
}

}  // namespace
}  // namespace shici::pack
