/*
 * Builds one transparent mist band, a quarter of the frame high, from seven flat ellipses that are
 * blurred together and then faded at the sides.
 */
#include "pack/art/scene_parts.h"

namespace shici::pack::art {

Surface mistBand(const ScenePlan& p, const SceneFrame& f, Rng& rng) {
  const int w = f.w, h = f.h;
  const int mistH = h / 4;
  Surface mist(w, mistH);
  {
    Pen cr(mist);
    for (int i = 0; i < 7; ++i) {
      // With half-heights of at most 0.14, the ellipses stay between 0.16 and 0.84 of the band's
      // height, leaving clear rows for the blur.
      const double y = mistH * rng.uniform(0.3, 0.7);
      const double x = rng.uniform(-0.1, 0.7) * w, l = rng.uniform(0.3, 0.6) * w;
      cairo_save(cr);
      cairo_translate(cr, x + l / 2, y);
      cairo_scale(cr, l / 2, mistH * rng.uniform(0.07, 0.14));
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr);
      // Paper-white by day; at night a thinner veil lit by the moon.
      const double a = rng.uniform(0.35, 0.6);
      if (p.time == "night")
        setColour(cr, kMoonlight.mix(kIndigo, 0.35).withAlpha(a * 0.5));
      else
        setColour(cr, kPaper.mix(kWhite, 0.3).withAlpha(a));
      cairo_fill(cr);
    }
  }
  blur(mist, static_cast<int>(18 * f.s));
  fadeSideEnds(mist);
  return mist;
}

}  // namespace shici::pack::art
