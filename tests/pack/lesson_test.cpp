#include "pack/source/lesson.h"

#include <gtest/gtest.h>

#include "pack/source/pinyin.h"
#include "support/lesson_files.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace shici::pack {
namespace {

using shici::testing::lessonPath;

TEST(ReadLesson, ReadsEveryFieldOfTheSevenSegmentLesson) {
  Lesson lesson;
  std::string error;
  ASSERT_TRUE(readLesson(lessonPath(1), &lesson, &error)) << error;
  EXPECT_EQ(lesson.number, 1);
  EXPECT_EQ(lesson.title, "诗经·周南·关雎");
  EXPECT_EQ(hanCharacters(lesson.title).size(), 6u);
  EXPECT_EQ(lesson.dynasty, "先秦");
  EXPECT_EQ(lesson.poet, "");
  ASSERT_EQ(lesson.rows.size(), 5u);
  EXPECT_EQ(lesson.rows[4].text, "参差荇菜，左右芼之。窈窕淑女，钟鼓乐之。");
  EXPECT_EQ(lesson.rounds.size(), 5u);
  EXPECT_EQ(lesson.rounds[0].choices.size(), 3u);
  EXPECT_FALSE(lesson.texts.narration.empty());
  EXPECT_EQ(std::filesystem::path(lesson.folder).filename(), "01");
}

class BrokenFile : public ::testing::Test {
 protected:
  std::string write(const std::string& text) {
    std::ofstream(path_) << text;
    return path_;
  }
  void TearDown() override { std::filesystem::remove(path_); }
  std::string path_ = (std::filesystem::temp_directory_path() /
                       ("shici_lesson_test_" + std::to_string(::getpid()) + ".toml"))
                          .string();
};

TEST_F(BrokenFile, IsRefusedWithOneLineNamingTheFile) {
  struct Case {
    const char* name;
    std::string text;
  };
  Lesson good;
  ASSERT_TRUE(readLesson(lessonPath(2), &good, nullptr));
  std::ifstream in(lessonPath(2));
  std::string full((std::istreambuf_iterator<char>(in)), {});
  const Case cases[] = {
      {"syntax error", "number = 3\ntitle = \"unterminated\n"},
      {"missing key", "number = 3\n"},
      {"wrong type", "number = \"three\"\n"},
      {"truncated", full.substr(0, full.size() / 2)},
      {"not UTF-8", "number = 3\ntitle = \"\xff\xfe\"\n"},
  };
  for (const Case& c : cases) {
    Lesson lesson = good;
    std::string error;
    EXPECT_FALSE(readLesson(write(c.text), &lesson, &error)) << c.name;
    EXPECT_NE(error.find(path_), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(lesson.title, good.title) << c.name << ": a failed read leaves the lesson alone";
  }
  std::string error;
  EXPECT_FALSE(readLesson("/nonexistent/lesson.toml", &good, &error));
  EXPECT_NE(error.find("/nonexistent/lesson.toml"), std::string::npos);
}

TEST(BodyVerses, SplitsRowsAtTheirMarks) {
  Lesson lesson;
  lesson.rows = {{"国破山河在，城春草木深。", "", {}, {}},
                 {"感时花溅泪，恨别鸟惊心。", "", {}, {}}};
  EXPECT_EQ(bodyVerses(lesson),
            (std::vector<std::string>{"国破山河在", "城春草木深", "感时花溅泪", "恨别鸟惊心"}));
}

}  // namespace
}  // namespace shici::pack
