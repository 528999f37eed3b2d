// The real screens on the packed application folder: a full redraw of a reading screen
// against one frame copy, a tick of the lesson menu's opening with its redraw, load to
// ready of the largest reading and appreciation screens, and a click's sound through the
// real mixer at the device's block size. One run gives them all:
//   build/release/shici_bench --benchmark_filter='FrameCopy|Screens'
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "robot/robot.h"
#include "runtime/sound/audio.h"
#include "runtime/sound/mixer.h"
#include "runtime/stage/stage.h"
#include "support/app_driver.h"

namespace shici {
namespace {

using OpenApp = testing::AppDriver;
using Clock = std::chrono::steady_clock;

class Frame {
 public:
  Frame() : s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStageWidth, kStageHeight)) {}
  ~Frame() { cairo_surface_destroy(s_); }
  cairo_surface_t* surface() const { return s_; }
  std::size_t bytes() const {
    return std::size_t(cairo_image_surface_get_stride(s_)) * kStageHeight;
  }

 private:
  cairo_surface_t* s_;
};

// As the player does: what changed since the last frame is drawn again, over it.
bool drawChanges(Stage& stage, cairo_t* cr) {
  Rect region;
  bool full = false;
  if (!stage.takeDamage(&region, &full)) return false;
  cairo_save(cr);
  if (!full) {
    cairo_rectangle(cr, std::floor(region.x), std::floor(region.y), std::ceil(region.w) + 1,
                    std::ceil(region.h) + 1);
    cairo_clip(cr);
  }
  stage.render(cr);
  cairo_restore(cr);
  return true;
}

