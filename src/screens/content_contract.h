#pragma once

// What the screens' content contracts share. Each screen class keeps its own contract, a
// static `contract(ContractCheck&)` beside its code, listing everything that code looks up
// on the frame where it looks, so that the code can take every named instance, label,
// sound and font as present.

#include <string>

#include "runtime/module/class_registry.h"

namespace shici {
struct ClipSymbol;
}

namespace shici::screens {

// "a" and 3 give "a3".
std::string numbered(const char* prefix, int k);

// An instance that the code drives as a clip (goes to frames, shows, hides); its symbol, or
// null (and a failure) when it is missing or not a clip.
const ClipSymbol* placedClip(ContractCheck& check, const std::string& name, int frame = 1);
// The same for an instance that `parent`, a clip placed in the checked one, places.
const ClipSymbol* placedClip(ContractCheck& check, const ClipSymbol& parent,
                             const std::string& name, int frame = 1);

// The clip has exactly one frame.
void singleFrame(ContractCheck& check);

}  // namespace shici::screens
