#pragma once

// Trees, leaves and flowers as a painter builds them: branches from a trunk stroke, leaves as
// brush dabs by kind, blossom as five-petal dots on a dark branch. Internal to pack/art.
// Deterministic from the seed; coordinates in the context's user space; angles in radians
// from the x axis (so -pi/2 points up).

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "pack/art/brush.h"

namespace shici::pack::art {

// A branch along `path` (base first), `width` at the base, dry at its edges, with short twigs
// forking off it; returns the tips of the branch and its twigs, where leaves or blossom go.
std::vector<Pt> branch(cairo_t* cr, const std::vector<Pt>& path, double width, Colour colour,
                       std::uint32_t seed, int twigs = 3);

// A maple leaf: five pointed lobes spread from the stalk's end at `at`, the middle lobe
// pointing along `angle` and longest (`size`), the lower pair shortest, with darker veins.
void mapleLeaf5(cairo_t* cr, Pt at, double size, double angle, Colour colour, std::uint32_t seed);

// A blossom: five rounded petals of `petal` round a heart of stamens in `heart`, the whole
// `radius` across from the centre; `angle` turns it.
void blossom5(cairo_t* cr, Pt at, double radius, double angle, Colour petal, Colour heart,
              std::uint32_t seed);

// A bud or a half-open flower: one or two small dabs at the end of a short stalk.
void bud(cairo_t* cr, Pt at, double radius, double angle, Colour petal, Colour calyx,
         std::uint32_t seed);

// Willow strands hanging from the points of `from`: each a long fine stroke falling `length`
// with a sway to one side (sway, a share of the length, negative to the left), leafed with
// narrow dabs along it.
void willowStrands(cairo_t* cr, const std::vector<Pt>& from, double length, double sway,
                   Colour colour, std::uint32_t seed);

// A cluster of leaf dabs (介字点 and 个字点: three to five strokes from a point) round `at`,
// for a tree's crown seen from afar.
void leafCluster(cairo_t* cr, Pt at, double radius, int dabs, Colour colour, std::uint32_t seed);

// A tree's crown seen from a little way off: a soft lobed wash of `colour` `rx` by `ry`
// round `at`, leaf clusters laid over it darker towards its foot, as a painter masses foliage.
void treeCrown(cairo_t* cr, Pt at, double rx, double ry, Colour colour, std::uint32_t seed);

// A clump of reeds or grass rising from `base`: `blades` long tapering blades up to `height`,
// leaning by `lean` (a share of the height, negative to the left), some broken over.
void reeds(cairo_t* cr, Pt base, double height, int blades, double lean, Colour colour,
           std::uint32_t seed);

}  // namespace shici::pack::art
