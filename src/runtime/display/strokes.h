#pragma once

// Lines that code draws rather than content: each a polyline in the object's own
// coordinates, with its colour, width and an optional dash, drawn with round ends and
// joins. For what is known only while the player runs (a voice's pitch over a line of text).
// It takes no clicks.

#include <vector>

#include "runtime/display/display.h"

namespace shici {

class Strokes final : public DisplayObject {
 public:
  struct Line {
    std::vector<Point> points;
    double r = 0, g = 0, b = 0, a = 1;  // colour, 0 to 1
    double width = 2;
    double dash = 0;  // the length of a dash and of the gap after it; 0: solid
  };

  // Replaces what it draws; marks the old and the new places changed.
  void setLines(std::vector<Line> lines);
  const std::vector<Line>& lines() const { return lines_; }

  Rect localBounds() const override { return bounds_; }
  void draw(cairo_t* cr, double alpha) const override;

 private:
  std::vector<Line> lines_;
  Rect bounds_;
};

}  // namespace shici
