#pragma once

// The room a lesson's painting leaves for the interface. Every screen that shows the painting
// at full strength keeps its controls, captions and texts in the left column and the bottom
// band, and the painting composes its subject in the area the two leave free. The pack checks
// the painting's subject against the bounds the screen builders place (screen_layout.h); the
// boxes here are what a painting painted from its plan composes against.

#include <string>
#include <vector>

namespace shici::pack {

// An axis-aligned box, x0 <= x1, y0 <= y1.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

// In stage pixels (1920 x 1080): where the interface stands. The subject goes in what they
// leave (kSubjectArea in painting.h).
inline constexpr Box kLeftColumn{0, 0, 700, 1080};
inline constexpr Box kBottomBand{0, 720, 1920, 1080};

// A part of the stage the interface may take.
struct InterfaceZone {
  std::string name;  // "left column", "bottom band"
  Box rect;
};
const std::vector<InterfaceZone>& interfaceZones();

// A key element of a scene and the rectangle it covers, in the scene's own pixels.
struct SceneElement {
  std::string name;
  Box rect;
};

// The interface zones carried into the coordinates of a scene of height sceneHeight.
struct KeepOut {
  Box rect;
  const InterfaceZone* zone;
};
std::vector<KeepOut> keepOuts(int sceneHeight);

// The first zone the element would lie under, or nullptr when it stands in free space.
const InterfaceZone* hidingZone(const SceneElement& e, const std::vector<KeepOut>& keepOut);

}  // namespace shici::pack
