/*
 * Checks the pack's drawings by measuring them rather than by comparing them with stored pictures:
 * sizes, the box that dark pixels fill, contrast ratios, and whether two drawings differ. The
 * helpers turn a surface's packed pixels into plain colours, counts of covered pixels or a yes or
 * no, and the tests set limits on those. Drawings with text share one Fonts object that lives as
 * long as the suite.
 */
#include "pack/art/art.h"

#include "pack/art/activity_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace shici::pack {
namespace {

using palette::kInk;
using palette::kPaper;

struct Rgba {
  double r, g, b, a;
};

// Pixels are 32-bit with alpha in the top byte and colours already multiplied by it, so each
// channel is divided by alpha to get the true colour: 0x80400000 gives a of about 0.5 and r of
// 0.5. A fully transparent pixel comes back as all zeros, which a brightness test takes for black.
Rgba at(const Surface& s, int x, int y) {
  const std::uint32_t p = s.pixel(x, y);
  const double a = (p >> 24) / 255.0;
  auto un = [&](int shift) { return a > 0 ? ((p >> shift) & 0xFF) / 255.0 / a : 0.0; };
  return {un(16), un(8), un(0), a};
}

// Looks at every third pixel both ways, about one in nine, so true does not prove two surfaces
// equal. The tests only ask for false, where a missed difference can cause a failure but not hide
// one. Different sizes count as different.
bool samePixels(const Surface& a, const Surface& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); y += 3) {
    for (int x = 0; x < a.width(); x += 3) {
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
    }
  }
  return true;
}

// Counts by coverage alone, whatever the colour: alpha above 64 of 255, about a quarter, which
// leaves out the faint edges of strokes.
int inkedPixels(const Surface& s) {
  int n = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) n += (s.pixel(x, y) >> 24) > 64;
  }
  return n;
}

class ArtTest : public ::testing::Test {
 protected:
  // Loaded once for the suite, not once per test. The tests dereference the pointer unchecked, so
  // it must be set before the first and freed after the last.
  static void SetUpTestSuite() { fonts = new Fonts(); }
  static void TearDownTestSuite() {
    delete fonts;
    fonts = nullptr;
  }
  static Fonts* fonts;
};
Fonts* ArtTest::fonts = nullptr;

TEST_F(ArtTest, EverySurfaceHasItsSize) {
  const Fonts& f = *fonts;
  struct Case {
    const char* name;
    Surface s;
    int w, h;
  };
  const Case cases[] = {
      {"paper", paper(300, 200, 1), 300, 200},
      {"panel", paperPanel(400, 120), 400, 120},
      {"band", highlightBand(500, 60), 500, 60},
      {"seal", sealButton(Icon::kReading, ButtonLook::kUp), 180, 180},
      {"line button", sealButton(Icon::kSpeaker, ButtonLook::kOver, 56), 56, 56},
      {"activity", activityButton(f, Icon::kRecite, "吟诵", ButtonLook::kUp), 180, 244},
      {"back", labelledButton(f, Icon::kBack, "返回", ButtonLook::kUp, 120, 72), 120, 72},
      {"choice", labelledButton(f, Icon::kNone, "朗诵", ButtonLook::kDown, 240, 110), 240, 110},
      {"startup", startupScreen(f), 1920, 1080},
      {"stroke", brushStroke(0.5), kStrokeWidth, kStrokeHeight},
      {"card", lessonCard(f, 3, "黄鹤楼送孟浩然之广陵", "李白", ButtonLook::kOver), 380, 190},
      {"menu", mainMenuBackground(f), 1920, 1080},
      {"right", markRight(), 160, 160},
      {"wrong", markWrong(), 160, 160},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.s.width(), c.w) << c.name;
    EXPECT_EQ(c.s.height(), c.h) << c.name;
  }
}

