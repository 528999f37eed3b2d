/*
 * Paints a soft-edged wash by working on pixels instead of filling the path. The shape is
 * rasterised into a coverage mask in device space, blurred, turned into opacity pixel by pixel
 * through washDensity() with noise and the optional density, and the finished image is painted
 * through the caller's clip. The polygon overload only builds a path and passes it on. The
 * caller's matrix and other state are restored, but its current path is cleared, as cairo does not
 * save paths.
 */
#include "pack/art/wash.h"

#include <algorithm>
#include <cmath>

#include "pack/art/noise.h"

namespace shici::pack::art {

namespace {

// Three box blurs of radius r over a w x h field: close to a gaussian.
void blurField(std::vector<float>& f, int w, int h, int r) {
  if (r < 1) return;
  std::vector<float> line(std::max(w, h));
  auto pass = [&](int count, auto at) {
    // The pass writes over its own input, so it reads from this copy.
    for (int i = 0; i < count; ++i) line[i] = *at(i);
    float sum = 0;
    const float scale = 1.0f / (2 * r + 1);
    // Beyond either end the border value repeats. A shape cut off by the clip thus stays at full
    // coverage there and gets no false rim along the cut.
    auto get = [&](int i) { return line[std::clamp(i, 0, count - 1)]; };
    for (int k = -r; k <= r; ++k) sum += get(k);
    for (int i = 0; i < count; ++i) {
      *at(i) = sum * scale;
      // Slides the window one step, adding the value that enters and dropping the one that leaves,
      // so the cost does not grow with r. With r = 1, {0, 0, 3, 0} becomes {0, 1, 1, 1}.
      sum += get(i + r + 1) - get(i - r);
    }
  };
  for (int round = 0; round < 3; ++round) {
    for (int y = 0; y < h; ++y) pass(w, [&](int i) { return &f[y * w + i]; });
    for (int x = 0; x < w; ++x) pass(h, [&](int i) { return &f[i * w + x]; });
  }
}

// The rim's profile: 1 at coverage 0.72, down to 1/e at 0.56 and 0.88, and about 0.05 at 1.
double bump(double c) {
  const double d = (c - 0.72) / 0.16;
  return std::exp(-d * d);
}

}  // namespace

std::function<void(cairo_t*)> ellipse(Pt centre, double rx, double ry) {
  // Captures by value, so the shape can outlive this call. Both radii must be non-zero, as cairo
  // rejects a zero scale.
  return [=](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_scale(cr, rx, ry);
    // Keeps the arc from being joined by a line to an earlier point of the path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
  };
}

double washDensity(double c, double rim) {
  c = std::clamp(c, 0.0, 1.0);
  rim = std::clamp(rim, 0.0, 1.0);
  const double s = c * c * (3 - 2 * c);
  // The numerator below evaluated at c = 1, so full coverage yields exactly 1 whatever the rim.
  // With rim 0.35, c = 0.72 gives about 1.29. The last factor fades everything below c = 1/6 to
  // nothing at 0.
  const double middle = 1 - 0.5 * rim + 1.2 * rim * bump(1);
  return (s * (1 - 0.5 * rim) + 1.2 * rim * bump(c)) / middle * std::min(1.0, c * 6);
}

void wash(cairo_t* cr, const std::vector<Pt>& outline, const WashStyle& style) {
  if (outline.size() < 3) return;
  wash(
      cr,
      [&](cairo_t* c) {
        cairo_move_to(c, outline[0].x, outline[0].y);
        for (const Pt& q : outline) cairo_line_to(c, q.x, q.y);
        cairo_close_path(c);
      },
      style);
}

void wash(cairo_t* cr, const std::function<void(cairo_t*)>& shape, const WashStyle& style) {
  cairo_save(cr);
  cairo_new_path(cr);
  shape(cr);
  double ux0, uy0, ux1, uy1;
  cairo_path_extents(cr, &ux0, &uy0, &ux1, &uy1);
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The device box of the shape, widened by the bleed, within the clip.
  auto deviceBox = [&](double a0, double b0, double a1, double b1, double out[4]) {
    out[0] = out[1] = 1e18;
    out[2] = out[3] = -1e18;
    // All four corners are needed, since under a rotation any of them can be the outermost.
    for (Pt q : {Pt{a0, b0}, Pt{a1, b0}, Pt{a0, b1}, Pt{a1, b1}}) {
      cairo_user_to_device(cr, &q.x, &q.y);
      out[0] = std::min(out[0], q.x), out[1] = std::min(out[1], q.y);
      out[2] = std::max(out[2], q.x), out[3] = std::max(out[3], q.y);
    }
  };
  double box[4], clip[4];
  deviceBox(ux0, uy0, ux1, uy1, box);
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  deviceBox(cx0, cy0, cx1, cy1, clip);
  // Room for the blur, which reaches three times its radius: spread 8 gives radius 4, a reach of
  // 12 pixels and a pad of 28.
  const double pad = 3 * style.spread + 4;
  const int bx = static_cast<int>(std::floor(std::max(box[0] - pad, clip[0])));
  const int by = static_cast<int>(std::floor(std::max(box[1] - pad, clip[1])));
  const int bx1 = static_cast<int>(std::ceil(std::min(box[2] + pad, clip[2])));
  const int by1 = static_cast<int>(std::ceil(std::min(box[3] + pad, clip[3])));
  const int w = bx1 - bx, h = by1 - by;
  if (w <= 0 || h <= 0 || ux1 <= ux0 || uy1 <= uy0) {
    cairo_path_destroy(path);
    cairo_restore(cr);
    return;
  }
  // The shape's coverage, bled.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  {
    cairo_t* mc = cairo_create(mask);
    // The offset goes in before the matrix, so it counts in whole device pixels and is not scaled
    // by m.
    cairo_translate(mc, -bx, -by);
    cairo_transform(mc, &m);
    cairo_append_path(mc, path);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill(mc);
    cairo_destroy(mc);
  }
  cairo_path_destroy(path);
  cairo_surface_flush(mask);
  std::vector<float> cov(static_cast<std::size_t>(w) * h);
  {
    const unsigned char* d = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) cov[y * w + x] = d[y * stride + x] / 255.0f;
  }
  cairo_surface_destroy(mask);
  blurField(cov, w, h, std::max(1, static_cast<int>(std::lround(style.spread / 2))));
  // Dry it: ragged edge, darker rim, granulation.
  Surface out(w, h);
  cairo_surface_flush(out.get());
  auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(out.get()));
  const int ostride = cairo_image_surface_get_stride(out.get()) / 4;
  const Noise2 edge(style.seed), grain(style.seed ^ 0x5EEDu);
  const double edgeCell = 2.5 * style.spread + 6;
  cairo_matrix_t inv = m;
  // density takes user-space positions while the loop runs over device pixels. If the matrix
  // cannot be inverted, density is ignored.
  const bool inverted = style.density && cairo_matrix_invert(&inv) == CAIRO_STATUS_SUCCESS;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double c = cov[y * w + x];
      if (c <= 0.002) {
        px[y * ostride + x] = 0;
        continue;
      }
      // Noise is sampled at device positions, not positions in the box, so the pattern stays put
      // when the clip changes the box.
      const double gx = bx + x, gy = by + y;
      // c * (1 - c) vanishes at 0 and 1, so the noise moves only the soft edge. At c = 0.5 with
      // ragged 0.5 it is scaled by 0.15.
      c += style.ragged * 1.2 * c * (1 - c) * edge.fractal(gx / edgeCell, gy / edgeCell, 3);
      double a = style.colour.a * washDensity(c, style.rim);
      if (style.granulation > 0) {
        const double g =
            0.6 * grain.at(gx / 1.7, gy / 1.7) + 0.4 * grain.at(gx / 6.0 + 50, gy / 6.0);
        a *= 1 + 0.5 * style.granulation * g;
      }
      if (inverted) {
        double ux = gx + 0.5, uy = gy + 0.5;
        cairo_matrix_transform_point(&inv, &ux, &uy);
        a *= std::clamp(style.density(ux, uy), 0.0, 1.0);
      }
      a = std::clamp(a, 0.0, 1.0);
      // Cairo's pixels hold colour already multiplied by alpha: a channel of 0.5 at a = 0.4 is
      // stored as 51 beside an alpha of 102.
      const auto ch = [&](double v) {
        return static_cast<std::uint32_t>(std::lround(v * a * 255));
      };
      px[y * ostride + x] = (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) |
                            (ch(style.colour.r) << 16) | (ch(style.colour.g) << 8) |
                            ch(style.colour.b);
    }
  }
  cairo_surface_mark_dirty(out.get());
  // The image is already in device pixels, so the caller's matrix must not apply to it again.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, out.get(), bx, by);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace shici::pack::art
