#pragma once

// The brush-drawn icons of the controls and marks. Internal to pack/art.

#include <cairo.h>

#include "pack/art/buttons.h"
#include "pack/art/palette.h"

namespace shici::pack::art {

// Brush icons in a box of half-size u around (cx, cy).
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double u, Colour ink);

}  // namespace shici::pack::art
