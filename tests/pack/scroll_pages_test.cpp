#include "pack/modules/scroll_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shici::pack {
namespace {

// Four characters to a line: every Han character and full-width mark is one em wide.
constexpr double kSize = 40, kWidth = 4.5 * kSize;

struct Case {
  const char* what;
  std::vector<Narration::Sentence> sentences;  // heard one after another
  int lines;                                   // the most a page holds
  std::vector<std::string> pages;              // each page's text, its lines joined
  std::vector<double> starts;
};

std::string joined(const ScrollPage& page) {
  std::string out;
  for (const std::string& line : page.lines) out += line;
  return out;
}

TEST(ScrollPages, PagesBreakAtSentenceEndsOrClausesAndStartWhereTheyAreHeard) {
  const Fonts fonts;
  const Case cases[] = {
      {"a short text stays one page",
       {{"春眠不觉晓。", 0, 1000}, {"处处闻啼鸟。", 1000, 1000}},
       7,
       {"春眠不觉晓。处处闻啼鸟。"},
       {0}},
      {"the sentence that would overfill a page begins the next",
       {{"白日依山尽。", 0, 1000}, {"黄河入海流。", 1200, 1000}, {"欲穷千里目。", 2400, 1000}},
       4,
       {"白日依山尽。黄河入海流。", "欲穷千里目。"},
       {0, 2400}},
      // As few pages as before, but two lines on each rather than three and one.
      {"the lines are shared out evenly",
       {{"一二三。", 0, 500},
        {"四五六。", 500, 500},
        {"七八九。", 1000, 500},
        {"十百千。", 1500, 500}},
       3,
       {"一二三。四五六。", "七八九。十百千。"},
       {0, 1000}},
      // Cut after the comma, and timed by the characters said before it: 8 of 16.
      {"a sentence too long for a page breaks after a clause",
       {{"春风又绿江南岸，明月何时照我还。", 2000, 1600}},
       2,
       {"春风又绿江南岸，", "明月何时照我还。"},
       {0, 2800}},
      // Not inside the quotation: after the comma that follows it, 14 characters of 20 in.
      {"a quotation stays whole",
       {{"“床前明月光，疑是地上霜”，写的是月夜。", 0, 2000}},
       4,
       {"“床前明月光，疑是地上霜”，", "写的是月夜。"},
       {0, 1400}},
      {"a clause too long for a page breaks at a line end",
       {{"一二三四五六七八九十百千", 0, 1200}},
       2,
       {"一二三四五六七八", "九十百千"},
       {0, 800}},
      {"nothing to show gives no pages", {}, 7, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ScrollPage> pages = scrollPages(fonts, c.sentences, {kSize, kWidth, c.lines});
    std::vector<std::string> texts;
    std::vector<double> starts;
    for (const ScrollPage& page : pages) {
      texts.push_back(joined(page));
      starts.push_back(page.startMs);
      EXPECT_LE(static_cast<int>(page.lines.size()), c.lines);
      for (const std::string& line : page.lines) EXPECT_LE(textWidth(fonts, line, kSize), kWidth);
    }
    EXPECT_EQ(texts, c.pages);
    EXPECT_EQ(starts, c.starts);
  }
}

}  // namespace
}  // namespace shici::pack
