#pragma once

// Enlarging a picture by whole factors (a half-size scene shown over the whole stage, a small
// paper tile stretched four times), as a bilinear filter with padded edges samples it, but
// in two passes over whole rows rather than pixel by pixel through a general transform. Each
// pixel depends only on where it is, so a part enlarged alone is that part of the whole.

#include <cairo.h>

namespace shici {

// The factors this path enlarges by: 1 to 16 along each side, not both 1.
bool wholeFactors(int fx, int fy);

// Writes the part `region` (in enlarged pixels, within the enlarged picture) of `picture` (an
// ARGB32 or RGB24 image surface) enlarged fx by fy into `out`, rows `stride` bytes apart, in
// the picture's format.
void enlargeInto(cairo_surface_t* picture, int fx, int fy, const cairo_rectangle_int_t& region,
                 unsigned char* out, int stride);

namespace detail {

// enlargeInto as a processor without AVX2 makes it, which the faster rows must equal.
void enlargeIntoPlainly(cairo_surface_t* picture, int fx, int fy,
                        const cairo_rectangle_int_t& region, unsigned char* out, int stride);

}  // namespace detail

// Paints `picture` enlarged fx by fy with its top left corner at device pixel (x, y), at
// opacity `alpha` with the operator OVER, within `cr`'s clip; only the part the clip shows is
// enlarged. False, with nothing drawn, when the factors are not whole ones this path takes.
bool paintEnlarged(cairo_t* cr, cairo_surface_t* picture, int fx, int fy, int x, int y,
                   double alpha);

}  // namespace shici
