#pragma once

// Pointer input on the display tree, in stage coordinates: the hover look of the button
// under the pointer, the pressed look of the button under a press, and a click delivered to
// the wired control that took both the press and the release.

#include <memory>

#include "runtime/display.h"
#include "runtime/geometry.h"

namespace shici {

class PointerInput {
 public:
  explicit PointerInput(Container& root) : root_(root) {}

  void move(Point p);
  void down(Point p);
  // Delivers the click, when the release lands on the control the press landed on.
  void up(Point p);

 private:
  // The wired control at `p` (the hit object or its nearest wired ancestor); `leaf` gets
  // the hit object itself.
  DisplayObject* controlAt(Point p, DisplayObject** leaf);

  Container& root_;
  std::weak_ptr<DisplayObject> pressed_;      // the control a press landed on
  std::weak_ptr<DisplayObject> pressedLook_;  // the button under the press
  std::weak_ptr<DisplayObject> hover_;        // the button under the pointer
};

}  // namespace shici
