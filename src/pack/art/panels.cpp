/*
 * Builds its surfaces in passes whose order matters: the sheet gets its fibres first and per-pixel
 * grain after, while the panel and the band are filled, blurred and then finished with a second
 * pass that stays unblurred. Each function checks its size before it allocates and shares no state
 * with the others.
 */
#include "pack/art/panels.h"

#include <algorithm>

#include "pack/art/ink.h"

namespace shici::pack {

using namespace art;

Surface paper(int width, int height, std::uint32_t seed) {
  checkSize(width, height, "paper");
  Surface s(width, height);
  // One generator runs from the fibres on into the grain, so an extra draw in the fibre loop
  // changes the noise of the pixels too.
  Rng rng(seed ^ 0xA11CE);
  {
    Pen cr(s);
    setColour(cr, kPaper);
    cairo_paint(cr);
    // Fibres: short, faint, slightly curved threads, a few darker and a few lighter.
    const int fibres = width * height / 2500;
    for (int i = 0; i < fibres; ++i) {
      const double x = rng.uniform(0, width), y = rng.uniform(0, height);
      const double a = rng.uniform(0, kPi), l = rng.uniform(6, 28);
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + l * 0.3 * std::cos(a) + rng.uniform(-3, 3),
                     y + l * 0.3 * std::sin(a) + rng.uniform(-3, 3), x + l * 0.7 * std::cos(a),
                     y + l * 0.7 * std::sin(a), x + l * std::cos(a), y + l * std::sin(a));
      cairo_set_line_width(cr, rng.uniform(0.4, 1.0));
      if (rng.chance(0.6))
        setColour(cr, kPaleInk.withAlpha(rng.uniform(0.01, 0.02)));
      else
        setColour(cr, kWhite.withAlpha(rng.uniform(0.05, 0.1)));
      cairo_stroke(cr);
    }
  }
  // Grain: per-pixel noise under 1 %, over slow blotches; luminance moves about twice as much.
  cairo_surface_flush(s.get());
  auto* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  Noise1 blotch(rng);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    const double by = blotch.fractal(y * 0.01, 3);
    for (int x = 0; x < width; ++x) {
      const double b = 0.8 * blotch.fractal(x * 0.007 + by * 3.1 + 40, 3);
      // The same whole step goes to all three colour channels, so the grain shifts lightness and
      // hardly touches hue.
      const int d = static_cast<int>(std::lround(b + rng.uniform(-1.0, 1.0)));
      std::uint32_t p = row[x];
      std::uint32_t out = p & 0xFF000000u;
      for (int c = 0; c < 3; ++c) {
        // Without the clamp, 255 + 1 would spill into the next channel's byte.
        const int v = std::clamp(static_cast<int>((p >> (8 * c)) & 0xFF) + d, 0, 255);
        out |= static_cast<std::uint32_t>(v) << (8 * c);
      }
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

Surface paperPanel(int width, int height) {
  checkSize(width, height, "paper panel");
  Surface panel(width, height);
  // A sixteenth of the shorter side, at least 2: an 800 x 160 panel gets 10, so its body starts 10
  // px in and the blur radius is 3.
  const int soft = std::max(2, std::min({width, height}) / 16);
  {
    Pen cr(panel);
    roundedRect(cr, soft, soft, width - 2 * soft, height - 2 * soft, soft);
    setColour(cr, kPaper.withAlpha(0.85));
    cairo_fill(cr);
  }
  blur(panel, std::max(1, soft / 3));
  {
    // The blur thins the middle too; restore the 85 % body inside the soft rim.
    Pen cr(panel);
    roundedRect(cr, 1.6 * soft, 1.6 * soft, width - 3.2 * soft, height - 3.2 * soft, soft);
    // Replaces the pixels instead of layering on them; two 85 % coats would add up to nearly 98 %.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setColour(cr, kPaper.withAlpha(0.85));
    cairo_fill(cr);
  }
  return panel;
}

Surface highlightBand(int width, int height, double underline) {
  checkSize(width, height, "highlight band");
  Surface band(width, height);
  {
    Pen cr(band);
    const double r = std::min(width, height) * 0.3;
    roundedRect(cr, r * 0.5, r * 0.3, width - r, height - r * 0.6, r);
    setColour(cr, kGoldOchre.mix(kPaper, 0.4).withAlpha(0.22));
    cairo_fill(cr);
  }
  blur(band, std::max(1, std::min(width, height) / 20));
  {
    // Drawn after the blur, so the underline keeps its brushed edge.
    Pen cr(band);
    const double y = height * underline;
    brush(cr, {{width * 0.04, y}, {width * 0.5, y - height * 0.02}, {width * 0.96, y}},
          std::max(2.0, height * 0.06), kSealRed.withAlpha(0.75), Tip::kTaper, 0.3, 5);
  }
  return band;
}

}  // namespace shici::pack
