/*
 * Strews snow and then rain over the whole frame, each on its own flag, so rain falls over the
 * snow when both are set.
 */
#include "pack/art/scene_parts.h"

namespace shici::pack::art {

void weather(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng) {
  const int w = f.w, h = f.h;
  const bool night = p.time == "night";
  const bool snowy = p.snow || p.season == "winter";
  if (snowy && p.snow) {
    for (int i = 0; i < 420; ++i) {
      const double x = rng.uniform(0, w), y = rng.uniform(0, h);
      const double r = rng.uniform(1.2, 3.8) * f.s;
      cairo_arc(cr, x, y, r, 0, 2 * kPi);
      setColour(cr, kPaleInk.withAlpha(0.25));
      cairo_fill_preserve(cr);
      cairo_arc(cr, x, y, r * 0.8, 0, 2 * kPi);
      setColour(cr, kWhite.withAlpha(0.9));
      cairo_fill(cr);
    }
  }
  if (p.rain) {
    for (int i = 0; i < 520; ++i) {
      // Streaks drift rightwards by 0.22 of their fall, 11 units for a fall of 50, so some start
      // left of the frame to keep that edge from looking bare.
      const double x = rng.uniform(-0.1, 1.0) * w, y = rng.uniform(0, h);
      const double l = rng.uniform(26, 70) * f.s;
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + l * 0.22, y + l);
      cairo_set_line_width(cr, rng.uniform(0.6, 1.3) * f.s);
      setColour(cr, (night ? kPaper : kPaleInk).withAlpha(rng.uniform(0.12, 0.26)));
      cairo_stroke(cr);
    }
  }
}

}  // namespace shici::pack::art
