/*
 * Keeps a tree of drawable objects, paints it through cairo and finds the object under a point. A
 * change climbs to the root of its tree, which notes the area to draw again; an object in no tree
 * notes nothing. Drawing numbers the shown objects depth first, looks for the last one that covers
 * the clip, decodes the pictures from there on, then paints them. The walks that count must skip
 * and number alike, since a number found by one is used by another. Pictures decode on first need
 * and may drop their pixels if the stored bytes are there to decode again.
 */
#include "runtime/display/display.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/display/display_root.h"
#include "runtime/display/pixel_blit.h"
#include "runtime/display/pixel_cache.h"
#include "runtime/display/pixel_pool.h"
#include "runtime/display/pixel_scale.h"
#include "runtime/module_file/asset_decoding.h"

namespace shici {

// ---- Image ----

Image::Image(cairo_surface_t* surface)
    : width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)),
      opaque_(cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24),
      surface_(surface) {}

// Width, height and opacity are taken on trust until the first decode: `keep` then refuses pixels
// of another size and sets `opaque_` from the real format.
Image::Image(std::shared_ptr<const std::vector<std::uint8_t>> stored, int width, int height,
             bool opaque, std::string name)
    : stored_(std::move(stored)),
      name_(std::move(name)),
      width_(width),
      height_(height),
      opaque_(opaque) {}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
  if (prepared_) cairo_surface_destroy(prepared_);
}

// A failed decode is remembered in `failed_`, so a bad picture is tried once and gives null from
// then on. The surface returned stays the image's own; callers must not destroy it.
cairo_surface_t* Image::surface(PixelPool* pool) const {
  drawing_.check("an image's pixels (Image::surface)");
  if (surface_ || failed_ || !stored_) return surface_;
  return keep(decodeBitmapPixels(*stored_, pool));
}

// Takes over `decoded`; null counts as a failed decode. Pixels of the wrong size are refused
// because layout, hit tests and the byte count all go by `width_` and `height_`.
cairo_surface_t* Image::keep(cairo_surface_t* decoded) const {
  ++decodes_;
  surface_ = decoded;
  if (surface_ && (cairo_image_surface_get_width(surface_) != width_ ||
                   cairo_image_surface_get_height(surface_) != height_)) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
  if (!surface_) {
    failed_ = true;  // told by the pixel cache of the frame that drew it
    return nullptr;
  }
  opaque_ = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24;
  return surface_;
}

// First of three steps that split a decode: this one makes the empty surface, `decodePrepared`
// fills it, `finishDecode` hands it to `keep`. False means there is nothing to fill, because the
// pixels are there, under way, failed or without a stored form.
bool Image::prepareDecode(PixelPool* pool) const {
  drawing_.check("an image's pixels (Image::prepareDecode)");
  if (surface_ || prepared_ || failed_ || !stored_) return false;
  prepared_ = bitmapPixelsFor(*stored_, pool);
  preparedOk_ = false;
  return prepared_ != nullptr;
}

// Touches just the stored bytes and the prepared surface, and alone of the three steps makes no
// thread check. The result waits in `preparedOk_` for `finishDecode`.
void Image::decodePrepared() const {
  preparedOk_ = prepared_ && decodeBitmapInto(*stored_, prepared_);
}

void Image::finishDecode(PixelPool* pool) const {
  drawing_.check("an image's pixels (Image::finishDecode)");
  if (!prepared_) return;
  // Emptied before the surface is handed on, so that it never has two owners and a second call
  // does nothing.
  cairo_surface_t* filled = std::exchange(prepared_, nullptr);
  if (!preparedOk_) {
    cairo_surface_destroy(filled);
    filled = nullptr;
  }
  // A failed fill goes through `keep` as null, which marks the image failed just as a direct
  // decode would.
  keep(filled ? finishBitmapPixels(filled, pool) : nullptr);
}

// Counts decoded pixels, those being prepared and the scaled copy; the stored bytes are left out.
std::size_t Image::heldBytes() const {
  drawing_.check("an image's pixels (Image::heldBytes)");
  std::size_t held = scaled_ ? scaled_->heldBytes() : 0;
  for (cairo_surface_t* s : {surface_, prepared_})
    if (s) held += std::size_t(cairo_image_surface_get_stride(s)) * std::size_t(height_);
  return held;
}

