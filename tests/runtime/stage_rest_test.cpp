#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/sound/sound.h"
#include "support/fixture.h"

// A stage at rest lets the player sleep until its next timer or input, and a long advance
// counts the ticks of a rest without running them. Both hold only while nothing at all would
// happen on those ticks.

namespace shici::testing {
namespace {

ModuleWriter starter(json params, int frames = 1, bool loop = true) {
  ClipBuilder root(frames);
  root.cls("starter").loop(loop);
  for (auto& [k, v] : params.items()) root.param(k, v);
  return moduleWith(root);
}

std::shared_ptr<const SoundData> silence(double ms) {
  auto s = std::make_shared<SoundData>();
  s->samples.resize(static_cast<std::size_t>(ms * SoundData::kRate / 1000) * 2);
  return s;
}

struct RestCase {
  const char* name;
  json params;
  int frames;
  bool loop;
  bool resting;
};

class RestingTest : public ::testing::TestWithParam<RestCase> {};

TEST_P(RestingTest, RestsOnlyWhenNoTickWouldChangeAnything) {
  const RestCase& c = GetParam();
  TestApp app({{"start.screen", starter(c.params, c.frames, c.loop)}});
  app.open();
  app.ticks(3);
  EXPECT_EQ(app.stage().resting(), c.resting);
}

INSTANTIATE_TEST_SUITE_P(
    Stage, RestingTest,
    ::testing::Values(RestCase{"stopped", {{"stop", true}}, 5, true, true},
                      RestCase{"single_frame", json::object(), 1, true, true},
                      RestCase{"playing", json::object(), 5, true, false},
                      RestCase{"played_to_its_end", json::object(), 2, false, true},
                      RestCase{"tick_handler", {{"stop", true}, {"tick", true}}, 5, true, false},
                      RestCase{"timer_pending", {{"stop", true}, {"timer", 60000}}, 5, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// What a rest interrupted by a timer or a sound's end looks like after one long advance and
// after the same span tick by tick: the same ticks, the same log, the same moments.
struct Span {
  std::uint64_t ticks;
  std::vector<std::string> log;
  std::optional<double> completedAt;
  std::optional<std::uint64_t> timerAtTick;
};

Span run(bool tickByTick) {
  TestApp app({{"start.screen", starter({{"stop", true}}, 5)}});
  app.open();
  Span out;
  auto sound = app.stage().audio().makeSound(silence(700), 1, "start", "voice");
  auto playback = sound->start(0);
  Stage& stage = app.stage();
  playback->watch([&] { out.completedAt = stage.now(); });
  // Due exactly on tick 36: it runs before that tick, as every timer due at a tick does.
  stage.scheduler().startTimer(1, stage.tickTime(36) - stage.now(),
                               [&] { out.timerAtTick = stage.ticks(); });
  EXPECT_FALSE(stage.resting());
  if (tickByTick) {
    while (stage.ticks() < 120) app.ticks(1);
  } else {
    stage.advanceTo(stage.tickTime(120));
  }
  EXPECT_TRUE(stage.resting());
  out.ticks = stage.ticks();
  out.log = app.log().lines;
  return out;
}

TEST(StageRest, ALongAdvanceMatchesTheSameSpanTickByTick) {
  Span stepped = run(true);
  Span jumped = run(false);
  EXPECT_EQ(jumped.ticks, stepped.ticks);
  EXPECT_EQ(jumped.log, stepped.log);
  ASSERT_TRUE(stepped.completedAt);
  ASSERT_TRUE(jumped.completedAt);
  EXPECT_DOUBLE_EQ(*jumped.completedAt, *stepped.completedAt);
  EXPECT_LT(*jumped.completedAt, 800);  // on the tick after its end, not at the span's end
  ASSERT_TRUE(jumped.timerAtTick);
  EXPECT_EQ(jumped.timerAtTick, stepped.timerAtTick);
  EXPECT_EQ(*jumped.timerAtTick, 35u);
}

}  // namespace
}  // namespace shici::testing
