// A long sound kept compressed plays the very samples of the same sound decoded whole:
// from its start, from a position (a seek by sample), after a jump, and to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "pack/audio/ogg_encoder.h"
#include "runtime/sound/mixer.h"
#include "runtime/sound/resampler.h"
#include "runtime/sound/sound.h"
#include "runtime/sound/sound_decoder.h"
#include "runtime/sound/sound_stream.h"
#include "support/ogg_damage.h"

namespace shici {
namespace {

// Twelve seconds at `rate`: a gliding tone, so that every stretch differs from the next.
std::shared_ptr<const std::vector<std::uint8_t>> longOgg(int rate, int channels,
                                                         double seconds = 12) {
  const std::size_t frames = std::size_t(rate * seconds);
  std::vector<float> samples(frames * channels);
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[i * channels + c] =
          float(0.4 * std::sin(2 * M_PI * (200.0 + 30.0 * c + i * 40.0 / rate) * i / rate));
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  std::string error;
  EXPECT_TRUE(encodeOggVorbis(samples, channels, rate, bytes.get(), &error)) << error;
  return bytes;
}

// Where a jump comes: at the first block after the first second.
std::size_t jumpAt(std::size_t from) {
  return from + (SoundData::kRate + 255) / 256 * 256;
}

// Everything the stream gives from `from` on, in blocks of 256 frames, `jump` frames skipped
// at jumpAt().
std::vector<float> streamed(const SoundData& sound, std::size_t from, std::size_t jump) {
  SoundStream stream(sound, from);
  std::vector<float> out, block(256 * sound.channels);
  std::size_t at = from;
  bool jumped = false;
  while (at < sound.frames()) {
    if (!jumped && at == jumpAt(from)) {
      at += jump;
      jumped = true;
      continue;
    }
    std::size_t n = std::min<std::size_t>(256, sound.frames() - at);
    std::size_t got = 0;
    for (int tries = 0; (got = stream.take(at, block.data(), n)) == 0 && tries < 3; ++tries)
      stream.fill();
    EXPECT_EQ(got, n) << "at " << at;
    if (got == 0) break;
    out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(got * sound.channels));
    at += got;
  }
  return out;
}

TEST(SoundStream, PlaysTheSamplesOfTheWholeSound) {
  const struct {
    const char* name;
    int rate, channels;
    double fromMs, jumpMs;
  } cases[] = {
      {"speech rate, from the start", 22050, 1, 0, 0},
      {"speech rate, from a position", 22050, 1, 4321.5, 0},
      {"speech rate, jumping ahead while playing", 22050, 1, 1000, 2500},
      {"near the end", 22050, 1, 11950, 0},
      {"stereo at the mixer's rate", 48000, 2, 3000, 1200},
  };
  for (const auto& c : cases) {
    auto bytes = longOgg(c.rate, c.channels);
    std::string error;
    auto kept = decodeSound(bytes, &error);
    auto whole = decodeSound(std::span<const std::uint8_t>(*bytes), &error);
    ASSERT_TRUE(kept && whole) << error;
    ASSERT_TRUE(kept->compressed) << c.name << ": a long sound stays compressed";
    ASSERT_FALSE(whole->compressed);
    ASSERT_EQ(kept->frames(), whole->frames()) << c.name;
    ASSERT_EQ(kept->channels, whole->channels) << c.name;

    const std::size_t from = std::size_t(std::llround(c.fromMs * SoundData::kRate / 1000));
    const std::size_t jump = std::size_t(std::llround(c.jumpMs * SoundData::kRate / 1000));
    std::vector<float> got = streamed(*kept, from, jump);
    std::vector<float> want;
    for (std::size_t f = from; f < whole->frames(); ++f) {
      if (f == jumpAt(from)) f += jump;
      if (f >= whole->frames()) break;
      for (int ch = 0; ch < whole->channels; ++ch)
        want.push_back(whole->samples[f * whole->channels + ch]);
    }
    ASSERT_EQ(got.size(), want.size()) << c.name;
    double worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
      worst = std::max(worst, double(std::abs(got[i] - want[i])));
    EXPECT_LT(worst, 1e-4) << c.name;
  }
}

// The output's thread mixes while the decoder thread decodes ahead and the main thread asks
// where the playback stands: the samples are the sound's, the position what was taken.
TEST(SoundStream, PlaysThroughTheMixerOnItsOwnThread) {
  auto bytes = longOgg(22050, 1);
  std::string error;
  auto kept = decodeSound(bytes, &error);
  auto whole = decodeSound(std::span<const std::uint8_t>(*bytes), &error);
  ASSERT_TRUE(kept && whole && kept->compressed) << error;
  auto mixer = Mixer::create();
  auto playback = mixer->start(kept, 1, "xinshang", "s1", 2000);
  constexpr int kBlocks = 60;
  std::vector<float> mixed;
  std::thread output([&] {
    std::vector<float> block(kMixBlockFrames * 2);
    for (int b = 0; b < kBlocks; ++b) {
      mixer->mix(block.data(), kMixBlockFrames);
      mixed.insert(mixed.end(), block.begin(), block.end());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  double last = 0;
  for (int i = 0; i < 200 && playback->position() < 2000 + kBlocks * 5; ++i) {
    last = std::max(last, playback->position());
    mixer->soundingLines();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  output.join();
  EXPECT_GE(playback->position(), last);
  EXPECT_DOUBLE_EQ(playback->position(),
                   2000 + kBlocks * double(kMixBlockFrames) * 1000 / SoundData::kRate);
  // Decoded before the start returned: the first blocks are there to the sample.
  const std::size_t from = 2 * SoundData::kRate;
  for (std::size_t i = 0; i < 4 * kMixBlockFrames; ++i)
    ASSERT_NEAR(mixed[2 * i], std::clamp(whole->samples[from + i], -1.0f, 1.0f), 1e-4) << i;
}

// Plays `data` from its start on a mixer that decodes as it mixes, until it has ended.
struct PlayedOut {
  float loudest = 0;
  double endedAt = 0;
  int completions = 0;
  std::vector<SoundFault> faults;
};

PlayedOut playOut(std::shared_ptr<const SoundData> data) {
  PlayedOut out;
  auto mixer = Mixer::create(/*inlineDecoding=*/true);
  mixer->setFaultSink([&](const SoundFault& f) { out.faults.push_back(f); });
  auto playback = mixer->start(data, 3, "zhengdu", "reading", 0);
  playback->watch([&] { ++out.completions; });
  std::vector<float> block(kMixBlockFrames * 2);
  for (int b = 0; b < 4000 && playback->sounding(); ++b) {
    mixer->mix(block.data(), kMixBlockFrames);
    for (float x : block) out.loudest = std::max(out.loudest, std::abs(x));
  }
  out.endedAt = playback->position();
  mixer->deliverCompletions();
  mixer->deliverCompletions();
  return out;
}

// A long sound kept compressed as a file that passed the checks at load some other way
// would be (a chain is refused there): `seconds` long at `rate`.
std::shared_ptr<const SoundData> keptAsIs(std::vector<std::uint8_t> bytes, int rate, int channels,
                                          double seconds) {
  auto compressed = std::make_shared<CompressedSound>();
  compressed->bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  compressed->rate = rate;
  compressed->channels = channels;
  compressed->resampler = std::make_shared<Resampler>(rate, channels);
  auto data = std::make_shared<SoundData>();
  data->channels = channels;
  data->compressed = compressed;
  data->compressedFrames = std::size_t(seconds * SoundData::kRate);
  return data;
}

// Data that turns bad while it plays stops the sound where it does, with one fault told
// and the completion delivered: never a read past what the decoder gave, never the rest
// played.
TEST(SoundStream, StopsWhereItsDataTurnsBad) {
  auto scrambled = std::make_shared<std::vector<std::uint8_t>>(*longOgg(22050, 1));
  scrambleOgg(*scrambled, 0.5, true);
  std::string error;
  auto passed = decodeSound(scrambled, &error);
  ASSERT_TRUE(passed && passed->compressed) << error;
  const auto chain = chainOgg(*longOgg(22050, 2, 9), *longOgg(22050, 1, 6));
  const struct {
    const char* name;
    std::shared_ptr<const SoundData> data;
    double fromMs, toMs;
    float loudest;
    const char* why;
  } cases[] = {
      // Decoded garbage is told apart once it goes far past full scale.
      {"packets scrambled from the middle on", passed, 3000, 6500, 1, "damaged sound data"},
      {"a mono stream after a stereo one", keptAsIs(chain, 22050, 2, 15), 8900, 9000, 0.5f,
       "other channels"},
  };
  for (const auto& c : cases) {
    PlayedOut out = playOut(c.data);
    EXPECT_LE(out.loudest, c.loudest) << c.name;
    EXPECT_GT(out.endedAt, c.fromMs) << c.name;
    EXPECT_LT(out.endedAt, c.toMs) << c.name;
    EXPECT_EQ(out.completions, 1) << c.name;
    ASSERT_EQ(out.faults.size(), 1u) << c.name;
    EXPECT_EQ(out.faults[0].kind, SoundFault::Kind::kDamagedData);
    EXPECT_EQ(out.faults[0].sound, "reading");
    EXPECT_NE(out.faults[0].what.find(c.why), std::string::npos) << out.faults[0].what;
  }
}

// The decoder thread sleeps while the ring is full enough, and ends once no long sound is
// left; the next one starts it again.
TEST(SoundStream, TheDecoderThreadEndsWhenNoLongSoundPlays) {
  auto bytes = longOgg(22050, 1);
  std::string error;
  auto kept = decodeSound(bytes, &error);
  ASSERT_TRUE(kept && kept->compressed) << error;
  auto mixer = Mixer::create();
  auto waitFor = [&](bool running) {
    for (int i = 0; i < 400 && mixer->decoding() != running; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return mixer->decoding() == running;
  };
  for (int round = 0; round < 2; ++round) {
    auto playback = mixer->start(kept, 1, "xinshang", "s1", 1000);
    EXPECT_TRUE(mixer->decoding()) << round;
    std::vector<float> block(kMixBlockFrames * 2);
    for (int b = 0; b < 200; ++b) mixer->mix(block.data(), kMixBlockFrames);
    playback->stop();
    mixer->deliverCompletions();
    EXPECT_TRUE(waitFor(false)) << round << ": still running with nothing to decode";
  }
}

}  // namespace
}  // namespace shici
