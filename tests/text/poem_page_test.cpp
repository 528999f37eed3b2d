#include "pack/modules/poem_page.h"

#include <gtest/gtest.h>

#include "pack/modules/lesson_modules.h"
#include "pack/source/lesson.h"
#include "support/lesson_files.h"

#include <cmath>

#include "runtime/text/layout.h"
#include "text/poem_fixtures.h"

namespace shici::pack {
namespace {

using text::BlockDesc;
using text::Layout;

// Block sizes and stops are the page design's, given to a hundredth of a pixel.
constexpr double kBlockTolerance = 0.01;
// A syllable's ink centre may stand this far from its character's, as the page builder
// allows.
constexpr double kCentring = 0.5;

bool isHan(char32_t c) {
  return c >= 0x4E00 && c <= 0x9FFF;
}

std::string textOf(const text::Paragraph& p) {
  std::string out;
  for (const auto& r : p.runs) out += r.text;
  return out;
}

class PoemPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!shici::testing::addPageFonts(fonts_)) GTEST_SKIP() << "page fonts not installed";
  }

  PoemPage build(const PoemPageSource& src) {
    PoemPage page;
    std::string error;
    EXPECT_TRUE(buildPoemPage(src, fonts_, &page, &error)) << error;
    return page;
  }

  // Checks every syllable of each (pinyin, characters) paragraph pair of `block` against
  // the ink centre of the character below it. Pieces of a pinyin line are split at tabs.
  void expectSyllablesOverCharacters(const BlockDesc& block, const char* name,
                                     int skipFirstOfPair = -1) {
    Layout l = text::layoutBlock(block, fonts_);
    EXPECT_FALSE(l.wrapped) << name;
    EXPECT_FALSE(l.overflows) << name;
    EXPECT_FALSE(l.missingGlyphs) << name;
    for (int p = 0; p + 1 < static_cast<int>(block.paragraphs.size()); p += 2) {
      std::vector<Rect> syllables(1);
      std::vector<double> chars;
      for (const auto& c : l.clusters) {
        if (c.paragraph == p && c.codepoint == U'\t') syllables.emplace_back();
        if (c.paragraph == p && c.codepoint != U'\t')
          syllables.back() = syllables.back().united(c.inkBox);
        if (c.paragraph == p + 1 && isHan(c.codepoint)) chars.push_back(c.inkBox.centre().x);
      }
      ASSERT_EQ(syllables.size(), chars.size()) << name << " pair " << p / 2;
      for (std::size_t k = 0; k < chars.size(); ++k) {
        if (p / 2 == skipFirstOfPair && k == 0) {
          EXPECT_TRUE(syllables[k].empty());
          continue;
        }
        EXPECT_NEAR(syllables[k].centre().x, chars[k], kCentring)
            << name << " pair " << p / 2 << " syllable " << k + 1;
      }
    }
  }

  // The narrowest ink gap between neighbouring syllables of the block's pinyin paragraphs.
  double narrowestGap(const BlockDesc& block, std::string* where) {
    Layout l = text::layoutBlock(block, fonts_);
    double narrowest = INFINITY;
    for (int p = 0; p < static_cast<int>(block.paragraphs.size()); p += 2) {
      std::vector<Rect> syllables(1);
      for (const auto& c : l.clusters) {
        if (c.paragraph != p) continue;
        if (c.codepoint == U'\t') {
          syllables.emplace_back();
        } else {
          syllables.back() = syllables.back().united(c.inkBox);
        }
      }
      for (std::size_t k = 1; k < syllables.size(); ++k) {
        const Rect &a = syllables[k - 1], &b = syllables[k];
        if (a.empty() || b.empty()) continue;
        double gap = b.x - (a.x + a.w);
        if (gap < narrowest) {
          narrowest = gap;
          *where = "paragraph " + std::to_string(p + 1) + " syllable " + std::to_string(k + 1);
        }
      }
    }
    return narrowest;
  }

  text::FontLibrary fonts_;
};

