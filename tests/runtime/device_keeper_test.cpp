// The audio device kept off the main thread, against fake devices that are slow to start,
// that never answer, or that are not there: the main thread never waits on them, a sound is
// heard from its first sample, sounds end in time without one, and a rest leaves no thread.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/sound/device_keeper.h"
#include "runtime/sound/mixer.h"
#include "runtime/sound/sound.h"

namespace shici {
namespace {

using namespace std::chrono_literals;

// What a fake device does, and what it saw; shared with the test, since a device that never
// answers outlives its keeper.
struct FakeState {
  std::chrono::milliseconds startsAfter{0};  // feeds begin this long after open()
  bool there = true;                         // open() finds a device
  std::mutex mutex;
  std::condition_variable answer;
  bool hangs = false;  // open() waits until this turns false
  int opens = 0, closes = 0;
  std::vector<float> heard;  // everything fed, in order
};

class FakeDevice final : public OutputDevice {
 public:
  explicit FakeDevice(std::shared_ptr<FakeState> state) : state_(std::move(state)) {}
  ~FakeDevice() override { close(); }

  bool open(const Feed& feed, std::string* error) override {
    std::unique_lock lock(state_->mutex);
    state_->answer.wait(lock, [&] { return !state_->hangs; });
    ++state_->opens;
    if (!state_->there) {
      *error = "no such card";
      return false;
    }
    feeder_ = std::jthread([this, feed, after = state_->startsAfter](std::stop_token stop) {
      std::this_thread::sleep_for(after);
      std::vector<float> block(kMixBlockFrames * 2);
      while (!stop.stop_requested()) {
        feed(block.data(), kMixBlockFrames);
        {
          std::lock_guard lock(state_->mutex);
          state_->heard.insert(state_->heard.end(), block.begin(), block.end());
        }
        std::this_thread::sleep_for(5ms);
      }
    });
    return true;
  }
  void close() override {
    if (!feeder_.joinable()) return;
    feeder_ = {};
    std::lock_guard lock(state_->mutex);
    ++state_->closes;
  }
  bool lost() override { return false; }

 private:
  std::shared_ptr<FakeState> state_;
  std::jthread feeder_;
};

std::shared_ptr<const SoundData> ramp(double ms) {
  auto data = std::make_shared<SoundData>();
  data->channels = 1;
  data->samples.resize(std::size_t(ms * SoundData::kRate / 1000));
  for (std::size_t i = 0; i < data->samples.size(); ++i) data->samples[i] = 0.1f + 1e-6f * float(i);
  return data;
}

struct Keeper {
  std::shared_ptr<FakeState> state = std::make_shared<FakeState>();
  std::shared_ptr<Mixer> mixer = Mixer::create();
  std::vector<std::string> reports;
  std::unique_ptr<DeviceKeeper> keeper;

  void make(KeeperTiming timing) {
    keeper = std::make_unique<DeviceKeeper>(mixer, std::make_unique<FakeDevice>(state), timing);
  }
  // What the keeper has told so far, taken as the stage takes it.
  std::vector<std::string> said() {
    if (keeper)
      for (std::string& line : keeper->takeReports()) reports.push_back(std::move(line));
    return reports;
  }
  // Delivers completions until `done`, for at most `limit` of real time.
  template <class Done>
  bool waitFor(Done done, std::chrono::milliseconds limit = 3000ms) {
    for (auto until = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < until;) {
      mixer->deliverCompletions();
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
};

// A device that takes half a second before it takes samples: the sound waits for it and is
// heard from its first sample; the silent clock never moves it meanwhile.
TEST(DeviceKeeper, ASlowDeviceHearsTheSoundFromItsFirstSample) {
  Keeper k;
  k.state->startsAfter = 500ms;
  k.make({.startGrace = 1000ms});
  for (int round = 0; round < 2; ++round) {  // at the start, and after a rest
    auto sound = ramp(200);
    auto playback = k.mixer->start(sound, 1, "zhengdu", "reading", 0);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(playback->position(), 0) << round << ": moved before the device took samples";
    bool ended = false;
    playback->watch([&] { ended = true; });
    ASSERT_TRUE(k.waitFor([&] { return ended; })) << round;
    {
      std::lock_guard lock(k.state->mutex);
      ASSERT_GE(k.state->heard.size(), 2 * kMixBlockFrames) << round;
      for (std::size_t i = 0; i < kMixBlockFrames; ++i)
        ASSERT_FLOAT_EQ(k.state->heard[2 * i], sound->samples[i]) << round << " frame " << i;
    }
    k.keeper->rest();
    ASSERT_TRUE(k.waitFor([&] { return !k.keeper->threadsRunning(); })) << round;
    std::lock_guard lock(k.state->mutex);
    EXPECT_EQ(k.state->closes, round + 1) << "the rest closed the device";
    k.state->heard.clear();
  }
  EXPECT_TRUE(k.said().empty());
}

// A device whose server never answers: nothing waits on it, the silent clock ends sounds
// after the grace, one line says so, and the end lets it be.
TEST(DeviceKeeper, ADeviceThatNeverAnswersHoldsNothingUp) {
  Keeper k;
  k.state->hangs = true;
  k.make({.startGrace = 100ms, .closeBound = 50ms});
  auto playback = k.mixer->start(ramp(300), 1, "zhengdu", "reading", 0);
  bool ended = false;
  playback->watch([&] { ended = true; });
  EXPECT_TRUE(k.waitFor([&] { return ended; }));
  k.keeper->rest();  // each returns at once: the keeper is still inside open()
  k.keeper->wake();
  k.keeper->rest();
  k.keeper->wake();
  playback = k.mixer->start(ramp(100), 1, "zhengdu", "reading", 0);
  ended = false;
  playback->watch([&] { ended = true; });
  EXPECT_TRUE(k.waitFor([&] { return ended; }, 1000ms)) << "no second grace for the same hang";
  EXPECT_FALSE(k.keeper->letGo(50ms));
  EXPECT_EQ(k.said(),
            std::vector<std::string>{"audio device not answering; continuing without sound"});
  k.keeper.reset();
  {
    std::lock_guard lock(k.state->mutex);
    k.state->hangs = false;  // the server comes back: the left thread ends by itself
  }
  k.state->answer.notify_all();
}

// No device at all: sounds end in real time at once, and the lack is said once for every
// wake that follows.
TEST(DeviceKeeper, NoDeviceIsSaidOnce) {
  Keeper k;
  k.state->there = false;
  k.make({.startGrace = 5000ms});
  for (int round = 0; round < 3; ++round) {
    auto playback = k.mixer->start(ramp(200), 1, "zhengdu", "reading", 0);
    bool ended = false;
    playback->watch([&] { ended = true; });
    EXPECT_TRUE(k.waitFor([&] { return ended; }, 2000ms)) << round;
    k.keeper->rest();
    k.keeper->wake();
  }
  EXPECT_EQ(k.said(),
            std::vector<std::string>{"no audio device (no such card); continuing without sound"});
  std::lock_guard lock(k.state->mutex);
  EXPECT_EQ(k.state->opens, 1) << "a wake does not look again; a device change does";
}

}  // namespace
}  // namespace shici
