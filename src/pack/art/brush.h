#pragma once

// The painter's brush: ink in graded tones and a stroke laid along a path with pressure.
// Internal to pack/art; the paintings use it together with wash.h, rice_paper.h, texture.h and
// foliage.h.
//
// Every function here is deterministic: the same path, style and seed give the same pixels.
// Coordinates are the cairo context's user space, so a painting may scale or rotate the
// context (an emblem does) and the strokes follow.

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "pack/art/ink.h"

namespace shici::pack::art {

// The five tones of ink, from burnt black to clear wash: 焦 浓 重 淡 清.
enum class Tone { kJiao, kNong, kZhong, kDan, kQing };

// Ink of a tone: black ink (or `hue`, for coloured ink such as indigo or ochre) at the
// opacity the tone gives on paper: 焦 0.95, 浓 0.82, 重 0.62, 淡 0.36, 清 0.16.
Colour ink(Tone tone, Colour hue = kInk);

// How a stroke begins and ends: a needle-fine tapered tip, a blunt, pressed end (rounded
// like the brush's belly), or a flat end cut square, as the side of a brush laid down (the
// start of an axe-cut stroke).
enum class End { kTaper, kBlunt, kFlat };

// A stroke's style. The width follows the brush's pressure: it rises from the start over
// `press` of the length, holds (with a small seeded variation), and falls over the last
// `lift` of the length.
struct StrokeStyle {
  double width = 8;                  // the full press, in user units
  Colour colour = ink(Tone::kNong);  // colour and opacity (the tone) at the start
  End start = End::kBlunt, end = End::kTaper;
  double press = 0.15, lift = 0.35;  // shares of the length, each 0..1
  double tremor = 0.06;              // the edge's waver, as a share of the width
  // 0 a wet, loaded brush; towards 1 the brush runs dry: the tone pales along the length,
  // the bristles part into streaks (飞白) and the edges break up where the paper's fibre
  // catches the hairs. A dry stroke only ever lays less ink than the wet one of the same
  // path and seed: never outside it.
  double dryness = 0;
  std::uint32_t seed = 1;
};

// The stroke's full width at t (0 start, 1 end) along its length, without the tremor.
double strokeWidth(const StrokeStyle& style, double t);
// The share of the starting opacity the tone keeps at t: 1 for a wet brush, falling towards
// 1 - 0.6 * dryness at the end for a dry one.
double strokeTone(const StrokeStyle& style, double t);

// Lays a stroke along the path through `controls` (a Catmull-Rom curve through them; two
// points make a straight stroke). Does nothing for fewer than two points.
void stroke(cairo_t* cr, const std::vector<Pt>& controls, const StrokeStyle& style);

// Shorthand for the common strokes: a line of `width` in `colour`, tapered at the end.
inline void stroke(cairo_t* cr, const std::vector<Pt>& controls, double width, Colour colour,
                   double dryness = 0, std::uint32_t seed = 1) {
  StrokeStyle s;
  s.width = width;
  s.colour = colour;
  s.dryness = dryness;
  s.seed = seed;
  stroke(cr, controls, s);
}

// A dab: the brush set down and lifted, a short stroke from `from` to `to` pressed wide in the
// middle and pointed at both ends (a leaf, a reed blade, a petal's stroke).
void dab(cairo_t* cr, Pt from, Pt to, double width, Colour colour, std::uint32_t seed = 1);

// A dot of ink pressed by the brush's tip, its edge wavering (moss dots, pepper dots, eyes).
void dot(cairo_t* cr, Pt at, double radius, Colour colour, std::uint32_t seed = 1);

// Ripples: `count` short level strokes scattered over the area x0..x1, y0..y1 (the current on
// a river, a reflection broken by it). Each starts at a point drawn in the area, runs
// between minLength and maxLength to the right, rising or falling by less than a pixel, and
// is between minWidth and maxWidth wide; a fixed width (minWidth == maxWidth) takes no draw.
struct RippleStyle {
  int count = 0;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  double minLength = 40, maxLength = 120;
  double minWidth = 2, maxWidth = 2;
  Colour colour = ink(Tone::kDan);
  double dryness = 0.5;
};
// Takes every chance from `rng`, in a fixed order (the start, the length, the stroke's seed,
// the width, the end's rise), so that what is drawn after the ripples stays the same.
void ripples(cairo_t* cr, Rng& rng, const RippleStyle& style);

}  // namespace shici::pack::art
