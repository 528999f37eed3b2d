#include "pack/art/scene_parts.h"

namespace shici::pack::art {

void waterWash(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng) {
  const bool night = p.time == "night";
  // The water's wash starts from nothing a little above the horizon, so the far shore and the
  // mist, not a ruled line, part it from the sky.
  const double top = f.horizon - 0.01 * f.h;
  cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, f.h);
  const Colour c = night ? kNightSky.mix(kIndigo, 0.5) : kIndigo;
  const double a0 = night ? 0.78 : 0.10, a1 = night ? 0.9 : 0.34;
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.06, c.r, c.g, c.b, a0);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, a1);
  cairo_rectangle(cr, 0, top, f.w, f.h - top);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Long horizontal washes, the brush laid flat.
  for (int i = 0; i < 14; ++i) {
    const double y = rng.uniform(f.horizon + 10 * f.s, f.h);
    const double x = rng.uniform(-0.2, 0.8) * f.w, l = rng.uniform(0.25, 0.6) * f.w;
    brush(cr, {{x, y}, {x + l / 2, y + rng.uniform(-3, 3) * f.s}, {x + l, y}},
          rng.uniform(6, 16) * f.s, kIndigo.withAlpha(rng.uniform(0.04, 0.10)), Tip::kTaper, 0.5,
          rng.below(1000));
  }
  // A few light ripples, longer and wider apart towards the viewer.
  for (int i = 0; i < 26; ++i) {
    const double t = rng.uniform();
    const double y = f.horizon + (f.h - f.horizon) * (0.05 + 0.9 * t * t);
    const double x = rng.uniform(0.02, 0.95) * f.w;
    const double l = (20 + 110 * t) * f.s * rng.uniform(0.6, 1.2);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + l * 0.3, y - 2.5 * f.s, x + l * 0.7, y + 2.5 * f.s, x + l, y);
    cairo_set_line_width(cr, (1.0 + 1.4 * t) * f.s);
    setColour(cr, (night ? kMoonlight : kPaper.mix(kWhite, 0.4)).withAlpha(night ? 0.28 : 0.55));
    cairo_stroke(cr);
  }
}

void reflection(cairo_t* cr, const SceneFrame& f, double x, double halfWidth, Colour c) {
  Rng rng(static_cast<std::uint64_t>(x));
  for (int i = 0; i < 9; ++i) {
    const double y = f.horizon + (8 + i * 16) * f.s;
    const double hw = halfWidth * (1 - i * 0.06) * rng.uniform(0.6, 1.1);
    brush(cr, {{x - hw, y}, {x, y + 1}, {x + hw, y}}, 4 * f.s, c.withAlpha(c.a * (1 - i / 10.0)),
          Tip::kTaper);
  }
}

void lowland(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng, const SkyBodies& sky) {
  const int w = f.w, h = f.h;
  const bool night = p.time == "night";
  const double skyX = sky.skyX, sunX = sky.sunX;
  if (p.water != "none" && !p.desert) {
    waterWash(cr, p, f, rng);
    if (p.moon)
      reflection(cr, f, skyX * w, 36 * f.s,
                 night ? kMoonlight.withAlpha(0.45) : kGoldOchre.withAlpha(0.3));
    if (p.sun && p.time == "dusk") reflection(cr, f, sunX, 40 * f.s, kSealRed.withAlpha(0.3));
  } else if (!p.desert) {
    // A quiet plain: a pale wash below the hills.
    // At night the plain lies dark under the sky.
    const double top = f.horizon - 0.01 * h;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, h);
    const Colour c = hillColour(p, 0.2);
    const double a0 = night ? 0.8 : 0.05, a1 = night ? 0.9 : 0.18;
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.06, c.r, c.g, c.b, a0);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, a1);
    cairo_rectangle(cr, 0, top, w, h - top);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

void desertRiver(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng, double sunX) {
  const int w = f.w, h = f.h;
  const double ry = f.horizon + 0.15 * h;
  Surface river(w, h);
  {
    Pen rc(river);
    Noise1 bend(rng);
    cairo_move_to(rc, -10, ry);
    for (int x = -10; x <= w + 10; x += 20) {
      cairo_line_to(rc, x, ry - (14 + 8 * bend.at(x / 300.0)) * f.s - x * 0.01 * f.s);
    }
    for (int x = w + 10; x >= -10; x -= 20) {
      cairo_line_to(rc, x, ry + (22 + 10 * bend.at(x / 260.0 + 50)) * f.s + x * 0.012 * f.s);
    }
    cairo_close_path(rc);
    setColour(rc, kIndigo.mix(kPaleInk, 0.3).withAlpha(0.32));
    cairo_fill(rc);
    if (p.sun) {
      for (int k = 0; k < 6; ++k) {
        const double y = ry - 10 * f.s + k * 7 * f.s, hw = (44 - k * 5) * f.s;
        cairo_move_to(rc, sunX - hw, y);
        cairo_line_to(rc, sunX + hw, y);
      }
      cairo_set_line_width(rc, 3 * f.s);
      setColour(rc, kSealRed.withAlpha(0.45));
      cairo_stroke(rc);
    }
  }
  blur(river, static_cast<int>(3 * f.s));
  paintSurface(cr, river, 0, 0);
}

}  // namespace shici::pack::art
