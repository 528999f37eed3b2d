/*
 * Checks playback, clip-bound sound and the sound codec without an audio device or asset files:
 * the inputs are tones, noise and WAV headers made in memory. The playback tests run on a virtual
 * engine whose time moves by advance(), so positions can be compared almost exactly. An ended
 * sound is told to its watcher at deliverCompletions(), not inside start or advance, so the tests
 * advance first and deliver second. The codec tests encode or hand-build bytes, decode them, and
 * compare length and level, or look for the reason in the error text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pack/audio/ogg_encoder.h"
#include "runtime/sound/audio.h"
#include "runtime/sound/sound.h"
#include "runtime/sound/sound_decoder.h"
#include "support/ogg_damage.h"

namespace shici {
namespace {

// A tone alike on both sides, stored as left-right pairs. The channel count stays at the default
// of SoundData, which has to match that layout. The length is rounded to a whole frame: 1000 ms
// gives 48000 frames, so 96000 samples.
std::shared_ptr<const SoundData> sine(double ms, double hz = 440, double amplitude = 0.5) {
  auto data = std::make_shared<SoundData>();
  auto frames = static_cast<std::size_t>(std::llround(ms * SoundData::kRate / 1000));
  data->samples.resize(frames * 2);
  for (std::size_t i = 0; i < frames; ++i)
    data->samples[2 * i] = data->samples[2 * i + 1] =
        static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / SoundData::kRate));
  return data;
}

// A 16-bit PCM WAV, mono or more, built by hand so that the header can be made to lie.
std::vector<std::uint8_t> wav(int rate, int channels, const std::vector<std::int16_t>& samples,
                              std::uint32_t declaredDataBytes = 0) {
  std::vector<std::uint8_t> out;
  // WAV numbers are little-endian; shifting the value out byte by byte gives that order on any
  // host.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
  };
  std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the format chunk, 8 of the data
  // chunk's head, then the samples. It stays true even when the data chunk's size is made to lie.
  u32(36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);
  u16(std::uint16_t(channels));
  u32(std::uint32_t(rate));
  u32(std::uint32_t(rate * channels * 2));
  u16(std::uint16_t(channels * 2));
  u16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  // Zero stands for the true size, so a false size of zero cannot be asked for.
  u32(declaredDataBytes ? declaredDataBytes : dataBytes);
  for (std::int16_t s : samples) u16(std::uint16_t(s));
  return out;
}

// A mono 32-bit float WAV at 48 kHz: its samples may stand anywhere, as damage leaves them.
std::vector<std::uint8_t> floatWav(const std::vector<float>& samples) {
  // Two 16-bit zeros take the room of one float, so the sizes in the header are already right and
  // only the format fields need rewriting. The samples begin at byte 44, after the fixed header.
  std::vector<std::uint8_t> out = wav(48000, 1, std::vector<std::int16_t>(samples.size() * 2));
  auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
  };
  put(20, 3, 2);          // IEEE float
  put(28, 48000 * 4, 4);  // bytes a second
  put(32, 4, 2);          // bytes a frame
  put(34, 32, 2);         // bits a sample
  std::memcpy(out.data() + 44, samples.data(), samples.size() * sizeof(float));
  return out;
}

// A failed encoding is reported without ending the test, since a fatal assertion cannot be used in
// a function that returns a value; the caller then goes on with whatever bytes there are.
std::vector<std::uint8_t> encoded(const SoundData& data) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(encodeOggVorbis(data, &bytes, &error)) << error;
  return bytes;
}

// Level of one channel over the frames from `from` up to but not including `to`. It reads
// left-right pairs, so it does not fit a mono sound, and the range must not be empty, as its
// length is the divisor.
double rms(const SoundData& data, std::size_t from, std::size_t to, int channel) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i)
    sum += data.samples[2 * i + channel] * data.samples[2 * i + channel];
  return std::sqrt(sum / (to - from));
}

// --- playbacks on the virtual clock ---------------------------------------------------

class PlaybackTest : public ::testing::Test {
 protected:
  // Declared before the sound, so the sound is destroyed first.
  std::unique_ptr<AudioEngine> engine = AudioEngine::createVirtual();
  std::unique_ptr<Sound> sound = engine->makeSound(sine(1000), 1, "xinshang", "s1");
};

// `sounds` tells whether the playback is still sounding right after the start; a start at or past
// the 1000 ms end is not.
struct StartCase {
  const char* name;
  double startMs;
  bool sounds;
};

class StartPositionTest : public PlaybackTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartPositionTest, PlaysFromItsPositionToTheEndAndCompletesOnce) {
  const StartCase& c = GetParam();
  auto playback = sound->start(c.startMs);
  int completions = 0;
  playback->watch([&] { ++completions; });

  EXPECT_EQ(playback->sounding(), c.sounds);
  // A start past the end stands at the end: 7000 becomes 1000.
  EXPECT_DOUBLE_EQ(playback->position(), std::min(c.startMs, 1000.0));
  EXPECT_EQ(completions, 0) << "never inside start";

  if (c.sounds) {
    // Stops one millisecond short of the end: from 400.5 it advances 598.5, to 999. The completion
    // must not be told yet, and the last millisecond brings it.
    engine->advance(1000 - c.startMs - 1);
    engine->deliverCompletions();
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(playback->position(), 999, 1e-9);
    engine->advance(1);
  }
  // For the starts at or past the end this is the first delivery: they never sound, yet they
  // complete once like the others.
  engine->deliverCompletions();
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(playback->sounding());
  EXPECT_DOUBLE_EQ(playback->position(), 1000);
  EXPECT_TRUE(engine->soundingLines().empty());

  engine->advance(500);
  engine->deliverCompletions();
  playback->stop();  // ended: nothing happens
  EXPECT_EQ(completions, 1);
  EXPECT_DOUBLE_EQ(playback->position(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Positions, StartPositionTest,
                         ::testing::Values(StartCase{"Beginning", 0, true},
                                           StartCase{"Middle", 400.5, true},
                                           StartCase{"End", 1000, false},
                                           StartCase{"PastTheEnd", 7000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackTest, StopKeepsThePositionAndNeverCompletes) {
  auto playback = sound->start(0);
  int completions = 0;
  playback->watch([&] { ++completions; });
  engine->advance(250);
  playback->stop();
  playback->stop();
  // Long enough to have carried the sound past its end, had the stop not held.
  engine->advance(2000);
  engine->deliverCompletions();
  EXPECT_FALSE(playback->sounding());
  EXPECT_DOUBLE_EQ(playback->position(), 250);
  EXPECT_EQ(completions, 0);
}

TEST_F(PlaybackTest, EachStartIsItsOwnHandle) {
  auto first = sound->start(0);
  engine->advance(250);
  auto second = sound->start(0);
  engine->advance(100.25);
  EXPECT_NE(first, second);
  // The later start is listed first, so the lines are not in order of starting. Positions are cut
  // to whole milliseconds: 100.25 shows as 100 and 350.25 as 350.
  EXPECT_EQ(engine->soundingLines(),
            (std::vector<std::string>{"sound xinshang s1 100", "sound xinshang s1 350"}));
  first->stop();
  EXPECT_TRUE(second->sounding());
  EXPECT_EQ(engine->soundingLines(), std::vector<std::string>{"sound xinshang s1 100"});
}

TEST_F(PlaybackTest, AWatcherSetAfterTheEndButBeforeDeliveryStillRuns) {
  auto playback = sound->start(0);
  engine->advance(1000);
  int completions = 0;
  playback->watch([&] { ++completions; });
  engine->deliverCompletions();
  EXPECT_EQ(completions, 1);
  playback->watch([&] { ++completions; });  // already told: nothing more to wait for
  engine->deliverCompletions();
  EXPECT_EQ(completions, 1);
}

TEST_F(PlaybackTest, TicksOfAFrameAddUpWithoutDrift) {
  // The Sound made here is gone at the end of the statement, so the playback must carry on without
  // it. Then 1200 steps of 1000/24 ms make 50 seconds, inside the sound's 60.
  auto playback = engine->makeSound(sine(60'000), 1, "yinru", "sd1")->start(0);
  for (int i = 0; i < 24 * 50; ++i) engine->advance(1000.0 / 24);
  EXPECT_NEAR(playback->position(), 50'000, 1e-6);
}

TEST_F(PlaybackTest, AWatcherMayStartTheSoundAgain) {
  std::shared_ptr<Playback> again;
  auto playback = sound->start(900);
  // The new start happens while completions are being delivered, so delivery has to bear a
  // playback being added from within. No time passes afterwards, hence the position 0 below.
  playback->watch([&] { again = sound->start(0); });
  engine->advance(100);
  engine->deliverCompletions();
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->sounding());
  EXPECT_EQ(engine->soundingLines(), std::vector<std::string>{"sound xinshang s1 0"});
}

// A watcher that throws is told as a fault of its owner; the other watchers run, and so do
// those of later completions.
TEST_F(PlaybackTest, AWatcherThatThrowsLeavesTheOthersToRun) {
  std::vector<SoundFault> faults;
  engine->setFaultSink([&](const SoundFault& f) { faults.push_back(f); });
  auto other = engine->makeSound(sine(1000), 2, "yinsong", "s2");
  int ran = 0;
  // The handles are dropped at once; both playbacks still run to their end and their watchers are
  // still called.
  sound->start(0)->watch([] { throw std::runtime_error("no such line"); });
  other->start(0)->watch([&] { ++ran; });
  engine->advance(1000);
  engine->deliverCompletions();
  EXPECT_EQ(ran, 1);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].kind, SoundFault::Kind::kWatcherFailed);
  EXPECT_EQ(faults[0].owner, 1u);
  EXPECT_EQ(faults[0].what, "no such line");

  sound->start(0)->watch([&] { ++ran; });
  engine->advance(1000);
  engine->deliverCompletions();
  EXPECT_EQ(ran, 2) << "a later completion is delivered";
}

TEST_F(PlaybackTest, StopOwnerSilencesOnlyThatOwnerAndDropsItsWatchers) {
  auto other = engine->makeSound(sine(1000), 2, "zhengdu", "sd1");
  int mine = 0, theirs = 0;
  auto a = sound->start(0);
  // Covers a completion that is waiting when its owner is stopped: its watcher must be dropped
  // too, not just those of playbacks still sounding.
  auto ended = sound->start(1000);  // completed, not yet told
  auto b = other->start(0);
  a->watch([&] { ++mine; });
  ended->watch([&] { ++mine; });
  b->watch([&] { ++theirs; });
  engine->advance(300);

  engine->stopOwner(1);
  EXPECT_FALSE(a->sounding());
  EXPECT_DOUBLE_EQ(a->position(), 300);
  EXPECT_EQ(engine->soundingLines(), std::vector<std::string>{"sound zhengdu sd1 300"});

  // Takes the other owner's sound from 300 past its end at 1000, so its watcher is told while the
  // stopped owner's two stay silent.
  engine->advance(1000);
  engine->deliverCompletions();
  EXPECT_EQ(mine, 0);
  EXPECT_EQ(theirs, 1);
}

TEST_F(PlaybackTest, HandlesOutliveTheEngine) {
  auto playing = sound->start(0);
  engine->advance(100);
  // The handle keeps the position reached when the engine went, and stop() on it must still be
  // harmless.
  engine.reset();
  EXPECT_FALSE(playing->sounding());
  EXPECT_DOUBLE_EQ(playing->position(), 100);
  playing->stop();
  auto late = sound->start(200);  // its engine is gone: silent, standing where it started
  EXPECT_FALSE(late->sounding());
  EXPECT_DOUBLE_EQ(late->position(), 200);
}

// --- sound tied to a clip's frames ----------------------------------------------------

TEST(TimelineSoundTest, FollowsTheFrames) {
  auto engine = AudioEngine::createVirtual();
  constexpr double kFrameMs = 1000.0 / 24;
  // Starts at frame 5 with 24 frames a second, so a frame stands for (frame - 5) * 1000 / 24 ms:
  // frame 10 is 208.33, shown as 208, and frame 20 is 625. The 2000 ms sound covers 48 frames, so
  // frame 100 lies past its end.
  auto clip = engine->makeTimelineSound(sine(2000), 7, "ruwen", "narration", 5, 24);
  auto lines = [&] { return engine->soundingLines(); };
  using Lines = std::vector<std::string>;

  clip->sync(1, true);
  EXPECT_TRUE(lines().empty()) << "before its start frame";
  clip->sync(5, true);
  EXPECT_EQ(lines(), Lines{"sound ruwen narration 0"});
  for (int frame = 6; frame <= 10; ++frame) {  // in step: plays on, never restarted
    // The clock moves before the sync, so the sound has already reached the frame it is compared
    // with.
    engine->advance(kFrameMs);
    clip->sync(frame, true);
  }
  EXPECT_EQ(lines(), Lines{"sound ruwen narration 208"});

  clip->sync(20, true);  // a go-to jumps the sound to the frame
  EXPECT_EQ(lines(), Lines{"sound ruwen narration 625"});
  // Half a frame is 20.83 ms, so the sound stands at 645.83. A sync that corrected so small a
  // difference would put it back to 625.
  engine->advance(kFrameMs / 2);
  clip->sync(20, true);  // within a frame: left alone
  EXPECT_EQ(lines(), Lines{"sound ruwen narration 645"});

  clip->sync(20, false);
  EXPECT_TRUE(lines().empty());
  engine->advance(500);
  clip->sync(20, true);  // play resumes at the frame, not where the time went
  EXPECT_EQ(lines(), Lines{"sound ruwen narration 625"});

  clip->sync(1, true);  // looped back before the start frame
  EXPECT_TRUE(lines().empty());
  clip->sync(100, true);  // past the sound's end
  EXPECT_TRUE(lines().empty());

  clip->sync(8, true);
  engine->stopOwner(7);
  EXPECT_TRUE(lines().empty());
  clip->sync(9, true);
  clip->stop();
  EXPECT_TRUE(lines().empty());
}

TEST(TimelineSoundTest, LoopsBackToItsBeginningAtFrameOne) {
  auto engine = AudioEngine::createVirtual();
  auto clip = engine->makeTimelineSound(sine(2000), 7, "ruwen", "narration", 1, 24);
  clip->sync(1, true);
  for (int frame = 2; frame <= 24; ++frame) {
    engine->advance(1000.0 / 24);
    clip->sync(frame, true);
  }
  EXPECT_EQ(engine->soundingLines(), std::vector<std::string>{"sound ruwen narration 958"});
  // The sound stands at 1000 of its 2000 ms, still playing, when frame 1 asks for 0. A whole
  // second is far more than a frame, so the sync has to move it back.
  engine->advance(1000.0 / 24);
  clip->sync(1, true);
  EXPECT_EQ(engine->soundingLines(), std::vector<std::string>{"sound ruwen narration 0"});
  clip.reset();  // a clip that goes away takes its sound with it
  EXPECT_TRUE(engine->soundingLines().empty());
}

// --- decoding and encoding ------------------------------------------------------------

TEST(SoundCodecTest, OggRoundTripKeepsLengthAndLevelAndIsReproducible) {
  // The odd 123 frames keep the length off a round number, so padding left at the end would show.
  // In milliseconds it is 1002.5625, which sine() rounds back to 48123 frames.
  constexpr std::size_t kFrames = 48'000 + 123;
  auto source = sine(kFrames * 1000.0 / SoundData::kRate, 440, 0.5);
  auto bytes = encoded(*source);
  EXPECT_EQ(bytes, encoded(*source)) << "same sound, same bytes";

  std::string error;
  auto back = decodeSound(bytes, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_NEAR(double(back->frames()), double(kFrames), 1.0);
  // The first 100 ms and the end are left out, so edge effects do not count. The 0.8 s measured
  // hold 352 whole cycles of 440 Hz, and a sine's level is its amplitude over the root of two,
  // about 0.354 here.
  EXPECT_NEAR(rms(*back, 4800, 43200, 0), 0.5 / std::sqrt(2.0), 0.02);
  EXPECT_NEAR(rms(*back, 4800, 43200, 1), 0.5 / std::sqrt(2.0), 0.02);
}

// Speech is mono: it stays mono (half the memory), resampled once to 48 kHz.
TEST(SoundCodecTest, MonoAtAnotherRateStaysMonoAt48k) {
  constexpr int kRate = 22050;
  std::vector<std::int16_t> samples(kRate);  // one second of 1 kHz
  for (int i = 0; i < kRate; ++i)
    samples[i] = std::int16_t(std::lround(16000 * std::sin(2 * M_PI * 1000.0 * i / kRate)));
  std::string error;
  auto sound = decodeSound(wav(kRate, 1, samples), &error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->channels, 1);
  EXPECT_NEAR(double(sound->frames()), 48'000, 1.0);
  // A 16-bit sample is divided by 32768 to reach the float scale, so the amplitude is about 0.488
  // and the level about 0.345.
  double expected = 16000.0 / 32768 / std::sqrt(2.0);
  double sum = 0, lag = 0;
  for (std::size_t i = 4800; i < 43200; ++i) {
    sum += sound->samples[i] * sound->samples[i];
    // Still 1 kHz: one cycle every 48 output frames.
    lag += sound->samples[i] * sound->samples[i + 48];
  }
  EXPECT_NEAR(std::sqrt(sum / (43200 - 4800)), expected, 0.01 * expected);
  // Multiplying the sound by itself one cycle later averages to the level squared, about 0.119, if
  // the cycle is 48 frames; a drifted pitch falls out of step and lowers it. The sum ends at
  // 43200, which leaves room for reading 48 frames ahead.
  EXPECT_NEAR(lag / (43200 - 4800), expected * expected, 0.01 * expected * expected);
}

// `reason` is a part of the expected error text, so the wording around it may change.
struct BadAsset {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* reason;
};

TEST(SoundCodecTest, RefusesBrokenAssetsWithAReason) {
  auto ogg = encoded(*sine(500));
  auto halfOgg = std::vector<std::uint8_t>(ogg.begin(), ogg.begin() + ogg.size() / 2);
  auto flipped = ogg;
  // One changed byte leaves the page's checksum wrong. The scrambled case below has its checksums
  // made right, so that the damage has to be found in the audio itself.
  flipped[flipped.size() / 2] ^= 0x5a;
  std::vector<std::uint8_t> noise(4000);
  // A fixed formula, so the noise is the same on each run.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::uint8_t(i * 7919 >> 3);
  std::vector<std::int16_t> samples(1000, 100);
  auto longer = encoded(*sine(3000));
  auto scrambled = longer;
  scrambleOgg(scrambled, 0.5, false);
  std::vector<float> loud(4800, 0.25f);
  // Frame 2400 at 48 kHz is 0.05 s, the moment the error has to name.
  loud[2400] = 40.0f;

  // The false WAV declares 100000 bytes of data but holds 2000. The 20 bytes of the header-only
  // case end inside the first Ogg page header, which takes at least 27.
  const BadAsset cases[] = {
      {"packets scrambled, checksums made right", scrambled, "damaged Vorbis audio"},
      {"two chained streams", chainOgg(longer, ogg), "chained"},
      {"a sample far past full scale", floatWav(loud), "damaged sound data at 0.05 s"},
      {"a comment header of 100 KiB", oggWithComment(100u << 10), "comment header"},
      {"empty", {}, "empty"},
      {"noise", noise, "unreadable"},
      {"truncated ogg", halfOgg, "truncated"},
      {"damaged ogg", flipped, "corrupt"},
      {"truncated wav", wav(48000, 1, samples, 100'000), "truncated"},
      {"ogg header only", std::vector<std::uint8_t>(ogg.begin(), ogg.begin() + 20), "truncated"},
  };
  for (const BadAsset& c : cases) {
    // A fresh string for each case, so a reason left from the case before cannot satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(decodeSound(c.bytes, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

// What the checks for damage must let through: tags of a usual size, a sound at full scale.
TEST(SoundCodecTest, TakesTagsAndFullScale) {
  std::string error;
  EXPECT_TRUE(decodeSound(oggWithComment(4000), &error)) << error;
  EXPECT_TRUE(decodeSound(floatWav(std::vector<float>(4800, 1.0f)), &error)) << error;
  // Lossy coding can carry a full-scale tone slightly above 1.0, so the check for samples past
  // full scale needs some room.
  EXPECT_TRUE(decodeSound(encoded(*sine(3000, 440, 1.0)), &error)) << error;
}

TEST(SoundCodecTest, ReadSoundFileNamesTheFile) {
  std::string error;
  EXPECT_FALSE(readSoundFile("/nonexistent/a.wav", &error));
  EXPECT_NE(error.find("/nonexistent/a.wav"), std::string::npos) << error;
}

}  // namespace
}  // namespace shici
