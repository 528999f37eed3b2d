/*
 * Pins down how layoutBlock turns paragraphs, tabs, tracking, scale and line heights into pixel
 * positions. The fixture loads one real font, and its helpers build one-run paragraphs, lay them
 * out and read back where a character starts. Where glyph sizes matter, the expected values come
 * from measured text or the font's own metrics rather than fixed numbers. The 2 that recurs in
 * them is the inset between the block's edge and its text area.
 */
#include "runtime/text/layout.h"

#include <gtest/gtest.h>

#include "runtime/text/font_library.h"
#include "text/poem_fixtures.h"

namespace shici::text {
namespace {

constexpr char kLatin[] = "latin";

class LayoutTest : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT here keeps the test body from running, so the tests can rely on
  // fonts_ holding kLatin.
  void SetUp() override {
    auto bytes = shici::testing::readBytes(pack::kPinyinFontPath);
    if (!bytes) GTEST_SKIP() << "pinyin font not installed";
    std::string error;
    ASSERT_TRUE(fonts_.add(kLatin, bytes, &error)) << error;
  }

  // Tracking and line height are percentages of the size: at size 20, tracking 10 adds 2 px after
  // a character and line height 120 makes a line of 24 px.
  static Paragraph para(std::string text, std::vector<TabStop> tabs = {}, double size = 20,
                        double tracking = 0, double lineHeight = 100) {
    Paragraph p;
    p.tabs = std::move(tabs);
    p.runs.push_back({std::move(text), kLatin, size, tracking, lineHeight});
    return p;
  }
  // Expects an empty error, so a test of a failing block has to call layoutBlock itself, as does
  // one that needs a height other than 1000.
  Layout lay(std::vector<Paragraph> ps, BlockDesc::Kind kind = BlockDesc::Kind::kArea,
             double width = 2000) {
    BlockDesc b;
    b.kind = kind;
    b.width = width;
    b.height = 1000;
    b.paragraphs = std::move(ps);
    Layout l = layoutBlock(b, fonts_);
    EXPECT_EQ(l.error, "");
    return l;
  }
  // Pen position where the character at byte `offset` of paragraph 0 starts.
  static double startOf(const Layout& l, std::uint32_t offset) {
    for (const auto& c : l.clusters) {
      if (c.paragraph == 0 && c.offset == offset) return c.advanceBox.x;
    }
    ADD_FAILURE() << "no character at " << offset;
    // NAN fails the caller's EXPECT_NEAR as well, where a made-up position might pass.
    return NAN;
  }
  double width(const std::string& text) {
    Layout l = lay({para(text)});
    return l.lines[0].end - l.lines[0].start;
  }