TEST_F(PoemPageTest, OrdinaryLesson) {
  PoemPage page = build(shici::testing::fengQiaoYeBo());
  expectSyllablesOverCharacters(page.body, "body");
  expectSyllablesOverCharacters(page.author, "author");
  expectSyllablesOverCharacters(page.title, "title");

  // The page's blocks, to a hundredth of a pixel: the body's size for rows of seven, the
  // author block's usual width (the name needs no more), the title's height and its range
  // of widths.
  EXPECT_NEAR(page.body.width, 962.25, kBlockTolerance);
  EXPECT_NEAR(page.body.height, 589.75, kBlockTolerance);
  EXPECT_NEAR(page.author.width, 438.1, kBlockTolerance);
  EXPECT_NEAR(page.author.height, 116.05, kBlockTolerance);
  EXPECT_NEAR(page.title.height, 158, kBlockTolerance);
  EXPECT_GE(page.title.width, 664.15 - kBlockTolerance);
  EXPECT_LE(page.title.width, 1331.15 + kBlockTolerance);
  EXPECT_FALSE(page.singleSyllable);

  const auto& row = page.body.paragraphs;
  ASSERT_EQ(row.size(), 8u);
  ASSERT_EQ(page.author.paragraphs.size(), 2u);
  EXPECT_EQ(textOf(row[0]), "yuè\tluò\twū\ttí\tshuāng\tmǎn\ttiān");
  EXPECT_EQ(row[0].tabs.size(), 6u);
  EXPECT_EQ(row[1].runs[0].family, kCharacterFamily);
  EXPECT_EQ(row[1].runs[0].size, 72);
  EXPECT_EQ(row[1].runs[0].tracking, 42);
  EXPECT_EQ(row[1].spaceAfter, 10);
  EXPECT_EQ(row[1].startIndent + row[1].firstLineIndent, 0);
  // Rows with different indents still put their stops over the same character columns.
  EXPECT_NE(row[0].startIndent, row[2].startIndent);
  for (std::size_t k = 0; k < 6; ++k)
    EXPECT_NEAR(row[0].tabs[k].position, row[2].tabs[k].position, 4);

  const auto& author = page.author.paragraphs;
  EXPECT_NEAR(author[0].runs[0].tracking, -1.388889, 1e-6);
  EXPECT_NEAR(author[0].runs[0].lineHeight, 108.611111, 1e-6);
  EXPECT_EQ(author[1].runs[0].text.rfind("[唐]", 0), 0u);
  EXPECT_EQ(author[1].spaceAfter, 120);
  ASSERT_EQ(author[1].tabs.size(), 3u);
  EXPECT_NEAR(author[1].tabs[2].position, 263.0625, kBlockTolerance);

  ASSERT_EQ(page.geometry.rowLines.size(), 4u);
  for (std::size_t r = 1; r < 4; ++r)
    EXPECT_GT(page.geometry.rowLines[r].y, page.geometry.rowLines[r - 1].y + 100);
}

// Every real lesson: each syllable within half a pixel of its character, nothing wraps, and no two
// neighbouring syllables closer than the page's 11 px (8 px reads clearly from the back of a
// classroom), with no syllable condensed below 80 % of its width.
TEST_F(PoemPageTest, EverySixteenLessonsPage) {
  for (int n = 1; n <= 16; ++n) {
    Lesson lesson;
    std::string error;
    ASSERT_TRUE(readLesson(shici::testing::lessonPath(n), &lesson, &error)) << error;
    PoemPage page = build(poemPageOf(lesson));
    std::string name = "lesson " + std::to_string(n);
    expectSyllablesOverCharacters(page.body, (name + " body").c_str(),
                                  lesson.singleSyllableRow - 1);
    expectSyllablesOverCharacters(page.author, (name + " author").c_str());
    expectSyllablesOverCharacters(page.title, (name + " title").c_str());
    EXPECT_EQ(page.singleSyllable.has_value(), lesson.singleSyllableRow > 0) << name;
    for (auto [block, role] :
         {std::pair{&page.body, "body"}, {&page.author, "author"}, {&page.title, "title"}}) {
      std::string where;
      EXPECT_GE(narrowestGap(*block, &where), 10.9) << name << " " << role << " " << where;
    }
    for (const auto& c : page.condensed)
      EXPECT_TRUE(c.scale >= 80 && c.scale < 100) << name << " " << c.line << " " << c.syllable;
  }
}

TEST_F(PoemPageTest, CondensesOnlyTheWiderOfTwoCloseSyllables) {
  PoemPage page = build(shici::testing::fengQiaoYeBo());
  // 霜满 and 钟声: shuāng gives way to mǎn; zhōng and shēng are nearly as wide as each other,
  // so both narrow a little rather than one a lot.
  std::vector<std::string> seen;
  for (const auto& c : page.condensed) seen.push_back(c.line + " " + c.syllable);
  EXPECT_EQ(seen, (std::vector<std::string>{"row 1 shuāng", "row 4 zhōng", "row 4 shēng"}));
  std::string where;
  EXPECT_NEAR(narrowestGap(page.body, &where), 11, 0.6) << "just enough, not more";
  // The condensed syllable is a run of its own; the others keep the role's natural width.
  const auto& runs = page.body.paragraphs[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].text, "\tshuāng");
  EXPECT_LT(runs[1].horizontalScale, 100);
  EXPECT_EQ(runs[0].horizontalScale, 100);
  EXPECT_EQ(runs[2].horizontalScale, 100);
  expectSyllablesOverCharacters(page.body, "body");
}

