#pragma once

// The model's syllables of each segment of the reading clip, for the tone feedback: class
// parameter "syllables" of the reading family's segment player, one array per segment in cue
// order, each entry {"start": s, "end": s, "tone": 1-5}, in seconds from the segment's label
// frame (see runtime/tone_feedback.h).

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/voice/tone_feedback.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

// Segment k's syllables (k from 1), in order; empty when the parameter or the segment is
// missing. Takes the parameter as the contract checked it.
std::vector<SyllableSpan> segmentSyllables(const nlohmann::json& params, int k);

// "syllables" lists `segments` arrays of syllables, each rising in time, within a minute.
void checkSyllables(ContractCheck& check, int segments);

}  // namespace shici::screens
