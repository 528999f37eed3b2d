#include "pack/audio/recordings.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

namespace shici::pack {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979;

// Speech-like bursts: a 220 Hz tone whose loudness wavers four times a second, at `peakDb`.
void addVoice(std::vector<float>& out, double seconds, double peakDb) {
  const double amplitude = std::pow(10.0, peakDb / 20);
  const std::size_t n = static_cast<std::size_t>(seconds * kRate);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = double(i) / kRate;
    const double envelope = 0.6 + 0.4 * std::sin(2 * kPi * 4 * t);
    out.push_back(static_cast<float>(amplitude * envelope * std::sin(2 * kPi * 220 * t)));
  }
}

void addSilence(std::vector<float>& out, double seconds, double noiseDb = -200) {
  const double amplitude = std::pow(10.0, noiseDb / 20);
  std::uint32_t seed = 1;
  for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * kRate); ++i) {
    seed = seed * 1664525u + 1013904223u;
    out.push_back(static_cast<float>(amplitude * ((seed >> 8) / double(1 << 24) - 0.5)));
  }
}

Pcm pcmOf(std::vector<float> samples) {
  Pcm p;
  p.rate = kRate;
  p.channels = 1;
  p.samples = std::move(samples);
  return p;
}

double peakDbOf(const Pcm& p) {
  float peak = 0;
  for (float s : p.samples) peak = std::max(peak, std::abs(s));
  return 20 * std::log10(peak);
}

// A recording that starts late and is far too quiet, or one that is too loud: trimmed to
// the voice with a short margin, brought to the speech's loudness, never clipped.
TEST(TrimAndLevel, CutsTheSilenceAroundAndMeetsTheSpeechLoudness) {
  struct Case {
    const char* name;
    double leadS, voiceS, tailS, peakDb, noiseDb;
  };
  const Case cases[] = {
      {"quiet and late", 5.0, 3.0, 2.0, -56, -90},
      {"loud, with room noise", 0.5, 4.0, 1.5, -0.5, -60},
      {"starting at once", 0.0, 2.0, 0.0, -20, -200},
  };
  for (const Case& c : cases) {
    std::vector<float> x;
    addSilence(x, c.leadS, c.noiseDb);
    addVoice(x, c.voiceS, c.peakDb);
    addSilence(x, c.tailS, c.noiseDb);
    const Levelled out = trimAndLevel(pcmOf(x));
    EXPECT_NEAR(out.trimmedMs, std::max(0.0, c.leadS * 1000 - 100), 30) << c.name;
    EXPECT_NEAR(out.pcm.durationMs(),
                c.voiceS * 1000 + (c.leadS > 0 ? 100 : 0) + (c.tailS > 0 ? 200 : 0), 40)
        << c.name;
    EXPECT_NEAR(loudness(out.pcm), kSpeechLoudness, 1.0) << c.name;
    EXPECT_LE(peakDbOf(out.pcm), -0.99) << c.name;
    EXPECT_EQ(out.gainDb > 20, c.peakDb < -40) << c.name << ": raised by " << out.gainDb;
  }
}

TEST(TrimAndLevel, RefusesARecordingThatHoldsNothing) {
  std::vector<float> x;
  addSilence(x, 3.0, -70);
  EXPECT_THROW(trimAndLevel(pcmOf(x)), std::runtime_error);
  EXPECT_THROW(trimAndLevel(pcmOf({})), std::runtime_error);
}

// A narration read with pauses of its own: the captions change where she paused, not where
// the sentences' lengths in characters would put it.
TEST(SentenceStarts, FollowTheRecordingsPauses) {
  std::vector<float> x;
  addSilence(x, 0.1);
  addVoice(x, 1.0, -10);  // a short first sentence, read quickly
  addSilence(x, 0.8);
  addVoice(x, 4.0, -10);  // a long pause inside the second one is shorter than between them
  addSilence(x, 0.3);
  addVoice(x, 2.0, -10);
  addSilence(x, 0.9);
  addVoice(x, 2.0, -10);
  // Equal weights put the boundaries at 2.8 s and 5.6 s: far from 1.9 s and 6.2 s.
  const std::vector<double> starts = sentenceStarts(pcmOf(x), {1, 1, 1});
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0], 0);
  EXPECT_NEAR(starts[1], 1900 - 150, 30);
  EXPECT_NEAR(starts[2], 9100 - 150, 30);

  // No pause at all: where the weights put them.
  std::vector<float> steady;
  addVoice(steady, 6.0, -10);
  const std::vector<double> spread = sentenceStarts(pcmOf(steady), {1, 2, 3});
  EXPECT_NEAR(spread[1], 1000, 1);
  EXPECT_NEAR(spread[2], 3000, 1);
}

// MP3, which a teacher's phone or editor often saves, is read through libsndfile.
TEST(ReadRecording, ReadsAnMp3AtItsRateIntoLevelledSpeech) {
  const fs::path path =
      fs::temp_directory_path() / ("shici_rec_" + std::to_string(::getpid()) + ".mp3");
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!out) GTEST_SKIP() << "this libsndfile writes no MP3";
  std::vector<float> mono;
  addSilence(mono, 1.0);
  addVoice(mono, 2.0, -30);
  std::vector<float> stereo;
  for (float s : mono) stereo.insert(stereo.end(), {s, s});
  sf_writef_float(out, stereo.data(), static_cast<sf_count_t>(mono.size()));
  sf_close(out);
  const Levelled got = readRecording(path.string());
  fs::remove(path);
  EXPECT_EQ(got.pcm.rate, 48000);
  EXPECT_NEAR(got.pcm.durationMs(), 2300, 120);
  EXPECT_NEAR(loudness(got.pcm), kSpeechLoudness, 1.0);
}

}  // namespace
}  // namespace shici::pack