TEST_F(PoemPageTest, SevenSegmentLesson) {
  PoemPage page = build(shici::testing::guanJu());
  expectSyllablesOverCharacters(page.body, "body");
  expectSyllablesOverCharacters(page.author, "author");
  expectSyllablesOverCharacters(page.title, "title");  // the dots carry no syllable
  // The body's size for rows of sixteen, and the lower author block.
  EXPECT_NEAR(page.body.width, 1730.4, kBlockTolerance);
  EXPECT_NEAR(page.body.height, 580.15, kBlockTolerance);
  EXPECT_NEAR(page.author.height, 84, kBlockTolerance);
  ASSERT_EQ(page.body.paragraphs.size(), 10u);
  ASSERT_EQ(page.title.paragraphs.size(), 2u);
  ASSERT_EQ(page.author.paragraphs.size(), 2u);
  EXPECT_EQ(page.body.paragraphs[0].runs[0].size, 30);
  EXPECT_EQ(page.body.paragraphs[1].runs[0].size, 60);
  EXPECT_EQ(page.body.paragraphs[1].runs[0].tracking, 20);
  EXPECT_EQ(page.title.paragraphs[1].runs[0].size, 70);
  EXPECT_EQ(page.title.paragraphs[1].runs[0].text, "诗经·周南·关雎");
  EXPECT_EQ(page.author.paragraphs[1].runs[0].text, "先  秦");
}

TEST_F(PoemPageTest, SingleSyllableLesson) {
  auto src = shici::testing::fengQiaoYeBo();
  src.singleSyllableRow = 3;
  PoemPage page = build(src);
  ASSERT_EQ(page.body.paragraphs.size(), 8u);
  expectSyllablesOverCharacters(page.body, "body", 2);
  EXPECT_EQ(page.body.paragraphs[4].runs[0].text.rfind("\tsū\t", 0), 0u);
  ASSERT_TRUE(page.singleSyllable);
  EXPECT_EQ(page.singleSyllable->kind, BlockDesc::Kind::kPoint);
  EXPECT_EQ(page.singleSyllable->paragraphs[0].runs[0].text, "gū");

  // Placed where the body puts it, the lone syllable sits over the row's first character,
  // on the baseline of the row's other syllables.
  Layout body = text::layoutBlock(page.body, fonts_);
  Layout single = text::layoutBlock(*page.singleSyllable, fonts_);
  Rect ink;
  for (const auto& c : single.clusters) ink = ink.united(c.inkBox);
  double firstChar = NAN;
  for (const auto& c : body.clusters) {
    if (c.paragraph == 5 && isHan(c.codepoint)) {
      firstChar = c.inkBox.centre().x;
      break;
    }
  }
  EXPECT_NEAR(page.singleSyllablePosition.x + ink.centre().x, firstChar, kCentring);
  EXPECT_NEAR(page.singleSyllablePosition.y + single.lines[0].baseline, body.lines[4].baseline,
              1e-6);
}

TEST_F(PoemPageTest, RefusesLinesThatCannotBeSet) {
  struct Case {
    const char* name;
    void (*change)(PoemPageSource&);
    const char* message;
  };
  const Case cases[] = {
      {"a syllable short", [](PoemPageSource& s) { s.rows[1].syllables.pop_back(); },
       "lesson 9, row 2: 6 syllables for 7"},
      {"punctuation given a syllable",
       [](PoemPageSource& s) { s.rows[3].syllables.push_back("x"); }, "lesson 9, row 4"},
      {"title", [](PoemPageSource& s) { s.title.syllables.push_back("x"); }, "lesson 9, title"},
      {"author", [](PoemPageSource& s) { s.author.syllables.pop_back(); }, "lesson 9, author"},
      {"rows of eight",
       [](PoemPageSource& s) {
         for (auto& r : s.rows) r.text += "月", r.syllables.push_back("yuè");
       },
       "lesson 9, row 1"},
      {"a character the font lacks", [](PoemPageSource& s) { s.rows[0].text.replace(0, 3, "㐀"); },
       "lesson 9, row 1: a character is missing"},
      {"text not UTF-8", [](PoemPageSource& s) { s.rows[2].text[0] = 'x'; },
       "lesson 9, row 3: the text is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    auto src = shici::testing::fengQiaoYeBo();
    c.change(src);
    PoemPage page;
    std::string error;
    EXPECT_FALSE(buildPoemPage(src, fonts_, &page, &error)) << c.name;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.name << ": " << error;
  }
}

TEST_F(PoemPageTest, SameSourcesSameBlocks) {
  PoemPage a = build(shici::testing::guanJu()), b = build(shici::testing::guanJu());
  EXPECT_EQ(text::blockToJson(a.body).dump(), text::blockToJson(b.body).dump());
  EXPECT_EQ(text::blockToJson(a.title).dump(), text::blockToJson(b.title).dump());
}

}  // namespace
}  // namespace shici::pack
