// Runtime costs: one tick of a busy module, one full software render, and the latency from
// a load call to the ready notice for a large module file.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "pack/modules/module_writer.h"
#include "runtime/display/pixel_scale.h"
#include "runtime/module/class_registry.h"
#include "runtime/module/script.h"
#include "runtime/module_file/module_data.h"
#include "runtime/stage/stage.h"

namespace shici {
namespace {

using json = nlohmann::json;

// A screen's root must name its class; these modules' roots only play their frames.
constexpr const char* kStill = "still";
// Gives the stages below a registry holding one class, kStill, whose factory puts a plain Script
// on the clip. The root symbols of both test modules carry that name in "class", so the three must
// change together.
ClassRegistry stillClasses() {
  ClassRegistry classes;
  classes.add(
      kStill, [](Clip& clip) { return std::make_unique<Script>(clip); }, nullptr);
  return classes;
}

// Builds the picture in memory and returns it encoded. With noise each pixel gets its own random
// colour, which leaves PNG compression nothing to work on; without it the whole picture has one
// colour. The seed fixes the pixels, so repeated runs measure the same pictures.
std::vector<std::uint8_t> png(int w, int h, std::uint32_t seed, bool noise) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  // Cairo chooses the row length and may pad it, so rows are found by this byte count and not by w
  // * 4.
  int stride = cairo_image_surface_get_stride(s);
  std::mt19937 rng(seed);
  std::uint32_t colour = 0xFF000000u | (rng() & 0xFFFFFFu);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) row[x] = noise ? 0xFF000000u | (rng() & 0xFFFFFFu) : colour;
  }
  // The pixels were written behind cairo's back, so it must be told before the surface is read
  // again.
  cairo_surface_mark_dirty(s);
  auto out = encodePng(s);
  cairo_surface_destroy(s);
  return out;
}

// Frames count from 1, so from 1 to 48 covers the whole of a 48-frame clip.
json place(const std::string& symbol, int from, int to, json keys) {
  return {{"symbol", symbol}, {"from", from}, {"to", to}, {"keys", std::move(keys)}};
}

// The defaults leave a picture unturned and opaque, so a still placement needs only its frame and
// position.
json key(int frame, double x, double y, double rotation = 0, double alpha = 1) {
  return {{"frame", frame}, {"x", x}, {"y", y}, {"rotation", rotation}, {"alpha", alpha}};
}

// A full-screen background and `count` 96 x 96 bitmaps, each moving, turning and fading
// between keyframes on frames 1 and 48.
ModuleWriter busyModule(int count) {
  ModuleWriter w;
  w.addBitmapPng("bg", png(kStageWidth, kStageHeight, 1, false), kStageWidth, kStageHeight);
  w.addSymbol("bg", {{"kind", "bitmap"}, {"bitmap", "bg"}});
  // Eight noise pictures, each from its own seed, serve all the placements in turn through i % 8:
  // placement 9 shows b1 again. The module's size therefore hardly grows with count.
  for (int i = 0; i < 8; ++i) {
    std::string id = "b" + std::to_string(i);
    w.addBitmapPng(id, png(96, 96, 10 + i, true), 96, 96);
    w.addSymbol(id, {{"kind", "bitmap"}, {"bitmap", id}});
  }
  json placements = json::array({place("bg", 1, 48, json::array({key(1, 0, 0)}))});
  for (int i = 0; i < count; ++i) {
    // Twenty to a row: i = 45 falls in column 5 of row 2, at x = 470, y = 200. The columns are 94
    // apart and the pictures 96 wide, so neighbours overlap by two pixels at the start.
    double x = (i % 20) * 94.0, y = (i / 20) * 100.0;
    placements.push_back(
        place("b" + std::to_string(i % 8), 1, 48,
              json::array({key(1, x, y, 0, 1), key(48, x + 40, y + 30, 90, 0.5)})));
  }
  // The placement list holds the background as well as the count bitmaps, and the tick benchmark
  // checks for that sum.
  w.addSymbol("root",
              {{"kind", "clip"}, {"frames", 48}, {"class", kStill}, {"placements", placements}});
  return w;
}

