#include <algorithm>
#include <cmath>

#include "pack/art/scene_parts.h"

namespace shici::pack::art {

Colour hillColour(const ScenePlan& p, double nearness) {
  Colour c = kPaleInk.mix(kInk, nearness * 0.7);
  if (p.season == "spring") c = c.mix(kCeladon, 0.30);
  if (p.season == "summer") c = c.mix(kCeladon.mix(kIndigo, 0.2), 0.40);
  if (p.season == "autumn") c = c.mix(kGoldOchre, 0.22);
  if (p.season == "winter") c = c.mix(kPaleInk, 0.3);
  // Night hills are darker silhouettes against the deep sky.
  if (p.time == "night") c = kNightSky.mix(kInk, 0.15 + 0.5 * nearness).mix(c, 0.2);
  if (p.time == "dusk") c = c.mix(kSealRed, 0.06);
  return c;
}

std::vector<double> ridgeLine(Rng& rng, const SceneFrame& f, double base, double height,
                              double sharp, double peakX) {
  const int peaks = 2 + rng.below(3);
  struct Peak {
    double x, h, w;
  };
  std::vector<Peak> ps;
  for (int i = 0; i < peaks; ++i) {
    ps.push_back({rng.uniform(-0.05, 1.05) * f.w, rng.uniform(0.45, 1.0) * height,
                  rng.uniform(0.1, 0.24) * f.w * (1.2 - 0.5 * sharp)});
  }
  ps[0].h = height;
  if (peakX >= 0) ps[0].x = peakX;
  Noise1 noise(rng);
  const double roll = rng.uniform(0, 100);
  std::vector<double> y(f.w / 4 + 2);
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double x = i * 4.0;
    double top = height * 0.12 * (0.6 + 0.4 * std::sin(x / f.w * 5 + roll));
    for (const Peak& p : ps) {
      const double u = std::abs(x - p.x) / p.w;
      const double soft = std::exp(-u * u * 1.6);
      const double pointed = std::pow(std::max(0.0, 1 - u * 0.7), 2.2);
      top = std::max(top, p.h * (soft * (1 - sharp) + pointed * sharp));
    }
    top += height * (0.06 + 0.05 * sharp) * noise.fractal(x / (f.w * 0.05) + roll, 4);
    y[i] = base - std::max(0.0, top);
  }
  return y;
}

void ridgePath(cairo_t* cr, const std::vector<double>& y, double bottom) {
  cairo_move_to(cr, 0, bottom);
  for (std::size_t i = 0; i < y.size(); ++i) cairo_line_to(cr, i * 4.0, y[i]);
  cairo_line_to(cr, (y.size() - 1) * 4.0, bottom);
  cairo_close_path(cr);
}

Surface hillLayer(const SceneFrame& f, const std::vector<double>& ridge, double base, double height,
                  Colour c, double alpha, int blurRadius, bool snowy, std::uint32_t seed) {
  Surface layer(f.w, f.h);
  {
    Pen cr(layer);
    const double top = base - height;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, base + 10 * f.s);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.55, c.r, c.g, c.b, alpha * 0.7);
    // Nothing left at the foot, so water or plain laid over it shows no line where it ends.
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    ridgePath(cr, ridge, base + 12 * f.s);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Texture strokes (cun) running down from the ridge, sparse and faint.
    Rng rng(seed);
    for (int i = 0; i < 34; ++i) {
      const std::size_t at = rng.below(static_cast<int>(ridge.size()));
      const double x = at * 4.0, y0 = ridge[at] + rng.uniform(2, 10) * f.s;
      if (y0 > base - 10 * f.s) continue;
      const double l = rng.uniform(0.15, 0.45) * (base - y0);
      const double lean = rng.uniform(-0.4, 0.4) * l;
      brush(cr, {{x, y0}, {x + lean * 0.5, y0 + l * 0.5}, {x + lean, y0 + l}},
            rng.uniform(2, 5) * f.s, c.withAlpha(alpha * 0.5), Tip::kTaper, 0.4, rng.below(1000));
    }
    // The ridge line, a touch darker, as the brush would trace it.
    cairo_move_to(cr, 0, ridge[0]);
    for (std::size_t i = 1; i < ridge.size(); ++i) cairo_line_to(cr, i * 4.0, ridge[i]);
    cairo_set_line_width(cr, 2.2 * f.s);
    setColour(cr, c.mix(kInk, 0.3).withAlpha(alpha * 0.8));
    cairo_stroke(cr);
    if (snowy) {
      // Snow lies on the ridges and in streaks down the gullies.
      cairo_move_to(cr, 0, ridge[0] + 3 * f.s);
      for (std::size_t i = 1; i < ridge.size(); ++i) cairo_line_to(cr, i * 4.0, ridge[i] + 3 * f.s);
      cairo_set_line_width(cr, 7 * f.s);
      setColour(cr, kWhite.withAlpha(0.8));
      cairo_stroke(cr);
      for (int i = 0; i < 40; ++i) {
        const std::size_t at = rng.below(static_cast<int>(ridge.size()));
        const double x = at * 4.0, y0 = ridge[at] + 3 * f.s;
        if (y0 > base - 20 * f.s) continue;
        const double l = rng.uniform(0.1, 0.3) * (base - y0);
        brush(cr, {{x, y0}, {x + rng.uniform(-0.2, 0.2) * l, y0 + l * 0.5}, {x, y0 + l}},
              rng.uniform(4, 9) * f.s, kWhite.withAlpha(0.7), Tip::kTaper);
      }
    }
  }
  const int margin = 3 * blurRadius + 4;
  blur(layer, blurRadius, static_cast<int>(base - height - 0.2 * height) - margin,
       static_cast<int>(base + 12 * f.s) + margin);
  return layer;
}

