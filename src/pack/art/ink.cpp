/*
 * The shared drawing tools of the painted art: a size check, two operations on whole surfaces, a
 * curve smoother, a brush stroke and two outlines. The stroke runs its control points through the
 * smoother, builds a polygon of varying width and paints it, whereas the outline functions just
 * leave a path for the caller to fill or stroke. Randomness comes from the seed passed in, so
 * equal arguments give equal shapes.
 */
#include "pack/art/ink.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace shici::pack::art {

// Accepts sides from 1 to 8192 and throws otherwise, with `what` opening the message to show which
// picture was asked for.
void checkSize(int w, int h, const char* what) {
  if (w < 1 || h < 1 || w > 8192 || h > 8192) {
    throw std::invalid_argument(std::string(what) + ": size " + std::to_string(w) + " x " +
                                std::to_string(h) + " is out of range");
  }
}

// Blurs rows rowFrom up to but not including rowTo, in place, by three rounds of a box average
// across and then down, which comes close to a Gaussian. Rows outside the band are neither read
// nor changed. A radius below 1 does nothing.
void blur(Surface& s, int radius, int rowFrom, int rowTo) {
  if (radius < 1) return;
  // Cairo must finish pending drawing before the pixels are touched directly, and be told of the
  // change afterwards by the mark_dirty call at the end.
  cairo_surface_flush(s.get());
  const int w = s.width();
  rowFrom = std::clamp(rowFrom, 0, s.height());
  // The upper limit is clamped from rowFrom, so a reversed range gives zero rows, and the return
  // below then keeps the passes from clamping to an index of -1.
  const int h = std::clamp(rowTo, rowFrom, s.height()) - rowFrom;
  if (h == 0) return;
  // The stride is counted in 32-bit pixels here and may be larger than the width, so rows are
  // stepped by it and not by w.
  const int stride = cairo_image_surface_get_stride(s.get()) / 4;
  auto* data =
      reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s.get())) + rowFrom * stride;
  std::vector<std::uint32_t> line(std::max(w, h));
  auto pass = [&](int count, int step, auto at) {
    const int r = radius;
    const int window = 2 * r + 1;
    // The line is copied first because the pass writes over the pixels it still needs to read.
    for (int i = 0; i < count; ++i) line[i] = *at(i);
    std::array<int, 4> sum{};
    auto channel = [&](int i, int c) {
      return static_cast<int>((line[std::clamp(i, 0, count - 1)] >> (8 * c)) & 0xFF);
    };
    // Fills the window for pixel 0. Indexes beyond either end repeat the end pixel, so edges do
    // not darken and lines shorter than the window work too.
    for (int c = 0; c < 4; ++c) {
      for (int k = -r; k <= r; ++k) sum[c] += channel(k, c);
    }
    for (int i = 0; i < count; ++i) {
      std::uint32_t v = 0;
      for (int c = 0; c < 4; ++c) {
        v |= static_cast<std::uint32_t>(sum[c] / window) << (8 * c);
        // Sliding the window costs the same for any radius. With radius 1 and values 30, 60, 90
        // the first sum is 30 + 30 + 60 = 120, giving 40; adding 90 and dropping 30 makes 180,
        // giving 60.
        sum[c] += channel(i + r + 1, c) - channel(i - r, c);
      }
      *at(i) = v;
    }
    (void)step;
  };
  for (int round = 0; round < 3; ++round) {
    for (int y = 0; y < h; ++y) pass(w, 1, [&](int i) { return data + y * stride + i; });
    for (int x = 0; x < w; ++x) pass(h, stride, [&](int i) { return data + i * stride + x; });
  }
  cairo_surface_mark_dirty(s.get());
}

