#pragma once

// The fifth activity's marks (right and wrong) and its result panel.

#include "pack/art/fonts.h"
#include "pack/art/surface.h"

namespace shici::pack {

// 160 x 160, transparent: a seal-red tick and an ink cross.
Surface markRight();
Surface markWrong();
// 720 x 360: "答对 4 题（共 5 题）" over a row of seal marks, one per question. Throws
// std::invalid_argument unless 1 <= total <= 20 and 0 <= score <= total.
Surface resultPanel(const Fonts& fonts, int score, int total);

}  // namespace shici::pack
