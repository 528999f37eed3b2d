// A teacher's recordings in a lesson's audio/ folder: found by name, each file either used
// or named with the reason; read whole into mono speech at 48 kHz, trimmed of the silence
// around it and levelled to the loudness of the synthesized speech it stands beside.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pack/audio/music.h"
#include "pack/source/lesson.h"

namespace shici::pack {

// The names a lesson's recordings may have, in lesson order: reading-1 … reading-K,
// recite-a-1 …, recite-b-1 … (K = 2 + its rows), narration, appreciation-1 … -3.
std::vector<std::string> recordingNames(const Lesson& lesson);

struct FoundRecordings {
  std::map<std::string, std::string> files;  // name -> the file that replaces it
  std::vector<std::string> notes;            // "ignored FILE: why; did you mean NAME?"
};

// Looks at every entry of the lesson's audio/ folder (none: nothing found). A file is
// matched by its name without regard to case, in any format libsndfile reads (WAV, FLAC, Ogg,
// MP3, AIFF); every other entry is named in one note with the reason, and the name meant
// when it is near one. A file that has a recording's name but is no file, cannot be opened
// as a sound, or is too long or too large to read is not ignored: std::runtime_error, one
// line naming the file and what to do.
FoundRecordings findRecordings(const Lesson& lesson);

// What is done to a recording before it is used.
struct Levelled {
  Pcm pcm;               // mono, 48 kHz, trimmed and levelled
  double gainDb = 0;     // how much it was raised (or, below 0, lowered)
  double trimmedMs = 0;  // silence cut from its start
};

// The loudness (EBU R 128 integrated, LUFS) that the synthesized speech has, and that every
// recording is brought to.
inline constexpr double kSpeechLoudness = -18.3;

// Reads a recording found by findRecordings. Throws std::runtime_error naming the file.
Levelled readRecording(const std::string& path);

// Leading and trailing silence cut (a short margin kept), then levelled to kSpeechLoudness
// without letting a peak pass -1 dBFS. A recording with nothing above its noise is refused
// (std::runtime_error, without the file's name).
Levelled trimAndLevel(Pcm mono48k);

// Integrated loudness in LUFS of mono samples, -70 or less for silence.
double loudness(const Pcm& mono);

// Where each of `weights.size()` sentences begins in a recording of them read one after the
// other (ms from its start): the sentences part at its pauses, the longest ones near where
// the sentences' lengths (their weights, e.g. characters) put them; where no pause is near
// enough, at that place itself. The first begins at 0.
std::vector<double> sentenceStarts(const Pcm& mono, const std::vector<double>& weights);

}  // namespace shici::pack
