#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "runtime/display/pixel_scale.h"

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

// The rows made with AVX2 are byte for byte the plain ones, for every factor pair, both
// formats and parts of all kinds: the whole, inside, at an edge, narrower than eight
// pixels, one column; pictures narrower than eight pixels and of widths whose columns fall
// out of step with eight. Nothing is written beside a part's rows.
TEST(EnlargeInto, TheFastRowsAreThePlainOnes) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
  struct Picture {
    int w, h;
    cairo_format_t format;
  };
  const Picture pictures[] = {
      {13, 5, CAIRO_FORMAT_ARGB32}, {37, 3, CAIRO_FORMAT_RGB24}, {5, 3, CAIRO_FORMAT_ARGB32}};
  // Parts of the W x H enlargement.
  using Part = cairo_rectangle_int_t (*)(int W, int H);
  const Part parts[] = {
      [](int W, int H) {
        return cairo_rectangle_int_t{0, 0, W, H};
      },
      [](int W, int H) {
        return cairo_rectangle_int_t{3, H / 3, W - 7, H - H / 3 - 1};
      },
      [](int W, int H) {
        return cairo_rectangle_int_t{W - 11, H / 2, 11, H - H / 2};
      },
      [](int, int H) {
        return cairo_rectangle_int_t{0, 1, 5, H - 1};
      },
      [](int W, int H) {
        return cairo_rectangle_int_t{W / 2, 0, 1, H};
      },
  };
  constexpr int kPad = 12;  // bytes after each row, which must stay as they were
  std::uint32_t seed = 1;
  for (const Picture& p : pictures)
    for (int fx = 1; fx <= 16; ++fx)
      for (int fy = 1; fy <= 16; ++fy) {
        if (!wholeFactors(fx, fy)) continue;
        cairo_surface_t* picture = noise(p.w, p.h, p.format, ++seed);
        for (Part part : parts) {
          cairo_rectangle_int_t r = part(p.w * fx, p.h * fy);
          r.width = std::min(r.x + r.width, p.w * fx) - std::max(r.x, 0);
          r.x = std::max(r.x, 0);
          if (r.width <= 0 || r.height <= 0) continue;
          const int stride = r.width * 4 + kPad;
          std::vector<unsigned char> plain(std::size_t(stride) * r.height, 0xA5), fast = plain;
          detail::enlargeIntoPlainly(picture, fx, fy, r, plain.data(), stride);
          enlargeInto(picture, fx, fy, r, fast.data(), stride);
          const auto diff = std::mismatch(plain.begin(), plain.end(), fast.begin());
          ASSERT_TRUE(diff.first == plain.end())
              << p.w << "x" << p.h << " at " << fx << "x" << fy << ", part " << r.x << "," << r.y
              << " " << r.width << "x" << r.height << ": byte " << (diff.first - plain.begin());
        }
        cairo_surface_destroy(picture);
      }
}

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

// A paint is made a strip of rows at a time, each strip going on from the rows the last one
// widened: over several strips, from a clip's top, the paint is the part's enlargement.
TEST(PaintEnlarged, PaintsAPartTallerThanAStripAsEnlargeIntoMakesIt) {
  cairo_surface_t* picture = noise(200, 70, CAIRO_FORMAT_RGB24, 9);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 410, 160);
  cairo_t* cr = cairo_create(target);
  const cairo_rectangle_int_t part = {3, 5, 397, 150};  // four strips
  cairo_rectangle(cr, part.x + 2, part.y + 1, part.width, part.height);
  cairo_clip(cr);
  EXPECT_TRUE(paintEnlarged(cr, picture, 2, 3, 2, 1, 1.0));
  cairo_destroy(cr);
  cairo_surface_flush(target);
  std::vector<std::uint32_t> expected(std::size_t(part.width) * part.height);
  enlargeInto(picture, 2, 3, part, reinterpret_cast<unsigned char*>(expected.data()),
              part.width * 4);
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x)
      ASSERT_EQ(at(target, part.x + 2 + x, part.y + 1 + y) & 0xFFFFFF,
                expected[y * part.width + x] & 0xFFFFFF)
          << x << "," << y;
  cairo_surface_destroy(target);
  cairo_surface_destroy(picture);
}

}  // namespace
}  // namespace shici
