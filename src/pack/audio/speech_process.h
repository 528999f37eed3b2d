#pragma once

// Each lesson spoken by a speech engine started afresh for it. The engine's samples depend a
// little on everything it said before in the same process, and it cannot be restarted; so
// that a lesson sounds the same whether it is packed alone or after the others (and a lesson
// left as it was can keep its modules), no lesson is spoken in this process.
//
// A helper process, forked when a SpeechProcess is made, starts the engine and never speaks
// with it; for each lesson it forks a child of its own, which makes the lesson's audio with
// the engine exactly as started and hands it back as bytes. Every lesson therefore meets the
// same engine, whatever was spoken before it.

#include <sys/types.h>
#include <cstddef>
#include <string>
#include <vector>

#include "pack/audio/lesson_audio.h"
#include "pack/source/lesson.h"

namespace shici::pack {

class SpeechProcess {
 public:
  // Forks the helper, which keeps the copy of `lessons` it is forked with. Make it while this
  // process runs one thread only: the helper forks again. Throws std::runtime_error when the
  // helper or the engine cannot start.
  explicit SpeechProcess(const std::vector<Lesson>& lessons);
  // Stops the helper and anything it is speaking.
  ~SpeechProcess();
  SpeechProcess(const SpeechProcess&) = delete;
  SpeechProcess& operator=(const SpeechProcess&) = delete;

  // makeLessonAudio for lessons[i], in an engine of its own. Throws std::runtime_error with
  // what went wrong (a syllable the engine refuses, the engine stopping). One call at a time.
  LessonAudio speak(std::size_t i);

 private:
  void stop();

  int socket_ = -1;
  pid_t helper_ = -1;
};

}  // namespace shici::pack
