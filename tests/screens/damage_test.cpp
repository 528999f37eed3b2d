// The player draws again only what changed, over the last frame. Whatever the screens do,
// that picture must equal a whole redraw.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstring>

#include "support/app_driver.h"

namespace shici {
namespace {

class Canvas {
 public:
  Canvas() : s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStageWidth, kStageHeight)) {}
  ~Canvas() { cairo_surface_destroy(s_); }
  void draw(Stage& stage, const Rect* region) {
    cairo_t* cr = cairo_create(s_);
    if (region) {
      cairo_rectangle(cr, std::floor(region->x) - 1, std::floor(region->y) - 1,
                      std::ceil(region->w) + 3, std::ceil(region->h) + 3);
      cairo_clip(cr);
    }
    stage.render(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s_);
  }
  bool same(const Canvas& o) const {
    return std::memcmp(cairo_image_surface_get_data(s_), cairo_image_surface_get_data(o.s_),
                       std::size_t(cairo_image_surface_get_stride(s_)) * kStageHeight) == 0;
  }

 private:
  cairo_surface_t* s_;
};

TEST(Damage, DrawingWhatChangedEqualsDrawingEverything) {
  if (!testing::packedAppExists()) GTEST_SKIP() << "no packed application folder";
  testing::AppDriver app;
  Stage& stage = app.stage();
  Canvas kept, whole;
  kept.draw(stage, nullptr);
  Rect region;
  bool full = false;
  stage.takeDamage(&region, &full);

  // Each step is a robot line, then a number of ticks checked one by one.
  const std::pair<const char*, int> steps[] = {
      {"wait 2000", 2},
      // The focus ring comes, moves and goes as a click hides it.
      {"key Tab", 1},
      {"key Tab", 1},
      {"key Shift+Tab", 1},
      {"click main/a9", 140},
      {"key Tab", 1},
      {"key Tab", 1},
      {"click caidan/a2", 40},
      {"click zhengdu/reading/_Start", 60},
      {"click zhengdu/reading/a3", 30},
      {"click zhengdu/_back", 2},
      {"click caidan/a3", 2},
      {"click yinsong/a2", 30},
      {"click yinsong/_back", 2},
      {"click caidan/a5", 40},
      {"click huodong2/q1/c2", 45},
      {"click huodong2/_back", 2},
      {"click caidan/a1", 2},
      {"click yinru/_Start", 30},
      {"click yinru/_back", 2},
      {"click caidan/_back", 2},
  };
  int checked = 0;
  for (const auto& [line, ticks] : steps) {
    ASSERT_TRUE(app.run(line)) << line;
    for (int t = 0; t <= ticks; ++t) {
      if (t > 0) stage.advanceTo(stage.tickTime(stage.ticks() + 1));
      if (stage.takeDamage(&region, &full)) kept.draw(stage, full ? nullptr : &region);
      whole.draw(stage, nullptr);
      ASSERT_TRUE(kept.same(whole)) << "after \"" << line << "\" and " << t << " ticks";
      ++checked;
    }
  }
  EXPECT_GT(checked, 400);
}

}  // namespace
}  // namespace shici
