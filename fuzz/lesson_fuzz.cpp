// Fuzzes the lesson source reader of the content compiler. It reads from a path, so each
// input goes through a file of this process's own.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pack/source/lesson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    auto dir =
        std::filesystem::temp_directory_path() / ("shici-lesson-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "lesson.toml").string();
  }();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  shici::pack::Lesson lesson;
  std::string error;
  if (!shici::pack::readLesson(path, &lesson, &error) && error.empty()) std::abort();
  return 0;
}
