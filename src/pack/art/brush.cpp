/*
 * Turns a few control points into an inked brush stroke. The path is smoothed and resampled by arc
 * length, widened along its normals into an outline, and filled; a dry stroke is filled with a
 * fading mesh and then has streaks and flecks erased from it. All of that happens in a cairo
 * group, which is laid on the painting once at the end. Dabs and ripples are strokes with preset
 * styles, while a dot is a filled wobbly circle. Chance comes from a seed or from the caller's
 * generator, so adding or reordering draws changes the picture.
 */
#include "pack/art/brush.h"

#include <algorithm>
#include <cmath>

#include "pack/art/noise.h"

namespace shici::pack::art {

namespace {

// Eases from 0 to 1 with no slope at either end, so widths change without a kink: 0.25 gives about
// 0.16, 0.5 gives 0.5.
double smoothstep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// The path resampled at even steps of arc length, with the length up to each point.
struct Track {
  std::vector<Pt> p;
  std::vector<double> len;
  // The last entry of `len` reaches this, so len[i] / total runs from 0 to 1; callers must rule
  // out a zero total before dividing.
  double total = 0;
};

// Measures a fine polyline first, then walks it placing points at equal distances, so that widths
// and noise depend on distance and not on how the controls are spaced.
Track track(const std::vector<Pt>& controls, double step) {
  const std::vector<Pt> fine = smooth(controls, 16);
  std::vector<double> acc(fine.size(), 0);
  for (std::size_t i = 1; i < fine.size(); ++i) {
    acc[i] = acc[i - 1] + std::hypot(fine[i].x - fine[i - 1].x, fine[i].y - fine[i - 1].y);
  }
  Track t;
  t.total = acc.back();
  // Counts segments, so there is one point more: length 100 at step 2 gives 51 points. Tiny paths
  // still get 9 points, and very long ones stop at 801 with wider spacing.
  const int n = std::clamp(static_cast<int>(t.total / step), 8, 800);
  // Only ever moves forward, because `at` rises from one sample to the next; the whole walk is a
  // single pass.
  std::size_t k = 0;
  for (int i = 0; i <= n; ++i) {
    const double at = t.total * i / n;
    while (k + 2 < fine.size() && acc[k + 1] < at) ++k;
    // Repeated points have no distance between them; the floor prevents a division by zero.
    const double span = std::max(acc[k + 1] - acc[k], 1e-9);
    const double u = std::clamp((at - acc[k]) / span, 0.0, 1.0);
    t.p.push_back(
        {fine[k].x + (fine[k + 1].x - fine[k].x) * u, fine[k].y + (fine[k + 1].y - fine[k].y) * u});
    t.len.push_back(at);
  }
  return t;
}

// Takes the direction from the neighbours on both sides, or from the point itself and one
// neighbour at the ends, and turns it a quarter: a path heading right has the normal (0, 1).
// Coinciding neighbours give a zero vector.
Pt normalAt(const Track& t, std::size_t i) {
  const std::size_t n = t.p.size();
  const Pt a = t.p[i == 0 ? 0 : i - 1], b = t.p[std::min(i + 1, n - 1)];
  const double dx = b.x - a.x, dy = b.y - a.y, d = std::max(std::hypot(dx, dy), 1e-9);
  return {-dy / d, dx / d};
}

}  // namespace

Colour ink(Tone tone, Colour hue) {
  // Indexed by the enum's value, so this table and Tone must keep the same order.
  static constexpr double kAlpha[] = {0.95, 0.82, 0.62, 0.36, 0.16};
  return hue.withAlpha(kAlpha[static_cast<int>(tone)]);
}

double strokeWidth(const StrokeStyle& s, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const auto share = [](End e, double taper, double blunt) {
    return e == End::kTaper ? taper : e == End::kBlunt ? blunt : 1.0;
  };
  // For width 8 a blunt start opens at 6.8 and a tapered end closes at 0.16; a flat end keeps the
  // full 8.
  const double startShare = share(s.start, 0.08, 0.85), endShare = share(s.end, 0.02, 0.8);
  double w = 1.0;
  if (s.press > 0 && t < s.press) w = startShare + (1 - startShare) * smoothstep(t / s.press);
  if (s.lift > 0 && t > 1 - s.lift) {
    // Where press and lift overlap, the narrower of the two wins, so the width doesn't jump.
    w = std::min(w, 1 - (1 - endShare) * smoothstep((t - (1 - s.lift)) / s.lift));
  }
  return s.width * w;
}

double strokeTone(const StrokeStyle& s, double t) {
  t = std::clamp(t, 0.0, 1.0);
  // The power makes the fading start slowly: at dryness 1 the tone is about 0.74 halfway and 0.4
  // at the end.
  return 1.0 - 0.6 * std::clamp(s.dryness, 0.0, 1.0) * std::pow(t, 1.2);
}

// Expects no path pending on the context: the current path is not part of what cairo_save keeps,
// and the clip rectangle below would be added to it.
void stroke(cairo_t* cr, const std::vector<Pt>& controls, const StrokeStyle& s) {
  if (controls.size() < 2 || s.width <= 0) return;
  // Sample in device pixels, whatever the context's scale.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The size of a device pixel in user units, from the area scale of the matrix: a context scaled
  // by 2 gives 0.5, also when it is rotated or mirrored.
  const double pixel = 1 / std::max(1e-9, std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx)));
  const Track tr = track(controls, std::clamp(s.width / 4, 0.6 * pixel, 3.0 * pixel));
  // Everything below divides by the total length, so a path whose points coincide draws nothing.
  if (tr.total < 1e-6) return;
  const std::size_t n = tr.p.size();
  const Noise2 noise(s.seed);
  const double dry = std::clamp(s.dryness, 0.0, 1.0);
  // The outline: offsets along the normals by half the width, wavering a little.
  std::vector<Pt> left(n), right(n), normal(n);
  std::vector<double> half(n);
  const double tremorCell = 3 * pixel + s.width * 1.5;
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = tr.len[i] / tr.total;
    normal[i] = normalAt(tr, i);
    half[i] = strokeWidth(s, t) / 2;
    // The two edges read distant rows of the same noise, so they waver independently instead of
    // swaying together.
    const double wl = half[i] * (1 + s.tremor * noise.at(tr.len[i] / tremorCell, 0.5));
    const double wr = half[i] * (1 + s.tremor * noise.at(tr.len[i] / tremorCell, 9.5));
    left[i] = {tr.p[i].x + normal[i].x * wl, tr.p[i].y + normal[i].y * wl};
    right[i] = {tr.p[i].x - normal[i].x * wr, tr.p[i].y - normal[i].y * wr};
    for (const Pt& q : {left[i], right[i]}) {
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y);
      x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
  }
  // The rounded ends reach half a width past the outline's points, which the bounds collected
  // above don't include.
  const double margin = s.width + 2 * pixel;
  cairo_save(cr);
  cairo_rectangle(cr, x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin);
  cairo_clip(cr);
  // The group keeps the erasing further down to this stroke; drawn directly, it would bite holes
  // in the painting underneath. The clip set just before keeps the group small.
  cairo_push_group(cr);
  // The body, its blunt ends rounded like the brush's belly pressed down.
  cairo_new_path(cr);
  cairo_move_to(cr, left[0].x, left[0].y);
  for (std::size_t i = 1; i < n; ++i) cairo_line_to(cr, left[i].x, left[i].y);
  // The cap sweeps from the normal's angle down by half a turn, passing through the forward
  // direction: for a path heading right, from 90 degrees through 0 to -90.
  const double endAngle = std::atan2(normal[n - 1].y, normal[n - 1].x);
  if (s.end == End::kBlunt)
    cairo_arc_negative(cr, tr.p[n - 1].x, tr.p[n - 1].y, half[n - 1], endAngle, endAngle - kPi);
  for (std::size_t i = n; i-- > 0;) cairo_line_to(cr, right[i].x, right[i].y);
  const double startAngle = std::atan2(normal[0].y, normal[0].x);
  if (s.start == End::kBlunt)
    cairo_arc_negative(cr, tr.p[0].x, tr.p[0].y, half[0], startAngle + kPi, startAngle);
  cairo_close_path(cr);
  if (dry > 0) {
    // The tone dries out along the length: a mesh of patches along the stroke, each a little
    // paler, wide enough to hold the outline and its rounded ends.
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    // Never more patches than segments, so each spans at least one.
    const std::size_t patches = std::min<std::size_t>(48, n - 1);
    auto wide = [&](std::size_t i, double side) {
      // A mesh paints nothing outside its patches, so they must reach beyond the wavering edge.
      const double reach = half[i] * 1.6 + 3 * pixel;
      Pt q{tr.p[i].x + normal[i].x * reach * side, tr.p[i].y + normal[i].y * reach * side};
      // The end patches reach past the ends, over the rounded caps.
      if (i == 0 || i == n - 1) {
        const Pt a = tr.p[i == 0 ? 0 : n - 2], b = tr.p[i == 0 ? 1 : n - 1];
        const double dx = b.x - a.x, dy = b.y - a.y, d = std::max(std::hypot(dx, dy), 1e-9);
        const double out = (i == 0 ? -1 : 1) * (half[i] + 3 * pixel);
        q.x += dx / d * out;
        q.y += dy / d * out;
      }
      return q;
    };
    for (std::size_t k = 0; k < patches; ++k) {
      // One patch's b is the next one's a, so no seam opens: with 101 points the first patches run
      // 0 to 2, then 2 to 4.
      const std::size_t a = k * (n - 1) / patches, b = (k + 1) * (n - 1) / patches;
      const Colour ca = s.colour.withAlpha(s.colour.a * strokeTone(s, tr.len[a] / tr.total));
      const Colour cb = s.colour.withAlpha(s.colour.a * strokeTone(s, tr.len[b] / tr.total));
      const Pt la = wide(a, 1), lb = wide(b, 1), rb = wide(b, -1), ra = wide(a, -1);
      cairo_mesh_pattern_begin_patch(mesh);
      cairo_mesh_pattern_move_to(mesh, la.x, la.y);
      cairo_mesh_pattern_line_to(mesh, lb.x, lb.y);
      cairo_mesh_pattern_line_to(mesh, rb.x, rb.y);
      cairo_mesh_pattern_line_to(mesh, ra.x, ra.y);
      for (int c = 0; c < 4; ++c) {
        // Corners follow the order of the path: 1 and 2 lie at b, 0 and 3 at a.
        const Colour& col = (c == 1 || c == 2) ? cb : ca;
        cairo_mesh_pattern_set_corner_color_rgba(mesh, c, col.r, col.g, col.b, col.a);
      }
      cairo_mesh_pattern_end_patch(mesh);
    }
    cairo_set_source(cr, mesh);
    cairo_fill(cr);
    cairo_pattern_destroy(mesh);
    // The bristles part: streaks where the ink gave out, longer and more of them towards the
    // end and at the edges.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    const int bristles = std::clamp(static_cast<int>(std::lround(s.width / 1.8)), 5, 36);
    const double gapCell = 10 * pixel + s.width * 0.8;
    for (int b = 0; b < bristles; ++b) {
      // Spreads the bristles evenly over -1..1 across the width, each nudged by noise; five of
      // them start from -0.8, -0.4, 0, 0.4 and 0.8.
      const double o = -1 + (2.0 * b + 1) / bristles + 0.5 / bristles * noise.at(b * 1.7, 40.5);
      const double edge = 0.6 + 0.7 * o * o;
      bool open = false;
      double widthSum = 0;
      int count = 0;
      // Erases one finished run as a single line of its average width, then resets for the next
      // run.
      auto close = [&] {
        if (!open) return;
        cairo_set_line_width(cr, std::max(0.5 * pixel, 1.15 * widthSum / count));
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_stroke(cr);
        open = false;
        widthSum = 0;
        count = 0;
      };
      for (std::size_t i = 0; i < n; ++i) {
        const double t = tr.len[i] / tr.total;
        const double u = 0.5 + 0.5 * noise.at(tr.len[i] / gapCell, 100 + b * 3.1);
        // At dryness 0.5 the threshold in the middle of the stroke climbs from 0.06 to 0.3 along
        // the length; at the rim it climbs from 0.13 to 0.65.
        const bool gap = u < dry * (0.2 + 0.8 * t) * edge;
        if (gap) {
          const Pt q{tr.p[i].x + normal[i].x * half[i] * o, tr.p[i].y + normal[i].y * half[i] * o};
          if (!open)
            cairo_move_to(cr, q.x, q.y);
          else
            cairo_line_to(cr, q.x, q.y);
          open = true;
          widthSum += 2 * half[i] / bristles;
          ++count;
        } else {
          close();
        }
      }
      // A streak may still be open at the stroke's end; left unfinished, its path would run into
      // the next bristle.
      close();
    }
    // The paper's fibre catches the hairs along the edges: short hairline breaks.
    Rng rng(s.seed ^ 0xF1B3Eu);
    // One fleck per five device pixels at full dryness: 200 pixels at dryness 0.5 give 20.
    const int flecks = static_cast<int>(tr.total / pixel / 5 * dry);
    for (int k = 0; k < flecks; ++k) {
      const std::size_t i = static_cast<std::size_t>(rng.below(static_cast<int>(n)));
      const double side = rng.chance(0.5) ? 1 : -1;
      const double r = half[i] * rng.uniform(0.7, 1.05) * side;
      const Pt q{tr.p[i].x + normal[i].x * r, tr.p[i].y + normal[i].y * r};
      const double a = rng.uniform(0, kPi),
                   l = rng.uniform(1.5, 3) * pixel + s.width * 0.3 * rng.uniform();
      cairo_move_to(cr, q.x - std::cos(a) * l / 2, q.y - std::sin(a) * l / 2);
      cairo_line_to(cr, q.x + std::cos(a) * l / 2, q.y + std::sin(a) * l / 2);
      cairo_set_line_width(cr, rng.uniform(0.6, 1.3) * pixel);
      cairo_set_source_rgba(cr, 0, 0, 0, rng.uniform(0.5, 1.0));
      cairo_stroke(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  } else {
    setColour(cr, s.colour);
    cairo_fill(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

void dab(cairo_t* cr, Pt from, Pt to, double width, Colour colour, std::uint32_t seed) {
  StrokeStyle s;
  s.width = width;
  s.colour = colour;
  s.start = End::kTaper;
  s.end = End::kTaper;
  // Press and lift add up to 1, so the width swells to its full value at 45% and falls at once,
  // with no level stretch.
  s.press = 0.45;
  s.lift = 0.55;
  s.tremor = 0.04;
  s.seed = seed;
  // A slight belly to one side, as a brush laid down on its flank.
  const double mx = (from.x + to.x) / 2, my = (from.y + to.y) / 2;
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double bend = 0.06 * Noise2(seed).at(0.3, 0.7);
  // The middle control moves sideways by `bend` times the length: for a dab 100 long to the right
  // and a bend of 0.03, 3 units.
  stroke(cr, {from, {mx - dy * bend, my + dx * bend}, to}, s);
}

void dot(cairo_t* cr, Pt at, double radius, Colour colour, std::uint32_t seed) {
  wobblyCircle(cr, at.x, at.y, radius, seed, radius * 0.18);
  setColour(cr, colour);
  cairo_fill(cr);
}

void ripples(cairo_t* cr, Rng& rng, const RippleStyle& r) {
  for (int k = 0; k < r.count; ++k) {
    // Each draw has a statement of its own, because C++ leaves the order in which function
    // arguments are evaluated open.
    const double x = rng.uniform(r.x0, r.x1);
    const double y = rng.uniform(r.y0, r.y1);
    const double length = rng.uniform(r.minLength, r.maxLength);
    const auto seed = static_cast<std::uint32_t>(rng.next());
    const double width = r.minWidth < r.maxWidth ? rng.uniform(r.minWidth, r.maxWidth) : r.minWidth;
    const double rise = rng.uniform(-1, 1);
    stroke(cr, {{x, y}, {x + length, y + rise}}, width, r.colour, r.dryness, seed);
  }
}

}  // namespace shici::pack::art
