#include "pack/art/zones.h"

namespace shici::pack {

// Each rectangle holds what its builder places there, with a little room for a ring or a
// shadow: the lesson menu (shell_modules.cpp), the introduction's movie (listening_modules.cpp)
// and the recitation's choice bar (reading_modules.cpp). The reading, appreciation and activity
// screens lay a full paper page over the scene, or show it faint; they are not listed.
const std::vector<InterfaceZone>& interfaceZones() {
  static const std::vector<InterfaceZone> kZones = {
      {"caidan", "back", {44, 28, 196, 124}},
      {"caidan", "title panel", {190, 20, 1010, 310}},
      {"caidan", "button row", {250, 680, 1670, 975}},
      {"ruwen", "back", {44, 28, 196, 124}},
      {"ruwen", "title", {400, 110, 1520, 370}},
      {"ruwen", "caption band", {24, 740, 1480, 1030}},
      {"ruwen", "controls", {1500, 910, 1840, 1060}},
      {"yinsong", "back", {44, 28, 196, 124}},
      {"yinsong", "choices", {780, 20, 1840, 144}},
  };
  return kZones;
}

const std::vector<SceneView>& sceneViews() {
  static const std::vector<SceneView> kViews = {
      {"caidan", 1.0, 0, 0},
      // The introduction pushes in from the whole scene to 1.1 times, towards the upper left.
      {"ruwen", 1.0, 0, 0},
      {"ruwen", 1.05, -48, -27},
      {"ruwen", 1.1, -96, -54},
      {"yinsong", 1.0, 0, 0},
  };
  return kViews;
}

std::vector<KeepOut> keepOuts(int sceneHeight) {
  const double s = sceneHeight / 1080.0;
  std::vector<KeepOut> out;
  for (const InterfaceZone& z : interfaceZones()) {
    for (const SceneView& v : sceneViews()) {
      if (v.screen != z.screen) continue;
      const Box& r = z.rect;
      out.push_back({{(r.x0 - v.x) / v.scale * s, (r.y0 - v.y) / v.scale * s,
                      (r.x1 - v.x) / v.scale * s, (r.y1 - v.y) / v.scale * s},
                     &z});
    }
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
