// A picture blitted at a whole pixel must leave exactly the pixels cairo's own paint leaves,
// for every pairing of formats and every opacity, wherever the clip and the target's edges
// cut it; and where that cannot be promised the blit must refuse, drawing nothing.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/display/pixel_blit.h"

namespace shici {
namespace {

// Premultiplied pixels with long runs of clear and of opaque ones (the blit skips or copies
// whole groups of those) between mixed ones; RGB24 keeps a random top byte.
cairo_surface_t* noise(cairo_format_t format, int w, int h, unsigned seed) {
  cairo_surface_t* s = cairo_image_surface_create(format, w, h);
  std::mt19937 rng(seed);
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      std::uint32_t a = rng() & 0xff;
      const int band = (x / 16 + y) % 4;
      if (band == 0) a = 0;
      if (band == 1) a = 255;
      std::uint32_t px = format == CAIRO_FORMAT_RGB24 ? (rng() & 0xff) << 24 : a << 24;
      for (int shift = 0; shift < 24; shift += 8)
        px |= (format == CAIRO_FORMAT_RGB24 ? rng() & 0xff : rng() % (a + 1)) << shift;
      row[x] = px;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

std::vector<unsigned char> pixels(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  return {d,
          d + std::size_t(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s)};
}

// As a bitmap is drawn through cairo at a whole pixel.
void paintThroughCairo(cairo_t* cr, cairo_surface_t* picture, int x, int y, double alpha) {
  cairo_set_source_surface(cr, picture, x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
  cairo_rectangle(cr, x, y, cairo_image_surface_get_width(picture),
                  cairo_image_surface_get_height(picture));
  cairo_clip(cr);
  if (alpha >= 1.0)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
}

// Two clip rectangles: the region a redraw of two changed places gives.
void clipTwoPlaces(cairo_t* cr) {
  cairo_rectangle(cr, 3, 2, 50, 30);
  cairo_rectangle(cr, 20, 40, 41, 17);
  cairo_clip(cr);
}

// How the blit meets the target: through a clip of two places or none, over the target's
// own pixels or over those of another surface, as a redraw over a kept picture does.
struct Way {
  const char* what;
  bool clipped;
  bool over;
};

TEST(PixelBlit, GivesCairosPixelsForEveryFormatAndOpacity) {
  std::vector<double> alphas = {0.0,  0.0038, 0.0039, 0.004,   0.1,   0.5, 0.61,
                                0.99, 0.996,  0.9961, 0.99611, 0.999, 1.0, 1.5};
  for (int k = 0; k < 256; k += 7) alphas.push_back(k / 255.0);
  const cairo_format_t formats[] = {CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_RGB24};
  // Whole inside, cut by the left and top edges, cut by the right and bottom edges.
  const int places[][2] = {{5, 4}, {-9, -3}, {30, 25}};
  const Way ways[] = {{"clipped", true, false},
                      {"unclipped", false, false},
                      {"clipped, over another surface", true, true}};
  for (const Way& way : ways) {
    for (cairo_format_t pf : formats) {
      for (cairo_format_t tf : formats) {
        cairo_surface_t* picture = noise(pf, 37, 29, 1);
        cairo_surface_t* under = noise(tf, 64, 48, 3);
        for (double alpha : alphas) {
          for (const auto& at : places) {
            cairo_surface_t* mine = noise(tf, 64, 48, 2);
            cairo_surface_t* theirs = noise(tf, 64, 48, 2);
            cairo_t* a = cairo_create(mine);
            cairo_t* b = cairo_create(theirs);
            if (way.clipped) clipTwoPlaces(a), clipTwoPlaces(b);
            if (way.over) {
              // cairo's way: the other surface's pixels copied in where the picture lies.
              cairo_save(b);
              cairo_set_operator(b, CAIRO_OPERATOR_SOURCE);
              cairo_set_source_surface(b, under, 0, 0);
              cairo_rectangle(b, at[0], at[1], 37, 29);
              cairo_fill(b);
              cairo_restore(b);
              cairo_rectangle_int_t covered;
              ASSERT_TRUE(blitOver(a, picture, at[0], at[1], alpha, under, &covered));
              EXPECT_EQ(covered.x, at[0]);
              EXPECT_EQ(covered.y, at[1]);
              EXPECT_EQ(covered.width, 37);
              EXPECT_EQ(covered.height, 29);
            } else {
              ASSERT_TRUE(blitAtPixel(a, picture, at[0], at[1], alpha));
            }
            paintThroughCairo(b, picture, at[0], at[1], alpha);
            cairo_destroy(a);
            cairo_destroy(b);
            EXPECT_EQ(pixels(mine), pixels(theirs))
                << "picture " << pf << " onto " << tf << " at " << at[0] << "," << at[1]
                << " alpha " << alpha << ", " << way.what;
            cairo_surface_destroy(mine);
            cairo_surface_destroy(theirs);
          }
        }
        cairo_surface_destroy(under);
        cairo_surface_destroy(picture);
      }
    }
  }
}

TEST(PixelBlit, RefusesWhatItCannotDrawExactly) {
  struct Case {
    const char* what;
    void (*prepare)(cairo_t*);
  };
  const Case cases[] = {
      {"a clip off the pixel grid",
       [](cairo_t* cr) {
         cairo_rectangle(cr, 0.5, 0, 20, 20);
         cairo_clip(cr);
       }},
      {"a clip that is no rectangle",
       [](cairo_t* cr) {
         cairo_arc(cr, 20, 20, 15, 0, 6.3);
         cairo_clip(cr);
       }},
      {"another operator",
       [](cairo_t* cr) {
         clipTwoPlaces(cr);
         cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
       }},
      {"a group being drawn",
       [](cairo_t* cr) {
         clipTwoPlaces(cr);
         cairo_push_group(cr);
       }},
  };
  cairo_surface_t* picture = noise(CAIRO_FORMAT_ARGB32, 37, 29, 1);
  cairo_surface_t* smaller = noise(CAIRO_FORMAT_ARGB32, 63, 48, 3);
  cairo_surface_t* otherFormat = noise(CAIRO_FORMAT_RGB24, 64, 48, 3);
  for (cairo_surface_t* under : {smaller, otherFormat}) {
    cairo_surface_t* target = noise(CAIRO_FORMAT_ARGB32, 64, 48, 2);
    const auto before = pixels(target);
    cairo_t* cr = cairo_create(target);
    clipTwoPlaces(cr);
    cairo_rectangle_int_t covered;
    EXPECT_FALSE(blitOver(cr, picture, 5, 4, 0.5, under, &covered)) << "another surface beneath";
    cairo_destroy(cr);
    EXPECT_EQ(pixels(target), before);
    cairo_surface_destroy(target);
  }
  cairo_surface_destroy(smaller);
  cairo_surface_destroy(otherFormat);
  for (const Case& c : cases) {
    cairo_surface_t* target = noise(CAIRO_FORMAT_ARGB32, 64, 48, 2);
    const auto before = pixels(target);
    cairo_t* cr = cairo_create(target);
    c.prepare(cr);
    EXPECT_FALSE(blitAtPixel(cr, picture, 5, 4, 0.5)) << c.what;
    cairo_destroy(cr);
    EXPECT_EQ(pixels(target), before) << c.what;
    cairo_surface_destroy(target);
  }
  cairo_surface_destroy(picture);
}

}  // namespace
}  // namespace shici
