/*
 * Checks that a lesson file is read field by field, that a bad one is refused with a one-line
 * message, and that body rows split into verses. The reading tests pass kSmallLesson, or a
 * variation on it, to writeLesson and hand the path it returns to readLesson, which answers with a
 * bool and an error string. They share a fixture that names a temporary folder and clears it after
 * each test. The verse test builds its lesson in memory and needs no file.
 */
#include "pack/source/lesson.h"

#include <gtest/gtest.h>

#include "pack/source/pinyin.h"
#include "support/lesson_fixture.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace shici::pack {
namespace {

namespace fs = std::filesystem;
using shici::testing::kSmallLesson;
using shici::testing::writeLesson;

// A folder for the lessons a test writes, removed with them.
class LessonFiles : public ::testing::Test {
 protected:
  // Tests in one process share the same path, so it is cleared after each one to keep files from
  // reaching the next.
  void TearDown() override { fs::remove_all(dir_); }
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path dir_ =
      fs::temp_directory_path() / ("shici_lesson_test_" + std::to_string(::getpid()));
};

using ReadLesson = LessonFiles;

TEST_F(ReadLesson, ReadsEveryField) {
  Lesson lesson;
  std::string error;
  ASSERT_TRUE(readLesson(writeLesson(dir_, "03", kSmallLesson), &lesson, &error)) << error;
  EXPECT_EQ(lesson.number, 3);
  EXPECT_EQ(lesson.title, "登鹳雀楼");
  EXPECT_EQ(lesson.titlePinyin, "dēng guàn què lóu");
  EXPECT_EQ(lesson.dynasty, "唐");
  EXPECT_EQ(lesson.poet, "王之涣");
  EXPECT_EQ(lesson.authorPinyin, "táng wáng zhī huàn");
  EXPECT_EQ(lesson.menuFrame, 40);
  EXPECT_EQ(lesson.introVariant, 2);
  EXPECT_EQ(lesson.singleSyllableRow, 0);
  ASSERT_EQ(lesson.rows.size(), 2u);
  EXPECT_EQ(lesson.rows[1].text, "欲穷千里目，更上一层楼。");
  EXPECT_EQ(lesson.rows[1].pinyin, "yù qióng qiān lǐ mù gèng shàng yì céng lóu");
  // The expected line depends on the layout of kSmallLesson: adding or removing a line above this
  // row there changes the number.
  EXPECT_EQ(lesson.rows[1].textAt.line, 18);
  ASSERT_EQ(lesson.texts.narration.size(), 1u);
  EXPECT_EQ(lesson.texts.narration[0].text, "王之涣生于688年。");
  EXPECT_EQ(lesson.texts.narration[0].spoken, "王之涣生于六八八年。");
  ASSERT_EQ(lesson.texts.rendering.size(), 1u);
  EXPECT_EQ(lesson.texts.rendering[0].spoken, "太阳落山了。") << "said as written";
  ASSERT_EQ(lesson.texts.appreciation.size(), 1u);
  EXPECT_EQ(lesson.texts.appreciation[0].pinyin, "shī rén dēng gāo wàng yuǎn");
  ASSERT_EQ(lesson.rounds.size(), 5u);
  EXPECT_EQ(lesson.rounds[1].verse, "黄河入海流");
  // The blank is counted from one: in 黄河入海流 the second character is 河, which is among the choices.
  EXPECT_EQ(lesson.rounds[1].blank, 2);
  EXPECT_EQ(lesson.rounds[1].choices, (std::vector<std::string>{"何", "河", "和"}));
  EXPECT_EQ(lesson.rounds[1].also, (std::vector<std::string>{"合"}));
  EXPECT_TRUE(lesson.rounds[0].also.empty());
  // Only the last component is compared, because the temporary folder above it varies.
  EXPECT_EQ(fs::path(lesson.folder).filename(), "03");
}

// A period name stands alone, with no poet: the seven-segment lesson's author line.
TEST_F(ReadLesson, TakesAPeriodNameWithoutAPoet) {
  std::string text = kSmallLesson;
  // strlen counts bytes, as find and replace do, so the Chinese text is replaced whole. If the
  // fixture's wording changes, find returns npos and replace throws, so the test cannot pass on an
  // unaltered text.
  text.replace(text.find("dynasty = \"唐\""), std::strlen("dynasty = \"唐\""),
               "dynasty = \"先秦\"");
  text.replace(text.find("poet = \"王之涣\""), std::strlen("poet = \"王之涣\""), "poet = \"\"");
  Lesson lesson;
  std::string error;
  ASSERT_TRUE(readLesson(writeLesson(dir_, "01", text), &lesson, &error)) << error;
  EXPECT_EQ(lesson.dynasty, "先秦");
  EXPECT_EQ(lesson.poet, "");
  EXPECT_EQ(hanCharacters(lesson.dynasty).size(), 2u);
}

using BrokenFile = LessonFiles;

TEST_F(BrokenFile, IsRefusedWithOneLineNamingTheFile) {
  struct Case {
    const char* name;
    std::string text;
  };
  Lesson good;
  // Passing a null error also shows that a caller may do without the message when the read
  // succeeds.
  ASSERT_TRUE(readLesson(writeLesson(dir_, "good", kSmallLesson), &good, nullptr));
  const std::string full = kSmallLesson;
  const Case cases[] = {
      {"syntax error", "number = 3\ntitle = \"unterminated\n"},
      {"missing key", "number = 3\n"},
      {"wrong type", "number = \"three\"\n"},
      {"truncated", full.substr(0, full.size() / 2)},
      {"not UTF-8", "number = 3\ntitle = \"\xff\xfe\"\n"},
  };
  for (const Case& c : cases) {
    // Starts from a filled lesson, so that the title check below can tell one left alone from one
    // cleared or overwritten.
    Lesson lesson = good;
    std::string error;
    const std::string path = writeLesson(dir_, "03", c.text);
    EXPECT_FALSE(readLesson(path, &lesson, &error)) << c.name;
    EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(lesson.title, good.title) << c.name << ": a failed read leaves the lesson alone";
  }
  std::string error;
  EXPECT_FALSE(readLesson("/nonexistent/lesson.toml", &good, &error));
  EXPECT_NE(error.find("/nonexistent/lesson.toml"), std::string::npos);
}

// Two rows of two verses give four entries in reading order, without their marks and with no empty
// entry after the closing 。.
TEST(BodyVerses, SplitsRowsAtTheirMarks) {
  Lesson lesson;
  lesson.rows = {{"国破山河在，城春草木深。", "", {}, {}},
                 {"感时花溅泪，恨别鸟惊心。", "", {}, {}}};
  EXPECT_EQ(bodyVerses(lesson),
            (std::vector<std::string>{"国破山河在", "城春草木深", "感时花溅泪", "恨别鸟惊心"}));
}

}  // namespace
}  // namespace shici::pack
