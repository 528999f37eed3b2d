// The microphone's takes: bounded in memory, and the headless one on the virtual clock.
#include "runtime/sound/microphone.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace shici {
namespace {

// Fills all channels with one value, so a test can tell the level and the length without caring
// how the channels are mixed.
std::shared_ptr<const SoundData> tone(std::size_t frames, int channels, float value) {
  auto d = std::make_shared<SoundData>();
  d->channels = channels;
  d->samples.assign(frames * channels, value);
  return d;
}

TEST(TakeBuffer, KeepsNoMoreThanItsRoomAndTellsTheRecentPeak) {
  TakeBuffer b(1000);
  std::vector<float> block(600, 0.25f);
  b.write(block.data(), block.size());
  EXPECT_EQ(b.frames(), 600u);
  EXPECT_FLOAT_EQ(b.level(), 0.25f);
  block.assign(600, -0.5f);
  b.write(block.data(), block.size());  // only 400 fit
  EXPECT_EQ(b.frames(), 1000u);
  EXPECT_EQ(b.samples().size(), 1000u);
  EXPECT_FLOAT_EQ(b.samples().back(), -0.5f);
  EXPECT_FLOAT_EQ(b.level(), 0.5f);
  // A full buffer takes a further write without growing and without failing.
  b.write(block.data(), block.size());
  EXPECT_EQ(b.frames(), 1000u);
}

TEST(VirtualMicrophone, AbsentUntilASoundIsGivenThenEachTakeHearsTheNext) {
  double now = 0;
  // The clock is captured by reference, so assigning to now moves the takes on with no real
  // waiting.
  VirtualMicrophone mic([&now] { return now; });
  EXPECT_EQ(mic.state(), Microphone::State::kAbsent);
  EXPECT_EQ(mic.record(1000), nullptr);

  mic.give(tone(SoundData::kRate / 2, 2, 0.5f));  // half a second, stereo
  EXPECT_EQ(mic.state(), Microphone::State::kPresent);
  auto take = mic.record(1000);
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(take->frames(), 0u);
  now = 250;
  // 250 of the 1000 ms asked for have passed, which is a quarter of kRate.
  EXPECT_EQ(take->frames(), SoundData::kRate / 4);
  EXPECT_FLOAT_EQ(take->level(), 0.5f);
  now = 5000;  // past its length: the take stops there, silence after the sound
  auto all = take->samples();
  // One sample a frame comes out although the sound given was stereo.
  ASSERT_EQ(all.size(), std::size_t{SoundData::kRate});
  EXPECT_FLOAT_EQ(all[SoundData::kRate / 2 - 1], 0.5f);
  EXPECT_FLOAT_EQ(all[SoundData::kRate / 2], 0.0f);
  EXPECT_FLOAT_EQ(take->level(), 0.0f);

  // Nothing more given: the room is silent.
  auto next = mic.record(500);
  now = 6000;
  ASSERT_NE(next, nullptr);
  EXPECT_FLOAT_EQ(next->level(), 0.0f);
  // The clock is 1000 ms past the start, but only the 500 ms asked for count.
  EXPECT_EQ(next->frames(), std::size_t{SoundData::kRate / 2});
}

TEST(VirtualMicrophone, ATakeIsBoundedWhateverItAsksFor) {
  double now = 0;
  VirtualMicrophone mic([&now] { return now; });
  // A null sound still makes the microphone present, as the take below is used unchecked.
  mic.give(nullptr);
  auto take = mic.record(1e12);
  now = 1e9;
  EXPECT_EQ(take->frames(), static_cast<std::size_t>(kLongestTakeMs * SoundData::kRate / 1000));
  // A negative length gives an empty take, not a null one.
  auto none = mic.record(-5);
  EXPECT_EQ(none->frames(), 0u);
}

}  // namespace
}  // namespace shici
