#pragma once

// Where the interface stands over a lesson's scene, screen by screen, and the check that a
// scene's key elements (sun, moon, boat, sail, wall, bridge, temple, peaks, tower, birds, smoke)
// stay clear of it. docs/art-zones.md draws the same rectangles; the module builders place
// their controls inside them.

#include <string>
#include <vector>

namespace shici::pack {

// An axis-aligned box, x0 <= x1, y0 <= y1.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// A rectangle the interface occupies on one screen, in stage coordinates (1920 x 1080).
struct InterfaceZone {
  std::string screen;  // the module: caidan, ruwen, yinsong
  std::string name;    // title panel, button row, caption band, back, controls, choices
  Box rect;
};

// How a screen shows the scene: stage = scene * scale + (x, y). A screen that moves the scene
// (the introduction's slow push) lists the views it passes through.
struct SceneView {
  std::string screen;
  double scale = 1, x = 0, y = 0;
};

const std::vector<InterfaceZone>& interfaceZones();
const std::vector<SceneView>& sceneViews();

// A key element of a scene and the rectangle it covers, in the scene's own pixels.
struct SceneElement {
  std::string name;
  Box rect;
};

// The interface zones carried into the coordinates of a scene of height sceneHeight: a scene
// element overlapping one of these is hidden on some screen.
struct KeepOut {
  Box rect;
  const InterfaceZone* zone;
};
std::vector<KeepOut> keepOuts(int sceneHeight);

// The first zone the element would lie under, or nullptr when it stands in free space.
const InterfaceZone* hidingZone(const SceneElement& e, const std::vector<KeepOut>& keepOut);

}  // namespace shici::pack
