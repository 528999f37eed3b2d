// Laying out and first drawing of a whole poem page (body, author, title).

#include <benchmark/benchmark.h>

#include "runtime/module_file/stage_format.h"
#include "runtime/text/layout.h"
#include "runtime/text/text_block.h"
#include "text/poem_fixtures.h"

namespace {

using namespace shici;

struct Page {
  text::FontLibrary fonts;
  pack::PoemPage page;
  bool ok = false;
  Page() {
    std::string error;
    ok = shici::testing::addPageFonts(fonts) &&
         pack::buildPoemPage(shici::testing::fengQiaoYeBo(), fonts, &page, &error);
  }
};

void BM_LayoutPoemPage(benchmark::State& state) {
  Page p;
  if (!p.ok) return state.SkipWithError("page fonts not installed");
  for (auto _ : state) {
    for (const text::BlockDesc* b : {&p.page.body, &p.page.author, &p.page.title})
      benchmark::DoNotOptimize(text::layoutBlock(*b, p.fonts));
  }
}
BENCHMARK(BM_LayoutPoemPage)->Unit(benchmark::kMillisecond);

// New blocks each time, so every iteration lays out and draws the page for the first time
// (cairo's glyph caches stay warm, as they do once the player has drawn any text).
void BM_FirstRenderPoemPage(benchmark::State& state) {
  Page p;
  if (!p.ok) return state.SkipWithError("page fonts not installed");
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStageWidth, kStageHeight);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    text::TextBlock body(p.page.body, p.fonts), author(p.page.author, p.fonts),
        title(p.page.title, p.fonts);
    cairo_save(cr);
    cairo_translate(cr, 479, 300);
    body.draw(cr, 1);
    cairo_translate(cr, 0, -120);
    author.draw(cr, 1);
    cairo_translate(cr, 0, -160);
    title.draw(cr, 1);
    cairo_restore(cr);
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_FirstRenderPoemPage)->Unit(benchmark::kMillisecond);

void BM_BuildPoemPage(benchmark::State& state) {
  Page p;
  if (!p.ok) return state.SkipWithError("page fonts not installed");
  for (auto _ : state) {
    pack::PoemPage page;
    std::string error;
    benchmark::DoNotOptimize(pack::buildPoemPage(shici::testing::guanJu(), p.fonts, &page, &error));
  }
}
BENCHMARK(BM_BuildPoemPage)->Unit(benchmark::kMillisecond);

}  // namespace
