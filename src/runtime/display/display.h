#pragma once

// The display tree: objects, containers, bitmaps and buttons.
//
// Objects are owned by their parent container through shared_ptr; the parent link is a
// plain back pointer that the container keeps up to date. Rendering goes through cairo
// with the object's global transform already set on the context, so everything is drawn
// at the scale of the surface it lands on.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/display/geometry.h"
#include "runtime/platform/owning_thread.h"

namespace shici {

class PixelPool;

class Container;
class DisplayRoot;
class Module;

// A walk over a tree in drawing order: every object shown (visible, not fully transparent)
// is counted once, before its children. A draw may cover only the objects counted in
// [from, to); containers draw nothing of their own.
struct DrawWalk {
  std::size_t from = 0, to = SIZE_MAX;
  std::size_t at = 0;  // the count of the next object
  // When set, the walk draws only the first object of the range that draws anything (not a
  // container), through DisplayObject::drawOver with these pixels beneath it.
  cairo_surface_t* under = nullptr;
  std::size_t after = 0;            // then: the count after that object, 0 when none was met
  cairo_rectangle_int_t covered{};  // and where it drew, empty when it could not
};

// A bitmap's pixels: a cairo image surface, premultiplied ARGB32, or RGB24 when nothing of
// it is transparent. An image read from a module keeps the stored file it came from (shared,
// not copied) and decodes it when first drawn or hit tested; its pixels may be let go and
// are then decoded again, the same, at the next use. One that fails to decode is told once
// on standard error and shows nothing.
//
// An image may be made on any thread; its pixels belong to the thread that first uses them
// (the drawing thread), and debug builds check that every use but decodePrepared() is there.
class Image {
 public:
  explicit Image(cairo_surface_t* surface);  // decoded already; takes ownership
  // A stored PNG or WebP whose header promises `width` x `height`, and no alpha channel
  // when `opaque`. `name` is what a message about it names (module file and entry).
  Image(std::shared_ptr<const std::vector<std::uint8_t>> stored, int width, int height, bool opaque,
        std::string name);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels, decoded now when they are not held (in `pool`'s memory when given); null
  // when they do not decode.
  cairo_surface_t* surface(PixelPool* pool = nullptr) const;
  // Whether every pixel is fully opaque, as far as is known without decoding.
  bool opaque() const { return opaque_; }
  // Alpha (0..255) of the pixel at (x, y), 0 outside the image.
  int alphaAt(int x, int y) const;
  // The image resampled to w x h, kept while that size holds; one copy an image, shared by
  // every bitmap that shows it. Null when the copy would be more than four times the
  // image: that is drawn scaled instead. Made in `pool`'s memory when given.
  const Image* scaledTo(int w, int h, PixelPool* pool = nullptr) const;
  // Whether a draw at w x h by whole factors had better enlarge straight onto its target
  // than make that copy: the first draw at a size does (a picture drawn once, into a kept
  // backdrop, never needs the copy); a picture drawn there again gets it.
  bool enlargeStraight(int w, int h) const;

  // Decoded bytes held now, the scaled copy included.
  std::size_t heldBytes() const;
  // Lets the pixels go when they can be decoded again (the scaled copy too).
  void dropPixels() const;
  // How many times the stored file was decoded.
  int decodes() const { return decodes_; }
  const std::string& name() const { return name_; }  // as its failure is told
  // True once, after its stored file turned out not to decode: the failure is to be told.
  bool failureToTell() const {
    drawing_.check("an image's pixels (Image::failureToTell)");
    return failed_ && !std::exchange(toldFailure_, true);
  }

  // Decoding on another thread, into pixels made on the drawing thread: prepareDecode()
  // makes them (false when the image holds its pixels, has nothing to decode or decodes only
  // on the drawing thread); decodePrepared() fills them, on any thread, allocating no
  // pixels; finishDecode(), on the drawing thread again, keeps them, or tells of the failure
  // as surface() does. A prepared image is finished before it is used. Pixels are made in
  // `pool`'s memory when given.
  bool prepareDecode(PixelPool* pool = nullptr) const;
  void decodePrepared() const;
  void finishDecode(PixelPool* pool = nullptr) const;

 private:
  cairo_surface_t* keep(cairo_surface_t* decoded) const;  // decoded now, or null
  std::shared_ptr<const std::vector<std::uint8_t>> stored_;
  std::string name_;
  int width_, height_;
  mutable bool opaque_;
  mutable cairo_surface_t* surface_ = nullptr;
  mutable cairo_surface_t* prepared_ = nullptr;  // made to decode into
  mutable bool preparedOk_ = false;              // and filled
  mutable bool failed_ = false;
  mutable bool toldFailure_ = false;
  mutable int decodes_ = 0;
  mutable std::unique_ptr<Image> scaled_;
  mutable int straightW_ = 0, straightH_ = 0;  // the size last enlarged straight
  [[no_unique_address]] OwningThread drawing_{OwningThread::FirstToCheck{}};
};

// A click as its handler sees it: `control` is the object the handler was wired to, which
// is also the one whose name the handler reads when the press landed on a part inside it.
struct Click {
  class DisplayObject& control;
  Point stage;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  using ClickHandler = std::function<void(const Click&)>;

