// The real screens on the packed application folder: a tick of an open reading screen with
// its text blocks and the render that follows, and load-to-ready of the largest reading
// screen. Run from the build tree: build/release/shici_bench --benchmark_filter=Screens
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>

#include "runtime/audio.h"
#include "runtime/stage.h"
#include "screens/registry.h"
#include "support/app_driver.h"

namespace shici {
namespace {

using OpenApp = testing::AppDriver;

// As the player does: what changed since the last frame is drawn again, over it.
bool drawChanges(Stage& stage, cairo_t* cr) {
  Rect region;
  bool full = false;
  if (!DisplayObject::takeDirtyRegion(&region, &full)) return false;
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

// Lesson 1 has the largest page: seven segments of sixteen characters.
void BM_ScreensReadingTickAndRender(benchmark::State& state) {
  OpenApp app;
  app.run(
      "wait 2000\nclick main/a1\nwait 6000\nclick caidan/a2\nwait 2000\nclick "
      "zhengdu/reading/_Start\n");
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStageWidth, kStageHeight);
  cairo_t* cr = cairo_create(s);
  std::uint64_t renders = 0;
  // As the player does: what changed is drawn again, over the last frame.
  for (auto _ : state) {
    app.stage().advanceTo(app.stage().tickTime(app.stage().ticks() + 1));
    if (drawChanges(app.stage(), cr)) ++renders;
  }
  state.counters["renders"] = double(renders);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_ScreensReadingTickAndRender)->Unit(benchmark::kMicrosecond);

// The opening animation of a lesson menu: something moves on every frame.
void BM_ScreensLessonMenuOpeningTickAndRender(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStageWidth, kStageHeight);
  cairo_t* cr = cairo_create(s);
  for (auto _ : state) {
    state.PauseTiming();
    OpenApp app;
    app.run("wait 2000\nclick main/a9\nwait 1\n");
    DisplayObject::takeDirty();
    app.stage().render(cr);
    state.ResumeTiming();
    for (int tick = 0; tick < 134; ++tick) {
      app.stage().advanceTo(app.stage().tickTime(app.stage().ticks() + 1));
      drawChanges(app.stage(), cr);
    }
  }
  state.counters["ms/tick"] = benchmark::Counter(
      134, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_ScreensLessonMenuOpeningTickAndRender)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScreensFullRenderOfReading(benchmark::State& state) {
  OpenApp app;
  app.run("wait 2000\nclick main/a1\nwait 6000\nclick caidan/a2\nwait 2000\n");
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStageWidth, kStageHeight);
  cairo_t* cr = cairo_create(s);
  for (auto _ : state) app.stage().render(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_ScreensFullRenderOfReading)->Unit(benchmark::kMillisecond);

void BM_ScreensLoadLargestReading(benchmark::State& state) {
  OpenApp app;
  app.run("wait 2000\nclick main/a1\nwait 6000\n");
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    app.run("click caidan/a2\nwait 1\n");
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    app.run("click zhengdu/_back\n");
  }
}
BENCHMARK(BM_ScreensLoadLargestReading)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace shici
