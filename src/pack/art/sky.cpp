#include <algorithm>
#include <cmath>

#include "pack/art/scene_parts.h"

namespace shici::pack::art {

void skyWash(Surface& background, const ScenePlan& p, const SceneFrame& f) {
  // Stops down the sky as (share of the way to the horizon, colour with alpha). The wash runs a
  // little past the horizon and fades there, so no ruled line is left.
  struct Stop {
    double at;
    Colour c;
  };
  std::vector<Stop> stops;
  if (p.time == "night") {
    stops = {{0, kNightSky.withAlpha(0.97)},
             {0.65, kNightSky.mix(kIndigo, 0.45).withAlpha(0.94)},
             {1, kIndigo.mix(kPaleInk, 0.25).withAlpha(0.9)}};
  } else if (p.time == "dusk") {
    stops = {{0, kPaleInk.withAlpha(0.10)},
             {0.55, kGoldOchre.withAlpha(0.16)},
             {1, kGoldOchre.mix(kSealRed, 0.35).withAlpha(0.32)}};
  } else if (p.time == "dawn") {
    stops = {{0, kCeladon.withAlpha(0.08)}, {1, kGoldOchre.mix(kSealRed, 0.2).withAlpha(0.16)}};
  } else {
    stops = {{0, kPaleInk.withAlpha(p.snow || p.rain ? 0.22 : 0.08)}, {1, kPaleInk.withAlpha(0.0)}};
  }
  const double end = f.horizon + 0.05 * f.h;
  stops.push_back({end / f.horizon, stops.back().c.withAlpha(p.time == "night" ? 0.6 : 0.0)});
  // Laid pixel by pixel, its strength wandering a little in soft blotches as a real wash does:
  // a plain gradient in 8 bits shows its steps as straight lines across the sky.
  Rng rng(p.seed ^ 0x5CA1Eu);
  Noise1 across(rng), down(rng);
  cairo_surface_flush(background.get());
  auto* data = cairo_image_surface_get_data(background.get());
  const int stride = cairo_image_surface_get_stride(background.get());
  const int rows = std::min(background.height(), static_cast<int>(std::ceil(end)));
  for (int y = 0; y < rows; ++y) {
    const double t = y / f.horizon;
    std::size_t k = 0;
    while (k + 2 < stops.size() && stops[k + 1].at < t) ++k;
    const Stop &s0 = stops[k], &s1 = stops[k + 1];
    const Colour c = s0.c.mix(s1.c, std::clamp((t - s0.at) / (s1.at - s0.at), 0.0, 1.0));
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < background.width(); ++x) {
      const double wander =
          0.5 * across.fractal(x / (260.0 * f.s) + down.at(y / (90.0 * f.s)) * 2.0, 3) +
          0.5 * down.fractal(y / (70.0 * f.s) + x / (700.0 * f.s), 2);
      const double a = std::clamp(c.a * (1 + 0.22 * wander), 0.0, 1.0);
      // A dither of less than one level keeps the steps from lining up.
      const double dither = rng.uniform(-0.5, 0.5);
      const std::uint32_t px = row[x];
      std::uint32_t out = px & 0xFF000000u;
      const double src[3] = {c.b, c.g, c.r};
      for (int ch = 0; ch < 3; ++ch) {
        const double d = (px >> (8 * ch)) & 0xFF;
        const double v = d * (1 - a) + src[ch] * 255 * a + dither;
        out |= static_cast<std::uint32_t>(std::clamp(std::lround(v), 0l, 255l)) << (8 * ch);
      }
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(background.get());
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
  // Moon and sun prefer the upper right, which every screen leaves open; a low sun stands on
  // the side away from the near bank, clear of its trees.
  out.skyX = rng.uniform(0.72, 0.86);
  const double awayX = f.nearLeft ? out.skyX : 1 - out.skyX;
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
  const bool bankTrees = p.maple || p.willow;
  out.sunX = (p.moon ? 1 - out.skyX : low && bankTrees ? awayX : out.skyX) * w;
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
