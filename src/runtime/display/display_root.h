#pragma once

// The root of a display tree, owned by the stage: the record of what changed since the last
// frame (the damage region), and the drawing of the whole tree over the stage's paper,
// through the backdrop that keeps the tree's unchanging bottom from frame to frame.
//
// The tree belongs to the thread that made its root, the stage's thread: every change to an
// object standing in it, and every draw of it, is made there (debug builds check it).

#include <cairo.h>

#include <cstdint>

#include "runtime/display/backdrop.h"
#include "runtime/display/display.h"
#include "runtime/display/geometry.h"
#include "runtime/display/pixel_cache.h"
#include "runtime/platform/owning_thread.h"

namespace shici {

class DisplayRoot final : public Container {
 public:
  DisplayRoot() = default;

  // ---- what changed ----
  // The picture changed within a rectangle of the stage, or everywhere.
  void markChanged(const Rect& stage);
  void markAllChanged();
  // Whether anything changed since the last take, and where: `*full` when everything must
  // be drawn again, else `*region` (stage coordinates) holds every change. Clears the record.
  bool takeDamage(Rect* region, bool* full);
  // The tree's count of changes, one more each call: objects note when they last changed.
  std::uint64_t countChange() { return ++changes_; }
  std::uint64_t changes() const { return changes_; }

  // ---- drawing ----
  // Draws the stage: the paper wherever no object draws, then the tree, clipped to the
  // stage. `cr`'s matrix maps stage coordinates to the surface; its clip limits the drawing.
  void render(cairo_t* cr);
  // Drawn through the backdrop (the default), or every object every time.
  void useBackdrop(bool on) { useBackdrop_ = on; }
  // The decoded pixels of what it draws.
  PixelCache& pixels() { return pixels_; }
  // The thread the tree belongs to.
  const OwningThread& owningThread() const { return owner_; }

 private:
  DisplayRoot* asRoot() override { return this; }

  bool any_ = true, full_ = true;
  Rect region_;
  std::uint64_t changes_ = 0;
  std::uint64_t everything_ = 0;  // how many times everything changed at once
  bool useBackdrop_ = true;
  [[no_unique_address]] OwningThread owner_;
  PixelCache pixels_;
  Backdrop backdrop_;
};

}  // namespace shici
