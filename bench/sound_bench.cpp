/*
 * Times mixing and decoding, the two kinds of work a sound costs. The mixing benchmark makes noise
 * in memory, starts eight playbacks of it and pulls blocks from the mixer, restarting them off the
 * clock before the noise runs out. The decoding benchmark puts together a WAV file in memory and
 * decodes the same bytes in every iteration.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/sound/mixer.h"
#include "runtime/sound/sound.h"
#include "runtime/sound/sound_decoder.h"

namespace shici {
namespace {

std::shared_ptr<const SoundData> noise(double seconds) {
  auto data = std::make_shared<SoundData>();
  data->samples.resize(std::size_t(seconds * SoundData::kRate) * 2);
  std::uint32_t x = 1;
  for (float& s : data->samples) {
    x = x * 1664525u + 1013904223u;
    // The top 16 bits, 0 to 65535, become -0.125 to just under 0.125, so eight of these at full
    // volume add up to no more than 1.
    s = (int(x >> 16) - 32768) / 262144.0f;
  }
  return data;
}

// What the device's callback costs: one second of audio, in device-sized blocks, with eight
// playbacks sounding. "realtime" is how many seconds of audio one second of CPU mixes.
void BM_MixOneSecondEightPlaybacks(benchmark::State& state) {
  constexpr double kSoundSeconds = 10;
  auto data = noise(kSoundSeconds);
  auto mixer = Mixer::create();
  std::vector<std::shared_ptr<Playback>> playbacks;
  // Replaces all eight playbacks, so that every stretch of iterations starts with the same number
  // sounding.
  auto restart = [&] {
    for (auto& p : playbacks) p->stop();
    playbacks.clear();
    for (int i = 0; i < 8; ++i) playbacks.push_back(mixer->start(data, 1, "bench", "s", i * 100));
    mixer->deliverCompletions();
  };
  restart();
  std::vector<float> block(kMixBlockFrames * 2);
  double played = 0;
  for (auto _ : state) {
    // With a ten-second sound this restarts once eight seconds are played (8 + 1 >= 9), so no
    // playback ends inside a timed iteration.
    if (played + 1 >= kSoundSeconds - 1) {
      state.PauseTiming();
      restart();
      played = 0;
      state.ResumeTiming();
    }
    for (std::size_t done = 0; done < std::size_t(SoundData::kRate); done += kMixBlockFrames)
      mixer->mix(block.data(), kMixBlockFrames);
    benchmark::DoNotOptimize(block.data());
    played += 1;
  }
  state.counters["realtime"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixOneSecondEightPlaybacks)->Unit(benchmark::kMicrosecond);

// Loading a sound that is not at 48 kHz: ten seconds of 22.05 kHz mono, resampled once.
void BM_DecodeAndResampleTenSeconds(benchmark::State& state) {
  constexpr int kRate = 22050;
  std::vector<std::uint8_t> wav = {'R', 'I', 'F',  'F',  0,   0,   0,    0,    'W', 'A', 'V',
                                   'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xac, 0,   0,   2,
                                   0,   16,  0,    'd',  'a', 't', 'a',  0,    0,   0,   0};
  // 22050 samples a second for ten seconds at two bytes each is 441,000 bytes.
  const std::uint32_t dataBytes = kRate * 10 * 2;
  for (int i = 0; i < 4; ++i) {
    // Fills in the two sizes left as zero in the header, low byte first: 441,036 at offset 4 and
    // 441,000 at offset 40.
    wav[4 + i] = std::uint8_t((36 + dataBytes) >> (8 * i));
    wav[40 + i] = std::uint8_t(dataBytes >> (8 * i));
  }
  for (int i = 0; i < kRate * 10; ++i) {
    auto s = std::int16_t(std::lround(12000 * std::sin(2 * M_PI * 300.0 * i / kRate)));
    wav.push_back(std::uint8_t(s));
    wav.push_back(std::uint8_t(std::uint16_t(s) >> 8));
  }
  for (auto _ : state) {
    std::string error;
    auto sound = decodeSound(wav, &error);
    benchmark::DoNotOptimize(sound);
  }
}
BENCHMARK(BM_DecodeAndResampleTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace shici
