// The painter's primitives: a stroke's pressure and taper, dry brush staying inside the
// stroke, a wash drying darker at its rim, paper whose fibre shows, and every one of them the
// same from the same seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "pack/art/brush.h"
#include "pack/art/foliage.h"
#include "pack/art/rice_paper.h"
#include "pack/art/texture.h"
#include "pack/art/wash.h"

namespace shici::pack::art {
namespace {

// The pixel packs alpha in its top byte, so the shift yields 0 to 255. It is returned as a signed
// int, so callers can compare and sum it without unsigned arithmetic.
int alphaAt(const Surface& s, int x, int y) {
  return static_cast<int>(s.pixel(x, y) >> 24);
}

// Rows holding any ink in column x.
int inkedRows(const Surface& s, int x) {
  // A pixel counts as inked above 40 of 255, which keeps a faint soft edge from widening the
  // count. The comparison adds 0 or 1.
  int n = 0;
  for (int y = 0; y < s.height(); ++y) n += alphaAt(s, x, y) > 40;
  return n;
}

// The line runs from x 20 to 380, so column x lies (x - 20) / 360 of the way along. Its centre is
// row 30 of 60, which leaves 30 rows on either side for the widths of 20 and 24 used below.
Surface horizontalStroke(const StrokeStyle& style) {
  Surface s(400, 60);
  stroke(Pen(s), {{20, 30}, {380, 30}}, style);
  return s;
}

TEST(Brush, WidthFollowsThePressureAndTheEndsTaperOrStayBlunt) {
  struct Case {
    End start, end;
    double startShare, endShare;  // of the full width, at most (taper) or at least (blunt)
  };
  for (const Case& c :
       {Case{End::kTaper, End::kTaper, 0.1, 0.05}, Case{End::kBlunt, End::kTaper, 0.8, 0.05},
        Case{End::kBlunt, End::kBlunt, 0.8, 0.75}}) {
    SCOPED_TRACE(testing::Message() << "start " << int(c.start) << " end " << int(c.end));
    StrokeStyle st;
    st.width = 20;
    st.start = c.start;
    st.end = c.end;
    st.tremor = 0;
    EXPECT_DOUBLE_EQ(strokeWidth(st, 0.5), 20);
    // One share serves as a ceiling for a tapered end and a floor for a blunt one: 0.1 means at
    // most 2 of the full 20, 0.8 at least 16. The 20 here repeats st.width, so the two must change
    // together.
    auto inShare = [](End e, double w, double share) {
      return e == End::kTaper ? w <= share * 20 : w >= share * 20;
    };
    EXPECT_TRUE(inShare(c.start, strokeWidth(st, 0), c.startShare)) << strokeWidth(st, 0);
    EXPECT_TRUE(inShare(c.end, strokeWidth(st, 1), c.endShare)) << strokeWidth(st, 1);
    // The brush presses down, holds, and lifts: never wider than the full press.
    for (double t = 0; t < 0.5; t += 0.05)
      EXPECT_LE(strokeWidth(st, t), strokeWidth(st, t + 0.05) + 1e-9);
    // Stopping short of 0.95 keeps t + 0.05 from passing 1, the end of the stroke. The 1e-9 only
    // absorbs rounding where neighbouring widths are equal.
    for (double t = 0.5; t < 0.95; t += 0.05)
      EXPECT_GE(strokeWidth(st, t), strokeWidth(st, t + 0.05) - 1e-9);
    // And the painted stroke has that width: full in the middle, and at a tapered end far less.
    const Surface s = horizontalStroke(st);
    // Column 200 is exactly halfway, (200 - 20) / 360 = 0.5, where strokeWidth gave 20. Two rows
    // of slack cover the soft edges and the threshold in inkedRows.
    EXPECT_NEAR(inkedRows(s, 200), 20, 2);
    // Column 376 is 4 pixels short of the end, about 0.989 of the way, so a taper has not quite
    // closed there. That is why the limits, 6 and 12 rows, are looser than the shares checked at t
    // = 1.
    if (c.end == End::kTaper) {
      EXPECT_LT(inkedRows(s, 376), 6);
    } else {
      EXPECT_GT(inkedRows(s, 376), 12);
    }
  }
}

// Paints the same line twice, the styles differing in dryness alone, and compares the two pixel by
// pixel and then by total ink.
TEST(Brush, DryBrushOnlyLeavesOutInkAndPalesAlongTheStroke) {
  StrokeStyle wet;
  wet.width = 24;
  wet.colour = ink(Tone::kJiao);
  wet.seed = 9;
  // Copied after the seed is set, so both strokes draw the same chances and a pixel of one can be
  // held against the same pixel of the other.
  StrokeStyle dry = wet;
  dry.dryness = 0.8;
  const Surface w = horizontalStroke(wet), d = horizontalStroke(dry);
  long wetSum = 0, drySum = 0, outside = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 400; ++x) {
      wetSum += alphaAt(w, x, y);
      drySum += alphaAt(d, x, y);
      // One alpha step of slack allows for rounding; anything beyond that is ink the wet stroke
      // did not lay.
      outside += alphaAt(d, x, y) > alphaAt(w, x, y) + 1;
    }
  }
  EXPECT_EQ(outside, 0) << "dry ink laid where the wet stroke has none";
  EXPECT_LT(drySum, wetSum * 0.85) << "the dry brush left nothing out";
  // The tone dries out: the last stretch holds less ink than the first.
  auto inkIn = [&](int x0, int x1) {
    long n = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = x0; x < x1; ++x) n += alphaAt(d, x, y);
    return n;
  };
  // Both windows are 60 columns wide, so their sums compare directly. They cover about 0.17 to
  // 0.33 and 0.67 to 0.83 of the stroke, clear of both ends, so the shape of the ends does not
  // enter into it.
  EXPECT_LT(inkIn(260, 320), inkIn(80, 140) * 0.8);
  EXPECT_NEAR(strokeTone(dry, 0), 1, 1e-9);
  EXPECT_LT(strokeTone(dry, 1), 0.6);
  EXPECT_DOUBLE_EQ(strokeTone(wet, 1), 1);
}

