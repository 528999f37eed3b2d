#include <gtest/gtest.h>

#include "pack/modules/screen_art.h"
#include "pack/source/lesson.h"
#include "pack/source/pinyin.h"
#include "support/lesson_files.h"

namespace shici::pack {
namespace {

// Every sentence of every lesson's narration, rendering and appreciation, broken as the
// captions break it: no line starts with closing punctuation or ends with opening
// punctuation, none holds a single character alone, every line fits.
TEST(Captions, EveryLessonsProseBreaksByTheRules) {
  Fonts fonts;
  const double size = 44, width = 1400 - 2 * 26;
  for (int n = 1; n <= 16; ++n) {
    Lesson lesson;
    std::string error;
    ASSERT_TRUE(readLesson(shici::testing::lessonPath(n), &lesson, &error)) << error;
    for (const auto* prose :
         {&lesson.texts.narration, &lesson.texts.rendering, &lesson.texts.appreciation}) {
      for (const Sentence& sentence : *prose) {
        auto lines = wrapText(fonts, sentence.text, size, width, text::LineFill::kBalanced);
        for (std::size_t i = 0; i < lines.size(); ++i) {
          std::u32string cps = codePoints(lines[i]);
          std::string where = "lesson " + std::to_string(n) + " \"" + lines[i] + "\"";
          EXPECT_LE(textWidth(fonts, lines[i], size), width) << where;
          if (lines.size() < 2) continue;
          if (i > 0) EXPECT_FALSE(text::closesLine(cps.front())) << where;
          if (i + 1 < lines.size()) EXPECT_FALSE(text::opensLine(cps.back())) << where;
          int letters = 0;
          for (char32_t c : cps) letters += !text::closesLine(c) && !text::opensLine(c);
          EXPECT_GE(letters, 2) << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace shici::pack
