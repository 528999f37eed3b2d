// WebP bitmaps in a module: what the pack stores decodes to what it drew, and a damaged or
// oversized one is refused the way a PNG is.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "pack/modules/stored_bitmap.h"
#include "runtime/module_file/module_reader.h"
#include "support/fixture.h"

namespace shici::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

ClassRegistry registry() {
  ClassRegistry r;
  r.add(
      "plain", [](Clip& c) { return std::make_unique<Script>(c); }, [](ContractCheck&) {});
  return r;
}

// A 64 x 48 surface: a soft wash, as a painting has, in the given format; with alpha a
// ramp from clear to solid across it.
cairo_surface_t* wash(cairo_format_t format) {
  cairo_surface_t* s = cairo_image_surface_create(format, 64, 48);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 64, 48);
  const double alpha = format == CAIRO_FORMAT_ARGB32 ? 0.0 : 1.0;
  cairo_pattern_add_color_stop_rgba(p, 0, 0.9, 0.8, 0.6, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.3, 0.4, 0.5, 1.0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return s;
}

// The module with its bitmap "sq" replaced by `bytes` stored as `file`, declared w x h.
Bytes moduleWithBitmap(const Bytes& bytes, int w, int h) {
  ModuleWriter m = moduleWith(ClipBuilder(1).cls("plain"));
  m.addBitmap("sq", bytes, "webp", w, h);
  return m.bytes();
}

// Largest difference of any channel between two surfaces of one size.
int largestDifference(cairo_surface_t* a, cairo_surface_t* b) {
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  int most = 0;
  for (int y = 0; y < h; ++y) {
    auto* ra = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
    auto* rb = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
    for (int x = 0; x < w * 4; ++x) {
      if (x % 4 == 3 && cairo_image_surface_get_format(a) == CAIRO_FORMAT_RGB24) continue;
      most = std::max(most, std::abs(int(ra[x]) - int(rb[x])));
    }
  }
  return most;
}

TEST(WebpBitmap, WhatThePackStoresDecodesToWhatItDrew) {
  struct Case {
    const char* name;
    cairo_format_t format;
    bool painting;
    bool lossy;              // what the pack chose
    cairo_format_t decoded;  // opaque bitmaps come back without alpha
    int tolerance;
  };
  const Case cases[] = {
      {"a text look with alpha, near-lossless", CAIRO_FORMAT_ARGB32, false, false,
       CAIRO_FORMAT_ARGB32, 4},
      {"an opaque small bitmap, near-lossless", CAIRO_FORMAT_RGB24, false, false,
       CAIRO_FORMAT_RGB24, 4},
      {"a painting with alpha, lossy, alpha exact", CAIRO_FORMAT_ARGB32, true, true,
       CAIRO_FORMAT_ARGB32, 8},
      {"an opaque painting, lossy", CAIRO_FORMAT_RGB24, true, true, CAIRO_FORMAT_RGB24, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cairo_surface_t* drawn = wash(c.format);
    const pack::StoredBitmap stored = pack::storedBitmap(drawn, c.painting);
    EXPECT_EQ(stored.lossy, c.lossy);
    EXPECT_EQ(stored.bytes, pack::storedBitmap(drawn, c.painting).bytes) << "reproducible";
    std::string error;
    auto data = readModuleBytes(moduleWithBitmap(stored.bytes, 64, 48), registry(), &error);
    ASSERT_TRUE(data) << error;
    cairo_surface_t* read = data->bitmaps.at("sq")->surface();
    EXPECT_EQ(cairo_image_surface_get_format(read), c.decoded);
    EXPECT_LE(largestDifference(drawn, read), c.tolerance);
    if (c.decoded == CAIRO_FORMAT_ARGB32) {
      // A lossy painting keeps its alpha exact; near-lossless keeps clear clear and solid
      // solid, so what a click goes through stays the same.
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
          const int want = cairo_image_surface_get_data(
              drawn)[y * cairo_image_surface_get_stride(drawn) + x * 4 + 3];
          const int got = data->bitmaps.at("sq")->alphaAt(x, y);
          if (c.lossy || want == 0 || want == 255)
            ASSERT_EQ(got, want) << x << "," << y;
          else
            ASSERT_LE(std::abs(got - want), 4) << x << "," << y;
        }
    }
    cairo_surface_destroy(drawn);
  }
}

TEST(WebpBitmap, DamagedOrOversizedIsRefusedInOneLine) {
  cairo_surface_t* drawn = wash(CAIRO_FORMAT_ARGB32);
  const Bytes lossless = pack::encodeWebp(drawn, true, 0);
  const Bytes lossy = pack::encodeWebp(drawn, false, 90);
  cairo_surface_destroy(drawn);
  struct Case {
    const char* name;
    std::function<Bytes()> make;
    const char* reason;
  };
  const Case cases[] = {
      {"cut short",
       [&] { return moduleWithBitmap(Bytes(lossless.begin(), lossless.begin() + 40), 64, 48); },
       "is not a readable PNG or WebP"},
      {"lossy cut short",
       [&] { return moduleWithBitmap(Bytes(lossy.begin(), lossy.end() - 30), 64, 48); },
       "is not a readable PNG or WebP"},
      {"not its declared size", [&] { return moduleWithBitmap(lossless, 64, 47); },
       "does not have its declared size"},
      {"promising 16384 x 16384 pixels",
       [&] {
         Bytes huge = lossless;  // the lossless header: 14 bits width - 1, 14 bits height - 1
         huge[21] = 0xFF, huge[22] = 0xFF, huge[23] = 0xFF;
         huge[24] = static_cast<std::uint8_t>((huge[24] & 0xF0) | 0x0F);
         return moduleWithBitmap(huge, 16384, 16384);
       },
       "MiB decoded"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(readModuleBytes(c.make(), registry(), &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace shici::testing