  DisplayObject();
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  Container* parent() const { return parent_; }

  bool visible() const { return visible_; }
  void setVisible(bool v);

  // Placement in the parent's coordinates.
  void setPlacement(double x, double y, double sx, double sy, double rotation, double alpha);
  void setPosition(double x, double y);
  Point position() const { return {x_, y_}; }
  double alpha() const { return alpha_; }
  Affine localTransform() const;
  Affine globalTransform() const;  // up to the topmost ancestor

  // Bounds in the object's own coordinates, children included.
  virtual Rect localBounds() const { return {}; }
  // Visible bounds on the stage (empty when the object or an ancestor is hidden).
  Rect stageBounds() const;
  bool shownOnStage() const;  // visible itself and through every ancestor

  // Hit test of this object alone at a point in its own coordinates (alpha or hit area).
  virtual bool hitsLocal(Point p) const { return false; }

  // Clicks. A handler is identified by its owner and name: wiring the same pair again keeps
  // one wiring. Handlers whose owner module has ended are never run.
  // `alive` is the owning module's token: once it is gone or false, the handler is dead.
  void wireClick(const void* owner, std::string_view handler, ClickHandler fn,
                 std::weak_ptr<const bool> alive = {});
  void unwireClick(const void* owner, std::string_view handler);
  bool wired() const { return !clickHandlers_.empty(); }
  void deliverClick(const Click& click);

  // Pointer state, for buttons; containers pass it on.
  virtual void setPointerState(int state) {}

  // Draws the object with `cr`'s matrix already at this object's global transform.
  virtual void draw(cairo_t* cr, double alpha) const {}
  // Draws it as draw() does, but as though the target held the pixels of `under` (an image
  // surface of the target's size and format) wherever the object lies, a rectangle of device
  // pixels it gives in `*covered`. False, and nothing drawn, when it cannot.
  virtual bool drawOver(cairo_t* cr, double alpha, cairo_surface_t* under,
                        cairo_rectangle_int_t* covered) const {
    return false;
  }
  // Whether drawing it on device matrix `m` at `alpha` covers the device pixels `clip`
  // (x0, y0, x1, y1) wholly and opaquely, so that nothing drawn before it there shows.
  virtual bool hides(const cairo_matrix_t& m, double alpha, const int clip[4]) const {
    return false;
  }
  // Adds to `out` the pictures that draw() decodes when they hold no pixels (a container:
  // those of everything it shows, covered or not).
  virtual void picturesDrawn(std::vector<std::shared_ptr<const Image>>* out) const {}

  // Marks where the object stands as changed, shown or not (a few pixels wider, for ink that
  // strays past its box), on the tree's root. Changes made through this class's mutators
  // mark their own rectangle.
  void invalidate();
  // Marks everything on the tree's root as changed.
  void invalidateAll();
  // When the object last changed, in its tree's count of changes (0: not since it joined).
  std::uint64_t changedAt() const { return changedAt_; }

  // The root of the tree the object stands in, or null when it stands in none.
  DisplayRoot* root() const;

