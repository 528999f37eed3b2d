#pragma once

// Memory for large pixel surfaces, kept warm. The first touch of a fresh page costs a fault
// and a page of zeros; a picture the size of the stage is two thousand pages, and on some
// machines touching them takes longer than decoding the picture. The pool keeps the memory of
// the surfaces it made once they end, up to a limit, and makes later surfaces in it.
//
// Its surfaces' pixels are undefined until written: they are for callers that write every
// pixel (a decoder, an enlargement, a paint with the operator SOURCE). A surface may outlive
// the pool; its memory is then freed when it ends.

#include <cairo.h>

#include <cstddef>
#include <memory>

namespace shici {

class PixelPool {
 public:
  // Surfaces of fewer bytes come from cairo: their memory is cheap to get again.
  static constexpr std::size_t kSmallest = 256u << 10;

  // Keeps at most `limit` bytes of ended surfaces' memory.
  explicit PixelPool(std::size_t limit);
  ~PixelPool();
  PixelPool(const PixelPool&) = delete;
  PixelPool& operator=(const PixelPool&) = delete;

  // An image surface `width` x `height` of `format`, its pixels undefined; on failure, a
  // surface in an error status, as cairo_image_surface_create() gives.
  cairo_surface_t* make(cairo_format_t format, int width, int height);
  // Frees kept memory, that kept longest first, until at most `bytes` are kept.
  void keepAtMost(std::size_t bytes);
  // The bytes kept now for later surfaces.
  std::size_t kept() const;
  // The most it keeps from now on.
  void setLimit(std::size_t limit);

 private:
  struct State;
  struct Lent;
  static void ended(void* lent);
  std::shared_ptr<State> state_;
};

}  // namespace shici
