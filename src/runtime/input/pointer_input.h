#pragma once

// Pointer input on the display tree, in stage coordinates: the hover look of the button
// under the pointer, the pressed look of the button under a press, and a click delivered to
// the wired control that took both the press and the release.
//
// A double click never goes further than one click: presses that follow each other within
// the double-click interval, at nearly the same place, form one run, and a press of the run
// that finds under it another control than the run's first press found is dropped. The
// first click's action changed the screen; the rest of the run was meant for the old one.

#include <memory>

#include "runtime/display/display.h"
#include "runtime/display/geometry.h"

namespace shici {

struct DoubleClick {
  double intervalMs = 500;  // the desktop's usual double-click time
  double distance = 32;     // stage pixels between the presses, either way
};

class PointerInput {
 public:
  PointerInput(Container& root, DoubleClick doubleClick) : root_(root), doubleClick_(doubleClick) {}

  void move(Point p);
  // A press at stage time `ms`.
  void down(Point p, double ms);
  // Delivers the click, when the release lands on the control the press landed on.
  void up(Point p);
  // A press and its release at `p` from a key: one more press of the pointer's runs; the
  // button's look goes back to how the pointer leaves it.
  void press(Point p, double ms);

 private:
  // The wired control at `p` (the hit object or its nearest wired ancestor); `leaf` gets
  // the hit object itself.
  DisplayObject* controlAt(Point p, DisplayObject** leaf);

  Container& root_;
  const DoubleClick doubleClick_;
  bool pressedBefore_ = false;
  double lastPressMs_ = 0;
  Point lastPressAt_;
  std::weak_ptr<DisplayObject> runControl_;   // the control under the run's first press
  std::weak_ptr<DisplayObject> pressed_;      // the control a press landed on
  std::weak_ptr<DisplayObject> pressedLook_;  // the button under the press
  std::weak_ptr<DisplayObject> hover_;        // the button under the pointer
};

}  // namespace shici