 protected:
  friend class Container;
  virtual DisplayRoot* asRoot() { return nullptr; }
  Container* parent_ = nullptr;

 private:
  struct Wiring {
    const void* owner;
    std::string handler;
    ClickHandler fn;
    std::weak_ptr<const bool> alive;
    bool tied;  // to a module's life, through `alive`: runs only while it is alive
  };
  std::string name_;
  bool visible_ = true;
  double x_ = 0, y_ = 0, sx_ = 1, sy_ = 1, rotation_ = 0, alpha_ = 1;
  std::vector<Wiring> clickHandlers_;
  std::uint64_t changedAt_ = 0;
};

using DisplayPtr = std::shared_ptr<DisplayObject>;

class Container : public DisplayObject {
 public:
  ~Container() override;

  void addChild(DisplayPtr child);                       // topmost
  void addChildAt(DisplayPtr child, std::size_t index);  // 0 = beneath all others
  bool removeChild(const DisplayObject* child);
  void removeAllChildren();
  std::size_t numChildren() const { return children_.size(); }
  const std::vector<DisplayPtr>& children() const { return children_; }
  bool contains(const DisplayObject* o) const;

  Rect localBounds() const override;
  void picturesDrawn(std::vector<std::shared_ptr<const Image>>* out) const override;
  // Draws the children, from the topmost one that hides all the rest on.
  void draw(cairo_t* cr, double alpha) const override;
  // Draws the children whose counts fall in the walk's range, moving the walk on past
  // every object shown below this container.
  void drawChildren(cairo_t* cr, double alpha, DrawWalk& walk) const;
  // The count of the last object in [from, to) that hides everything `cr` would draw (its
  // whole clip) from what comes before it; `from` when none does. `cr`'s matrix is at this
  // container's space, as for drawChildren.
  std::size_t firstShown(cairo_t* cr, double alpha, std::size_t from, std::size_t to) const;
  // Decodes side by side, through the pixel cache of `cr`, the pictures that drawChildren
  // would decode one by one for the objects counted in [from, to).
  void decodeAhead(cairo_t* cr, std::size_t from, std::size_t to) const;

  // Visits every object shown below this container in drawing order, until `visit` says
  // false; returns false when it did.
  bool visitShown(const std::function<bool(const DisplayObject&)>& visit) const;
  void setPointerState(int state) override {}

  // The topmost shown object under a stage point, searching children from the top.
  DisplayObject* hitTest(Point stage);

 private:
  void findCover(const cairo_matrix_t& m, double alpha, const int clip[4], DrawWalk& walk,
                 std::size_t* cover) const;
  void findDrawn(DrawWalk& walk, std::vector<std::shared_ptr<const Image>>* out) const;
  std::vector<DisplayPtr> children_;
};

class Bitmap : public DisplayObject {
 public:
  explicit Bitmap(std::shared_ptr<const Image> image);
  Rect localBounds() const override;
  bool hitsLocal(Point p) const override;
  void draw(cairo_t* cr, double alpha) const override;
  bool drawOver(cairo_t* cr, double alpha, cairo_surface_t* under,
                cairo_rectangle_int_t* covered) const override;
  bool hides(const cairo_matrix_t& m, double alpha, const int clip[4]) const override;
  void picturesDrawn(std::vector<std::shared_ptr<const Image>>* out) const override;

 private:
  void drawScaled(cairo_t* cr, double alpha) const;  // through the current matrix
  std::shared_ptr<const Image> image_;
};

// A control with up, over and down looks and an optional hit area.
class Button : public DisplayObject {
 public:
  enum State { kUp = 0, kOver = 1, kDown = 2 };
  Button(DisplayPtr up, DisplayPtr over, DisplayPtr down, Rect hitArea);

  State state() const { return state_; }
  void setPointerState(int state) override;
  Rect localBounds() const override;
  bool hitsLocal(Point p) const override;
  void draw(cairo_t* cr, double alpha) const override;
  void picturesDrawn(std::vector<std::shared_ptr<const Image>>* out) const override;

 private:
  const DisplayPtr& look() const;
  DisplayPtr looks_[3];
  Rect hit_;
  State state_ = kUp;
};

}  // namespace shici
