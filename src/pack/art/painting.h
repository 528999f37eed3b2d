#pragma once

// Each lesson's own painting, made for its poem around one hero motif, and the small brush
// emblem its main-menu card carries. The paintings live one a file in pack/art/paintings/.

#include <cairo.h>

#include <vector>

#include "pack/art/surface.h"
#include "pack/art/zones.h"

namespace shici::pack {

// Where a painting's subject stands, in stage pixels with the scene at scale 1: the screens
// that show the painting at full strength keep their interface to the left of it and below it
// (a left column x < 700 and a bottom band y > 720), so the hero motif must lie inside.
inline constexpr Box kSubjectArea{720, 80, 1860, 700};

// A painting's layers, back to front: background (opaque), mist (a transparent band that fades
// out at both ends, meant to drift sideways) and moving, a small transparent sprite for slow
// motion.
struct PaintingLayers {
  Surface background;  // 1920 x 1080
  // The background without its sun and moon, for a screen that shows the painting faint
  // behind a page, where a faded sun would only be a stain.
  Surface withoutBodies;
  Surface mist;      // 1920 x about 270
  Surface moving;    // none for a painting that keeps still
  double mistY = 0;  // suggested top of the mist band on the stage
  // The sprite's path, over the lesson menu's opening and over the introduction: from its
  // top-left (movingX, movingY) at movingFromScale to (movingToX, movingToY) at movingToScale
  // and movingToAlpha (a sail shrinking into the sky, smoke rising and thinning).
  double movingX = 0, movingY = 0, movingFromScale = 1;
  double movingToX = 0, movingToY = 0, movingToScale = 1, movingToAlpha = 1;
  // The elements and where they stand, in stage pixels.
  std::vector<SceneElement> elements;
};

struct Painting {
  // The layers the screens show; their elements name the hero motif and the supporting
  // images, in stage pixels at scale 1.
  PaintingLayers layers;
  SceneElement hero;  // the hero motif and the box it covers (also among layers.elements)
};

// The painting of lesson 1 to 16 at 1920 x 1080. Throws std::invalid_argument for another
// number.
Painting painting(int lesson);
// Draws the lesson's card emblem in a box of half-size u around (cx, cy). Returns false, and
// draws nothing, for a lesson without one of its own.
bool paintingEmblem(cairo_t* cr, int lesson, double cx, double cy, double u);

}  // namespace shici::pack