// About 5 MB of bitmaps that do not compress.
ModuleWriter largeModule(std::size_t* bytes) {
  ModuleWriter w;
  json placements = json::array();
  // Each picture is 256 x 256 pixels of three random bytes, 196,608 bytes, and 26 of them come to
  // 5,111,808. Changing either number changes what the 5 MB benchmark measures.
  for (int i = 0; i < 26; ++i) {
    std::string id = "n" + std::to_string(i);
    w.addBitmapPng(id, png(256, 256, 100 + i, true), 256, 256);
    w.addSymbol(id, {{"kind", "bitmap"}, {"bitmap", id}});
    // Seven to a row, 260 apart. The last, i = 25, lands at x = 1040, y = 780 and ends at 1036, so
    // every picture lies inside the stage and the first render has them all to draw.
    placements.push_back(place(id, 1, 1, json::array({key(1, (i % 7) * 260.0, (i / 7) * 260.0)})));
  }
  w.addSymbol("root",
              {{"kind", "clip"}, {"frames", 1}, {"class", kStill}, {"placements", placements}});
  *bytes = w.bytes().size();
  return w;
}

// A temporary application folder holding one module, removed when the object goes. Declare it
// before the Stage that reads from it, so that the stage is destroyed first.
class Folder {
 public:
  explicit Folder(const ModuleWriter& start) {
    // mkdtemp replaces the X's in place, so it needs a writable string, and afterwards that string
    // is the folder's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "shici-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
    std::string why;
    start.writeTo(path + "/start.screen", &why);
  }
  ~Folder() {
    // The error_code form reports a failed removal here instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// The benchmarks go on straight after open(), or after a single tick, and have no polling loop of
// their own, which is why loads are waited for.
StageOptions headless(const std::string& folder) {
  StageOptions o;
  o.appFolder = folder;
  o.waitForLoads = true;
  return o;
}

// Times ticks alone, with nothing drawn. Building the module, writing it and opening the stage
// happen before the loop and are not counted.
void BM_TickOf200AnimatedBitmaps(benchmark::State& state) {
  Folder folder(busyModule(200));
  ClassRegistry classes = stillClasses();
  Stage stage(headless(folder.path), classes);
  stage.open();
  Module* m = stage.findModule("start");
  // One background and 200 bitmaps make 201. Without this check a failed load would give a very
  // good figure for an empty stage.
  if (!m || m->root()->symbol().placements.size() != 201) {
    state.SkipWithError("the module did not load");
    return;
  }
  // The target time is worked out from the tick count, so each iteration moves the stage on by one
  // tick.
  for (auto _ : state) stage.advanceTo(stage.tickTime(stage.ticks() + 1));
  benchmark::DoNotOptimize(m->root()->currentFrame());
  state.counters["ticks/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickOf200AnimatedBitmaps)->Unit(benchmark::kMicrosecond);

void BM_Render1080pOf200Bitmaps(benchmark::State& state) {
  Folder folder(busyModule(200));
  ClassRegistry classes = stillClasses();
  Stage stage(headless(folder.path), classes);
  stage.open();
  stage.advanceTo(stage.tickTime(20));  // mid-animation: turned and faded
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStageWidth, kStageHeight);
  cairo_t* cr = cairo_create(surface);
  // Every bitmap moves on every tick, so no picture of the frame can be kept: a tick, then
  // the whole frame drawn again.
  for (auto _ : state) {
    stage.advanceTo(stage.tickTime(stage.ticks() + 1));
    stage.render(cr);
    // Has cairo finish any pending drawing, so that its cost falls in this iteration.
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Render1080pOf200Bitmaps)->Unit(benchmark::kMillisecond);

// A 480 x 270 paper stretched four times over the whole stage, as a screen's first frame
// draws it: by whole-factor enlargement (argument 1) or cairo's bilinear paint (0).
void BM_PaperOverTheStage(benchmark::State& state) {
  cairo_surface_t* paper = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 480, 270);
  {
    // The paper is painted once, before the timing, and 480 x 270 times four is exactly the 1920 x
    // 1080 stage.
    cairo_t* p = cairo_create(paper);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 480, 270);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.92, 0.85);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.85, 0.80, 0.70);
    cairo_set_source(p, g);
    cairo_paint(p);
    cairo_pattern_destroy(g);
    cairo_destroy(p);
  }
  cairo_surface_t* frame =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kStageWidth, kStageHeight);
  cairo_t* cr = cairo_create(frame);
  for (auto _ : state) {
    if (state.range(0)) {
      paintEnlarged(cr, paper, 4, 4, 0, 0, 1.0);
    } else {
      // Without the save and restore the scale would build up: 4 in the first iteration, 16 in the
      // second.
      cairo_save(cr);
      cairo_scale(cr, 4, 4);
      cairo_set_source_surface(cr, paper, 0, 0);
      // The filter belongs to the source pattern, so it has to be set after the source, which
      // replaces the pattern.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_surface_flush(frame);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(frame);
  cairo_surface_destroy(paper);
}
BENCHMARK(BM_PaperOverTheStage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 960 x 540 scene enlarged twice over the whole stage at opacity 0.2 (argument 20) or
// fully (100), as a screen fading in over the paper draws it.
void BM_SceneOverTheStage(benchmark::State& state) {
  cairo_surface_t* scene = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 960, 540);
  cairo_surface_flush(scene);
  std::mt19937 rng(5);
  for (int y = 0; y < 540; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(scene) +
                                                 y * cairo_image_surface_get_stride(scene));
    for (int x = 0; x < 960; ++x) row[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
  }
  cairo_surface_mark_dirty(scene);
  cairo_surface_t* frame =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kStageWidth, kStageHeight);
  cairo_t* cr = cairo_create(frame);
  // Arguments are whole numbers, so opacity is passed in hundredths: 20 becomes 0.2. The frame is
  // not cleared between iterations, so a translucent paint goes over the result of the one before.
  const double alpha = double(state.range(0)) / 100;
  for (auto _ : state) {
    paintEnlarged(cr, scene, 2, 2, 0, 0, alpha);
    cairo_surface_flush(frame);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(frame);
  cairo_surface_destroy(scene);
}
BENCHMARK(BM_SceneOverTheStage)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

// Every iteration builds a new Stage so that the module is loaded again, while the folder, the
// classes and the frame are shared. Manual timing leaves the building and destroying of the stage
// out of the figure.
void BM_LoadToReadyOf5MBModule(benchmark::State& state) {
  std::size_t bytes = 0;
  Folder folder(largeModule(&bytes));
  ClassRegistry classes = stillClasses();
  cairo_surface_t* frame =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kStageWidth, kStageHeight);
  cairo_t* cr = cairo_create(frame);
  for (auto _ : state) {
    Stage stage(headless(folder.path), classes);
    bool ready = false;
    // Registered before open(), so that the notice cannot come before there is a listener.
    stage.rootHost().onReady(&ready, "ready", [&](const ClipPtr&) { ready = true; });
    auto start = std::chrono::steady_clock::now();
    stage.open();
    // The notice comes between ticks, after the open call; then the first frame, in which
    // the pictures decode.
    stage.advanceTo(stage.tickTime(1));
    // Leaves the loop with break and not return, so that the cairo objects below are still
    // released.
    if (!ready) {
      state.SkipWithError("no ready notice");
      break;
    }
    stage.render(cr);
    cairo_surface_flush(frame);
    // Covers the open, the first tick and the first drawn frame.
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  cairo_destroy(cr);
  cairo_surface_destroy(frame);
  state.counters["MB"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_LoadToReadyOf5MBModule)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace shici