// Tells whether to enlarge straight from the original instead of keeping a copy. A new size
// answers true once and is remembered; the same size asked again answers false, so a copy is made.
// A zoom through 200, 210 and 220 pixels thus makes no copies, while a picture that stays at 220
// gets one on the second call.
bool Image::enlargeStraight(int w, int h) const {
  drawing_.check("an image's pixels (Image::enlargeStraight)");
  if (scaled_ && scaled_->width() == w && scaled_->height() == h) return false;
  if (straightW_ == w && straightH_ == h) return false;
  straightW_ = w, straightH_ = h;
  return true;
}

void Image::dropPixels() const {
  drawing_.check("an image's pixels (Image::dropPixels)");
  straightW_ = straightH_ = 0;
  scaled_.reset();
  // Without stored bytes the surface is the sole source of the pixels, so it stays; the scaled
  // copy can be made again from it.
  if (!stored_ || !surface_) return;
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
}

// Gives the one kept copy at `w` by `h`, made anew when the size differs. The pointer is good
// until another size is asked for or the pixels are dropped.
const Image* Image::scaledTo(int w, int h, PixelPool* pool) const {
  drawing_.check("an image's pixels (Image::scaledTo)");
  // A copy may hold at most four times the original's pixels: a 100 x 100 image gets one at 200 x
  // 200 (40000), but not at 201 x 200.
  if (double(w) * h > 4.0 * width() * height()) return nullptr;
  cairo_surface_t* source = surface(pool);
  if (!source) return nullptr;
  if (!scaled_ || scaled_->width() != w || scaled_->height() != h) {
    // The old copy goes before the new one is made, so the two are not held together.
    scaled_.reset();
    // Every pixel is written below (the paint with SOURCE and padded edges): a pool's
    // uncleared pixels do.
    const cairo_format_t format = cairo_image_surface_get_format(source);
    cairo_surface_t* s = pool ? pool->make(format, w, h) : cairo_image_surface_create(format, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      return nullptr;
    }
    if (w % width() == 0 && h % height() == 0 && wholeFactors(w / width(), h / height())) {
      // Cairo needs the flush before its pixels are written directly, and
      // `cairo_surface_mark_dirty` after, to see what was written.
      cairo_surface_flush(s);
      enlargeInto(source, w / width(), h / height(), {0, 0, w, h}, cairo_image_surface_get_data(s),
                  cairo_image_surface_get_stride(s));
      cairo_surface_mark_dirty(s);
    } else {
      cairo_t* sc = cairo_create(s);
      cairo_scale(sc, double(w) / width(), double(h) / height());
      cairo_set_source_surface(sc, source, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(sc), CAIRO_FILTER_GOOD);
      // Without padding, the filter would mix transparent black from outside the image into the
      // edge pixels.
      cairo_pattern_set_extend(cairo_get_source(sc), CAIRO_EXTEND_PAD);
      cairo_set_operator(sc, CAIRO_OPERATOR_SOURCE);
      cairo_paint(sc);
      cairo_destroy(sc);
    }
    // The new `Image` owns `s`. It has no stored bytes, so its pixels live as long as the copy
    // does.
    scaled_ = std::make_unique<Image>(s);
  }
  return scaled_.get();
}

// Alpha from 0 to 255; points outside and images that do not decode give 0. May decode the image,
// without a pool.
int Image::alphaAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  cairo_surface_t* pixels = surface();
  if (!pixels) return 0;
  const unsigned char* data = cairo_image_surface_get_data(pixels);
  if (!data) return 0;
  // The top byte of an RGB24 pixel is undefined in cairo, so it must not be read as alpha.
  if (cairo_image_surface_get_format(pixels) != CAIRO_FORMAT_ARGB32) return 255;
  int stride = cairo_image_surface_get_stride(pixels);
  auto px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
  // ARGB32 is one native 32-bit word with alpha on top, whatever the byte order: 0x80402010 gives
  // 128.
  return static_cast<int>(px >> 24);
}

// ---- DisplayObject ----

