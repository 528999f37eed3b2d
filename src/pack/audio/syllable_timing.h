#pragma once

// Where the syllables of a teacher's recording of one segment lie: its voice, from the first to
// the last loud frame, parted at the quietest frames near where an even share would put each
// boundary (the dips of loudness between syllables).

#include <vector>

#include "pack/audio/music.h"
#include "runtime/voice/tone_feedback.h"

namespace shici::pack {

// One span for each of `tones`, in seconds from the recording's start, shared out over the
// whole recording when nothing in it stands out; empty only when the recording is shorter
// than 10 ms a syllable.
std::vector<SyllableSpan> syllablesByLoudness(const Pcm& recording, const std::vector<int>& tones);

}  // namespace shici::pack
