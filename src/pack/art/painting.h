#pragma once

// Each lesson's own painting, made for its poem around one hero motif, and the small brush
// emblem its main-menu card carries. The paintings live one a file in pack/art/paintings/;
// a lesson without one of its own is painted from its [scene] plan by scene().

#include <cairo.h>

#include <cstdint>
#include <optional>

#include "pack/art/scene.h"

namespace shici::pack {

// Where a painting's subject stands, in stage pixels with the scene at scale 1: the screens
// that show the painting at full strength keep their interface to the left of it and below it
// (a left column x < 700 and a bottom band y > 720), so the hero motif must lie inside.
inline constexpr Box kSubjectArea{720, 80, 1860, 700};

struct Painting {
  // The layers the screens show; their elements name the hero motif and the supporting
  // images, in stage pixels at scale 1.
  SceneLayers layers;
  SceneElement hero;  // the hero motif and the box it covers (also among layers.elements)
};

// Whether lesson `lesson` has a painting of its own.
bool hasPainting(int lesson);
// The lesson's painting at 1920 x 1080; `seed` varies the brush's small chances, not the
// composition. Throws std::invalid_argument for a lesson without one.
Painting painting(int lesson, std::uint32_t seed);
// Draws the lesson's card emblem in a box of half-size u around (cx, cy). Returns false, and
// draws nothing, for a lesson without one of its own.
bool paintingEmblem(cairo_t* cr, int lesson, double cx, double cy, double u);

}  // namespace shici::pack