namespace {

// A change to an object that stands in a tree is made on the thread that owns the tree (debug
// builds check it); one in no tree yet may be made anywhere.
void checkTreeThread(const DisplayObject& o, const char* what) {
  if constexpr (OwningThread::kChecks)
    if (const DisplayRoot* tree = o.root()) tree->owningThread().check(what);
}

}  // namespace

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

// The topmost ancestor decides: null when it is not a display root, as for an object not yet added
// or already removed.
DisplayRoot* DisplayObject::root() const {
  const DisplayObject* top = this;
  while (top->parent_) top = top->parent_;
  return const_cast<DisplayObject*>(top)->asRoot();
}

// Marks the area the object covers now. Whoever moves it must call this before and after, as
// `setPlacement` does.
void DisplayObject::invalidate() {
  DisplayRoot* tree = root();
  if (!tree) return;  // not on show: nothing to draw again
  tree->owningThread().check("the display tree (an object on it changed)");
  // Stamped even when the bounds are empty, since the backdrop compares this count to learn
  // whether an object in its picture changed.
  changedAt_ = tree->countChange();
  Rect r = globalTransform().apply(localBounds());
  if (r.empty()) return;
  // Six stage units on each side: bounds of 100 x 50 at (10, 20) are marked as 112 x 62 at (4,
  // 14).
  constexpr double kMargin = 6;
  tree->markChanged(Rect{r.x - kMargin, r.y - kMargin, r.w + 2 * kMargin, r.h + 2 * kMargin});
}

void DisplayObject::invalidateAll() {
  if (DisplayRoot* tree = root()) {
    tree->owningThread().check("the display tree (an object on it changed)");
    tree->markAllChanged();
  }
}

// One mark is enough here: an object's own bounds do not depend on its visibility, so the same
// area is marked whether it appears or goes.
void DisplayObject::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  invalidate();
}

void DisplayObject::setPlacement(double x, double y, double sx, double sy, double rotation,
                                 double alpha) {
  // Setting the same values again marks nothing, so the object still counts as standing still.
  if (x == x_ && y == y_ && sx == sx_ && sy == sy_ && rotation == rotation_ && alpha == alpha_)
    return;
  invalidate();  // where it was
  x_ = x, y_ = y, sx_ = sx, sy_ = sy, rotation_ = rotation, alpha_ = alpha;
  invalidate();  // where it is now
}

void DisplayObject::setPosition(double x, double y) {
  setPlacement(x, y, sx_, sy_, rotation_, alpha_);
}

// Applied to a point from right to left: scale, rotation, then position. At scale 2, position (10,
// 0) and no rotation, local (3, 0) lands at (16, 0).
Affine DisplayObject::localTransform() const {
  return Affine::translate(x_, y_) * Affine::rotate(rotation_) * Affine::scale(sx_, sy_);
}

Affine DisplayObject::globalTransform() const {
  Affine t = localTransform();
  for (const Container* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
  return t;
}

// Looks at the visible flags up the chain, not at alpha nor at whether the chain ends in a display
// root.
bool DisplayObject::shownOnStage() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->visible_) return false;
  return true;
}

Rect DisplayObject::stageBounds() const {
  if (!shownOnStage()) return {};
  return globalTransform().apply(localBounds());
}

// Owner and handler name together identify a wiring; for a pair already there, the new `fn` and
// `alive` are dropped.
void DisplayObject::wireClick(const void* owner, std::string_view handler, ClickHandler fn,
                              std::weak_ptr<const bool> alive) {
  for (auto& w : clickHandlers_) {
    if (w.owner == owner && w.handler == handler) return;  // already wired: stays once
  }
  // Read before `alive` is moved away below. An empty `alive` makes an untied wiring, which
  // `deliverClick` calls without asking.
  const bool tied = !alive.expired();
  clickHandlers_.push_back({owner, std::string(handler), std::move(fn), std::move(alive), tied});
}

void DisplayObject::unwireClick(const void* owner, std::string_view handler) {
  std::erase_if(clickHandlers_,
                [&](const Wiring& w) { return w.owner == owner && w.handler == handler; });
}

