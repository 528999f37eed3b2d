#pragma once

// The decoded pixels a display root keeps. Each frame notes the images it draws; before an
// image decodes and after the frame, while the pixels of every image noted take more than
// the budget, those of the image drawn longest ago are let go (never those of one drawn in
// this frame), to be decoded again when it is next drawn. Images that stay under a picture that
// covers them are not drawn, so they are the first to go.
//
// The memory of pixels let go stays in the cache's pool for the pictures decoded next, so that
// what the cache holds and what its pool keeps together stay within the budget after a frame.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/display/pixel_pool.h"
#include "runtime/module_file/asset_decoding.h"

namespace shici {

class Image;

class PixelCache {
 public:
  // What the pixels of a lesson's screens take when a screen, the menu under it and the
  // main menu under that have all been drawn.
  static constexpr std::size_t kDefaultBudget = 24u << 20;

  explicit PixelCache(std::size_t budget = kDefaultBudget);
  ~PixelCache();
  PixelCache(const PixelCache&) = delete;
  PixelCache& operator=(const PixelCache&) = delete;

  // One frame drawn on `cr`: while it lasts, draws on `cr` note their images here.
  class Frame {
   public:
    Frame(PixelCache& cache, cairo_t* cr);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

   private:
    PixelCache& cache_;
    cairo_t* cr_;
  };

  // The cache a draw on `cr` notes its images in: the one of the frame drawn on it, or of
  // the context it was lent to; null outside a frame.
  static PixelCache* of(cairo_t* cr);
  // Lets a context made for drawing part of the frame (a picture kept from frame to frame)
  // note its images in the cache of `from`, if it has one.
  static void lend(cairo_t* from, cairo_t* to);

  // Notes `image`, about to be drawn; when it is decoding ahead, waits until it is decoded.
  void use(const std::shared_ptr<const Image>& image);
  // Notes `pictures`, about to be drawn in this order, and has those that hold no pixels
  // decode side by side on the threads lent here, into pixels made on this thread. The frame
  // draws on meanwhile: a draw of one of them waits for it alone; the frame's end, for all.
  void decodeAhead(const std::vector<std::shared_ptr<const Image>>& pictures);
  void lendThreads(RunAll runAll) { runAll_ = std::move(runAll); }
  // Decoded bytes that the images noted hold now.
  std::size_t heldBytes() const;
  void setBudget(std::size_t budget) {
    budget_ = budget;
    pool_.setLimit(budget);
  }
  // Where a frame's end tells of the images it drew that do not decode (one line each, once);
  // standard error without one.
  void setErrorSink(std::function<void(std::string_view)> sink) { errorSink_ = std::move(sink); }
  // Where the pixels drawn through this cache are made.
  PixelPool& pool() { return pool_; }

 private:
  // Lets the pixels of images drawn before this frame go, longest ago first, until those
  // held and `need` bytes more fit the budget (or none is left to go). Gives what is held
  // then.
  std::size_t shed(std::size_t need);
  // Waits for all the pictures decoding ahead and keeps their pixels.
  void finishDecoding();

  struct Decoding;  // pictures decoding ahead on other threads

  struct Entry {
    std::weak_ptr<const Image> image;
    std::uint64_t frame = 0;  // the last that drew it
  };
  // Tells of this frame's images that do not decode.
  void tellFailures();

  std::function<void(std::string_view)> errorSink_;
  std::size_t budget_;
  PixelPool pool_;
  RunAll runAll_;
  std::vector<std::unique_ptr<Decoding>> decoding_;  // this frame's, each on its own threads
  std::uint64_t frame_ = 0;
  std::unordered_map<const Image*, Entry> entries_;
};

}  // namespace shici
