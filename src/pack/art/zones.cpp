/*
 * Scales the interface's fixed areas to a scene's size and reports the first one that an element
 * overlaps, or null.
 */
#include "pack/art/zones.h"

namespace shici::pack {

const std::vector<InterfaceZone>& interfaceZones() {
  static const std::vector<InterfaceZone> kZones = {{"left column", kLeftColumn},
                                                    {"bottom band", kBottomBand}};
  return kZones;
}

std::vector<KeepOut> keepOuts(int sceneHeight) {
  const double s = sceneHeight / 1080.0;
  std::vector<KeepOut> out;
  for (const InterfaceZone& z : interfaceZones()) {
    const Box& r = z.rect;
    // The pointer refers to the static table, so it stays valid after this returns. Both axes
    // scale by height: 720 gives 2/3.
    out.push_back({{r.x0 * s, r.y0 * s, r.x1 * s, r.y1 * s}, &z});
  }
  return out;
}

const InterfaceZone* hidingZone(const SceneElement& e, const std::vector<KeepOut>& keepOut) {
  for (const KeepOut& k : keepOut) {
    if (k.rect.overlaps(e.rect)) return k.zone;
  }
  return nullptr;
}

}  // namespace shici::pack
