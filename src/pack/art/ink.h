#pragma once

// The brush, the wash and the paper the pack's drawings are made with. Internal to pack/art.

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "pack/art/palette.h"
#include "pack/art/surface.h"
#include "pack/random.h"

namespace shici::pack::art {

using palette::kCeladon;
using palette::kGoldOchre;
using palette::kIndigo;
using palette::kInk;
using palette::kLamp;
using palette::kMoonlight;
using palette::kNightSky;
using palette::kOutline;
using palette::kPaleInk;
using palette::kPaper;
using palette::kSealPaste;
using palette::kSealRed;
using palette::kWhite;

inline constexpr double kPi = std::numbers::pi;

// Seeds are spread first so that neighbouring seeds give unrelated pictures.
struct Rng : Random {
  explicit Rng(std::uint64_t seed) : Random(seed * 0x2545F4914F6CDD1Dull + 0x1234567ull) {}
};

struct Pt {
  double x = 0, y = 0;
};

// A cairo context on a surface, destroyed with its scope.
class Pen {
 public:
  explicit Pen(const Surface& s) : cr_(cairo_create(s.get())) {}
  ~Pen() { cairo_destroy(cr_); }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
  operator cairo_t*() const { return cr_; }

 private:
  cairo_t* cr_;
};

inline void setColour(cairo_t* cr, Colour c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

inline void paintSurface(cairo_t* cr, const Surface& s, double x, double y, double alpha = 1.0) {
  cairo_set_source_surface(cr, s.get(), x, y);
  cairo_paint_with_alpha(cr, alpha);
}

// Throws std::invalid_argument naming `what` unless 1 <= w, h <= 8192.
void checkSize(int w, int h, const char* what);

// Three box blurs approximate a gaussian; this is what makes washes bleed like ink on paper.
// Rows outside [rowFrom, rowTo) must be transparent and stay so; limiting the rows saves time.
void blur(Surface& s, int radius, int rowFrom = 0, int rowTo = 1 << 30);

// Fades a band out towards its left and right ends (over `share` of its width at each), so
// that it can drift across the stage without showing an edge.
void fadeSideEnds(Surface& band, double share = 0.15);

// Catmull-Rom through the control points, sampled evenly enough for brush outlines.
std::vector<Pt> smooth(const std::vector<Pt>& c, int steps = 14);

// kBranch keeps its width at the start and narrows to the width its forks begin with.
enum class Tip { kTaper, kBlunt, kBranch };

// A brush stroke: pressed at the start, tapering (or blunt) at the end, with the faint streaks
// of a drying brush. The polygon is built from offsets along the path's normals.
void brush(cairo_t* cr, const std::vector<Pt>& controls, double width, Colour colour,
           Tip tip = Tip::kTaper, double dryness = 0.0, std::uint32_t seed = 1);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// A circle whose edge wavers a little, like a seal pressed by hand.
void wobblyCircle(cairo_t* cr, double cx, double cy, double r, std::uint32_t seed, double wobble);

// Smooth 1-D value noise in [-1, 1], for ridges and dunes.
class Noise1 {
 public:
  Noise1(Rng& rng, int size = 256) : values_(size) {
    for (double& v : values_) v = rng.uniform(-1, 1);
  }
  double at(double x) const {
    const double f = std::floor(x);
    const double t = x - f;
    const int n = static_cast<int>(values_.size());
    const int i = ((static_cast<long>(f) % n) + n) % n;
    const double s = t * t * (3 - 2 * t);
    return values_[i] * (1 - s) + values_[(i + 1) % n] * s;
  }
  double fractal(double x, int octaves) const {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
      sum += amp * at(x * (1 << o) + o * 17.3);
      norm += amp;
      amp *= 0.5;
    }
    return sum / norm;
  }

 private:
  std::vector<double> values_;
};

}  // namespace shici::pack::art
