#pragma once

// The whole application folder from the lesson sources: start.screen, main.screen and the
// seven modules of every lesson folder.

#include <cstdint>
#include <functional>
#include <string>

namespace shici::pack {

// One step of the pack done: the speech of one lesson (made first, in lesson order), or one
// lesson's modules written.
struct PackStep {
  enum class Kind { kSpeech, kLesson } kind = Kind::kLesson;
  int lesson = 0;           // its number
  std::string title;        // as on its page
  int done = 0;             // steps of this kind done so far, this one included
  int total = 0;            // steps of this kind in all
  int modules = 0;          // kLesson: modules written
  std::uint64_t bytes = 0;  // kLesson: their size
  double seconds = 0;       // how long this lesson's step took
};
// Called on one thread at a time, as each step finishes.
using PackProgress = std::function<void(const PackStep&)>;

struct PackReport {
  int lessons = 0;
  int modules = 0;
  std::uint64_t bytes = 0;
};

// Throws std::runtime_error with one line naming the lesson, its file and what is wrong, at
// the first lesson that cannot be packed.
PackReport packApplication(const std::string& contentDir, const std::string& outDir, int jobs,
                           const PackProgress& progress = {});

}  // namespace shici::pack
