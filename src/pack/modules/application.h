#pragma once

// The whole application folder from the lesson sources: start.screen, main.screen and the
// seven modules of every lesson folder.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pack/source/lesson.h"

namespace shici::pack {

// The lessons the main menu offers: an edition holds every one of them.
inline constexpr int kLessonCount = 16;

// One step of the pack done: the speech of one lesson (made in lesson order), or one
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

struct PackOptions {
  int jobs = 1;          // lessons drawn at once (the speech is made on one thread)
  bool verbose = false;  // also say which page lines are condensed to fit
  // Set (from a signal handler) to stop at the next step; the pack then throws.
  const std::atomic<bool>* cancel = nullptr;
  // Where speech-listing.txt goes; empty for the application folder.
  std::string listing;
  PackProgress progress;
  // A warning that does not stop the pack (a recording ignored, one much too quiet), one
  // line; on one thread at a time.
  std::function<void(const std::string&)> note;
  // The courseware's names and words a dictionary splits, kept whole where lines break.
  std::vector<std::string> words;
};

// The words of CONTENT/words.txt (none when there is no such file). Throws
// std::runtime_error naming the file when it cannot be read.
std::vector<std::string> readWords(const std::string& contentDir);

struct PackReport {
  int lessons = 0;
  int modules = 0;
  std::uint64_t bytes = 0;
  // A pack into a folder packed before keeps what its inputs would make again: the lessons
  // packed again and those kept, by number, and whether start.screen and main.screen were.
  std::vector<int> repacked, kept;
  bool shellKept = false;
};

// Reads and checks every lesson of a source folder (CONTENT/lessons/NN/lesson.toml) without
// drawing or speaking anything. Lessons must be numbered 1..N with no gap; `required`, when
// not 0, is N. Throws std::runtime_error with one line naming the lesson, its file and what
// is wrong, or the folder that is missing.
std::vector<Lesson> readLessons(const std::string& contentDir, int required = 0);

// How many lessons may be drawn at once here: the cores this process may run on, capped so
// that the pack's memory stays bounded on any machine.
int packJobs();

// Packs lessons already read; throws std::runtime_error with one line naming the lesson, its
// file and what is wrong at the first lesson that cannot be packed. Into a folder packed
// before, only the parts whose inputs changed are packed again (see pack_manifest.h): the
// folder comes out byte for byte as a pack into a new folder would make it.
PackReport packLessons(const std::vector<Lesson>& lessons, const std::string& outDir,
                       const PackOptions& options);

// readLessons and packLessons.
PackReport packApplication(const std::string& contentDir, const std::string& outDir,
                           const PackOptions& options);

}  // namespace shici::pack
