/*
 * Builds a layer of hills in three stages: a ridge sampled every 4 px, the wash and strokes
 * painted from those samples, and a blur over the rows they cover. The ridge and the strokes draw
 * from separate generators, so a new stroke seed leaves the skyline as it was.
 */
#include "pack/art/hills.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace shici::pack::art {

namespace {

// The ridge's height above `base` every 4 px: the tallest of a few shaped bumps at each x,
// roughened by noise.
std::vector<double> ridgeLine(Rng& rng, int w, double base, double height, double sharp) {
  const int peaks = 2 + rng.below(3);
  struct Peak {
    double x, h, w;
  };
  std::vector<Peak> ps;
  for (int i = 0; i < peaks; ++i) {
    // Braced initialisers run left to right, which fixes the order of the random draws. Sharper
    // ridges get narrower bumps: the width factor falls from 1.2 to 0.7.
    ps.push_back({rng.uniform(-0.05, 1.05) * w, rng.uniform(0.45, 1.0) * height,
                  rng.uniform(0.1, 0.24) * w * (1.2 - 0.5 * sharp)});
  }
  // One peak takes the full height, so the ridge does not depend on chance to rise that far.
  ps[0].h = height;
  Noise1 noise(rng);
  const double roll = rng.uniform(0, 100);
  // The two extra samples carry the ridge past the right edge: for w = 1280 there are 322, the
  // last at x = 1284.
  std::vector<double> y(w / 4 + 2);
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double x = i * 4.0;
    double top = height * 0.12 * (0.6 + 0.4 * std::sin(x / w * 5 + roll));
    for (const Peak& p : ps) {
      const double u = std::abs(x - p.x) / p.w;
      const double soft = std::exp(-u * u * 1.6);
      // The inner max keeps the base from going negative, where a fractional power gives NaN. One
      // bump width out (u = 1) the soft shape still has about 0.20 of its height, the pointed one
      // about 0.07.
      const double pointed = std::pow(std::max(0.0, 1 - u * 0.7), 2.2);
      top = std::max(top, p.h * (soft * (1 - sharp) + pointed * sharp));
    }
    top += height * (0.06 + 0.05 * sharp) * noise.fractal(x / (w * 0.05) + roll, 4);
    // Noise can push a low stretch below zero; the clamp keeps the ridge from dipping under the
    // base.
    y[i] = base - std::max(0.0, top);
  }
  return y;
}

}  // namespace

Surface distantHills(int w, int h, double rise, double sharp, Colour c, double alpha,
                     int blurRadius, std::uint32_t ridgeSeed, std::uint32_t strokeSeed) {
  Rng ridgeRng(ridgeSeed);
  const double base = h;
  const std::vector<double> ridge = ridgeLine(ridgeRng, w, base, rise, sharp);
  Surface layer(w, h);
  {
    Pen cr(layer);
    const double top = base - rise;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, base + 10);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.55, c.r, c.g, c.b, alpha * 0.7);
    // Nothing left at the foot, so that no line shows where the hills end.
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_move_to(cr, 0, base + 12);
    for (std::size_t i = 0; i < ridge.size(); ++i) cairo_line_to(cr, i * 4.0, ridge[i]);
    cairo_line_to(cr, (ridge.size() - 1) * 4.0, base + 12);
    cairo_close_path(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Texture strokes (cun) running down from the ridge, sparse and faint.
    Rng rng(strokeSeed);
    for (int i = 0; i < 34; ++i) {
      const std::size_t at = rng.below(static_cast<int>(ridge.size()));
      const double x = at * 4.0, y0 = ridge[at] + rng.uniform(2, 10);
      // Starts too near the foot are skipped, which keeps the length below positive. A start 80 px
      // above the base gives a stroke falling 12 to 36 px.
      if (y0 > base - 10) continue;
      const double l = rng.uniform(0.15, 0.45) * (base - y0);
      const double lean = rng.uniform(-0.4, 0.4) * l;
      brush(cr, {{x, y0}, {x + lean * 0.5, y0 + l * 0.5}, {x + lean, y0 + l}}, rng.uniform(2, 5),
            c.withAlpha(alpha * 0.5), Tip::kTaper, 0.4, rng.below(1000));
    }
    // The ridge line, a touch darker, as the brush would trace it.
    cairo_move_to(cr, 0, ridge[0]);
    for (std::size_t i = 1; i < ridge.size(); ++i) cairo_line_to(cr, i * 4.0, ridge[i]);
    cairo_set_line_width(cr, 2.2);
    setColour(cr, c.mix(kInk, 0.3).withAlpha(alpha * 0.8));
    cairo_stroke(cr);
  }
  // Blur makes three passes, each reaching blurRadius pixels, so colour can spread three radii
  // beyond the painted rows. A radius of 4 gives a margin of 16; blur itself clamps the rows to
  // the layer.
  const int margin = 3 * blurRadius + 4;
  blur(layer, blurRadius, static_cast<int>(base - rise - 0.2 * rise) - margin,
       static_cast<int>(base + 12) + margin);
  return layer;
}

}  // namespace shici::pack::art
