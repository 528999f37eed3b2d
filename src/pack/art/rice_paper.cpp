#include "pack/art/rice_paper.h"

#include <algorithm>

#include "pack/art/noise.h"

namespace shici::pack::art {

Surface ricePaper(int width, int height, std::uint32_t seed, Colour tint) {
  checkSize(width, height, "rice paper");
  Surface s(width, height);
  Rng rng(seed ^ 0xF1B7Eu);
  // The sheet, mottled where the pulp lay thicker: a slow swing of about 1.5 % either way.
  {
    cairo_surface_flush(s.get());
    auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s.get()));
    const int stride = cairo_image_surface_get_stride(s.get()) / 4;
    const Noise2 mottle(seed);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const double m = 1 + 0.015 * mottle.fractal(x / 140.0, y / 110.0, 3);
        auto ch = [&](double v) {
          return static_cast<std::uint32_t>(std::clamp(std::lround(v * m * 255), 0L, 255L));
        };
        px[y * stride + x] = 0xFF000000u | (ch(tint.r) << 16) | (ch(tint.g) << 8) | ch(tint.b);
      }
    }
    cairo_surface_mark_dirty(s.get());
  }
  Pen cr(s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Fibres: long, fine, gently curving threads in every direction; most a little lighter than
  // the sheet, some a little darker.
  const int fibres = width * height / 500;
  for (int i = 0; i < fibres; ++i) {
    const double x = rng.uniform(-20, width + 20), y = rng.uniform(-20, height + 20);
    const double a = rng.uniform(0, kPi), l = rng.uniform(14, 70);
    const double bend = rng.uniform(-0.5, 0.5);
    const double mx = x + std::cos(a + bend) * l * 0.5, my = y + std::sin(a + bend) * l * 0.5;
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, mx, my, mx, my, x + std::cos(a) * l, y + std::sin(a) * l);
    cairo_set_line_width(cr, rng.uniform(0.7, 1.6));
    if (rng.chance(0.7))
      setColour(cr, kWhite.withAlpha(rng.uniform(0.15, 0.34)));
    else
      setColour(cr, tint.mix(kInk, 0.5).withAlpha(rng.uniform(0.035, 0.07)));
    cairo_stroke(cr);
  }
  // A few short curled fibres and specks of bark, as in hand-made paper.
  for (int i = 0; i < width * height / 40000; ++i) {
    const double x = rng.uniform(0, width), y = rng.uniform(0, height), r = rng.uniform(2, 6);
    cairo_arc(cr, x, y, r, rng.uniform(0, kPi), rng.uniform(kPi, 2.6 * kPi));
    cairo_set_line_width(cr, 0.8);
    setColour(cr, tint.mix(kInk, 0.4).withAlpha(rng.uniform(0.04, 0.08)));
    cairo_stroke(cr);
  }
  // Where threads cross they would stack up: keep every pixel within 3.5 % of the sheet.
  cairo_surface_flush(s.get());
  auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s.get()));
  const int stride = cairo_image_surface_get_stride(s.get()) / 4;
  const double tone[3] = {tint.b, tint.g, tint.r};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t& p = px[y * stride + x];
      std::uint32_t out = 0xFF000000u;
      for (int c = 0; c < 3; ++c) {
        const double v = ((p >> (8 * c)) & 0xFF) / 255.0;
        const double kept = std::clamp(v, tone[c] * 0.965, std::min(1.0, tone[c] * 1.035));
        out |= static_cast<std::uint32_t>(std::lround(kept * 255)) << (8 * c);
      }
      p = out;
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

}  // namespace shici::pack::art
