#pragma once

// Keyboard focus over the wired controls a click can reach on the stage, in reading order:
// rows from top to bottom, each from left to right, as the controls stand now. The focus
// is kept as the control itself, so that it follows the control while the screen changes
// around it, and starts again from the ends once the control is gone.
//
// The ring that marks it (focus_ring.h) is shown only once a key has moved or pressed it,
// and hidden by the next pointer press.

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/display.h"
#include "runtime/display/geometry.h"
#include "runtime/input/focus_ring.h"

namespace shici {

class KeyboardFocus {
 public:
  explicit KeyboardFocus(Container& root) : root_(root) {}

  // The controls in reading order: wired, shown, and the one a click at their centre
  // reaches (so none covered by a screen above them).
  std::vector<DisplayObject*> controls() const;

  // Moves the focus one control on (or back), round the ends, and shows the ring.
  void next() { step(+1); }
  void previous() { step(-1); }
  // The focused control when it is still among controls(), else null.
  DisplayObject* focused() const;
  // Where a key presses `control`: the centre of its part on the stage.
  static Point pressPoint(const DisplayObject& control);
  // The control named `name` that a press would reach, the topmost when several are.
  DisplayObject* controlNamed(const std::string& name) const;

  bool ringShown() const { return ringShown_ && focused(); }
  void showRing();
  void hideRing() { ringShown_ = false; }
  // Draws the ring around the focused control, when shown; `cr` is at stage coordinates.
  void drawRing(cairo_t* cr);
  // Where the ring stands on the stage, when shown (empty otherwise): the stage marks it
  // changed whenever it moves, comes or goes.
  Rect ringBounds();

 private:
  void step(int direction);

  Container& root_;
  std::weak_ptr<DisplayObject> focus_;
  bool ringShown_ = false;
  FocusRing ring_;
};

}  // namespace shici
