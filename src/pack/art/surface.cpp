/*
 * Gives a cairo image surface a single owner that frees it once, and treats a null pointer as an
 * empty surface of size 0 x 0.
 */
#include "pack/art/surface.h"

#include <stdexcept>

#include "pack/art/ink.h"

namespace shici::pack {

using art::checkSize;

Surface::Surface(int width, int height) {
  checkSize(width, height, "surface");
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

Surface::~Surface() {
  if (surface_) cairo_surface_destroy(surface_);
}

// Frees the old surface before taking the new one, so a self-move must be skipped or it would
// destroy what it keeps. Clearing other prevents a second destroy.
Surface& Surface::operator=(Surface&& other) noexcept {
  if (this != &other) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = other.surface_;
    other.surface_ = nullptr;
  }
  return *this;
}

int Surface::width() const {
  return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}
int Surface::height() const {
  return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}

// An empty surface has no valid coordinates, so it throws too.
std::uint32_t Surface::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width() || y >= height()) {
    throw std::invalid_argument("surface: pixel out of range");
  }
  // Cairo may hold back drawing; flushing completes it before the memory is read directly.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
}

}  // namespace shici::pack
