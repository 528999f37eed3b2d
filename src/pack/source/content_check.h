// Checks a lesson's text before anything is built from it: what pupils read and hear must
// be right, so every fault is reported, one message each.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "pack/source/lesson.h"

namespace shici::pack {

// Every fault found in the lesson; empty when it is fine. Each message names the lesson,
// where the fault is ("title", "author line", "row N", "round N", ...) and the offending
// syllable, character or value.
// The readings that the lessons give each character (toneless, "v" for ü), from every line
// whose syllables and characters agree in number: where a line's count is off, they show
// where its characters and syllables part.
using Readings = std::map<std::string, std::set<std::string>>;
Readings knownReadings(const std::vector<Lesson>& lessons);

// Every fault found in the lesson; empty when it is fine. Each message names the lesson and
// its file, the line (and the column, where one character is at fault) in lesson.toml,
// where the fault is ("title", "author line", "row N", "round N", ...) and the offending
// syllable, character or value, with what to write instead where that is known.
// `readings` (from knownReadings) places a miscounted line's fault; without them it is put
// at the end of the line.
std::vector<std::string> checkLesson(const Lesson& lesson, const Readings* readings = nullptr);

// A narration movie against its sound, times from the sound's start.
struct NarrationTiming {
  double soundMs = 0;     // the narration sound's length
  double voiceEndMs = 0;  // where its last spoken word ends
  int movieFrames = 0;    // the movie's length in frames at the stage's rate
};

// Every fault of the lesson's introduction timing under its intro_variant: the movie's last
// frame must come after the last spoken word and before the sound's end (else the playback,
// which restarts once when it completes, starts the voice again inside the pass), and under
// the looping variant the sound may outlast the movie by at most a second, or on every later
// pass the captions run that much ahead of the voice.
std::vector<std::string> checkNarrationTiming(const Lesson& lesson, const NarrationTiming& t);

}  // namespace shici::pack
