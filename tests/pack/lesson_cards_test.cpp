// The main menu's cards: each lesson's emblem is its own.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "pack/art/art.h"
#include "pack/source/lesson.h"
#include "support/lesson_files.h"

namespace shici::pack {
namespace {

TEST(LessonCards, EachCardCarriesAnEmblemOfItsOwnPoem) {
  const Fonts fonts;
  std::set<std::string> emblems;
  for (int n = 1; n <= 16; ++n) {
    Lesson lesson;
    std::string error;
    ASSERT_TRUE(readLesson(shici::testing::lessonPath(n), &lesson, &error)) << error;
    EXPECT_FALSE(lesson.scene.emblem.empty()) << "lesson " << n;
    EXPECT_TRUE(emblems.insert(lesson.scene.emblem).second)
        << "lesson " << n << " repeats " << lesson.scene.emblem;
    EXPECT_NO_THROW(lessonCard(fonts, n, lesson.title, "", ButtonLook::kUp, lesson.scene.emblem));
  }
  EXPECT_THROW(lessonCard(fonts, 1, "静夜思", "", ButtonLook::kUp, "unicorn"),
               std::invalid_argument);
}

}  // namespace
}  // namespace shici::pack