void DisplayObject::deliverClick(const Click& click) {
  // Copy: a handler may rewire, or end the module that owns this object.
  auto self = shared_from_this();
  // A handler wired during the click first runs at the next one; one unwired during it still runs
  // from this copy.
  std::vector<Wiring> handlers = clickHandlers_;
  for (auto& w : handlers) {
    // Asked just before each call, so a handler that ends its owner's module also silences that
    // module's later handlers in the same click.
    if (w.tied) {
      auto alive = w.alive.lock();
      if (!alive || !*alive) continue;
    }
    w.fn(click);
  }
}

// ---- Container ----

namespace {

// Whether an object can be drawn through device matrix `m`: every entry finite, within a
// scale and a reach far past any screen, and the matrix invertible. Anything else is drawn
// as nothing (it would show on no pixel, or too thin to see): cairo refuses such a matrix by
// putting the whole context in an error state, and nothing drawn after would show.
bool drawable(const cairo_matrix_t& m) {
  constexpr double kScale = 1e6, kReach = 1e7, kThinnest = 1e-12;
  // Written as a negated `<=` so that NaN, which fails every comparison, is refused too.
  for (double v : {m.xx, m.yx, m.xy, m.yy})
    if (!(std::abs(v) <= kScale)) return false;
  // The determinant is the factor by which area changes: a scale of 1e-7 both ways gives 1e-14,
  // under the limit, and a scale of 0 gives 0.
  const double det = m.xx * m.yy - m.xy * m.yx;
  return std::abs(det) >= kThinnest && std::abs(m.x0) <= kReach && std::abs(m.y0) <= kReach;
}

// The objects a walk counts below `box`: those shown, at every depth.
std::size_t shownBelow(const Container& box) {
  // Must skip just what the walks skip. A box that cannot be drawn is not entered, and this count
  // moves the walk past its contents so later objects keep their numbers.
  std::size_t n = 0;
  for (auto& c : box.children()) {
    if (!c->visible() || c->alpha() <= 0) continue;
    ++n;
    if (const auto* inner = dynamic_cast<const Container*>(c.get())) n += shownBelow(*inner);
  }
  return n;
}

cairo_matrix_t placedOn(const DisplayObject& o, const cairo_matrix_t& parent) {
  const Affine t = o.localTransform();
  const cairo_matrix_t local{t.a, t.b, t.c, t.d, t.tx, t.ty};
  cairo_matrix_t placed;
  // `cairo_matrix_multiply` applies its first matrix first: the object's own, then the parent's.
  cairo_matrix_multiply(&placed, &local, &parent);
  return placed;
}

}  // namespace

Container::~Container() {
  // Children are shared and may outlive the box; their plain parent pointer would dangle.
  for (auto& c : children_) c->parent_ = nullptr;
}

void Container::addChild(DisplayPtr child) {
  addChildAt(std::move(child), children_.size());
}

void Container::addChildAt(DisplayPtr child, std::size_t index) {
  if (!child || child.get() == this) return;
  checkTreeThread(*this, "the display tree (Container::addChild)");
  // Leaving the old parent comes before the index is clamped, so within one box the index counts
  // the children left: moving A to 2 in A, B, C gives B, C, A.
  if (child->parent_) child->parent_->removeChild(child.get());
  index = std::min(index, children_.size());
  child->parent_ = this;
  DisplayObject* added = child.get();
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  // Comes after the parent is set, because `invalidate` finds the tree through it.
  added->invalidate();
}

bool Container::removeChild(const DisplayObject* child) {
  checkTreeThread(*this, "the display tree (Container::removeChild)");
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const DisplayPtr& c) { return c.get() == child; });
  if (it == children_.end()) return false;
  DisplayPtr keep = *it;  // released after the vector no longer refers to it
  // Must come before the parent is cleared: afterwards the child finds no tree, and its old area
  // would not be drawn again.
  keep->invalidate();
  keep->parent_ = nullptr;
  children_.erase(it);
  return true;
}

void Container::removeAllChildren() {
  checkTreeThread(*this, "the display tree (Container::removeAllChildren)");
  invalidateAll();
  // Moved out first, so the box is already empty when the children lose their parent and are
  // released.
  auto old = std::move(children_);
  children_.clear();
  for (auto& c : old) c->parent_ = nullptr;
}

// An object counts as inside itself; null is inside nothing.
bool Container::contains(const DisplayObject* o) const {
  for (; o; o = o->parent()) {
    if (o == this) return true;
  }
  return false;
}

