// A clip's timeline sound against an output clock that runs a little fast or slow, or that
// takes a moment to start: the frames follow the sound, which plays on without a jump.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "pack/audio/ogg_encoder.h"
#include "runtime/sound/audio.h"
#include "runtime/sound/sound.h"
#include "support/fixture.h"

namespace shici::testing {
namespace {

constexpr double kFrameMs = 1000.0 / 24;

// The virtual clock's audio, its output taking `rate` milliseconds of sound for each of the
// stage's, after `startMs` of the stage's clock in which it takes none.
class OffClock final : public AudioEngine {
 public:
  OffClock(double rate, double startMs) : rate_(rate), startMs_(startMs) {}

  void advance(double ms) override {
    const double idle = std::min(ms, std::max(0.0, startMs_ - elapsed_));
    elapsed_ += ms;
    if (ms > idle) inner_->advance((ms - idle) * rate_);
  }
  std::unique_ptr<Sound> makeSound(std::shared_ptr<const SoundData> data, OwnerId owner,
                                   std::string module, std::string sound) override {
    return inner_->makeSound(std::move(data), owner, std::move(module), std::move(sound));
  }
  std::unique_ptr<TimelineSound> makeTimelineSound(std::shared_ptr<const SoundData> data,
                                                   OwnerId owner, std::string module,
                                                   std::string clip, int startFrame,
                                                   double fps) override {
    return inner_->makeTimelineSound(std::move(data), owner, std::move(module), std::move(clip),
                                     startFrame, fps);
  }
  void stopOwner(OwnerId owner) override { inner_->stopOwner(owner); }
  void deliverCompletions() override { inner_->deliverCompletions(); }
  void setFaultSink(std::function<void(const SoundFault&)> sink) override {
    inner_->setFaultSink(std::move(sink));
  }
  std::vector<std::string> soundingLines() const override { return inner_->soundingLines(); }
  bool idle() const override { return inner_->idle(); }

 private:
  std::unique_ptr<AudioEngine> inner_ = AudioEngine::createVirtual();
  double rate_, startMs_, elapsed_ = 0;
};

std::vector<std::uint8_t> tone(double seconds) {
  const int rate = 22050;
  std::vector<float> samples(std::size_t(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.3f * float(std::sin(2 * M_PI * 220.0 * double(i) / rate));
  std::vector<std::uint8_t> ogg;
  std::string error;
  EXPECT_TRUE(encodeOggVorbis(samples, 1, rate, &ogg, &error)) << error;
  return ogg;
}

// The position in the one "sound ..." line, or -1 when nothing sounds.
double soundingMs(AudioEngine& audio) {
  auto lines = audio.soundingLines();
  if (lines.size() != 1) return -1;
  return std::stod(lines[0].substr(lines[0].rfind(' ') + 1));
}

struct ClockCase {
  const char* name;
  double rate, startMs;
};

class TimelineClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(TimelineClock, TheFramesFollowTheSoundWhichNeverJumps) {
  const ClockCase& c = GetParam();
  ModuleWriter m = moduleWith(
      ClipBuilder(480).cls("recorder").param("actions", json::object()).sound("reading", 1));
  m.addSound("reading", tone(19.5));
  auto engine = std::make_unique<OffClock>(c.rate, c.startMs);
  AudioEngine* audio = engine.get();
  TestApp app({{"start.screen", m}}, std::move(engine));
  app.open();
  ClipPtr clip = app.root("start");
  ASSERT_TRUE(clip) << (app.errors().empty() ? app.stage().modulesLine() : app.errors()[0]);

  double last = soundingMs(*audio);
  ASSERT_EQ(last, 0);
  int held = 0, doubled = 0, previousFrame = clip->currentFrame();
  for (int tick = 1; tick <= 440; ++tick) {
    app.ticks(1);
    const double at = soundingMs(*audio);
    ASSERT_GE(at, 0) << "tick " << tick;
    // Exactly what the output took since the last tick: played on, never restarted.
    const double took = std::max(0.0, std::min(kFrameMs, tick * kFrameMs - c.startMs)) * c.rate;
    ASSERT_NEAR(at - last, took, 1.01) << "tick " << tick;
    last = at;
    const double shows = (clip->currentFrame() - 1) * kFrameMs;
    ASSERT_LE(std::abs(shows - at), kFrameMs + 1) << "tick " << tick;
    held += clip->currentFrame() == previousFrame;
    doubled += clip->currentFrame() == previousFrame + 2;
    previousFrame = clip->currentFrame();
  }
  // 4 % of 440 ticks: about 18 frames held or passed through (and the device's start).
  if (c.rate < 1) {
    EXPECT_NEAR(held, 440 * (1 - c.rate), 2);
  } else if (c.rate > 1) {
    EXPECT_NEAR(doubled, 440 * (c.rate - 1), 2);
  }
  EXPECT_TRUE(app.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Clocks, TimelineClock,
                         ::testing::Values(ClockCase{"InStep", 1.0, 0},
                                           ClockCase{"FourPercentFast", 1.04, 0},
                                           ClockCase{"FourPercentSlow", 0.96, 0},
                                           ClockCase{"HalfASecondToStart", 1.0, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shici::testing