// The lesson menu's title panel is sized to its title, a long title set on two lines rather
// than shrunk, and the brush stands inside it.
TEST_F(ArtTest, TitlePanelFitsItsTitle) {
  const Fonts& f = *fonts;
  struct Case {
    const char* title;
    int lines;
  } cases[] = {{"山行", 1}, {"诗经·周南·关雎", 1}, {"黄鹤楼送孟浩然之广陵", 2}};
  for (const Case& c : cases) {
    Surface brush = titleBrush(f, c.title, "〔唐〕李白", 1.0);
    Surface panel = titlePanel(f, c.title, "〔唐〕李白");
    EXPECT_EQ(panel.width(), brush.width() + 2 * kTitlePanelMargin) << c.title;
    EXPECT_EQ(panel.height(), brush.height() + 2 * kTitlePanelMargin) << c.title;
    EXPECT_EQ(titleLines(f, c.title, 88, 80, kMenuTitleWidth).size(), std::size_t(c.lines))
        << c.title;
    // Inside the lesson menu's left column, beside the stage's 60 px margin.
    EXPECT_LE(panel.width(), 640) << c.title;
  }
  // A second line of characters must add real height, and a longer title on one line real width,
  // so a panel of fixed size would fail.
  EXPECT_GT(titleBrush(f, "黄鹤楼送孟浩然之广陵", "〔唐〕李白", 1.0).height(),
            titleBrush(f, "山行", "〔唐〕李白", 1.0).height() + 60);
  EXPECT_LT(titleBrush(f, "山行", "〔唐〕李白", 1.0).width(),
            titleBrush(f, "诗经·周南·关雎", "〔唐〕李白", 1.0).width() - 100);
}

// Every line of the result's panel keeps clear of its edges, at every score a play can end on.
TEST_F(ArtTest, ScorePanelKeepsItsLinesInsideItsMargins) {
  for (int total : {5, 20}) {
    // A total of 5 is tried at each score from 0 to 5, a total of 20 at 0, 10 and 20.
    for (int score = 0; score <= total; score += total == 5 ? 1 : 10) {
      const Surface panel = scorePanel(*fonts, score, total);
      // The box starts inside out, so the first dark pixel sets all four sides.
      int left = panel.width(), right = -1, top = panel.height(), bottom = -1;
      for (int y = 0; y < panel.height(); ++y) {
        for (int x = 0; x < panel.width(); ++x) {
          // Weighted brightness picks out the writing: pure red comes to 0.30 and black to 0, both
          // under the limit, while white is 1.
          const Rgba p = at(panel, x, y);
          // Ink and red, not paper.
          if (p.a > 0.5 && 0.3 * p.r + 0.59 * p.g + 0.11 * p.b < 0.55) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
        }
      }
      // Without a dark pixel right is still -1 and the four margin checks would all pass on an
      // empty panel, so this one has to stop the test.
      ASSERT_GE(right, 0) << score << " of " << total;
      EXPECT_GE(left, 48) << score << " of " << total;
      EXPECT_LE(right, panel.width() - 48) << score << " of " << total;
      EXPECT_GE(top, 20) << score << " of " << total;
      EXPECT_LE(bottom, panel.height() - 20) << score << " of " << total;
    }
  }
}

TEST_F(ArtTest, PaperGrainStaysFaint) {
  const Surface p = paper(400, 300, 9);
  const double base = kPaper.luminance();
  for (int y = 0; y < 300; y += 2) {
    for (int x = 0; x < 400; x += 2) {
      const Rgba c = at(p, x, y);
      const double l = Colour{c.r, c.g, c.b, 1}.luminance();
      // An assertion, so that grain that is too strong stops at its first pixel instead of
      // reporting up to 30000.
      ASSERT_NEAR(l, base, base * 0.04) << x << "," << y;
    }
  }
  // Another seed must give another grain; this also catches paper with no grain at all, which the
  // loop above would accept.
  EXPECT_FALSE(samePixels(p, paper(400, 300, 10)));
}

