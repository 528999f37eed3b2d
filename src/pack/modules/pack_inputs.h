#pragma once

// What goes into the modules of the application folder, digested (SHA-256), so that a pack
// into a folder packed before can tell which modules would come out as they are.
//
// Everything a module is made from is in its digest: the lesson's own files (lesson.toml and
// its recordings), and what every module shares — the pack program itself and the libraries
// it runs with, the fonts, the speech engine's data, the words kept whole at line breaks. A
// change to any of them, the pack's code included, changes every digest.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pack/modules/lesson_modules.h"
#include "pack/source/lesson.h"

namespace shici::pack {

// SHA-256 over what is added, each piece with its length, so that no two sequences of
// pieces give the same bytes.
class Digest {
 public:
  Digest();
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  Digest& add(std::string_view piece);
  Digest& add(std::uint64_t number);
  // The file's bytes; throws std::runtime_error naming it when it cannot be read.
  Digest& addFile(const std::filesystem::path& file);
  // 64 hexadecimal digits; the digest is spent.
  std::string hex();

 private:
  void raw(const void* data, std::size_t size);
  void* context_;
};

// The digest of a file's bytes alone; throws as Digest::addFile does.
std::string fileDigest(const std::filesystem::path& file);

// The digest of what every module shares, with `words` (CONTENT/words.txt).
std::string sharedInputs(const std::vector<std::string>& words);

// A lesson's modules: `shared`, its number, its lesson.toml and each recording it uses.
std::string lessonInputs(const Lesson& lesson, const std::string& shared);

// start.screen and main.screen: `shared` and what the lessons' cards show.
std::string shellInputs(const std::vector<LessonCard>& cards, const std::string& shared);

}  // namespace shici::pack
