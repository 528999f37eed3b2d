#include "runtime/display/strokes.h"

#include <cmath>

namespace shici {

void Strokes::setLines(std::vector<Line> lines) {
  invalidate();
  lines_ = std::move(lines);
  Rect bounds;
  for (const Line& l : lines_) {
    for (const Point& p : l.points) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      const double h = l.width / 2;
      bounds = bounds.united({p.x - h, p.y - h, l.width, l.width});
    }
  }
  bounds_ = bounds;
  invalidate();
}

void Strokes::draw(cairo_t* cr, double alpha) const {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const Line& l : lines_) {
    // A point that is not a number breaks the line there, as an unvoiced stretch does.
    bool open = false;
    for (const Point& p : l.points) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        open = false;
        continue;
      }
      if (open) {
        cairo_line_to(cr, p.x, p.y);
      } else {
        cairo_move_to(cr, p.x, p.y);
        // A lone point still shows, as a dot.
        cairo_line_to(cr, p.x, p.y);
        open = true;
      }
    }
    cairo_set_source_rgba(cr, l.r, l.g, l.b, l.a * alpha);
    cairo_set_line_width(cr, l.width);
    if (l.dash > 0) {
      cairo_set_dash(cr, &l.dash, 1, 0);
    } else {
      cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace shici