// Ripples lie level inside their area (reaching right by their length), keep to the widths
// asked, and take the same number of chances whatever they draw, so that a painting's later
// strokes do not move when a ripple changes.
TEST(Brush, RipplesLieLevelInTheirAreaAndTakeAFixedNumberOfChances) {
  RippleStyle area;
  area.count = 12;
  area.x0 = 40, area.x1 = 200, area.y0 = 60, area.y1 = 100;
  area.minLength = 30, area.maxLength = 80;
  area.minWidth = 2, area.maxWidth = 6;
  area.colour = ink(Tone::kNong);
  // With the least and greatest width equal there is no width to draw, so each ripple takes five
  // chances instead of six. That gives 12 * 6 = 72 for the first case and 12 * 5 = 60 for this
  // one.
  RippleStyle fixed = area;
  fixed.minWidth = fixed.maxWidth = 3;
  RippleStyle line = fixed;  // one ripple on a line, as long as asked
  line.count = 1;
  line.x0 = line.x1 = 50, line.y0 = line.y1 = 100;
  line.minLength = line.maxLength = 200;
  RippleStyle none = area;
  none.count = 0;
  struct Case {
    const char* name;
    RippleStyle style;
    int chances;
  };
  for (const Case& c : {Case{"widths drawn", area, 12 * 6}, Case{"a fixed width", fixed, 12 * 5},
                        Case{"one on a line", line, 5}, Case{"none", none, 0}}) {
    SCOPED_TRACE(c.name);
    const RippleStyle& r = c.style;
    Surface s(400, 200);
    // Two generators start from one seed. ripples() uses the first, the second is stepped by the
    // expected count, and their next values agree when both have moved equally far.
    Rng rng(7), same(7);
    ripples(Pen(s), rng, r);
    for (int k = 0; k < c.chances; ++k) same.next();
    EXPECT_EQ(rng.next(), same.next());
    // The box starts inside out, so the first inked pixel sets all four sides. If nothing is
    // inked, right stays at -1.
    int left = s.width(), right = -1, top = s.height(), bottom = -1;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        if (alphaAt(s, x, y) > 40)
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
          bottom = std::max(bottom, y);
    // An untouched box would satisfy every bound below, so the empty case is judged by right alone
    // and then skipped.
    if (r.count == 0) {
      EXPECT_EQ(right, -1) << "ink where none was asked";
      continue;
    }
    EXPECT_GE(left, r.x0 - r.maxWidth);
    // The start is drawn between x0 and x1 and the ripple extends rightwards, so its length counts
    // on this side only. For the first case the limit is 200 + 80 + 6 = 286, against 40 - 6 = 34
    // on the left.
    EXPECT_LE(right, r.x1 + r.maxLength + r.maxWidth);
    EXPECT_GE(top, r.y0 - r.maxWidth - 1);
    EXPECT_LE(bottom, r.y1 + r.maxWidth + 1);
    if (r.count == 1) EXPECT_GE(right - left, 0.8 * r.minLength);
  }
}