  FontLibrary fonts_;
};

using Align = TabStop::Align;

TEST_F(LayoutTest, TabRule) {
  const double bb = width("bb");
  struct Case {
    const char* name;
    std::string text;
    std::vector<TabStop> stops;
    double indent;
    double expected;  // start of the text after the last tab
  };
  // Stops count from the text area, so a start stop at 100 puts the text at 102. With no stop
  // left, a tab goes to the next multiple of four ems, 80 px at size 20, so two tabs after a short
  // text lead to 2 + 160.
  const Case cases[] = {
      {"start stop", "a\tbb", {{Align::kStart, 100}}, 0, 102},
      {"centre stop centres the text up to the end",
       "a\tbb",
       {{Align::kCentre, 100}},
       0,
       102 - bb / 2},
      {"centre stop centres only up to the next tab",
       "a\tbb\tc",
       {{Align::kCentre, 100}, {Align::kStart, 300}},
       0,
       302},
      {"spare stops change nothing",
       "a\tbb",
       {{Align::kStart, 100}, {Align::kCentre, 200}, {Align::kStart, 300}},
       0,
       102},
      {"stops in any order", "a\tbb", {{Align::kStart, 300}, {Align::kStart, 100}}, 0, 102},
      {"text past the next stop goes on to the one beyond",
       "wwwwwwww\tbb",
       {{Align::kStart, 20}, {Align::kStart, 300}},
       0,
       302},
      {"stops measured from the text area, whatever the indent",
       "a\tbb",
       {{Align::kStart, 100}},
       40,
       102},
      {"no stop beyond: next multiple of four ems", "a\tbb", {{Align::kStart, 1}}, 0, 2 + 80},
      {"default tabs continue past the last", "a\t\tbb", {}, 0, 2 + 160},
  };
  for (const Case& c : cases) {
    Paragraph p = para(c.text, c.stops);
    p.startIndent = c.indent;
    Layout l = lay({p});
    auto tab = static_cast<std::uint32_t>(c.text.rfind('\t'));
    EXPECT_NEAR(startOf(l, tab + 1), c.expected, 1e-6) << c.name;
  }
}

TEST_F(LayoutTest, TrackingAfterEveryCharacterButTabs) {
  Layout plain = lay({para("abc")});
  Layout tracked = lay({para("abc", {}, 20, 10)});  // 2 px after each character
  EXPECT_NEAR(startOf(tracked, 2) - startOf(plain, 2), 4, 1e-6);
  Layout negative = lay({para("abc", {}, 20, -5)});
  EXPECT_NEAR(startOf(negative, 2) - startOf(plain, 2), -2, 1e-6);
  // The tracking of the text after a centre tab is part of what is centred.
  Layout centred = lay({para("a\tbc", {{Align::kCentre, 100}}, 20, 10)});
  // Each of the two characters carries 2 px of tracking, so the centred width is 4 px more than
  // the plain one and the start moves 2 px to the left.
  EXPECT_NEAR(startOf(centred, 2), 102 - (width("bc") + 4) / 2, 1e-6);
}

TEST_F(LayoutTest, HorizontalScaleNarrowsGlyphsNotTracking) {
  Paragraph natural = para("mw\tx", {{Align::kCentre, 300}}, 40, 10);
  Paragraph condensed = natural;
  condensed.runs[0].horizontalScale = 50;
  Layout a = lay({natural}), b = lay({condensed});
  // Advances halve, the 4 px of tracking after each character stay.
  EXPECT_NEAR(startOf(b, 1) - startOf(b, 0), (startOf(a, 1) - startOf(a, 0) - 4) / 2 + 4, 1e-6);
  // So does the ink, from the pen on.
  const Rect& inkA = a.clusters[1].inkBox;
  const Rect& inkB = b.clusters[1].inkBox;
  EXPECT_NEAR(inkB.w, inkA.w / 2, 1e-6);
  EXPECT_NEAR(inkB.h, inkA.h, 1e-6);
  EXPECT_NEAR(inkB.x - startOf(b, 1), (inkA.x - startOf(a, 1)) / 2, 1e-6);
  // A centre stop centres the condensed text.
  EXPECT_GT(startOf(b, 3), startOf(a, 3));
  ASSERT_FALSE(b.glyphs.empty());
  EXPECT_EQ(b.glyphs[0].horizontalScale, 0.5);
  EXPECT_EQ(a.glyphs[0].horizontalScale, 1);
}

TEST_F(LayoutTest, LineHeightIndentsAndSpaceAfter) {
  Paragraph first = para("ab", {}, 40, 0, 150);
  first.spaceAfter = 10;
  first.startIndent = 30;
  first.firstLineIndent = -12;
  Layout l = lay({first, para("ab", {}, 20, 0, 200)});
  ASSERT_EQ(l.lines.size(), 2u);
  // 150 % of 40 is 60 and 200 % of 20 is 40. The second line comes after the inset, the first line
  // and its spaceAfter: 2 + 60 + 10 = 72.
  EXPECT_NEAR(l.lines[0].top, 2, 1e-9);
  EXPECT_NEAR(l.lines[0].height, 60, 1e-9);
  EXPECT_NEAR(l.lines[1].top, 2 + 60 + 10, 1e-9);
  EXPECT_NEAR(l.lines[1].height, 40, 1e-9);
  EXPECT_NEAR(l.lines[0].start, 2 + 30 - 12, 1e-9);
  // The ascent plus descent sits centred in the line box.
  const auto& font = *fonts_.find(kLatin);
  double asc = font.ascender() * 40 / font.unitsPerEm();
  // The descent counts as a positive depth here, so ascent and descent add up to the height that
  // is centred.
  double desc = font.descender() * 40 / font.unitsPerEm();
  EXPECT_NEAR(l.lines[0].baseline, 2 + (60 - asc - desc) / 2 + asc, 1e-9);
}

TEST_F(LayoutTest, RunsOfSpacesKeepTheirWidth) {
  Layout one = lay({para("a b")});
  Layout four = lay({para("a    b")});
  double space = one.clusters[1].advanceBox.w;
  ASSERT_GT(space, 0);
  EXPECT_NEAR(startOf(four, 5) - startOf(one, 2), 3 * space, 1e-6);
  Layout leading = lay({para("  b")});
  EXPECT_NEAR(startOf(leading, 2), 2 + 2 * space, 1e-6);
}

TEST_F(LayoutTest, PointTextTakesTheSizeOfItsText) {
  Layout l =
      lay({para("hello", {}, 20, 0, 120), para("hi", {}, 20, 0, 120)}, BlockDesc::Kind::kPoint, 0);
  // The width passed in is 0, yet the block comes out as wide as its longest line plus the inset
  // on each side.
  EXPECT_NEAR(l.width, 2 + width("hello") + 2, 1e-6);
  EXPECT_NEAR(l.height, 2 + 24 + 24 + 2, 1e-9);
  EXPECT_FALSE(l.wrapped);
}

TEST_F(LayoutTest, ReportsLinesThatWouldWrapOrOverflow) {
  double w = width("hello world");
  // w + 4 leaves exactly w between the two insets and still fits; one pixel less wraps.
  EXPECT_FALSE(lay({para("hello world")}, BlockDesc::Kind::kArea, w + 4).wrapped);
  EXPECT_TRUE(lay({para("hello world")}, BlockDesc::Kind::kArea, w + 3).wrapped);
  BlockDesc b;
  b.width = 500;
  b.height = 30;
  b.paragraphs = {para("a"), para("b")};
  // Two lines of 20 px do not fit in a height of 30.
  EXPECT_TRUE(layoutBlock(b, fonts_).overflows);
}

TEST_F(LayoutTest, ClusterBoxes) {
  Layout l = lay({para("a\tb")});
  ASSERT_EQ(l.clusters.size(), 3u);
  EXPECT_EQ(l.clusters[1].codepoint, U'\t');
  EXPECT_TRUE(l.clusters[1].inkBox.empty());
  const Rect& ink = l.clusters[2].inkBox;
  const Rect& adv = l.clusters[2].advanceBox;
  EXPECT_FALSE(ink.empty());
  EXPECT_GE(ink.x, adv.x - 1);
  EXPECT_LE(ink.x + ink.w, adv.x + adv.w + 1);
  EXPECT_LT(ink.y + ink.h, l.lines[0].baseline + 1);  // 'b' has no descender
}

TEST_F(LayoutTest, UnregisteredFamilyAndMissingGlyphs) {
  BlockDesc b;
  b.width = 100;
  b.height = 100;
  Paragraph p;
  p.runs.push_back({"x", "nowhere", 20, 0, 100});
  b.paragraphs = {p};
  // An unknown family is named in the error and yields no glyphs, whereas a character the font
  // lacks only sets missingGlyphs and leaves the error empty.
  Layout l = layoutBlock(b, fonts_);
  EXPECT_NE(l.error.find("nowhere"), std::string::npos);
  EXPECT_TRUE(l.glyphs.empty());
  EXPECT_TRUE(lay({para("月")}).missingGlyphs);  // no Chinese in the pinyin font
  EXPECT_FALSE(lay({para("ǚ")}).missingGlyphs);
}

}  // namespace
}  // namespace shici::text
