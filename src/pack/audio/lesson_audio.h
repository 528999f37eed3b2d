#pragma once

// Everything a lesson says: the segments of its reading and of its two recitations, the
// narration and the three appreciation recordings. Each is synthesized from the lesson's
// text, unless a recorded file of the same name lies in the lesson's audio/ folder, in which
// case the recording is used and the cues move with it.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "pack/audio/music.h"
#include "pack/audio/speech.h"
#include "pack/source/lesson.h"
#include "runtime/sound/sound.h"

namespace shici::pack {

// A reading laid out on a clip's timeline: segment k runs from frame labels[k] to cues[k];
// the track starts at frame 2, so frame f plays the track at (f - 2) / 24 s.
// syllables[k] lists segment k's syllables in seconds from its label frame.
struct SegmentTimeline {
  std::vector<int> labels;
  std::vector<int> cues;
  int frames = 0;
  Pcm track;
  std::vector<std::vector<SyllableSpan>> syllables;
};

// The narration with the time of each sentence, for its captions, and the length of the
// movie it plays under: the movie's last frame comes after the last spoken word, and the
// sound ends a moment after the movie, so that its playback never starts again inside a pass
// and a looping movie keeps its captions with the voice.
struct Narration {
  struct Sentence {
    std::string text;
    double startMs = 0, lengthMs = 0;
  };
  Pcm pcm;
  std::vector<Sentence> sentences;
  double voiceEndMs = 0;  // where the last spoken word ends
  int movieFrames = 0;
};

// Measures where the voice of `n.pcm` ends, sizes the movie to it and pads or trims the
// silence after it so that the sound ends kNarrationTailMs after the movie's last frame.
inline constexpr double kNarrationTailMs = 200;
void fitNarrationMovie(Narration& n);

// One text as it went to the speech engine, for the proofreading listing.
struct SpokenText {
  std::string what;                 // "title", "row 2", "narration, sentence 3", ...
  std::string shown;                // the characters as a screen shows them
  std::string spoken;               // the characters as said
  std::vector<std::string> voices;  // each voice that speaks it, or the recording that replaces it
  std::vector<std::string> handed;  // the utterances handed to the engine, in order
  std::string pinyin;               // the tone-marked pinyin of lesson.toml it is spoken from
};

struct LessonAudio {
  SegmentTimeline reading, reciteA, reciteB;
  Narration narration;
  Pcm appreciation[3];  // the poem read to music, the plain rendering, the appreciation
  // When each sentence of appreciation[k] is heard, for the pages of its text; none for the
  // poem read to music.
  std::vector<Narration::Sentence> appreciationSentences[3];
  std::vector<SpokenText> spoken;  // everything said, in lesson order
  std::vector<std::string> notes;  // what to tell the teacher of her recordings, one a line
};

// Numbered syllables with pause tokens for one line of the page: a title, an author line or
// a body row with its verse marks.
std::vector<std::string> spokenLine(const std::string& text, const std::string& pinyin);

// The segments in reading order: title, author line, each body row.
std::vector<std::vector<std::string>> spokenSegments(const Lesson& lesson);

// Lays segments out on frames, starting at frame 2 with `gapFrames` of rest between them, and
// never less than the longest pause that a row holds; `tailFrames` are added after the last
// cue (0 for the reading clip, which ends on it).
SegmentTimeline layOut(const std::vector<Pcm>& segments, int gapFrames, int tailFrames);

// One thing a lesson says, planned: the recording that replaces it, or the tokens (numbered
// syllables and pause tokens) a voice is handed.
struct Take {
  std::string recording;  // a file of the lesson's audio/ folder, or "" to synthesize
  // What it says; a segment's recording keeps them too, to time its syllables by.
  std::vector<std::string> tokens;
  Voice voice;
  std::size_t listed = 0;  // its entry in the plan's listing
};

// A lesson's audio planned before any of it is rendered: every utterance in the order it is
// rendered, and the listing of everything said (the voices named, and what the engine is
// handed for each synthesized text), whole before anything is spoken.
struct AudioPlan {
  struct Segments {  // a reading's segments: title, author line, each body row
    std::vector<Take> takes;
    int gap = 0, tail = 0;  // as layOut() takes them
    bool chanted = false;   // over quiet plucked strings (no segment recorded)
  };
  struct Prose {  // a prose text: one recording, or a take a sentence
    std::string recording;
    std::vector<Take> sentences;
    std::vector<std::string> shown;  // each sentence as shown
    std::vector<double> weights;     // each sentence's characters, to part a recording
    double leadMs = 0, gapMs = 0;
  };
  Segments reading, reciteA, reciteB;
  Prose narration, rendering, appreciation;
  Take poem;  // the poem read to music
  std::uint32_t musicSeed = 0;
  std::vector<SpokenText> spoken;
};

// Every utterance of a lesson, from its sources and its recordings; speaks nothing.
AudioPlan planLessonAudio(const Lesson& lesson);
// Renders a plan take by take. `speaker` is shared by all lessons; `speakerLock` guards it.
LessonAudio renderLessonAudio(AudioPlan plan, Speaker& speaker, std::mutex& speakerLock);
// The two in one.
LessonAudio makeLessonAudio(const Lesson& lesson, Speaker& speaker, std::mutex& speakerLock);

// Numbered syllables for one prose sentence, from its pinyin, with a pause token (the mark
// itself) at every punctuation mark of what is said; marks before the first syllable are
// dropped.
std::vector<std::string> spokenSentence(const Sentence& sentence);

// The file that replaces `name` (found in the lesson's audio/ folder), or "".
std::string recordingOf(const Lesson& lesson, const std::string& name);

}  // namespace shici::pack
