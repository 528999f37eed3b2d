#pragma once

// The reading screen's practice: the cards that hide a character for recitation, the pips of
// the hiding level, and the microphone's level meter.

#include "pack/art/surface.h"

namespace shici::pack {

// A blank paper card over one character and its syllable, `width` x `height`, with a soft
// pale-ink edge and a small ring where the character stood: a place to remember, not a gap.
Surface hiddenCard(int width, int height);
// Three small dots in a row, the first `level` of them (0 to 3) inked: how much is hidden.
// Throws std::invalid_argument for a level outside 0 to 3.
Surface levelPips(int level);
// The level meter's trough and its fill, `width` x `height`: a pale rounded trough with a
// celadon edge, and the celadon bar that grows in it.
Surface meterTrough(int width, int height);
Surface meterFill(int width, int height);

}  // namespace shici::pack
