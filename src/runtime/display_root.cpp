/*
 * Gathers the changed parts of the stage into one rectangle until takeDamage hands it over and
 * starts afresh, and paints the content over paper, clipped to the stage.
 */
#include "runtime/display_root.h"

#include "runtime/stage_format.h"

namespace shici {

void DisplayRoot::markChanged(const Rect& stage) {
  if (stage.empty()) return;
  any_ = true;
  // After markAllChanged the region stops growing, so it tells the whole change only while full_
  // is false.
  if (!full_) region_ = region_.united(stage);
}

void DisplayRoot::markAllChanged() {
  any_ = true;
  full_ = true;
  ++everything_;
}

bool DisplayRoot::takeDamage(Rect* region, bool* full) {
  const bool any = any_;
  *full = full_;
  *region = region_;
  any_ = full_ = false;
  region_ = Rect{};
  return any;
}

void DisplayRoot::render(cairo_t* cr) {
  if (!visible()) return;
  cairo_save(cr);
  // Paper shows wherever no module draws.
  cairo_set_source_rgb(cr, 0xF4 / 255.0, 0xEC / 255.0, 0xD8 / 255.0);
  cairo_rectangle(cr, 0, 0, kStageWidth, kStageHeight);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 0, kStageWidth, kStageHeight);
  cairo_clip(cr);
  Affine t = localTransform();
  cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
  cairo_transform(cr, &m);
  draw(cr, alpha());
  cairo_restore(cr);
}

}  // namespace shici
