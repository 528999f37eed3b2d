#pragma once

// Drawing a picture at a whole device pixel, unscaled, without going through cairo's general
// compositing: the rows are blended straight into the target's memory, several pixels an
// instruction. The pixels are exactly those cairo gives for the same paint (the same
// premultiplied arithmetic, the same rounding), so a frame drawn partly one way and partly
// the other is the frame drawn either way.

#include <cairo.h>

namespace shici {

// Paints `picture` (an ARGB32 or RGB24 image surface) with its top left corner at device
// pixel (x, y), at opacity `alpha`, as cairo_paint_with_alpha would with the operator OVER
// and the picture as an unfiltered source, within `cr`'s clip. False, and nothing drawn,
// when that cannot be done here: the target is not a plain image surface, the clip is not a
// set of whole-pixel rectangles, the operator is not OVER, or the processor lacks the
// instructions. The caller then paints through cairo.
bool blitAtPixel(cairo_t* cr, cairo_surface_t* picture, int x, int y, double alpha);

// As blitAtPixel, but as though the target held the pixels of `under` (an image surface of
// the target's size and format) wherever the picture lies: there the target's own pixels are
// neither read nor kept, which spares copying `under` there first. `*covered` gets the
// picture's rectangle in device pixels.
bool blitOver(cairo_t* cr, cairo_surface_t* picture, int x, int y, double alpha,
              cairo_surface_t* under, cairo_rectangle_int_t* covered);

}  // namespace shici
