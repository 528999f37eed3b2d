/*
 * Plain value types for placing and measuring things on the stage: rectangles that can be merged,
 * and affine transforms that can be composed, inverted and applied to points or boxes.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace shici {

struct Point {
  double x = 0;
  double y = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  // The left and top edges are inside, the right and bottom ones outside: {0, 0, 10, 10} holds (0,
  // 0) but not (10, 0).
  bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Point centre() const { return {x + w / 2, y + h / 2}; }
  Rect united(const Rect& o) const {
    // An empty rectangle adds nothing wherever it lies, so a default one can start a union.
    if (empty()) return o;
    if (o.empty()) return *this;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    double r = std::max(x + w, o.x + o.w), b = std::max(y + h, o.y + o.h);
    return {l, t, r - l, b - t};
  }
};

// A 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty (cairo's layout).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine rotate(double degrees) {
    double r = degrees * std::numbers::pi / 180.0;
    return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
  }
  // this * o: apply o first, then this.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  bool invertible() const { return std::abs(a * d - b * c) > 1e-12; }
  // Divides by the determinant, so invertible() has to hold first; scale(2, 4) gives scale(0.5,
  // 0.25).
  Affine inverse() const {
    double det = a * d - b * c;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Maps all four corners, since a turn can make any of them the extreme: a 2 x 1 box turned 90
  // degrees becomes about 1 x 2.
  Rect apply(const Rect& r) const {
    Point p[4] = {apply(Point{r.x, r.y}), apply(Point{r.x + r.w, r.y}),
                  apply(Point{r.x, r.y + r.h}), apply(Point{r.x + r.w, r.y + r.h})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (auto& q : p) {
      l = std::min(l, q.x), t = std::min(t, q.y), rr = std::max(rr, q.x), bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
  }
};

}  // namespace shici
