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
  // Many short, uneven strokes that thin out downwards, softened: light broken on the water,
  // not a ladder of bars.
  Rng rng(static_cast<std::uint64_t>(x));
  Surface light(f.w, f.h);
  {
    Pen lc(light);
    for (int i = 0; i < 18; ++i) {
      const double y = f.horizon + (6 + i * 8.5) * f.s;
      const double hw = halfWidth * (1 - i * 0.035) * rng.uniform(0.35, 1.0);
      const double dx = rng.uniform(-0.3, 0.3) * halfWidth;
      brush(lc, {{x + dx - hw, y}, {x + dx, y + 1}, {x + dx + hw, y}}, 3 * f.s,
            c.withAlpha(c.a * (1 - i / 20.0) * rng.uniform(0.5, 1.0)), Tip::kTaper);
    }
  }
  blur(light, std::max(1, static_cast<int>(1.5 * f.s)), static_cast<int>(f.horizon),
       static_cast<int>(f.horizon + 180 * f.s));
  paintSurface(cr, light, 0, 0);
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
      // The sun broken on the river: short uneven strokes, not a solid trapezoid.
      for (int k = 0; k < 9; ++k) {
        const double y = ry - 12 * f.s + k * 4.5 * f.s;
        const double hw = (40 - k * 3) * f.s * rng.uniform(0.4, 1.0);
        const double dx = rng.uniform(-12, 12) * f.s;
        brush(rc, {{sunX + dx - hw, y}, {sunX + dx, y + 1}, {sunX + dx + hw, y}}, 2.5 * f.s,
              kSealRed.withAlpha(0.4 * (1 - k / 11.0)), Tip::kTaper);
      }
    }
  }
  blur(river, static_cast<int>(3 * f.s));
  paintSurface(cr, river, 0, 0);
}

}  // namespace shici::pack::art