Rect Container::localBounds() const {
  Rect r;
  for (auto& c : children_) {
    if (!c->visible()) continue;
    r = r.united(c->localTransform().apply(c->localBounds()));
  }
  return r;
}

void Container::picturesDrawn(std::vector<std::shared_ptr<const Image>>* out) const {
  for (auto& c : children_)
    if (c->visible() && c->alpha() > 0) c->picturesDrawn(out);
}

// `alpha` already includes this box's own alpha; the walks multiply in that of each child. Objects
// before the last full cover are skipped.
void Container::draw(cairo_t* cr, double alpha) const {
  DrawWalk all{firstShown(cr, alpha, 0, SIZE_MAX)};
  decodeAhead(cr, all.from, all.to);
  drawChildren(cr, alpha, all);
}

void Container::decodeAhead(cairo_t* cr, std::size_t from, std::size_t to) const {
  PixelCache* cache = PixelCache::of(cr);
  if (!cache) return;
  std::vector<std::shared_ptr<const Image>> pictures;
  DrawWalk walk{from, to};
  findDrawn(walk, &pictures);
  cache->decodeAhead(pictures);
}

// The same walk as drawChildren, noting what it would draw.
void Container::findDrawn(DrawWalk& walk, std::vector<std::shared_ptr<const Image>>* out) const {
  for (auto& c : children_) {
    if (!c->visible() || c->alpha() <= 0) continue;
    // Boxes take a number as well as leaves: a box of two bitmaps followed by a bitmap gives 0, 1,
    // 2 and 3.
    const std::size_t count = walk.at++;
    if (count >= walk.to) return;
    if (const auto* box = dynamic_cast<const Container*>(c.get()))
      box->findDrawn(walk, out);
    else if (count >= walk.from)
      c->picturesDrawn(out);
  }
}

// Number of the last object in the range that hides the whole clip, or `from` when none does.
std::size_t Container::firstShown(cairo_t* cr, double alpha, std::size_t from,
                                  std::size_t to) const {
  double x0, y0, x1, y1;
  cairo_save(cr);
  // Under the identity matrix the clip comes out in device pixels. It is then rounded outwards, so
  // 10.4 to 50.2 becomes 10 to 51 and a cover must reach the partly shown edge pixels too.
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  cairo_restore(cr);
  const int clip[4] = {int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)),
                       int(std::ceil(y1))};
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  DrawWalk walk{from, to};
  std::size_t cover = from;
  findCover(m, alpha, clip, walk, &cover);
  return cover;
}

// The same walk as drawChildren, with the matrices it would set.
void Container::findCover(const cairo_matrix_t& m, double alpha, const int clip[4], DrawWalk& walk,
                          std::size_t* cover) const {
  for (auto& c : children_) {
    if (!c->visible() || c->alpha() <= 0) continue;
    const std::size_t count = walk.at++;
    if (count >= walk.to) return;
    const cairo_matrix_t placed = placedOn(*c, m);
    const auto* box = dynamic_cast<const Container*>(c.get());
    if (!drawable(placed)) {
      // Skipped with all its contents, but still counted, as in `drawChildren`.
      if (box) walk.at += shownBelow(*box);
      continue;
    }
    if (box)
      box->findCover(placed, alpha * c->alpha(), clip, walk, cover);
    else if (count >= walk.from && c->hides(placed, alpha * c->alpha(), clip))
      *cover = count;
  }
}

