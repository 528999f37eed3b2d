#pragma once

// How the reading screen draws two voices' pitch over a line's characters: in each
// character's cell (its syllable and the character under it) the ideal shape of its tone as
// a broad faint band, the model's pitch in pale ink and the pupil's in indigo over it, each
// stretched across the cell; a syllable whose shape did not match gets a soft ochre stroke
// under its character. No score, nothing red.

#include <vector>

#include "runtime/display/geometry.h"
#include "runtime/display/strokes.h"

namespace shici::screens {

struct SyllablePitch {
  // Semitones from each speaker's own middle pitch, evenly over the syllable; not numbers
  // where the voice was unvoiced.
  std::vector<float> model, pupil;
  std::vector<float> guide;  // the tone's ideal shape, 0 the bottom of a range, 1 its top
  bool marked = false;
};

// The lines for `syllables` over `cells`, one cell a syllable in order (the shorter of the
// two counts is drawn).
std::vector<Strokes::Line> pitchLines(const std::vector<Rect>& cells,
                                      const std::vector<SyllablePitch>& syllables);

}  // namespace shici::screens
