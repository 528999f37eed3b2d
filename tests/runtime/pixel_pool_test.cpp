// Large surfaces are made in the memory of those that ended, within the pool's limit; small
// ones come from cairo; a surface may outlive its pool.
#include <gtest/gtest.h>

#include <cairo.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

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
    if (c.sameMemory) {
      EXPECT_EQ(cairo_image_surface_get_data(second), memory);
    }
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

// Whether every page of [at, at + bytes) is mapped in this process: the pool's memory comes
// from anonymous mappings, so memory it gave back to the system is no longer mapped.
bool mapped(const void* at, std::size_t bytes) {
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  return mincore(const_cast<void*>(at), bytes, resident.data()) == 0;
}

// The pool's end frees what it kept but not what a surface still holds; that surface's
// memory is freed when the surface ends, not kept for a pool that is gone.
TEST(PixelPool, ASurfaceMayOutliveItsPool) {
  cairo_surface_t* s = nullptr;
  unsigned char* endedMemory = nullptr;
  std::size_t endedBytes = 0;
  {
    PixelPool pool(64 * kMiB);
    s = pool.make(CAIRO_FORMAT_ARGB32, 800, 600);
    std::memset(cairo_image_surface_get_data(s), 0x22, bytesOf(s));
    cairo_surface_t* ended = pool.make(CAIRO_FORMAT_ARGB32, 800, 600);
    endedMemory = cairo_image_surface_get_data(ended);
    endedBytes = bytesOf(ended);
    cairo_surface_destroy(ended);
    ASSERT_GE(pool.kept(), endedBytes);
    ASSERT_TRUE(mapped(endedMemory, endedBytes));
  }
  EXPECT_FALSE(mapped(endedMemory, endedBytes)) << "what the pool kept ends with it";
  unsigned char* memory = cairo_image_surface_get_data(s);
  const std::size_t bytes = bytesOf(s);
  ASSERT_TRUE(mapped(memory, bytes)) << "a surface still shown keeps its memory";
  EXPECT_EQ(std::count(memory, memory + bytes, 0x22), std::ptrdiff_t(bytes));
  std::memset(memory, 0x33, bytes);
  cairo_surface_destroy(s);
  EXPECT_FALSE(mapped(memory, bytes)) << "freed, not kept for a pool that is gone";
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
