#pragma once

// Tone feedback for reading after a model: the pupil's recording of one segment is compared,
// syllable by syllable, with the model's reading of it. The model's syllables are known (their
// times and tones); they are found in the pupil's recording by aligning the two voices' loudness
// and pitch (dynamic time warping), and each syllable's pupil contour is then compared with the
// shape of its tone, relative to the pupil's own pitch range (a child speaks higher than the
// model). Nothing here throws; any length of input is handled in bounded time and memory.
//
// Where the syllable times come from: the reading clip's segment player carries the class
// parameter "syllables": one array per segment, in cue order, each entry
// {"start": s, "end": s, "tone": 1-5}, start and end in seconds from the segment's label frame
// (where its sound starts: the track starts at frame 2, so segment k's sound starts at
// (label - 2) / 24 s into the "reading" sound and runs to its cue frame). Tones 1 to 4, 5 for the
// neutral tone. screens/reading/segment_syllables.h reads it.

#include <span>
#include <vector>

#include "runtime/voice/pitch_track.h"

namespace shici {

// One syllable of the model: seconds into the model's sound; tone 1-4, 5 neutral.
struct SyllableSpan {
  double start = 0, end = 0;
  int tone = 5;
};

// Compared: every syllable was compared. Otherwise nothing was: Silent (没有听到声音) when no
// voice was heard, TooFast (读得再慢一点) when the pupil's voice is much shorter than the model's,
// CutShort (读得再慢一点) when the recording ends while the pupil is still reading.
enum class ReadingVerdict { Compared, Silent, TooFast, CutShort };

// One syllable: its contours on the 10 ms grid, in semitones from the middle of each speaker's own
// pitch range over the segment (so the model's and the pupil's can be drawn on one scale), the
// model's from the syllable's start, the pupil's from pupilStart; pupilStart and pupilEnd are
// seconds into the pupil's recording. `marked`: the pupil's contour does not match the tone.
struct SyllableFeedback {
  int tone = 5;
  PitchContour model, pupil;
  double pupilStart = 0, pupilEnd = 0;
  bool marked = false;
};

struct ToneFeedback {
  ReadingVerdict verdict = ReadingVerdict::Silent;
  std::vector<SyllableFeedback> syllables;  // one per model syllable when Compared, else empty
};

// Both sounds mono float PCM. Syllables outside the model's sound, or with end <= start, are
// dropped; tones outside 1-5 count as 5.
ToneFeedback compareReadings(std::span<const float> model, int modelRate,
                             std::span<const SyllableSpan> syllables, std::span<const float> pupil,
                             int pupilRate);

// The ideal shape of a tone for drawing its guide: `points` values from the syllable's start to
// its end, 0 the bottom of a speaker's range and 1 its top (the five-level tone letters: 55, 35,
// 214, 51; the neutral tone a short mid level).
std::vector<float> toneShape(int tone, int points);

}  // namespace shici
