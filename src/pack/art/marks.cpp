/*
 * Each mark is one icon centred on its own surface; the temporary Pen is gone before the surface
 * is returned.
 */
#include "pack/art/marks.h"

#include "pack/art/icons.h"
#include "pack/art/ink.h"

namespace shici::pack {

using namespace art;

Surface markRight() {
  Surface s(160, 160);
  drawIcon(Pen(s), Icon::kRight, 80, 80, 64, kSealRed);
  return s;
}

Surface markWrong() {
  Surface s(160, 160);
  drawIcon(Pen(s), Icon::kWrong, 80, 80, 60, kInk.withAlpha(0.9));
  return s;
}

}  // namespace shici::pack
