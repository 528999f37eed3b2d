// Writes the game of the robot's own lesson (tests/support/lesson_fixture.h) over lesson 9's
// in a copy of the application folder, its verses each a second of silence, so that the
// game's scripts depend neither on a shipping lesson's words nor on how long they take to
// say:
//   game_fixture FOLDER    writes FOLDER/Menu/lession9/huodong2.screen
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "pack/art/fonts.h"
#include "pack/modules/lesson_modules.h"
#include "pack/modules/screen_art.h"
#include "pack/source/lesson.h"
#include "support/lesson_fixture.h"

namespace fs = std::filesystem;
using namespace shici::pack;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: game_fixture FOLDER\n");
    return 2;
  }
  const fs::path folder = fs::path(argv[1]) / "Menu" / "lession9";
  const fs::path sources =
      fs::temp_directory_path() / ("shici_game_fixture_" + std::to_string(::getpid()));
  try {
    Lesson lesson;
    std::string error;
    const bool read = readLesson(
        shici::testing::writeLesson(sources, "09", shici::testing::kSmallLesson), &lesson, &error);
    fs::remove_all(sources);
    if (!read) throw std::runtime_error(error);
    // The reading's segments, title and author line first, one second each from frame 2.
    LessonAudio audio;
    const int segments = 2 + static_cast<int>(lesson.rows.size());
    for (int k = 0; k < segments; ++k) {
      audio.reading.labels.push_back(2 + 24 * k);
      audio.reading.cues.push_back(25 + 24 * k);
    }
    audio.reading.frames = audio.reading.cues.back();
    audio.reading.track.rate = 8000;
    audio.reading.track.samples.assign(8000 * (segments + 1), 0.0f);
    const Fonts fonts;
    const LessonScene scene = paintScene(lesson);
    LessonInput in;
    in.lesson = &lesson;
    in.audio = &audio;
    in.art = &fonts;
    in.scene = &scene;
    in.folder = folder.string();
    fs::create_directories(folder);
    buildHuodong2(in);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "game_fixture: %s\n", e.what());
    return 1;
  }
  return 0;
}