TEST_F(ArtTest, LabelsKeepSevenToOneContrast) {
  using namespace palette;
  // An 85 % paper panel over the darkest wash a scene has (night indigo) is the worst case.
  const Colour panelOverNight = kIndigo.mix(kPaper, 0.85);
  struct Case {
    const char* name;
    Colour text, ground;
  };
  for (const Case& c :
       {Case{"ink on paper", kInk, kPaper}, Case{"ink on panel at night", kInk, panelOverNight},
        Case{"ink on pressed tile", kInk, kPaper.mix(kInk, 0.14)},
        Case{"white in seal", kWhite, kSealPaste}}) {
    // 7:1 is the stricter of the two contrast levels WCAG sets for normal text.
    EXPECT_GE(contrast(c.text, c.ground), 7.0) << c.name;
  }
}

TEST_F(ArtTest, ButtonLooksDiffer) {
  const Surface up = sealButton(Icon::kPlay, ButtonLook::kUp);
  const Surface over = sealButton(Icon::kPlay, ButtonLook::kOver);
  const Surface down = sealButton(Icon::kPlay, ButtonLook::kDown);
  EXPECT_FALSE(samePixels(up, over));
  EXPECT_FALSE(samePixels(up, down));
  // The over look's ring is seal red, just inside the rim.
  const Rgba rim = at(over, 90, 11);
  EXPECT_GT(rim.r, rim.g + 0.3);
  EXPECT_FALSE(samePixels(up, sealButton(Icon::kPause, ButtonLook::kUp)));
}

TEST_F(ArtTest, LongTitlesShrinkToStayOnTheCard) {
  // Eleven characters, one more than the longest title in the size table, beside a lesson number
  // of two digits.
  const Surface card = lessonCard(*fonts, 16, "黄鹤楼送孟浩然之广陵十", "李白", ButtonLook::kUp);
  // No ink of the title between its right margin and the card's border.
  for (int y = 30; y < 100; ++y) {
    for (int x = 362; x < 372; ++x) {
      const Rgba c = at(card, x, y);
      // The sum runs to 3, so 1.5 is medium grey and ink falls below it. A transparent pixel reads
      // as 0 and fails too, so the card must be painted here.
      EXPECT_GT(c.r + c.g + c.b, 1.5) << x << "," << y;
    }
  }
}

TEST_F(ArtTest, TheStrokeAndTheTitleGrowWithProgress) {
  EXPECT_EQ(inkedPixels(brushStroke(0)), 0);
  const int half = inkedPixels(brushStroke(0.5));
  EXPECT_GT(half, 0);
  EXPECT_GT(inkedPixels(brushStroke(1)), half);
  EXPECT_EQ(inkedPixels(titleBrush(*fonts, "春晓", "孟浩然", 0)), 0);
  EXPECT_LT(inkedPixels(titleBrush(*fonts, "春晓", "孟浩然", 0.3)),
            inkedPixels(titleBrush(*fonts, "春晓", "孟浩然", 1)));
}

TEST_F(ArtTest, BadArgumentsAreRefusedClearly) {
  EXPECT_THROW(lessonCard(*fonts, 0, "春晓", "孟浩然", ButtonLook::kUp), std::invalid_argument);
  EXPECT_THROW(lessonCard(*fonts, 1, "", "孟浩然", ButtonLook::kUp), std::invalid_argument);
  EXPECT_THROW(labelledButton(*fonts, Icon::kBack, "返回", ButtonLook::kUp, 10, 72),
               std::invalid_argument);
  EXPECT_THROW(paper(0, 10, 1), std::invalid_argument);
  // The second path is the usual one, so the failure comes from the first. invalid_argument is not
  // a kind of runtime_error, so a bad argument and a font that cannot be loaded stay apart for
  // whoever catches them.
  EXPECT_THROW(Fonts({"/nonexistent/font.ttf", FontFiles::debian().pinyin}), std::runtime_error);
}

}  // namespace
}  // namespace shici::pack
