#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "runtime/pixel_scale.h"

namespace shici {
namespace {

// A small premultiplied picture of random pixels, some of them translucent.
cairo_surface_t* noise(int w, int h, cairo_format_t format, std::uint32_t seed) {
  cairo_surface_t* s = cairo_image_surface_create(format, w, h);
  cairo_surface_flush(s);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                 y * cairo_image_surface_get_stride(s));
    for (int x = 0; x < w; ++x) {
      std::uint32_t a = format == CAIRO_FORMAT_RGB24 ? 255 : rng() % 256;
      auto c = [&] { return (rng() % 256) * a / 255; };
      row[x] = a << 24 | c() << 16 | c() << 8 | c();
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

std::uint32_t at(cairo_surface_t* s, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                y * cairo_image_surface_get_stride(s))[x];
}

struct Factors {
  int fx, fy;
};

class EnlargeTest : public ::testing::TestWithParam<Factors> {};

// What partial redraws rely on: a part enlarged alone is that part of the whole; and the
// result is what cairo's bilinear filter gives, to within rounding.
TEST_P(EnlargeTest, APartIsThatPartOfTheWholeAndMatchesBilinear) {
  const auto [fx, fy] = GetParam();
  const int w = 7, h = 5, W = w * fx, H = h * fy;
  cairo_surface_t* picture = noise(w, h, CAIRO_FORMAT_ARGB32, 7);
  cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_surface_flush(whole);
  enlargeInto(picture, fx, fy, {0, 0, W, H}, cairo_image_surface_get_data(whole),
              cairo_image_surface_get_stride(whole));
  cairo_surface_mark_dirty(whole);

  const cairo_rectangle_int_t part = {fx + 1, fy / 2, W - fx - 3, H - fy};
  std::vector<std::uint32_t> alone(static_cast<std::size_t>(part.width) * part.height);
  enlargeInto(picture, fx, fy, part, reinterpret_cast<unsigned char*>(alone.data()),
              part.width * 4);
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x)
      ASSERT_EQ(alone[y * part.width + x], at(whole, part.x + x, part.y + y)) << x << "," << y;

  cairo_surface_t* ref = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(ref);
  cairo_scale(cr, fx, fy);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(ref);
  int worst = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (int k = 0; k < 32; k += 8) {
        int a = int(at(whole, x, y) >> k & 255), b = int(at(ref, x, y) >> k & 255);
        worst = std::max(worst, std::abs(a - b));
        // Premultiplied stays premultiplied: no colour above its alpha.
        if (k < 24) ASSERT_LE(a, int(at(whole, x, y) >> 24));
      }
  EXPECT_LE(worst, 3);
  cairo_surface_destroy(ref);
  cairo_surface_destroy(whole);
  cairo_surface_destroy(picture);
}

INSTANTIATE_TEST_SUITE_P(Factors, EnlargeTest,
                         ::testing::Values(Factors{2, 2}, Factors{4, 4}, Factors{3, 1},
                                           Factors{1, 5}, Factors{16, 16}));

// Painting within a clip touches only the clip, and gives there what an unclipped paint does.
TEST(PaintEnlarged, AClippedPaintIsThatPartOfTheWholePaint) {
  cairo_surface_t* picture = noise(20, 12, CAIRO_FORMAT_RGB24, 3);
  auto paint = [&](bool clipped) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 120, 80);
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 0.1, 0.2, 0.3);
    cairo_paint(cr);
    if (clipped) {
      cairo_rectangle(cr, 13, 9, 41, 70);
      cairo_clip(cr);
    }
    EXPECT_TRUE(paintEnlarged(cr, picture, 4, 4, 10, 6, 1.0));
    cairo_destroy(cr);
    cairo_surface_flush(target);
    return target;
  };
  cairo_surface_t* whole = paint(false);
  cairo_surface_t* part = paint(true);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool inside = x >= 13 && x < 54 && y >= 9 && y < 79;
      const std::uint32_t expected = inside ? at(whole, x, y) : 0xFF19334Cu;
      ASSERT_EQ(at(part, x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
    }
  cairo_surface_destroy(part);
  cairo_surface_destroy(whole);
  cairo_surface_destroy(picture);
}

}  // namespace
}  // namespace shici
