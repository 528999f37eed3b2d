// The pitch drawn over a line's characters stays in each character's cell, breaks where the
// voice was unvoiced, and marks only the syllables marked.
#include "screens/reading/pitch_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace shici::screens {
namespace {

constexpr float kGap = std::numeric_limits<float>::quiet_NaN();

TEST(PitchView, EachVoiceStaysInItsCellAndOnlyMarkedSyllablesGetAStroke) {
  const std::vector<Rect> cells = {{100, 300, 80, 130}, {200, 300, 80, 130}, {300, 300, 80, 130}};
  std::vector<SyllablePitch> syllables = {
      {{0, 2, 4}, {30, -30, kGap, 1}, {1, 1}, false},  // pitch far past the scale is held in
      {{-2, -4}, {kGap}, {0.5f}, true},
  };
  const auto lines = pitchLines(cells, syllables);
  // Guide, model and pupil for each of the two syllables (the third cell has none), and
  // one stroke under the marked one.
  ASSERT_EQ(lines.size(), 7u);
  for (std::size_t i = 0; i < 6; ++i) {
    const Rect& c = cells[i / 3];
    for (const Point& p : lines[i].points) {
      if (std::isnan(p.y)) continue;
      EXPECT_GE(p.x, c.x);
      EXPECT_LE(p.x, c.x + c.w);
      EXPECT_GE(p.y, c.y);
      EXPECT_LE(p.y, c.y + c.h);
    }
  }
  EXPECT_TRUE(std::isnan(lines[2].points[2].y));          // the unvoiced frame breaks the line
  EXPECT_LT(lines[2].points[0].y, lines[2].points[1].y);  // higher pitch stands higher
  const auto& mark = lines[6];
  EXPECT_GE(mark.points.front().x, cells[1].x);
  EXPECT_LE(mark.points.back().x, cells[1].x + cells[1].w);
}

}  // namespace
}  // namespace shici::screens
