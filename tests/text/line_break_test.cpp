#include "runtime/text/line_break.h"

#include <gtest/gtest.h>

#include <random>

namespace shici::text {
namespace {

// Every character one unit wide, so that a width reads as a number of characters.
double oneEach(const std::u32string& s) {
  return static_cast<double>(s.size());
}

std::vector<std::u32string> lines(const std::u32string& text, double width,
                                  LineFill fill = LineFill::kFill) {
  return breakLines(text, width, oneEach, fill);
}

using Lines = std::vector<std::u32string>;

TEST(LineBreak, ChineseRules) {
  struct Case {
    const char* name;
    std::u32string text;
    double width;
    LineFill fill;
    Lines expected;
  };
  const auto kFill = LineFill::kFill;
  const auto kEven = LineFill::kBalanced;
  const Case cases[] = {
      {"fits on one line", U"床前明月光，", 10, kFill, {U"床前明月光，"}},
      {"nothing", U"", 10, kFill, {}},
      {"a full stop stays with its character, and the last line keeps two",
       U"这是第一首。",
       5,
       kFill,
       {U"这是第", U"一首。"}},
      {"an opening bracket goes down with the title",
       U"总称《己亥杂诗》",
       3,
       kFill,
       {U"总称", U"《己亥", U"杂诗》"}},
      {"closing marks in a row stay together",
       U"他说：“好。”然后",
       6,
       kFill,
       {U"他说：", U"“好。”然后"}},
      {"a pinyin word is not broken", U"读作shuāng字", 5, kFill, {U"读作", U"shuāng", U"字"}},
      {"an ellipsis is not broken", U"一二三……四", 4, kFill, {U"一二", U"三……四"}},
      {"spaces at a break are dropped", U"ab cd ef", 5, kFill, {U"ab cd", U"ef"}},
      {"too wide a word stands alone", U"一abcdefg二", 4, kFill, {U"一", U"abcdefg", U"二"}},
      {"filled lines", U"一二三四五六七八九十", 8, kFill, {U"一二三四五六七八", U"九十"}},
      {"balanced lines", U"一二三四五六七八九十", 8, kEven, {U"一二三四五", U"六七八九十"}},
      {"balanced by width, marks counted",
       U"黄鹤楼送孟浩然之广陵，写于唐代。",
       12,
       kEven,
       {U"黄鹤楼送孟浩然之", U"广陵，写于唐代。"}},
      {"balanced over three lines",
       U"一二三四五六七八九十甲乙",
       5,
       kEven,
       {U"一二三四", U"五六七八", U"九十甲乙"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines(c.text, c.width, c.fill), c.expected) << c.name;
}

// Whatever the text and width: no line starts with closing punctuation or ends with opening
// punctuation, nothing is lost, and every line fits unless it is one piece that cannot break.
TEST(LineBreak, RulesHoldForAnyText) {
  const std::u32string alphabet = U"春眠不觉晓处闻啼鸟，。、；：？！）》」』”（《「『“";
  std::mt19937 random(7);
  for (int trial = 0; trial < 2000; ++trial) {
    std::u32string text;
    int length = 2 + static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      // Mostly characters, now and then a mark.
      bool mark = random() % 4 == 0;
      std::size_t at = mark ? 9 + random() % (alphabet.size() - 9) : random() % 9;
      text += alphabet[at];
    }
    double width = 4 + random() % 12;
    for (LineFill fill : {LineFill::kFill, LineFill::kBalanced}) {
      Lines out = lines(text, width, fill);
      std::u32string joined;
      for (const auto& l : out) joined += l;
      ASSERT_EQ(joined, text) << trial;
      for (std::size_t i = 0; i < out.size(); ++i) {
        const auto& l = out[i];
        ASSERT_FALSE(l.empty());
        if (i > 0) EXPECT_FALSE(closesLine(l.front())) << trial << " line " << i;
        if (i + 1 < out.size()) EXPECT_FALSE(opensLine(l.back())) << trial << " line " << i;
        // Glued marks can make one piece wider than the line; it then stands alone.
        if (l.size() > width) {
          bool allGlued = true;
          for (std::size_t k = 1; k < l.size(); ++k)
            allGlued = allGlued && (closesLine(l[k]) || opensLine(l[k - 1]));
          EXPECT_TRUE(allGlued) << trial << " line " << i << " is too wide";
        }
      }
    }
  }
}

TEST(LineBreak, NoLoneLastCharacter) {
  // Greedy filling would leave 天 alone; the line above lends it a character.
  EXPECT_EQ(lines(U"白日依山尽黄河入海流天", 10), (Lines{U"白日依山尽黄河入海", U"流天"}));
  // In balanced lines too.
  EXPECT_EQ(lines(U"白日依山尽黄河入海流天", 10, LineFill::kBalanced),
            (Lines{U"白日依山尽黄", U"河入海流天"}));
}

}  // namespace
}  // namespace shici::text
