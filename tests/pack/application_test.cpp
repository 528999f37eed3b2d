#include "pack/application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/lesson_files.h"

namespace shici::pack {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy of the sixteen lessons' sources with some of them broken; the pack must stop at the
// first broken lesson, before it draws or speaks anything, with one line naming it.
class BrokenSources : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 16; ++n) {
      const fs::path from = shici::testing::lessonPath(n);
      fs::create_directories(lessonsDir_ / from.parent_path().filename());
      fs::copy_file(from, lessonsDir_ / from.parent_path().filename() / "lesson.toml");
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string lessonFile(const char* folder) {
    return (lessonsDir_ / folder / "lesson.toml").string();
  }
  void replace(const char* folder, const std::string& from, const std::string& to) {
    std::string text = readAll(lessonFile(folder));
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    std::ofstream(lessonFile(folder), std::ios::binary) << text.replace(at, from.size(), to);
  }
  std::string packError() {
    try {
      packApplication((root_ / "content").string(), (root_ / "out").string(), 2);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "(packed)";
  }

  fs::path root_ = fs::temp_directory_path() / ("shici_pack_test_" + std::to_string(::getpid()));
  fs::path lessonsDir_ = root_ / "content" / "lessons";
};

TEST_F(BrokenSources, TheFirstBrokenLessonStopsThePackInOneLine) {
  replace("05", "title_pinyin = ", "title_pinyin = = ");
  replace("09", "menu_frame = ", "menu_frame = \"a\"\nmenu_frame = ");
  EXPECT_EQ(packError(), "lesson 5 (" + lessonFile("05") +
                             "), line 6, column 16: bad format: unknown value appeared");
  EXPECT_FALSE(fs::exists(root_ / "out" / "start.screen")) << "stopped before building";
}

TEST_F(BrokenSources, AContentProblemNamesTheFileTheRowAndHowManyMore) {
  replace("04", "tiān mén zhōng", "tiān mén zhōngg");
  replace("04", "bì shuǐ", "bì shuǐi");
  replace("07", "number = 7", "number = 7\nsingle_syllable_row = 9");
  const std::string error = packError();
  EXPECT_EQ(error.rfind(lessonFile("04") + ": lesson 4, row 1: ", 0), 0u) << error;
  EXPECT_NE(error.find("zhōngg"), std::string::npos) << error;
  EXPECT_NE(error.find("(and 1 more in this file)"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace
}  // namespace shici::pack
