// Large surfaces are made in the memory of those that ended, within the pool's limit; small
// ones come from cairo; a surface may outlive its pool.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <memory>

#include "runtime/display/pixel_pool.h"

namespace shici {
namespace {

constexpr std::size_t kMiB = 1u << 20;

std::size_t bytesOf(cairo_surface_t* s) {
  return std::size_t(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s);
}

TEST(PixelPool, LaterSurfacesAreMadeInTheMemoryOfThoseThatEnded) {
  struct Case {
    const char* what;
    int width, height;  // of the second surface; the first is 1000 x 500
    bool sameMemory;
  };
  const Case cases[] = {
      {"the same size", 1000, 500, true},
      {"smaller: the tail is given back", 1000, 300, true},
      {"larger: the block grows", 1000, 900, false},  // may move; its pages come along
      {"too small for the pool", 100, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PixelPool pool(64 * kMiB);
    cairo_surface_t* first = pool.make(CAIRO_FORMAT_ARGB32, 1000, 500);
    ASSERT_EQ(cairo_surface_status(first), CAIRO_STATUS_SUCCESS);
    unsigned char* memory = cairo_image_surface_get_data(first);
    std::memset(memory, 0x5a, bytesOf(first));
    EXPECT_EQ(pool.kept(), 0u);
    cairo_surface_destroy(first);
    const std::size_t kept = pool.kept();
    EXPECT_GE(kept, 2000u * 1000u);

    cairo_surface_t* second = pool.make(CAIRO_FORMAT_RGB24, c.width, c.height);
    ASSERT_EQ(cairo_surface_status(second), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(second), c.width);
    EXPECT_EQ(cairo_image_surface_get_height(second), c.height);
    const bool small = bytesOf(second) < PixelPool::kSmallest;
    EXPECT_EQ(pool.kept(), small ? kept : 0u) << "taken for the new surface";
    if (c.sameMemory) EXPECT_EQ(cairo_image_surface_get_data(second), memory);
    // Every byte is there to be written.
    std::memset(cairo_image_surface_get_data(second), 0x11, bytesOf(second));
    cairo_surface_destroy(second);
    EXPECT_LE(pool.kept(), 64 * kMiB);
  }
}

TEST(PixelPool, KeepsNoMoreThanItsLimitAndTrimsOnRequest) {
  PixelPool pool(6 * kMiB);
  cairo_surface_t* a = pool.make(CAIRO_FORMAT_ARGB32, 1024, 1024);  // 4 MiB each
  cairo_surface_t* b = pool.make(CAIRO_FORMAT_ARGB32, 1024, 1024);
  cairo_surface_destroy(a);
  EXPECT_EQ(pool.kept(), 4 * kMiB);
  cairo_surface_destroy(b);
  EXPECT_EQ(pool.kept(), 4 * kMiB) << "the second would pass the limit: freed";
  pool.keepAtMost(1 * kMiB);
  EXPECT_EQ(pool.kept(), 0u);
  cairo_surface_t* c = pool.make(CAIRO_FORMAT_ARGB32, 1024, 1024);
  pool.setLimit(0);
  cairo_surface_destroy(c);
  EXPECT_EQ(pool.kept(), 0u);
}

TEST(PixelPool, ASurfaceMayOutliveItsPool) {
  cairo_surface_t* s = nullptr;
  {
    PixelPool pool(64 * kMiB);
    s = pool.make(CAIRO_FORMAT_ARGB32, 800, 600);
    cairo_surface_t* ended = pool.make(CAIRO_FORMAT_ARGB32, 800, 600);
    cairo_surface_destroy(ended);
  }
  std::memset(cairo_image_surface_get_data(s), 0x22, bytesOf(s));
  cairo_surface_destroy(s);  // its memory is freed, not kept for a pool that is gone
}

TEST(PixelPool, ASizeCairoRefusesGivesAnErrorSurface) {
  PixelPool pool(64 * kMiB);
  cairo_surface_t* s = pool.make(CAIRO_FORMAT_ARGB32, 40000, 40000);
  EXPECT_NE(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  EXPECT_EQ(pool.kept(), 0u);
}

}  // namespace
}  // namespace shici