// Washes a 200-pixel square with and without a rim, then reads alpha along row 160, through its
// centre.
TEST(Wash, DriesDarkerAtTheRimThanInTheMiddle) {
  for (double rim : {0.0, 0.5}) {
    SCOPED_TRACE(rim);
    WashStyle ws;
    ws.colour = kIndigo.withAlpha(0.5);
    ws.spread = 8;
    ws.rim = rim;
    // Granulation and raggedness are switched off so that the centre can be held to the plain
    // colour, 0.5 * 255 = 127.5 within 4.
    ws.granulation = 0;
    ws.ragged = 0;
    Surface s(320, 320);
    wash(Pen(s), {{60, 60}, {260, 60}, {260, 260}, {60, 260}}, ws);
    const int middle = alphaAt(s, 160, 160);
    EXPECT_NEAR(middle, 0.5 * 255, 4);
    int edge = 0;
    // The outline lies at x = 60. Taking the darkest of columns 40 to 99 finds the rim wherever it
    // falls on either side of that line.
    for (int x = 40; x < 100; ++x) edge = std::max(edge, alphaAt(s, x, 160));
    if (rim > 0) {
      EXPECT_GT(edge, middle * 1.1);
    } else {
      EXPECT_LE(edge, middle + 2);
    }
    // Soft: it bleeds a little past the outline, and fades rather than stops.
    EXPECT_GT(alphaAt(s, 57, 160), 0);
    EXPECT_EQ(alphaAt(s, 20, 160), 0);
  }
  EXPECT_GT(washDensity(0.72, 0.4), washDensity(1, 0.4));
  EXPECT_NEAR(washDensity(1, 0.4), 1, 1e-9);
}