void hillRange(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng) {
  const int w = f.w, h = f.h;
  const bool snowy = p.snow || p.season == "winter";
  const int layers = p.desert ? std::min(p.mountains, 1) : p.mountains;
  const double sharp = std::clamp((p.mountainHeight - 0.25) * 2.0, 0.0, 1.0);
  for (int i = 0; i < layers; ++i) {
    const double t = layers == 1 ? 0.5 : static_cast<double>(i) / (layers - 1);
    const double height = p.mountainHeight * h * (1.0 - 0.45 * t) + 0.04 * h;
    const double base = f.horizon + (p.water == "none" ? 0.02 * h * i : 4 * f.s);
    // Tall far peaks rise on the right, where the sky stays clear of the interface.
    const double peakX = i == 0 && p.mountainHeight >= 0.4 ? rng.uniform(0.8, 0.9) * w : -1;
    std::vector<double> ridge = ridgeLine(rng, f, base, height, sharp * (1 - 0.4 * t), peakX);
    clearOfZones(f, ridge, base);
    const auto summit = std::min_element(ridge.begin(), ridge.end());
    const double sx = (summit - ridge.begin()) * 4.0;
    f.mark("peaks", {sx - 40 * f.s, *summit, sx + 40 * f.s, *summit + 40 * f.s});
    const Surface hill = hillLayer(f, ridge, base, height, hillColour(p, t * 0.7), 0.30 + 0.38 * t,
                                   static_cast<int>((9 - 6 * t) * f.s), snowy, p.seed + i);
    paintSurface(cr, hill, 0, 0);
    if (p.water != "none" && !p.desert) {
      // The hills' faint reflection in still water, fading in below the horizon and out
      // towards the viewer (in the mirrored space: the horizon is at y = horizon + 8).
      cairo_save(cr);
      cairo_translate(cr, 0, 2 * f.horizon + 8 * f.s);
      cairo_scale(cr, 1, -1);
      cairo_set_source_surface(cr, hill.get(), 0, 0);
      const double mirror = f.horizon + 8 * f.s;
      cairo_pattern_t* fade = cairo_pattern_create_linear(0, mirror, 0, mirror - 0.3 * h);
      cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
      cairo_pattern_add_color_stop_rgba(fade, 0.12, 0, 0, 0, 0.14);
      cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
      cairo_mask(cr, fade);
      cairo_pattern_destroy(fade);
      cairo_restore(cr);
    }
  }
}

void distantShore(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng) {
  const int w = f.w, h = f.h;
  Surface shore(w, h);
  {
    Pen sc(shore);
    Noise1 noise(rng);
    const Colour c = hillColour(p, 0.45);
    // A few low lengths of far bank, with gaps of open water between them.
    double x = rng.uniform(-0.1, 0.1) * w;
    while (x < w) {
      const double length = rng.uniform(0.18, 0.42) * w, rise = rng.uniform(0.008, 0.022) * h;
      cairo_move_to(sc, x, f.horizon + 6 * f.s);
      for (double u = 0; u <= 1.0001; u += 0.02) {
        const double swell = std::sin(u * kPi) * (0.6 + 0.4 * noise.fractal(x / 97 + u * 6, 3));
        cairo_line_to(sc, x + u * length, f.horizon + 2 * f.s - rise * swell);
      }
      cairo_line_to(sc, x + length, f.horizon + 6 * f.s);
      cairo_close_path(sc);
      setColour(sc, c.withAlpha(p.time == "night" ? 0.55 : 0.32));
      cairo_fill(sc);
      x += length + rng.uniform(0.08, 0.2) * w;
    }
  }
  const int radius = std::max(1, static_cast<int>(2 * f.s));
  blur(shore, radius, static_cast<int>(f.horizon - 0.04 * h),
       static_cast<int>(f.horizon + 0.02 * h));
  paintSurface(cr, shore, 0, 0);
}

void dunes(cairo_t* cr, const SceneFrame& f, Rng& rng) {
  const int w = f.w, h = f.h;
  for (int layer = 0; layer < 3; ++layer) {
    Noise1 noise(rng);
    const double base = f.horizon + layer * 0.09 * h;
    std::vector<double> ridge(w / 4 + 2);
    for (std::size_t i = 0; i < ridge.size(); ++i) {
      ridge[i] = base - (0.03 + 0.025 * layer) * h *
                            (1.2 + noise.fractal(i * 4.0 / (w * 0.18) + layer * 9, 2));
    }
    Surface dune(w, h);
    {
      Pen dc(dune);
      ridgePath(dc, ridge, h + 10);
      const Colour c = kGoldOchre.mix(kPaleInk, 0.45 - layer * 0.1);
      cairo_pattern_t* g = cairo_pattern_create_linear(0, base - 0.08 * h, 0, base + 0.12 * h);
      cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.30 + layer * 0.1);
      cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.06);
      cairo_set_source(dc, g);
      cairo_fill(dc);
      cairo_pattern_destroy(g);
    }
    blur(dune, 6 - layer * 2);
    paintSurface(cr, dune, 0, 0);
  }
}

}  // namespace shici::pack::art
