// Every reading module carries its own subsets of the two page fonts under the same family
// names. A page opened after another lesson's must look exactly as when opened first.
#include <gtest/gtest.h>

#include <cairo.h>

#include <vector>

#include "support/app_driver.h"

namespace shici {
namespace {

std::vector<unsigned char> pageAfter(const std::string& script) {
  testing::AppDriver app;
  EXPECT_TRUE(app.run(script));
  Stage& stage = app.stage();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStageWidth, kStageHeight);
  cairo_t* cr = cairo_create(s);
  stage.render(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(s) * kStageHeight);
  cairo_surface_destroy(s);
  return pixels;
}

TEST(PageFonts, APageLooksTheSameAfterAnotherLessonsPage) {
  if (!testing::packedAppExists()) GTEST_SKIP() << "no packed application folder";
  const std::string lesson2 = "click main/a2\nwait 6000\nclick caidan/a2\nwait 2000\n";
  auto first = pageAfter("wait 2000\n" + lesson2);
  auto later = pageAfter(
      "wait 2000\nclick main/a1\nwait 6000\nclick caidan/a2\nwait 2000\nclick zhengdu/_back\nwait 600\n"
      "click caidan/_back\n" +
      lesson2);
  EXPECT_TRUE(first == later) << "lesson 2's page differs after lesson 1's page was open";
}

}  // namespace
}  // namespace shici
