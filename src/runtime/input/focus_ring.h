#pragma once

// The ring that marks the keyboard focus, around the control's shape as it is drawn: a
// rounded card gets a rounded ring, a disc a round one, a disc over its label one ring
// round both. The shape is what the control's pixels cover (at least half opaque), with
// gaps narrower than a few pixels closed and small notches filled, so that the ring runs
// smoothly; a control that draws nothing is ringed round its box.
//
// Two tones, a little apart from the control: dark ink inside, pale paper outside. Whatever lies
// beside the ring, one of the two stands out from it at least 3:1 (ink against anything lighter
// than a mid grey, paper against anything darker).
//
// The picture is made once for a control and kept while the control stands where it stood
// and looks as it looked.

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "runtime/display/display.h"
#include "runtime/display/geometry.h"

namespace shici {

class FocusRing {
 public:
  FocusRing() = default;
  FocusRing(const FocusRing&) = delete;
  FocusRing& operator=(const FocusRing&) = delete;

  // Draws the ring around `control`; `cr` is at stage coordinates.
  void draw(cairo_t* cr, const DisplayObject& control);
  // The part of the stage the ring around `control` covers.
  Rect bounds(const DisplayObject& control);

  static constexpr double kGap = 2;    // what is left of the background round the control
  static constexpr double kInk = 4;    // the dark band's width, next to the gap
  static constexpr double kPaper = 3;  // the pale band's width, outside the dark one

 private:
  // Makes the picture for `control` unless the one kept is still its own.
  void update(const DisplayObject& control);

  struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };
  std::weak_ptr<const DisplayObject> control_;  // the picture's control
  Rect controlBounds_;                          // where it stood
  std::uint64_t changedAt_ = 0;                 // and its last change then
  std::unique_ptr<cairo_surface_t, SurfaceFree> picture_;
  int x_ = 0, y_ = 0;  // the picture's top left on the stage
  Rect bounds_;        // what of it is drawn
};

}  // namespace shici