TEST(RicePaper, FibreShowsAtOneToOneWithinTheLuminanceAllowed) {
  const Surface s = ricePaper(300, 200, 5);
  auto lum = [&](int x, int y) {
    const std::uint32_t p = s.pixel(x, y);
    return (0.2126 * ((p >> 16) & 0xFF) + 0.7152 * ((p >> 8) & 0xFF) + 0.0722 * (p & 0xFF)) / 255;
  };
  // The luminance of the paper colour F4 EC D8, by the same weights as lum, is about 0.927. The 4%
  // limit therefore allows roughly 0.037 either way.
  const double paper = (0.2126 * 0xF4 + 0.7152 * 0xEC + 0.0722 * 0xD8) / 255;
  int visible = 0, total = 0;
  for (int y = 4; y < 196; ++y) {
    for (int x = 4; x < 296; ++x) {
      EXPECT_LT(std::abs(lum(x, y) - paper) / paper, 0.04) << x << "," << y;
      double local = 0;
      // A cross of nine pixels along the row and nine down the column gives 18 samples, the centre
      // counted twice. The loops keep 4 pixels from the border so that its arms stay on the sheet.
      for (int k = -4; k <= 4; ++k) local += lum(x + k, y) + lum(x, y + k);
      visible += std::abs(lum(x, y) - local / 18) > 0.01 * paper;
      ++total;
      // Stops at the first pixel out of range, since the loops visit 192 * 292 = 56064 pixels and
      // each could report its own failure.
      if (testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(visible, total / 50) << "no fibre to be seen";
}

// Each entry fixes everything except the seed, so a difference between two paintings can come only
// from the chances drawn.
TEST(Primitives, TheSameSeedPaintsTheSamePixelsAndAnotherSeedOthers) {
  using Paint = std::function<void(cairo_t*, std::uint32_t)>;
  const std::vector<std::pair<std::string, Paint>> cases = {
      {"dry stroke",
       [](cairo_t* cr, std::uint32_t seed) {
         StrokeStyle s;
         s.width = 14;
         s.dryness = 0.7;
         s.seed = seed;
         stroke(cr, {{10, 60}, {100, 20}, {190, 80}}, s);
       }},
      {"wash",
       [](cairo_t* cr, std::uint32_t seed) {
         WashStyle w;
         w.seed = seed;
         w.granulation = 0.6;
         wash(cr, {{20, 20}, {180, 30}, {170, 100}, {30, 90}}, w);
       }},
      {"hemp-fibre strokes",
       [](cairo_t* cr, std::uint32_t seed) {
         TextureStyle t;
         t.seed = seed;
         hempFibreStrokes(cr, {{0, 100}, {60, 40}, {110, 20}, {200, 90}}, 80, t);
       }},
      {"axe-cut strokes",
       [](cairo_t* cr, std::uint32_t seed) {
         TextureStyle t;
         t.seed = seed;
         axeCutStrokes(cr, {{40, 10}, {160, 20}, {150, 110}, {50, 110}}, 1.1, 24, t);
       }},
      {"moss dots",
       [](cairo_t* cr, std::uint32_t seed) {
         TextureStyle t;
         t.seed = seed;
         mossDots(cr, {{10, 60}, {190, 50}}, 3, t);
       }},
      {"maple leaf",
       [](cairo_t* cr, std::uint32_t seed) {
         mapleLeaf5(cr, {100, 70}, 50, -kPi / 2, kSealRed, seed);
       }},
      {"blossom",
       [](cairo_t* cr, std::uint32_t seed) {
         blossom5(cr, {100, 60}, 30, 0.2, kPaper, kInk, seed);
       }},
      {"willow",
       [](cairo_t* cr, std::uint32_t seed) {
         willowStrands(cr, {{80, 5}, {120, 8}}, 100, 0.2, kCeladon, seed);
       }},
      {"reeds",
       [](cairo_t* cr, std::uint32_t seed) {
         reeds(cr, {100, 118}, 100, 9, 0.1, kCeladon, seed);
       }},
  };
  auto paint = [](const Paint& p, std::uint32_t seed) {
    Surface s(200, 120);
    p(Pen(s), seed);
    // Cairo requires a flush before the pixel memory is read directly, so that pending drawing has
    // reached it.
    cairo_surface_flush(s.get());
    const auto* d = cairo_image_surface_get_data(s.get());
    // The bytes are copied out because the surface is destroyed on return. The 120 is the
    // surface's height and must follow it.
    return std::vector<unsigned char>(d, d + cairo_image_surface_get_stride(s.get()) * 120);
  };
  for (const auto& [name, p] : cases) {
    SCOPED_TRACE(name);
    const auto a = paint(p, 3);
    EXPECT_EQ(a, paint(p, 3));
    EXPECT_NE(a, paint(p, 4));
    EXPECT_NE(a, std::vector<unsigned char>(a.size(), 0)) << "painted nothing";
  }
  // ricePaper makes its own surface instead of painting on a given one, so it does not fit the
  // table and is compared here pixel by pixel.
  const Surface p1 = ricePaper(64, 64, 1), p2 = ricePaper(64, 64, 1), p3 = ricePaper(64, 64, 2);
  bool same = true, differs = false;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // A single unequal pixel clears same for good, while a single one is enough to set differs.
      same &= p1.pixel(x, y) == p2.pixel(x, y);
      differs |= p1.pixel(x, y) != p3.pixel(x, y);
    }
  EXPECT_TRUE(same);
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace shici::pack::art
