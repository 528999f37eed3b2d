/*
 * Gathers change marks into one damage rectangle, which takeDamage() hands over and clears, and
 * draws the tree through the backdrop or, when that does not draw, directly over the paper.
 */
#include "runtime/display/display_root.h"

namespace shici {

void DisplayRoot::markChanged(const Rect& stage) {
  if (stage.empty()) return;
  any_ = true;
  // Once everything is marked, the rectangle stops growing, since a full redraw covers it.
  if (!full_) region_ = region_.united(stage);
}

void DisplayRoot::markAllChanged() {
  any_ = true;
  full_ = true;
  ++everything_;
}

bool DisplayRoot::takeDamage(Rect* region, bool* full) {
  owner_.check("the display tree (DisplayRoot::takeDamage)");
  const bool any = any_;
  *full = full_;
  *region = region_;
  any_ = full_ = false;
  region_ = Rect{};
  return any;
}

void DisplayRoot::render(cairo_t* cr) {
  owner_.check("the display tree (DisplayRoot::render)");
  if (!visible()) return;
  PixelCache::Frame frame(pixels_, cr);
  cairo_save(cr);
  const bool drawn = useBackdrop_ && backdrop_.render(*this, cr, changes_, everything_);
  if (!drawn) {
    // Painted before the root's own transform goes on, so the paper stays in stage coordinates.
    paintPaper(cr);
    Affine t = localTransform();
    cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(cr, &m);
    draw(cr, alpha());
  }
  cairo_restore(cr);
}

}  // namespace shici
