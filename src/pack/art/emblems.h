#pragma once

// The small brush emblem each lesson card carries: one motif of its own poem. Internal to
// pack/art.

#include <cairo.h>

#include <string>

namespace shici::pack::art {

// The motifs a lesson may name in its [scene] emblem.
bool isEmblem(const std::string& kind);
// Draws the emblem in a box of half-size u around (cx, cy). Throws std::invalid_argument for a
// kind it does not know.
void drawEmblem(cairo_t* cr, const std::string& kind, double cx, double cy, double u);

}  // namespace shici::pack::art
