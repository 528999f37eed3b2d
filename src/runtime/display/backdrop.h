#pragma once

// The backdrop: a picture of a tree's paper and of its first objects in drawing order,
// kept from frame to frame while none of them changes. A redraw copies it, then draws only
// the objects after it. It holds exactly the pixels a whole redraw gives there, because it
// is drawn by the same steps on a surface of the same size, format and matrix; it grows
// over objects that stood still since the last frame, and is drawn again from the paper up
// when one of its objects changes.

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace shici {

class Container;
class DisplayObject;

class Backdrop {
 public:
  Backdrop() = default;
  ~Backdrop();
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

  // Draws the tree under `root` onto `cr` (paper, stage clip and all). `changes` is the
  // tree's count of changes now, `everything` how many times it all changed at once.
  // False when `cr` cannot take a backdrop (not an upright image of whole stage pixels);
  // nothing is drawn then.
  bool render(const Container& root, cairo_t* cr, std::uint64_t changes, std::uint64_t everything);
  // Lets the picture go (its memory too).
  void clear();

 private:
  struct Key {
    int width = 0, height = 0;
    cairo_format_t format = CAIRO_FORMAT_INVALID;
    cairo_matrix_t matrix{};
    bool operator==(const Key& o) const;
  };
  bool fits(cairo_t* cr, Key* key, int box[4]) const;

  // Copies the picture onto `cr` within `box` (device pixels), less `hole` when given.
  void copyTo(cairo_t* cr, const int box[4], const cairo_rectangle_int_t* hole) const;

  cairo_surface_t* picture_ = nullptr;
  bool whole_ = false;  // the picture holds the paper and the objects drawn
  Key key_;
  std::vector<const DisplayObject*> drawn_;  // the objects in the picture, in drawing order
  std::uint64_t drawnAt_ = 0;                // the count of changes when they last grew
  std::uint64_t everything_ = 0;
  std::uint64_t lastFrame_ = 0;  // the count of changes at the last render
};

// Paints the stage's paper over the whole stage and clips `cr` to the stage.
void paintPaper(cairo_t* cr);

}  // namespace shici
