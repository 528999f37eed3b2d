#include <cmath>

#include "pack/art/scene_parts.h"

namespace shici::pack::art {

void skyWash(cairo_t* cr, const ScenePlan& p, const SceneFrame& f) {
  // The wash runs a little past the horizon and fades there, so no ruled line is left.
  const double end = f.horizon + 0.05 * f.h;
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, end);
  auto stop = [&](double at, Colour c) {
    cairo_pattern_add_color_stop_rgba(g, at * f.horizon / end, c.r, c.g, c.b, c.a);
  };
  if (p.time == "night") {
    stop(0, kNightSky.withAlpha(0.97));
    stop(0.65, kNightSky.mix(kIndigo, 0.45).withAlpha(0.94));
    stop(1, kIndigo.mix(kPaleInk, 0.25).withAlpha(0.9));
    cairo_pattern_add_color_stop_rgba(g, 1, kIndigo.r, kIndigo.g, kIndigo.b, 0.6);
  } else if (p.time == "dusk") {
    stop(0, kPaleInk.withAlpha(0.10));
    stop(0.55, kGoldOchre.withAlpha(0.16));
    stop(1, kGoldOchre.mix(kSealRed, 0.35).withAlpha(0.32));
  } else if (p.time == "dawn") {
    stop(0, kCeladon.withAlpha(0.08));
    stop(1, kGoldOchre.mix(kSealRed, 0.2).withAlpha(0.16));
  } else {
    stop(0, kPaleInk.withAlpha(p.snow || p.rain ? 0.22 : 0.08));
    stop(1, kPaleInk.withAlpha(0.0));
  }
  if (p.time != "night") {
    // The last stop above fades out below the horizon.
    double r, gg, b, a;
    int n = 0;
    cairo_pattern_get_color_stop_count(g, &n);
    cairo_pattern_get_color_stop_rgba(g, n - 1, nullptr, &r, &gg, &b, &a);
    cairo_pattern_add_color_stop_rgba(g, 1, r, gg, b, 0);
  }
  cairo_rectangle(cr, 0, 0, f.w, end);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void cloudWisps(cairo_t* cr, const SceneFrame& f, Rng& rng, Colour c, int count) {
  for (int i = 0; i < count; ++i) {
    const double y = rng.uniform(0.08, 0.35) * f.h;
    const double x = rng.uniform(0.05, 0.8) * f.w, l = rng.uniform(0.12, 0.3) * f.w;
    brush(cr, {{x, y}, {x + l * 0.4, y - 6 * f.s}, {x + l, y + 4 * f.s}}, rng.uniform(8, 18) * f.s,
          c, Tip::kTaper, 0.6, rng.below(1000));
  }
}

void orb(cairo_t* cr, double x, double y, double r, Colour body, double halo) {
  // The halo: a wash that thins out to nothing, widest at night.
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, r * 0.9, x, y, r * 3.6);
  cairo_pattern_add_color_stop_rgba(g, 0, body.r, body.g, body.b, halo);
  cairo_pattern_add_color_stop_rgba(g, 0.3, body.r, body.g, body.b, halo * 0.45);
  cairo_pattern_add_color_stop_rgba(g, 1, body.r, body.g, body.b, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, x, y, r * 3.6, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // The disc: one flat wash with a paler pool where the brush lifted, its edge soft as ink on
  // damp paper; no glossy highlight.
  const int side = static_cast<int>(std::ceil(2 * r + 12));
  Surface disc(side, side);
  {
    Pen dc(disc);
    const double c = side / 2.0;
    wobblyCircle(dc, c, c, r, 3, r * 0.03);
    setColour(dc, body.withAlpha(1));
    cairo_fill(dc);
    wobblyCircle(dc, c + r * 0.12, c + r * 0.08, r * 0.7, 5, r * 0.05);
    setColour(dc, body.mix(kPaper, 0.18).withAlpha(0.5));
    cairo_fill(dc);
  }
  blur(disc, std::max(1, static_cast<int>(r * 0.04)));
  paintSurface(cr, disc, x - side / 2.0, y - side / 2.0, body.a);
}

SkyBodies skyBodies(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng) {
  const int w = f.w, h = f.h;
  const bool night = p.time == "night";
  SkyBodies out;
  // Moon and sun prefer the upper right, which every screen leaves open.
  out.skyX = rng.uniform(0.72, 0.86);
  const Box sky{0.05 * w, 0.1 * h, 0.95 * w, f.horizon - 0.08 * h};
  if (p.moon) {
    const double r = 50 * f.s;
    const Pt at = placeFree(f, p, "moon", {out.skyX * w, h * rng.uniform(0.13, 0.2)}, sky, disc(r));
    // At night a pale cool moon with a soft halo; by day a faint ochre one.
    if (night)
      orb(cr, at.x, at.y, r, kMoonlight.withAlpha(0.96), 0.32);
    else
      orb(cr, at.x, at.y, r, kGoldOchre.mix(kPaper, 0.3).withAlpha(0.9), 0.12);
    out.skyX = at.x / w;
  }
  const double sunR = (p.desert ? 66 : 46) * f.s;
  // A desert or dusk sun stands low, at its height; a day sun anywhere in free sky.
  const bool low = p.desert || p.time == "dusk";
  const double sunY = p.desert ? f.horizon - sunR * 1.25
                      : low    ? f.horizon - h * 0.12
                               : h * rng.uniform(0.14, 0.22);
  out.sunX = (p.moon ? 1 - out.skyX : out.skyX) * w;
  if (p.sun) {
    const Box area = low ? Box{sky.x0, sunY, sky.x1, sunY} : sky;
    const Pt at = placeFree(f, p, "sun", {out.sunX, sunY}, area, disc(sunR));
    orb(cr, at.x, at.y, sunR, kSealRed.withAlpha(0.85), 0.12);
    out.sunX = at.x;
  }
  return out;
}

void birdFlock(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng) {
  const int w = f.w, h = f.h;
  const bool night = p.time == "night";
  const int n = 5 + rng.below(4);
  const double spread = 34 * f.s, dip = 14 * f.s;
  const Footprint flock = [&](Pt c) {
    return Box{c.x - 20 * f.s, c.y - 14 * f.s, c.x + (n - 1) * spread + 20 * f.s,
               c.y + (n / 2.0 + 0.5) * dip + 10 * f.s};
  };
  const Box sky{0.05 * w, 0.1 * h, 0.8 * w, f.horizon - 0.15 * h};
  const Pt at =
      placeFree(f, p, "birds", {rng.uniform(0.3, 0.6) * w, h * rng.uniform(0.18, 0.3)}, sky, flock);
  for (int i = 0; i < n; ++i) {
    const double k = i - n / 2.0;
    birdMark(cr, at.x + i * spread + rng.uniform(-6, 6) * f.s,
             at.y + std::abs(k) * dip + rng.uniform(-5, 5) * f.s, 12 * f.s,
             (night ? kPaper : kInk).withAlpha(0.6));
  }
}

}  // namespace shici::pack::art
