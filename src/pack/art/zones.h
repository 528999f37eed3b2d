#pragma once

// The room a lesson's painting leaves for the interface. Every screen that shows the painting
// at full strength keeps its controls, captions and texts in the left column and the bottom
// band, and the painting composes its subject in the area the two leave free (kSubjectArea in
// painting.h). The pack checks the painting's subject against the bounds the screen builders
// place (screen_layout.h).

#include <string>

namespace shici::pack {

// An axis-aligned box, x0 <= x1, y0 <= y1.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

// An element of a painting and the box it covers, in stage pixels.
struct SceneElement {
  std::string name;
  Box rect;
};

}  // namespace shici::pack
