#include "runtime/display/backdrop.h"

#include <cmath>
#include <cstring>

#include "runtime/display/display.h"
#include "runtime/display/pixel_cache.h"
#include "runtime/module_file/stage_format.h"

namespace shici {
namespace {

// Draws the objects of `root` the walk covers, as a whole redraw would.
void drawRange(const Container& root, cairo_t* cr, DrawWalk& walk) {
  cairo_save(cr);
  Affine t = root.localTransform();
  cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
  cairo_transform(cr, &m);
  walk.from = root.firstShown(cr, root.alpha(), walk.from, walk.to);
  root.decodeAhead(cr, walk.from, walk.to);
  root.drawChildren(cr, root.alpha(), walk);
  cairo_restore(cr);
}

void drawRange(const Container& root, cairo_t* cr, std::size_t from, std::size_t to) {
  DrawWalk walk{from, to};
  drawRange(root, cr, walk);
}

// The last object after `from` that hides all `cr` shows of the stage, else `from`.
std::size_t lastCover(const Container& root, cairo_t* cr, std::size_t from) {
  cairo_save(cr);
  Affine t = root.localTransform();
  cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
  cairo_transform(cr, &m);
  const std::size_t cover = root.firstShown(cr, root.alpha(), from, SIZE_MAX);
  cairo_restore(cr);
  return cover;
}

bool whole(double v) {
  return std::abs(v - std::round(v)) < 1e-6;
}

}  // namespace

void paintPaper(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0xF4 / 255.0, 0xEC / 255.0, 0xD8 / 255.0);
  cairo_rectangle(cr, 0, 0, kStageWidth, kStageHeight);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 0, kStageWidth, kStageHeight);
  cairo_clip(cr);
}

Backdrop::~Backdrop() {
  clear();
}

void Backdrop::clear() {
  if (picture_) cairo_surface_destroy(picture_);
  picture_ = nullptr;
  whole_ = false;
  drawn_.clear();
  drawn_.shrink_to_fit();
}

bool Backdrop::Key::operator==(const Key& o) const {
  return width == o.width && height == o.height && format == o.format &&
         std::memcmp(&matrix, &o.matrix, sizeof matrix) == 0;
}

// An upright image surface on which the stage covers whole pixels: the picture is then
// pixel for pixel what drawing on `cr` itself gives. `box` gets the stage in device pixels.
bool Backdrop::fits(cairo_t* cr, Key* key, int box[4]) const {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  if (ox != 0 || oy != 0) return false;
  key->width = cairo_image_surface_get_width(target);
  key->height = cairo_image_surface_get_height(target);
  key->format = cairo_image_surface_get_format(target);
  if (key->format != CAIRO_FORMAT_ARGB32 && key->format != CAIRO_FORMAT_RGB24) return false;
  cairo_get_matrix(cr, &key->matrix);
  const cairo_matrix_t& m = key->matrix;
  if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) return false;
  const double x0 = m.x0, y0 = m.y0, x1 = m.x0 + m.xx * kStageWidth,
               y1 = m.y0 + m.yy * kStageHeight;
  if (!whole(x0) || !whole(y0) || !whole(x1) || !whole(y1)) return false;
  box[0] = int(std::lround(x0)), box[1] = int(std::lround(y0));
  box[2] = int(std::lround(x1)), box[3] = int(std::lround(y1));
  return box[0] >= 0 && box[1] >= 0 && box[2] <= key->width && box[3] <= key->height;
}

bool Backdrop::render(const Container& root, cairo_t* cr, std::uint64_t changes,
                      std::uint64_t everything) {
  Key key;
  int box[4];
  if (!fits(cr, &key, box)) return false;

  // The objects shown now in drawing order; the first that changed since the last frame.
  std::vector<const DisplayObject*> shown;
  shown.reserve(drawn_.size() + 64);
  std::size_t still = SIZE_MAX;
  root.visitShown([&](const DisplayObject& o) {
    if (still == SIZE_MAX && o.changedAt() > lastFrame_) still = shown.size();
    shown.push_back(&o);
    return true;
  });
  if (still == SIZE_MAX) still = shown.size();
  lastFrame_ = changes;

  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, kStageWidth, kStageHeight);
  cairo_clip(cr);

  // How many objects of the picture are still there, in order, as they were drawn.
  std::size_t kept = 0;
  const bool same = picture_ && whole_ && key == key_ && everything == everything_;
  if (same) {
    while (kept < drawn_.size() && kept < shown.size() && drawn_[kept] == shown[kept] &&
           shown[kept]->changedAt() <= drawnAt_)
      ++kept;
  }
  // An object that stood still for no frame yet hides all this frame shows (a screen that
  // just opened over the one before): neither the picture nor what it would hold is drawn.
  // What it would grow by joins it at a frame that shows it.
  if (still > 0 && still < shown.size() && lastCover(root, cr, still - 1) >= still) {
    if (!same || kept < drawn_.size()) {
      drawn_.clear();
      whole_ = false;  // drawn again from the paper up when next shown
    }
    drawRange(root, cr, drawn_.size(), SIZE_MAX);
    cairo_restore(cr);
    return true;
  }
  if (!same || kept < drawn_.size()) {
    // Drawn again from the paper up.
    if (!picture_ || !(key == key_)) {
      if (picture_) cairo_surface_destroy(picture_);
      picture_ = cairo_image_surface_create(key.format, key.width, key.height);
      if (cairo_surface_status(picture_) != CAIRO_STATUS_SUCCESS) {
        clear();
        cairo_restore(cr);
        return false;
      }
    }
    key_ = key;
    everything_ = everything;
    whole_ = true;
    drawn_.clear();
    kept = 0;
    cairo_t* pc = cairo_create(picture_);
    cairo_set_matrix(pc, &key.matrix);
    paintPaper(pc);
    cairo_destroy(pc);
  }
  // Objects that stood still since the last frame join the picture.
  if (still > kept) {
    cairo_t* pc = cairo_create(picture_);
    PixelCache::lend(cr, pc);
    cairo_set_matrix(pc, &key.matrix);
    cairo_rectangle(pc, 0, 0, kStageWidth, kStageHeight);
    cairo_clip(pc);
    drawRange(root, pc, kept, still);
    cairo_destroy(pc);
    cairo_surface_flush(picture_);
    drawn_.assign(shown.begin(), shown.begin() + std::ptrdiff_t(still));
    drawnAt_ = changes;
  }

  // The first object after the picture is drawn straight over it where it can be (a bitmap
  // at whole pixels): the picture is then copied only around it, not copied and read again.
  DrawWalk first{drawn_.size(), SIZE_MAX};
  first.under = picture_;
  drawRange(root, cr, first);
  const bool over = first.after > 0 && first.covered.width > 0;
  copyTo(cr, box, over ? &first.covered : nullptr);
  drawRange(root, cr, over ? first.after : drawn_.size(), SIZE_MAX);
  cairo_restore(cr);
  return true;
}

void Backdrop::copyTo(cairo_t* cr, const int box[4], const cairo_rectangle_int_t* hole) const {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, picture_, 0, 0);
  cairo_rectangle(cr, box[0], box[1], box[2] - box[0], box[3] - box[1]);
  if (hole) {
    // The box less the hole: within the box, the pixels inside one rectangle of the two.
    cairo_clip_preserve(cr);
    cairo_rectangle(cr, hole->x, hole->y, hole->width, hole->height);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace shici
