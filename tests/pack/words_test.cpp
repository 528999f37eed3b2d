#include "pack/source/words.h"

#include <gtest/gtest.h>

#include "pack/art/fonts.h"
#include "pack/art/shell.h"
#include "pack/source/lesson.h"
#include "pack/source/pinyin.h"

namespace shici::pack {
namespace {

WordFinder courseware() {
  return WordFinder(WordFinder::readLexicon(std::string(SHICI_SOURCE_DIR) + "/content/words.txt"));
}

double oneEach(const std::u32string& s) {
  return static_cast<double>(s.size());
}

// Sentences of the lessons and the words in them that no line break may cut, at any width
// that holds the word, filled or balanced.
TEST(WordBreaking, NoLineBreaksInsideAWord) {
  const WordFinder words = courseware();
  struct Case {
    const char* text;
    std::vector<const char*> whole;
  } cases[] = {
      {"黄鹤楼送孟浩然之广陵", {"黄鹤楼", "孟浩然", "广陵"}},
      {"李白年轻时在湖北安陆住了将近十年，结识了比他大十多岁的诗人孟浩然，两人成了好朋友。",
       {"孟浩然", "诗人", "朋友"}},
      {"李白（701—762），字太白，号青莲居士，唐代伟大的浪漫主义诗人，人们称他为“诗仙”。",
       {"唐代", "伟大", "浪漫", "诗人", "701"}},
      {"王安石（1021—1086），字介甫，号半山，北宋著名的政治家和文学家，“唐宋八大家”之一。",
       {"北宋", "著名", "介甫", "政治家"}},
      {"一般认为，这首诗写于他第二次被任命为宰相、从江宁赶往京城的途中。", {"被任命", "宰相"}},
      {"这首诗写诗人在一个春日去朋友的园子里游玩，敲了很久的门却没有人来开。",
       {"园子里", "朋友", "游玩"}},
      {"诗里从河中小洲上雎鸠鸟“关关”的和鸣唱起，唱出了一位青年对美好姑娘的爱慕和追求。",
       {"姑娘", "追求", "青年", "爱慕"}},
      {"美丽善良的姑娘，君子醒着睡着都想追求她。", {"姑娘", "追求", "君子", "善良"}},
  };
  for (const Case& c : cases) {
    const std::u32string text = codePoints(c.text);
    for (double width = 4; width <= static_cast<double>(text.size()); ++width) {
      for (auto fill : {text::LineFill::kFill, text::LineFill::kBalanced}) {
        std::vector<std::u32string> lines = text::breakLines(text, width, oneEach, fill, words);
        std::u32string joined;
        std::vector<std::size_t> breaks;
        for (const auto& l : lines) {
          if (!joined.empty()) breaks.push_back(joined.size());
          joined += l;
        }
        ASSERT_EQ(joined, text) << c.text;
        for (const char* w : c.whole) {
          const std::u32string word = codePoints(w);
          for (std::size_t at = text.find(word); at != std::u32string::npos;
               at = text.find(word, at + 1))
            for (std::size_t b : breaks)
              EXPECT_FALSE(b > at && b < at + word.size())
                  << w << " cut at width " << width << ": " << toUtf8(lines[0]) << " | "
                  << toUtf8(lines.size() > 1 ? lines[1] : U"");
        }
      }
    }
  }
}

// Between words where it can, inside a word only when the word alone is wider than the line.
TEST(WordBreaking, InsideAWordOnlyWhenItIsTooLong) {
  const WordFinder words({"王昌龄", "七绝圣手"});
  using L = std::vector<std::u32string>;
  struct Case {
    std::u32string text;
    double width;
    L expected;
  } cases[] = {
      {U"王昌龄号七绝圣手", 5, {U"王昌龄号", U"七绝圣手"}},
      {U"七绝圣手", 3, {U"七绝", U"圣手"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text::breakLines(c.text, c.width, oneEach, text::LineFill::kFill, words), c.expected)
        << c.width;
  // Without words, the same text fills its lines character by character.
  EXPECT_EQ(text::breakLines(U"王昌龄号七绝圣手", 5, oneEach), (L{U"王昌龄号七", U"绝圣手"}));
}

// The sixteen titles on the main menu's cards and in the lesson menu: one line, or two broken
// between words.
TEST(WordBreaking, TheSixteenTitles) {
  const Fonts fonts(FontFiles::debian(), courseware());
  using L = std::vector<std::string>;
  struct Case {
    const char* title;
    L card, menu;
  } cases[] = {
      {"诗经·周南·关雎", {"诗经·周南", "关雎"}, {"诗经·周南·关雎"}},
      {"春望", {"春望"}, {"春望"}},
      {"使至塞上", {"使至塞上"}, {"使至塞上"}},
      {"望天门山", {"望天门山"}, {"望天门山"}},
      {"早发白帝城", {"早发白帝城"}, {"早发白帝城"}},
      {"黄鹤楼送孟浩然之广陵", {"黄鹤楼送", "孟浩然之广陵"}, {"黄鹤楼送", "孟浩然之广陵"}},
      {"出塞", {"出塞"}, {"出塞"}},
      {"凉州词", {"凉州词"}, {"凉州词"}},
      {"枫桥夜泊", {"枫桥夜泊"}, {"枫桥夜泊"}},
      {"江南逢李龟年", {"江南逢", "李龟年"}, {"江南逢李龟年"}},
      {"山行", {"山行"}, {"山行"}},
      {"夜雨寄北", {"夜雨寄北"}, {"夜雨寄北"}},
      {"泊船瓜洲", {"泊船瓜洲"}, {"泊船瓜洲"}},
      {"题西林壁", {"题西林壁"}, {"题西林壁"}},
      {"游园不值", {"游园不值"}, {"游园不值"}},
      {"己亥杂诗", {"己亥杂诗"}, {"己亥杂诗"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(titleLines(fonts, c.title, 52, 44, kCardTitleWidth), c.card)
        << c.title << " on its card";
    EXPECT_EQ(titleLines(fonts, c.title, 88, 80, kMenuTitleWidth), c.menu)
        << c.title << " in its menu";
  }
}

}  // namespace
}  // namespace shici::pack