// Draws the leaves numbered from `walk.from` up to, not including, `walk.to`. With `walk.under`
// set it handles one leaf and stops.
void Container::drawChildren(cairo_t* cr, double alpha, DrawWalk& walk) const {
  for (auto& c : children_) {
    if (!c->visible() || c->alpha() <= 0) continue;
    const std::size_t count = walk.at++;
    const auto* box = dynamic_cast<const Container*>(c.get());
    // A box before the range is still entered, since its contents may lie in it. For 2 to 4 with a
    // box at 0, leaf 1 is passed over and leaves 2 and 3 are drawn.
    if (!box && (count < walk.from || count >= walk.to)) continue;
    if (count >= walk.to) return;
    cairo_matrix_t device;
    cairo_get_matrix(cr, &device);
    const cairo_matrix_t placed = placedOn(*c, device);
    if (!drawable(placed)) {
      if (box) walk.at += shownBelow(*box);
      continue;
    }
    cairo_save(cr);
    cairo_set_matrix(cr, &placed);
    if (box) {
      box->drawChildren(cr, alpha * c->alpha(), walk);
    } else if (walk.under) {
      if (!c->drawOver(cr, alpha * c->alpha(), walk.under, &walk.covered)) walk.covered = {};
      // Ends the walk at this leaf and tells where to go on: leaf 5 leaves 6 in both. An empty
      // `covered` tells the backdrop to copy its whole picture and draw the leaf again the usual
      // way.
      walk.after = walk.to = count + 1;
    } else {
      c->draw(cr, alpha * c->alpha());
    }
    cairo_restore(cr);
  }
}

// Visits in the walks' order with the same skips, so the object visited k-th from zero has number
// k; the backdrop relies on this. A false from `visit` stops everything.
bool Container::visitShown(const std::function<bool(const DisplayObject&)>& visit) const {
  for (auto& c : children_) {
    if (!c->visible() || c->alpha() <= 0) continue;
    if (!visit(*c)) return false;
    if (const auto* box = dynamic_cast<const Container*>(c.get()); box && !box->visitShown(visit))
      return false;
  }
  return true;
}

namespace {
DisplayObject* hitIn(DisplayObject* o, const Affine& parentToStage, Point stage) {
  if (!o->visible()) return nullptr;
  Affine t = parentToStage * o->localTransform();
  if (auto* c = dynamic_cast<Container*>(o)) {
    const auto& kids = c->children();
    // Backwards, because the last child is drawn on top. A box itself is never the answer, only a
    // leaf inside it.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      if (auto* hit = hitIn(it->get(), t, stage)) return hit;
    }
    return nullptr;
  }
  if (!t.invertible()) return nullptr;
  Point local = t.inverse().apply(stage);
  return o->hitsLocal(local) ? o : nullptr;
}
}  // namespace

DisplayObject* Container::hitTest(Point stage) {
  // Starts from the parent's transform because `hitIn` multiplies in this box's own.
  Affine toStage = parent() ? parent()->globalTransform() : Affine{};
  return hitIn(this, toStage, stage);
}

// ---- Bitmap ----

Bitmap::Bitmap(std::shared_ptr<const Image> image) : image_(std::move(image)) {}

Rect Bitmap::localBounds() const {
  return image_ ? Rect{0, 0, double(image_->width()), double(image_->height())} : Rect{};
}

// Rounds down rather than towards zero: -0.5 becomes -1, outside the image, where a plain cast
// would give column 0.
bool Bitmap::hitsLocal(Point p) const {
  if (!image_) return false;
  // Pixels with alpha under 16 let the click through to what lies beneath.
  return image_->alphaAt(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))) >=
         16;
}

namespace {

// An upright draw copies whole device pixels: the image, or its copy at the device size,
// from the nearest whole pixel, which is both crisp and far cheaper than filtering the whole
// image every frame. `*w` and `*h` get the device size; false when the matrix is not upright.
bool upright(const Image& image, const cairo_matrix_t& m, int* w, int* h) {
  // On false the sizes are left unset. On true they are rounded and can be 0; an image 101 wide at
  // scale 0.5 gives 51.
  if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) return false;
  *w = static_cast<int>(std::lround(image.width() * m.xx));
  *h = static_cast<int>(std::lround(image.height() * m.yy));
  return true;
}

bool sameSize(const Image& image, int w, int h) {
  return w == image.width() && h == image.height();
}

// Where an upright draw lands.
struct Landing {
  enum Kind {
    kNowhere,   // on no pixel at all, or the pixels do not decode
    kScaled,    // turned, flipped, too large a copy or too far off: drawn scaled through cairo
    kPixels,    // `pixels` with their top left corner at device pixel (x, y)
    kEnlarged,  // `pixels` enlarged by whole factors fx, fy, too large to keep a copy of
  } kind = kNowhere;
  // Borrowed from the image or its scaled copy, not to be destroyed by the drawer.
  cairo_surface_t* pixels = nullptr;
  int x = 0, y = 0;
  int fx = 1, fy = 1;
};