// The floor of any redraw: one copy of a whole 1920 x 1080 ARGB frame.
double frameCopySeconds(int copies) {
  std::vector<std::uint32_t> a(std::size_t(kStageWidth) * kStageHeight, 0xff336699u), b(a.size());
  std::vector<double> times;
  for (int i = 0; i < copies; ++i) {
    auto t0 = Clock::now();
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
    times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    a[i % a.size()] ^= 1;  // the next copy is not the same
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_FrameCopy1080p(benchmark::State& state) {
  std::vector<std::uint32_t> a(std::size_t(kStageWidth) * kStageHeight, 0xff336699u), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(a.size() * 4));
}
BENCHMARK(BM_FrameCopy1080p)->Unit(benchmark::kMillisecond);

// Lesson 1 has the largest page: seven segments of sixteen characters. "frame_copies" is
// the redraw over a frame copy timed in the same run.
void BM_ScreensFullRenderOfReading(benchmark::State& state) {
  OpenApp app;
  app.run("wait 2000\nclick main/a1\nwait 6000\nclick caidan/a2\nwait 2000\n");
  Frame frame;
  cairo_t* cr = cairo_create(frame.surface());
  auto t0 = Clock::now();
  for (auto _ : state) {
    app.stage().render(cr);
    cairo_surface_flush(frame.surface());
  }
  double each = std::chrono::duration<double>(Clock::now() - t0).count() / state.iterations();
  cairo_destroy(cr);
  state.counters["frame_copies"] = each / frameCopySeconds(200);
}
BENCHMARK(BM_ScreensFullRenderOfReading)->Unit(benchmark::kMillisecond);

// A tick of an open reading screen playing with its text blocks, and the redraw of what
// changed. Lesson 1 has the largest page.
void BM_ScreensReadingTickAndRender(benchmark::State& state) {
  OpenApp app;
  app.run(
      "wait 2000\nclick main/a1\nwait 6000\nclick caidan/a2\nwait 2000\nclick "
      "zhengdu/reading/_Start\n");
  Frame frame;
  cairo_t* cr = cairo_create(frame.surface());
  std::uint64_t renders = 0;
  for (auto _ : state) {
    app.stage().advanceTo(app.stage().tickTime(app.stage().ticks() + 1));
    if (drawChanges(app.stage(), cr)) ++renders;
  }
  state.counters["renders"] = double(renders);
  cairo_destroy(cr);
}
BENCHMARK(BM_ScreensReadingTickAndRender)->Unit(benchmark::kMicrosecond);

// A tick through a lesson menu's opening animation (something moves on every frame) with
// the redraw of what changed, as the player does it. One iteration is one tick; the menu is
// opened again, untimed, when its opening has played out.
void BM_ScreensLessonMenuOpeningTick(benchmark::State& state) {
  constexpr int kOpeningTicks = 134;
  Frame frame;
  cairo_t* cr = cairo_create(frame.surface());
  std::unique_ptr<OpenApp> app;
  int tick = kOpeningTicks;
  for (auto _ : state) {
    if (tick == kOpeningTicks) {
      state.PauseTiming();
      app.reset();
      app = std::make_unique<OpenApp>();
      app->run("wait 2000\nclick main/a9\nwait 1\n");
      drawChanges(app->stage(), cr);
      app->stage().render(cr);
      tick = 0;
      state.ResumeTiming();
    }
    Stage& stage = app->stage();
    stage.advanceTo(stage.tickTime(stage.ticks() + 1));
    drawChanges(stage, cr);
    ++tick;
  }
  cairo_destroy(cr);
}
BENCHMARK(BM_ScreensLessonMenuOpeningTick)->Unit(benchmark::kMillisecond);

// Load to ready: from the click on the lesson menu to the screen standing and its first
// frame drawn as the player draws it (pictures decode when first drawn).
void loadToReady(benchmark::State& state, const char* openButton, const char* backButton) {
  OpenApp app;
  app.run("draw\nwait 2000\nclick main/a1\nwait 6000\n");
  for (auto _ : state) {
    auto t0 = Clock::now();
    app.run(std::string("click ") + openButton + "\nwait 1\n");
    auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    app.run(std::string("click ") + backButton + "\n");
  }
}

void BM_ScreensLoadLargestReading(benchmark::State& state) {
  loadToReady(state, "caidan/a2", "zhengdu/_back");
}
BENCHMARK(BM_ScreensLoadLargestReading)->UseManualTime()->Unit(benchmark::kMillisecond);

// Lesson 1's appreciation screen: three recordings of over a minute each.
void BM_ScreensLoadLargestAppreciation(benchmark::State& state) {
  loadToReady(state, "caidan/a4", "xinshang/_back");
}
BENCHMARK(BM_ScreensLoadLargestAppreciation)->UseManualTime()->Unit(benchmark::kMillisecond);

// An output that mixes a block every block period on its own thread, as the device's
// callback does. Once armed with what was sounding, it notes the start of the first block
// after which that changed: a playback moved on, so its samples were in that block.
class PacedOutput final : public MixerDriver {
 public:
  explicit PacedOutput(Mixer& mixer)
      : mixer_(mixer), thread_([this](std::stop_token stop) { run(stop); }) {}
  ~PacedOutput() override {
    thread_.request_stop();
    thread_.join();
  }
  void arm(std::vector<std::string> sounding) {
    std::lock_guard lock(mutex_);
    baseline_ = std::move(sounding);
    moved_ = {};
    armed_ = true;
  }
  std::optional<Clock::time_point> moved() {
    std::lock_guard lock(mutex_);
    return moved_;
  }

 private:
  void run(std::stop_token stop) {
    std::vector<float> block(kMixBlockFrames * 2);
    const auto period =
        std::chrono::nanoseconds(1'000'000'000ll * kMixBlockFrames / SoundData::kRate);
    auto next = Clock::now();
    while (!stop.stop_requested()) {
      std::this_thread::sleep_until(next);
      next += period;
      auto started = Clock::now();
      mixer_.mix(block.data(), kMixBlockFrames);
      std::lock_guard lock(mutex_);
      if (armed_ && mixer_.soundingLines() != baseline_) {
        moved_ = started;
        armed_ = false;
      }
    }
  }

  Mixer& mixer_;
  std::mutex mutex_;
  std::vector<std::string> baseline_;
  std::optional<Clock::time_point> moved_;
  bool armed_ = false;
  std::jthread thread_;
};

// Click to sound: a click on a reading line's button, which moves the reading to that line
// and starts its sound there, to the start of the first block mixed with that sound in
// it. The block then plays after the one the device holds ahead, so what is heard comes
// one block period later: the "heard" figures add it.
void BM_ScreensClickToFirstSample(benchmark::State& state) {
  ClassRegistry classes;
  registerScreens(classes);
  auto mixer = Mixer::create();
  auto output = std::make_unique<PacedOutput>(*mixer);
  PacedOutput* paced = output.get();
  StageOptions o;
  o.appFolder = SHICI_APP;
  o.waitForLoads = true;
  o.errorSink = [](std::string_view) {};
  o.audio = makeMixerEngine(mixer, std::move(output));
  Stage stage(std::move(o), classes);
  stage.open();
  std::ostringstream out, err;
  robot::Robot robot(stage, out, err);
  std::istringstream script("wait 2000\nclick main/a1\nwait 6000\nclick caidan/a2\nwait 2000\n");
  for (std::string line; std::getline(script, line);)
    if (auto p = robot::parseLine(line); p.status == robot::ParsedLine::Status::kCommand)
      robot.execute(p.command);
  DisplayObject* line = robot::findInstance(stage, "zhengdu/reading/a4");
  DisplayObject* pause = robot::findInstance(stage, "zhengdu/reading/_Pause");
  if (!line || !pause) return state.SkipWithError("no line buttons on the reading screen");
  const Point at = line->stageBounds().centre(), pauseAt = pause->stageBounds().centre();
  double worst = 0, total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    stage.click(pauseAt);  // the last click's sound stopped
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    paced->arm(mixer->soundingLines());
    state.ResumeTiming();
    const auto clicked = Clock::now();
    stage.click(at);
    std::optional<Clock::time_point> first;
    while (!(first = paced->moved()) && Clock::now() - clicked < std::chrono::seconds(1))
      std::this_thread::yield();
    if (!first) return state.SkipWithError("the click gave no sound");
    double ms = std::chrono::duration<double, std::milli>(*first - clicked).count();
    state.SetIterationTime(ms / 1000);
    worst = std::max(worst, ms);
    total += ms;
  }
  const double periodMs = kMixBlockFrames * 1000.0 / SoundData::kRate;
  state.counters["block_ms"] = periodMs;
  state.counters["heard_ms"] = total / double(state.iterations()) + periodMs;
  state.counters["worst_heard_ms"] = worst + periodMs;
}
BENCHMARK(BM_ScreensClickToFirstSample)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

}  // namespace
}  // namespace shici
