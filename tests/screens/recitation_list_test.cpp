// The recitation's line list shows which line is being recited: it looks different while
// the title is recited and while a body row is.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "support/app_driver.h"

namespace shici {
namespace {

// The pixels of the list, left of the caption band, after `script`.
std::vector<unsigned char> listAfter(testing::AppDriver& app, const std::string& script) {
  EXPECT_TRUE(app.run(script));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStageWidth, kStageHeight);
  cairo_t* cr = cairo_create(s);
  app.stage().render(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<unsigned char> list;
  for (int y = 150; y < 900; ++y)
    list.insert(list.end(), data + y * stride, data + y * stride + 760 * 4);
  cairo_surface_destroy(s);
  return list;
}

TEST(RecitationList, MarksTheLineBeingRecited) {
  if (!testing::packedAppExists()) GTEST_SKIP() << "no packed application folder";
  testing::AppDriver app;
  // Lesson 9: segment 1 (the title) ends on the first cue, after 26 frames at the least.
  auto title = listAfter(app,
                         "wait 2000\nclick main/a9\nwait 6000\nclick caidan/a3\n"
                         "wait 100\nclick yinsong/a1\nwait 500\n");
  auto row = listAfter(app, "wait 8500\n");
  EXPECT_FALSE(title == row) << "the list looks the same through the title and a row";
}

}  // namespace
}  // namespace shici