// Fades the left and right ends to nothing over `share` of the width each: 0.1 of an 800 px band
// fades 80 px a side. A share of at most 0.5 keeps the stops in order.
void fadeSideEnds(Surface& band, double share) {
  Pen cr(band);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, band.width(), 0);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, share, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(g, 1 - share, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
  // This operator multiplies what is already there by the gradient's alpha, so the gradient's
  // black never shows.
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

// A Catmull-Rom curve through the control points, with `steps` points for each span: 3 controls at
// 8 steps give 17 points. Fewer than three controls come back unchanged.
std::vector<Pt> smooth(const std::vector<Pt>& c, int steps) {
  if (c.size() < 3) return c;
  std::vector<Pt> out;
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    // The first and last points stand in for the neighbours they lack.
    const Pt p0 = c[i == 0 ? 0 : i - 1], p1 = c[i], p2 = c[i + 1];
    const Pt p3 = c[std::min(i + 2, c.size() - 1)];
    for (int k = 0; k < steps; ++k) {
      const double t = static_cast<double>(k) / steps, t2 = t * t, t3 = t2 * t;
      auto f = [&](double a, double b, double cc, double d) {
        return 0.5 * (2 * b + (-a + cc) * t + (2 * a - 5 * b + 4 * cc - d) * t2 +
                      (-a + 3 * b - 3 * cc + d) * t3);
      };
      out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  // t stops short of 1 in each span, so the final control point has to be added by itself.
  out.push_back(c.back());
  return out;
}

// A brush stroke: pressed at the start, tapering (or blunt) at the end, with the faint streaks
// of a drying brush. The polygon is built from offsets along the path's normals.
void brush(cairo_t* cr, const std::vector<Pt>& controls, double width, Colour colour, Tip tip,
           double dryness, std::uint32_t seed) {
  const std::vector<Pt> p = smooth(controls);
  const std::size_t n = p.size();
  if (n < 2) return;
  std::vector<double> len(n, 0);
  for (std::size_t i = 1; i < n; ++i) {
    len[i] = len[i - 1] + std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  }
  // The floor avoids dividing by zero when all the points coincide.
  const double total = std::max(len.back(), 1e-6);
  std::vector<Pt> left, right;
  for (std::size_t i = 0; i < n; ++i) {
    // The direction is taken from the points on either side, or from one side at the ends, and
    // turned a quarter for the offset.
    const Pt a = p[i == 0 ? 0 : i - 1], b = p[std::min(i + 1, n - 1)];
    double dx = b.x - a.x, dy = b.y - a.y;
    const double d = std::max(std::hypot(dx, dy), 1e-9);
    dx /= d;
    dy /= d;
    const double t = len[i] / total;
    // A branch narrows steadily from 1.0 to 0.62 of the width. The other tips start at 0.55 and
    // swell to full width a sixth of the way along.
    double profile = tip == Tip::kBranch ? 1.0 - 0.38 * t
                                         : 0.55 + 0.45 * std::sin(std::min(1.0, t * 6) * kPi / 2);
    // The taper leaves the width alone up to 0.6, is down to about 0.70 of it at 0.8 and to 0.15
    // at the end.
    if (tip == Tip::kTaper && t > 0.6) profile *= 1.0 - 0.85 * std::pow((t - 0.6) / 0.4, 1.5);
    if (tip == Tip::kBlunt && t > 0.9) profile *= 1.0 - 0.4 * (t - 0.9) / 0.1;
    const double half = width * profile / 2;
    left.push_back({p[i].x - dy * half, p[i].y + dx * half});
    right.push_back({p[i].x + dy * half, p[i].y - dx * half});
  }
  // The stroke is painted opaque in a group of its own, so the streaks cut into it and not into
  // the picture beneath, and the colour's alpha is applied once where the outline and the round
  // start overlap.
  cairo_push_group(cr);
  cairo_move_to(cr, left[0].x, left[0].y);
  for (const Pt& q : left) cairo_line_to(cr, q.x, q.y);
  for (auto it = right.rbegin(); it != right.rend(); ++it) cairo_line_to(cr, it->x, it->y);
  cairo_close_path(cr);
  setColour(cr, colour.withAlpha(1));
  cairo_fill(cr);
  // Round the pressed start like a brush tip set down.
  cairo_arc(cr, p[0].x, p[0].y, width * (tip == Tip::kBranch ? 1.0 : 0.55) / 2, 0, 2 * kPi);
  cairo_fill(cr);
  if (dryness > 0) {
    Rng rng(seed);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    // A dryness of 0.4 gives 3 + 2 = 5 streaks.
    const int bristles = 3 + static_cast<int>(dryness * 6);
    for (int k = 0; k < bristles; ++k) {
      const double off = rng.uniform(-0.4, 0.4);
      const double from = rng.uniform(0.2, 0.7);
      cairo_new_path(cr);
      for (std::size_t i = 0; i < n; ++i) {
        // A streak begins 20 to 70 per cent of the way along and runs to the end; with no current
        // point, its first cairo_line_to acts as a move.
        if (len[i] / total < from) continue;
        // The position across the stroke stays between 0.1 and 0.9, so the centre of a streak
        // keeps off the edges.
        const Pt q{left[i].x + (right[i].x - left[i].x) * (0.5 + off),
                   left[i].y + (right[i].y - left[i].y) * (0.5 + off)};
        cairo_line_to(cr, q.x, q.y);
      }
      cairo_set_line_width(cr, std::max(0.6, width * rng.uniform(0.04, 0.1)));
      cairo_set_source_rgba(cr, 0, 0, 0, dryness * rng.uniform(0.5, 1.0));
      cairo_stroke(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  // This leaves the group as the context's source, so a caller must set its colour again before
  // drawing more.
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, colour.a);
}

// Adds a closed path of four corner arcs, which cairo joins with straight sides. The new sub-path
// prevents a line from an earlier current point; r should be no more than half the shorter side.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Adds four waves of 2 to 5 bumps to the radius, the finer ones weaker. The radius strays by at
// most wobble * (1 + 1/2 + 1/3 + 1/4), about 4.2 for a wobble of 2.
void wobblyCircle(cairo_t* cr, double cx, double cy, double r, std::uint32_t seed, double wobble) {
  Rng rng(seed);
  std::array<double, 4> phase{}, amp{};
  for (int k = 0; k < 4; ++k) {
    phase[k] = rng.uniform(0, 2 * kPi);
    amp[k] = rng.uniform(0.3, 1.0) * wobble / (k + 1);
  }
  for (int i = 0; i <= 96; ++i) {
    const double a = 2 * kPi * i / 96;
    double rr = r;
    // Whole numbers of bumps make the outline meet itself after a full turn.
    for (int k = 0; k < 4; ++k) rr += amp[k] * std::sin((k + 2) * a + phase[k]);
    const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

}  // namespace shici::pack::art
