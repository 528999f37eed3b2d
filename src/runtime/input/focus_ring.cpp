#include "runtime/input/focus_ring.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "runtime/module_file/stage_format.h"

namespace shici {
namespace {

// Gaps in the shape up to twice this wide are closed, notches as deep filled.
constexpr int kClosing = 10;
// The room around the control's box that the closing and the ring take.
constexpr int kMargin = int(FocusRing::kGap + FocusRing::kInk + FocusRing::kPaper) + kClosing + 3;
// A control larger than this part of the stage is ringed round its box, drawn directly.
constexpr double kLargestShaped = kStageWidth * kStageHeight / 4.0;

// Burnt ink (#1b1a17) and pale paper (#f6f0e1).
constexpr double kInkRgb[3] = {0x1b / 255.0, 0x1a / 255.0, 0x17 / 255.0};
constexpr double kPaperRgb[3] = {0xf6 / 255.0, 0xf0 / 255.0, 0xe1 / 255.0};

Rect onStage(const Rect& r) {
  const double l = std::max(r.x, 0.0), t = std::max(r.y, 0.0);
  const double right = std::min(r.x + r.w, double(kStageWidth));
  const double bottom = std::min(r.y + r.h, double(kStageHeight));
  return {l, t, right - l, bottom - t};
}

bool sameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The latest change of the control or anything inside it.
std::uint64_t latestChange(const DisplayObject& o) {
  std::uint64_t latest = o.changedAt();
  if (auto* c = dynamic_cast<const Container*>(&o))
    for (const DisplayPtr& child : c->children()) latest = std::max(latest, latestChange(*child));
  return latest;
}

// The squared distance transform of one line of samples `f` (0 on the shape, kFar off it),
// by the lower envelope of parabolas (Felzenszwalb and Huttenlocher), into `d`.
constexpr float kFar = 1e20f;
void distanceLine(const float* f, int n, std::size_t step, float* d, std::vector<int>& v,
                  std::vector<float>& z) {
  v.resize(std::size_t(n));
  z.resize(std::size_t(n) + 1);
  int k = 0;
  v[0] = 0;
  z[0] = -std::numeric_limits<float>::infinity();
  z[1] = std::numeric_limits<float>::infinity();
  auto at = [&](int q) { return f[std::size_t(q) * step]; };
  for (int q = 1; q < n; ++q) {
    float s;
    for (;;) {
      const int p = v[std::size_t(k)];
      s = ((at(q) + float(q) * float(q)) - (at(p) + float(p) * float(p))) / float(2 * q - 2 * p);
      if (s > z[std::size_t(k)]) break;
      --k;
    }
    ++k;
    v[std::size_t(k)] = q;
    z[std::size_t(k)] = s;
    z[std::size_t(k) + 1] = std::numeric_limits<float>::infinity();
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[std::size_t(k) + 1] < float(q)) ++k;
    const int p = v[std::size_t(k)];
    d[std::size_t(q) * step] = float(q - p) * float(q - p) + at(p);
  }
}

// For every pixel of a w x h grid, the squared distance to the nearest pixel where `on`.
std::vector<float> squaredDistances(const std::vector<bool>& on, int w, int h) {
  std::vector<float> f(on.size()), d(on.size());
  for (std::size_t i = 0; i < on.size(); ++i) f[i] = on[i] ? 0 : kFar;
  std::vector<int> v;
  std::vector<float> z;
  for (int x = 0; x < w; ++x)
    distanceLine(&f[std::size_t(x)], h, std::size_t(w), &d[std::size_t(x)], v, z);
  for (int y = 0; y < h; ++y)
    distanceLine(&d[std::size_t(y) * std::size_t(w)], w, 1, &f[std::size_t(y) * std::size_t(w)], v,
                 z);
  return f;
}

void strokeBox(cairo_t* cr, const Rect& b) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double paper = FocusRing::kGap + FocusRing::kInk + FocusRing::kPaper / 2;
  cairo_rectangle(cr, b.x - paper, b.y - paper, b.w + 2 * paper, b.h + 2 * paper);
  cairo_set_source_rgb(cr, kPaperRgb[0], kPaperRgb[1], kPaperRgb[2]);
  cairo_set_line_width(cr, FocusRing::kPaper + 1);
  cairo_stroke(cr);
  const double ink = FocusRing::kGap + FocusRing::kInk / 2;
  cairo_rectangle(cr, b.x - ink, b.y - ink, b.w + 2 * ink, b.h + 2 * ink);
  cairo_set_source_rgb(cr, kInkRgb[0], kInkRgb[1], kInkRgb[2]);
  cairo_set_line_width(cr, FocusRing::kInk);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

void FocusRing::update(const DisplayObject& control) {
  const Rect b = onStage(control.stageBounds());
  const std::uint64_t changed = latestChange(control);
  if (control_.lock().get() == &control && sameRect(b, controlBounds_) && changed == changedAt_)
    return;
  control_ = control.shared_from_this();
  controlBounds_ = b;
  changedAt_ = changed;
  picture_.reset();
  bounds_ = {};
  if (b.empty()) return;
  const double reach = kGap + kInk + kPaper + 2;
  if (b.w * b.h > kLargestShaped) {
    bounds_ = {b.x - reach, b.y - reach, b.w + 2 * reach, b.h + 2 * reach};
    return;
  }

  // The control's pixels alone, on a grid of stage pixels with room round them.
  x_ = int(std::floor(b.x)) - kMargin;
  y_ = int(std::floor(b.y)) - kMargin;
  const int w = int(std::ceil(b.x + b.w)) + kMargin - x_;
  const int h = int(std::ceil(b.y + b.h)) + kMargin - y_;
  std::unique_ptr<cairo_surface_t, SurfaceFree> drawn(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (cairo_surface_status(drawn.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_t* cr = cairo_create(drawn.get());
  const Affine t = Affine::translate(-x_, -y_) * control.globalTransform();
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_set_matrix(cr, &m);
  control.draw(cr, 1.0);
  cairo_destroy(cr);
  cairo_surface_flush(drawn.get());

  const std::size_t n = std::size_t(w) * std::size_t(h);
  std::vector<bool> shape(n, false);
  {
    const unsigned char* data = cairo_image_surface_get_data(drawn.get());
    const int stride = cairo_image_surface_get_stride(drawn.get());
    bool any = false;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
      for (int x = 0; x < w; ++x)
        if ((row[x] >> 24) >= 128) shape[std::size_t(y) * w + x] = any = true;
    }
    if (!any) {
      // Nothing drawn (a hit area alone): the box.
      for (int y = kMargin; y < h - kMargin; ++y)
        for (int x = kMargin; x < w - kMargin; ++x) shape[std::size_t(y) * w + x] = true;
    }
  }
  // Closing: what lies within kClosing of the shape, less what lies within kClosing of the
  // rest, fills the gaps and notches and leaves the outline where it was elsewhere.
  {
    const float r2 = float(kClosing) * float(kClosing);
    std::vector<float> near = squaredDistances(shape, w, h);
    std::vector<bool> outside(n);
    for (std::size_t i = 0; i < n; ++i) outside[i] = near[i] > r2;
    std::vector<float> far = squaredDistances(outside, w, h);
    for (std::size_t i = 0; i < n; ++i) shape[i] = far[i] > r2;
  }

  picture_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (cairo_surface_status(picture_.get()) != CAIRO_STATUS_SUCCESS) {
    picture_.reset();
    return;
  }
  const std::vector<float> d2 = squaredDistances(shape, w, h);
  unsigned char* out = cairo_image_surface_get_data(picture_.get());
  const int stride = cairo_image_surface_get_stride(picture_.get());
  int left = w, top = h, right = -1, bottom = -1;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(out + std::size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const float sq = d2[std::size_t(y) * w + x];
      row[x] = 0;
      if (sq <= 0) continue;
      // Past the gap, full ink for kInk pixels, then full paper for kPaper, each edge
      // softened over a pixel.
      const double d = std::sqrt(double(sq));
      const double from = std::clamp(d - kGap, 0.0, 1.0);
      const double ink = from * std::clamp(kGap + kInk + 1 - d, 0.0, 1.0);
      const double paper = from * std::clamp(kGap + kInk + kPaper + 1 - d, 0.0, 1.0) - ink;
      const double a = ink + paper;
      if (a <= 0) continue;
      auto channel = [&](int c) {
        return std::uint32_t(std::lround(255 * (kInkRgb[c] * ink + kPaperRgb[c] * paper)));
      };
      row[x] = (std::uint32_t(std::lround(255 * a)) << 24) | (channel(0) << 16) |
               (channel(1) << 8) | channel(2);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  cairo_surface_mark_dirty(picture_.get());
  if (right >= left)
    bounds_ = {double(x_ + left), double(y_ + top), double(right - left + 1),
               double(bottom - top + 1)};
}

Rect FocusRing::bounds(const DisplayObject& control) {
  update(control);
  return bounds_;
}

void FocusRing::draw(cairo_t* cr, const DisplayObject& control) {
  update(control);
  if (!picture_) {
    if (!bounds_.empty()) strokeBox(cr, controlBounds_);
    return;
  }
  cairo_save(cr);
  cairo_set_source_surface(cr, picture_.get(), x_, y_);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace shici
