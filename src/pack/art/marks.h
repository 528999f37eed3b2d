#pragma once

// The game's marks: right and wrong.

#include "pack/art/surface.h"

namespace shici::pack {

// 160 x 160, transparent: a seal-red tick and an ink cross.
Surface markRight();
Surface markWrong();

}  // namespace shici::pack
