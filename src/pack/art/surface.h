#pragma once

// The image surfaces every drawing of the pack is made on.

#include <cairo.h>

#include <cstdint>

namespace shici::pack {

// An owned cairo image surface (ARGB32, premultiplied). Move-only.
class Surface {
 public:
  Surface() = default;
  // A transparent surface of the given size.
  Surface(int width, int height);
  // Takes ownership of `adopted`.
  explicit Surface(cairo_surface_t* adopted) : surface_(adopted) {}
  ~Surface();
  Surface(Surface&& other) noexcept : surface_(other.surface_) { other.surface_ = nullptr; }
  Surface& operator=(Surface&& other) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  cairo_surface_t* get() const { return surface_; }
  explicit operator bool() const { return surface_ != nullptr; }
  int width() const;
  int height() const;
  // The pixel at (x, y) as 0xAARRGGBB, premultiplied.
  std::uint32_t pixel(int x, int y) const;

 private:
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace shici::pack
