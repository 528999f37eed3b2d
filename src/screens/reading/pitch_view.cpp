/*
 * Builds the stroke lines for each cell in the order guide, model, pupil and, on a marked
 * syllable, the mark. Samples are spread over the cell's inner width by across, while one of two
 * scales sets their height: semitones around the middle for the voices, 0 to 1 from the bottom for
 * the guide.
 */
#include "screens/reading/pitch_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shici::screens {

namespace {

// The pitch drawn across a cell spans this many semitones either side of the middle.
constexpr double kSpan = 7;

struct Colour {
  double r, g, b;
};
// Channels run from 0 to 1, so each byte is divided by 255: 0x8C is 140, about 0.55.
constexpr Colour kPaleInk{0x8C / 255.0, 0x8C / 255.0, 0x84 / 255.0};
constexpr Colour kIndigo{0x2F / 255.0, 0x4B / 255.0, 0x6E / 255.0};
constexpr Colour kCeladon{0x7F / 255.0, 0xA7 / 255.0, 0x9B / 255.0};
constexpr Colour kOchre{0xC9 / 255.0, 0x9A / 255.0, 0x3C / 255.0};

Strokes::Line line(Colour c, double alpha, double width) {
  Strokes::Line l;
  l.r = c.r;
  l.g = c.g;
  l.b = c.b;
  l.a = alpha;
  l.width = width;
  return l;
}

// `values` evenly across the cell's inner width; `toY` places one value, NaN for a gap.
template <class ToY>
std::vector<Point> across(const Rect& inner, const std::vector<float>& values, ToY toY) {
  std::vector<Point> out;
  const double n = static_cast<double>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Three values fall at 0, 0.5 and 1 of the width; a single one sits in the middle, which also
    // avoids dividing by zero.
    const double x = inner.x + inner.w * (n > 1 ? i / (n - 1) : 0.5);
    const double v = values[i];
    // Infinite values become gaps too; toY would clamp them to an edge.
    out.push_back({x, std::isfinite(v) ? toY(v) : std::numeric_limits<double>::quiet_NaN()});
  }
  return out;
}

}  // namespace

std::vector<Strokes::Line> pitchLines(const std::vector<Rect>& cells,
                                      const std::vector<SyllablePitch>& syllables) {
  std::vector<Strokes::Line> out;
  const std::size_t n = std::min(cells.size(), syllables.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Rect& c = cells[i];
    const SyllablePitch& s = syllables[i];
    const Rect inner{c.x + c.w * 0.12, c.y + c.h * 0.1, c.w * 0.76, c.h * 0.8};
    auto semitones = [&](double v) {
      // 3.5 semitones gives t = 0.5 and a point a quarter of the height below the top; beyond 7
      // either way the curve runs flat along the edge.
      const double t = std::clamp(v / kSpan, -1.0, 1.0);
      return inner.y + inner.h * (0.5 - 0.5 * t);
    };
    auto level = [&](double v) { return inner.y + inner.h * (1 - std::clamp(v, 0.0, 1.0)); };
    Strokes::Line guide = line(kCeladon, 0.22, c.w * 0.16);
    guide.points = across(inner, s.guide, level);
    out.push_back(std::move(guide));
    Strokes::Line model = line(kPaleInk, 0.9, 3);
    model.points = across(inner, s.model, semitones);
    out.push_back(std::move(model));
    Strokes::Line pupil = line(kIndigo, 0.9, 4);
    pupil.points = across(inner, s.pupil, semitones);
    out.push_back(std::move(pupil));
    if (s.marked) {
      Strokes::Line mark = line(kOchre, 0.75, 7);
      // The middle point lies 2 lower than the ends, so the stroke sags a little.
      const double y = c.y + c.h - 4;
      mark.points = {{c.x + c.w * 0.2, y}, {c.x + c.w * 0.5, y + 2}, {c.x + c.w * 0.8, y}};
      out.push_back(std::move(mark));
    }
  }
  return out;
}

}  // namespace shici::screens