// The whole factors by which an upright draw at whole device pixels enlarges the image.
bool enlargesWhole(const Image& image, const cairo_matrix_t& m, int* fx, int* fy) {
  *fx = static_cast<int>(std::lround(m.xx));
  *fy = static_cast<int>(std::lround(m.yy));
  // The factor's tolerance is the tighter one because its error grows across the picture: 1e-9
  // over 1920 pixels is about 2e-6 of a pixel.
  return std::abs(m.xx - *fx) < 1e-9 && std::abs(m.yy - *fy) < 1e-9 &&
         std::abs(m.x0 - std::round(m.x0)) < 1e-6 && std::abs(m.y0 - std::round(m.y0)) < 1e-6 &&
         wholeFactors(*fx, *fy) && image.width() > 0 && image.height() > 0;
}

// Pixels decoded or copied for it are made in `pool`'s memory when given.
Landing land(const Image& image, const cairo_matrix_t& m, PixelPool* pool) {
  Landing at;
  int w = 0, h = 0;
  if (!upright(image, m, &w, &h)) {
    at.kind = Landing::kScaled;
    return at;
  }
  if (w <= 0 || h <= 0) return at;
  const double x = std::round(m.x0), y = std::round(m.y0);
  const bool whole =
      std::abs(x) <= 1e6 && std::abs(y) <= 1e6 && enlargesWhole(image, m, &at.fx, &at.fy);
  // Same size uses the image itself. Otherwise a copy is sought, except on the first call at a new
  // whole-factor size. A 100 x 100 image at factor 2 is enlarged straight once, then copied; at
  // factor 3 the copy would pass the limit, so it is enlarged straight each time.
  const Image* source = nullptr;
  if (sameSize(image, w, h))
    source = &image;
  else if (!whole || !image.enlargeStraight(w, h))
    source = image.scaledTo(w, h, pool);
  if (!source && whole) {
    at.pixels = image.surface(pool);
    if (at.pixels) at.kind = Landing::kEnlarged;
    at.x = int(x), at.y = int(y);
    return at;
  }
  // The bound on the position also keeps the conversions to int below in range.
  if (!source || std::abs(x) > 1e6 || std::abs(y) > 1e6) {
    at.kind = Landing::kScaled;
    return at;
  }
  at.pixels = source->surface(pool);
  if (at.pixels) at.kind = Landing::kPixels;
  at.x = int(x), at.y = int(y);
  return at;
}

}  // namespace

// Decides without decoding. It must answer false where `land` would turn to filtered scaling for
// want of a copy, since soft edges may let the objects beneath show.
bool Bitmap::hides(const cairo_matrix_t& m, double alpha, const int clip[4]) const {
  int w = 0, h = 0, fx = 1, fy = 1;
  if (!image_ || alpha < 1.0 || !image_->opaque() || !upright(*image_, m, &w, &h) || w <= 0 ||
      h <= 0 ||
      (!sameSize(*image_, w, h) && double(w) * h > 4.0 * image_->width() * image_->height() &&
       !enlargesWhole(*image_, m, &fx, &fy)))
    return false;
  // Rounded as in `land`, so the rectangle tested is the one the pixels will fill; `clip` holds
  // left, top, right and bottom.
  const double x = std::round(m.x0), y = std::round(m.y0);
  return x <= clip[0] && y <= clip[1] && x + w >= clip[2] && y + h >= clip[3];
}

namespace {
// The memory a draw on `cr` makes pixels in: its frame's pool, if any.
PixelPool* poolOf(cairo_t* cr) {
  PixelCache* pixels = PixelCache::of(cr);
  return pixels ? &pixels->pool() : nullptr;
}
}  // namespace

void Bitmap::draw(cairo_t* cr, double alpha) const {
  if (!image_) return;
  // The cache hears of the picture before its pixels are asked for, and so also of one that then
  // fails to decode.
  if (PixelCache* pixels = PixelCache::of(cr)) pixels->use(image_);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const Landing at = land(*image_, m, poolOf(cr));
  if (at.kind == Landing::kEnlarged &&
      paintEnlarged(cr, at.pixels, at.fx, at.fy, at.x, at.y, alpha))
    return;
  // An enlargement that `paintEnlarged` declined ends here as well, drawn from the original's
  // pixels.
  if (at.kind == Landing::kScaled || at.kind == Landing::kEnlarged) return drawScaled(cr, alpha);
  if (at.kind == Landing::kNowhere) return;
  // Straight into the target's rows where it is a plain image; through cairo elsewhere.
  if (blitAtPixel(cr, at.pixels, at.x, at.y, alpha)) return;
  cairo_save(cr);
  // The landing is in device pixels, so the object's matrix must be out of the way.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, at.pixels, at.x, at.y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
  cairo_rectangle(cr, at.x, at.y, cairo_image_surface_get_width(at.pixels),
                  cairo_image_surface_get_height(at.pixels));
  cairo_clip(cr);
  if (alpha >= 1.0)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// Only whole pixels at a whole position qualify; on false the caller draws the bitmap again over
// the copied backdrop.
bool Bitmap::drawOver(cairo_t* cr, double alpha, cairo_surface_t* under,
                      cairo_rectangle_int_t* covered) const {
  if (!image_) return false;
  if (PixelCache* pixels = PixelCache::of(cr)) pixels->use(image_);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const Landing at = land(*image_, m, poolOf(cr));
  return at.kind == Landing::kPixels && blitOver(cr, at.pixels, at.x, at.y, alpha, under, covered);
}

void Bitmap::picturesDrawn(std::vector<std::shared_ptr<const Image>>* out) const {
  if (image_) out->push_back(image_);
}

// Expects `image_` to be set and the object's matrix still on `cr`, which does the scaling and
// turning.
void Bitmap::drawScaled(cairo_t* cr, double alpha) const {
  cairo_surface_t* pixels = image_->surface(poolOf(cr));
  if (!pixels) return;
  cairo_set_source_surface(cr, pixels, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  if (alpha >= 1.0)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
}

// ---- Button ----

Button::Button(DisplayPtr up, DisplayPtr over, DisplayPtr down, Rect hitArea)
    : looks_{std::move(up), std::move(over), std::move(down)}, hit_(hitArea) {
  // The order matters: a missing down look takes the over look, which may itself have just been
  // filled from the up look.
  if (!looks_[1]) looks_[1] = looks_[0];
  if (!looks_[2]) looks_[2] = looks_[1];
}

void Button::setPointerState(int state) {
  // Values outside the three states go to the nearest: -1 to 0, 7 to 2.
  State s = static_cast<State>(std::clamp(state, 0, 2));
  if (s == state_) return;
  state_ = s;
  // The button itself is marked, as its looks get no parent here through which to reach the tree.
  invalidate();
}

Rect Button::localBounds() const {
  if (!hit_.empty()) return hit_;
  return looks_[0] ? looks_[0]->localTransform().apply(looks_[0]->localBounds()) : Rect{};
}

// A hit area replaces the test on pixels. Without one the up look decides in every state, so the
// clickable shape does not shift under the pointer.
bool Button::hitsLocal(Point p) const {
  if (!hit_.empty()) return hit_.contains(p);
  const DisplayPtr& up = looks_[0];
  if (!up) return false;
  Affine t = up->localTransform();
  if (!t.invertible()) return false;
  return up->hitsLocal(t.inverse().apply(p));
}

const DisplayPtr& Button::look() const {
  return looks_[state_] ? looks_[state_] : looks_[0];
}

void Button::picturesDrawn(std::vector<std::shared_ptr<const Image>>* out) const {
  if (look()) look()->picturesDrawn(out);
}

void Button::draw(cairo_t* cr, double alpha) const {
  const DisplayPtr& look = this->look();
  if (!look) return;
  cairo_matrix_t device;
  cairo_get_matrix(cr, &device);
  // The looks are no children of a box, so the placing and the `drawable` check that
  // `drawChildren` does for children are done here.
  const cairo_matrix_t placed = placedOn(*look, device);
  if (!drawable(placed)) return;
  cairo_save(cr);
  cairo_set_matrix(cr, &placed);
  // The look's own alpha is multiplied in here, as `draw` expects it included: 0.5 on the button
  // and 0.5 on the look give 0.25.
  look->draw(cr, alpha * look->alpha());
  cairo_restore(cr);
}

}  // namespace shici
