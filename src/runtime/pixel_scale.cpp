#include "runtime/pixel_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/pixel_blit.h"

namespace shici {
namespace {

constexpr int kMaxFactor = 16;
constexpr int kStripRows = 64;  // enlarged rows made at a time when painting

// Where enlarged pixel `i` samples the picture along one side of `size` pixels: the two
// neighbours and the weight (0..256) of the second. Pixel centres line up as a scaled
// bilinear filter has them: i + 0.5 = (s + 0.5) * factor.
struct Tap {
  int first, second;
  std::uint32_t weight;
};

Tap tapOf(int i, int factor, int size) {
  const int twice = 2 * factor;
  const int num = 2 * i + 1 - factor;
  const int q = num >= 0 ? num / twice : -((-num + twice - 1) / twice);
  const int rem = num - q * twice;
  Tap t;
  t.first = std::clamp(q, 0, size - 1);
  t.second = std::clamp(q + 1, 0, size - 1);
  t.weight = static_cast<std::uint32_t>((rem * 256 + factor) / twice);
  return t;
}

// A pixel's four bytes in the low halves of four sixteen-bit lanes, and back: products of a
// byte and a weight of at most 256, two of them summed, never carry into the next lane.
std::uint64_t spread(std::uint32_t p) {
  std::uint64_t x = p;
  x = (x | x << 16) & 0x0000FFFF0000FFFFull;
  return (x | x << 8) & 0x00FF00FF00FF00FFull;
}

std::uint32_t gather(std::uint64_t x) {
  x &= 0x00FF00FF00FF00FFull;
  x = (x | x >> 8) & 0x0000FFFF0000FFFFull;
  return static_cast<std::uint32_t>(x | x >> 16);
}

// One picture row across the enlarged columns: each byte (a * (256 - w) + b * w + 128) >> 8.
void widenRow(const unsigned char* row, const std::vector<Tap>& columns, unsigned char* out) {
  const auto* in = reinterpret_cast<const std::uint32_t*>(row);
  auto* px = reinterpret_cast<std::uint32_t*>(out);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const Tap& t = columns[c];
    const std::uint64_t wb = t.weight, wa = 256 - wb;
    px[c] =
        gather((spread(in[t.first]) * wa + spread(in[t.second]) * wb + 0x0080008000800080ull) >> 8);
  }
}

// One enlarged row between two widened rows: sixteen-bit sums, several bytes an instruction.
void blendRows(const unsigned char* a, const unsigned char* b, unsigned wb, std::size_t n,
               unsigned char* out) {
  const auto wa16 = static_cast<std::uint16_t>(256 - wb), wb16 = static_cast<std::uint16_t>(wb);
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<unsigned char>(
        static_cast<std::uint16_t>(a[i] * wa16 + b[i] * wb16 + 128) >> 8);
}

}  // namespace

bool wholeFactors(int fx, int fy) {
  return fx >= 1 && fy >= 1 && fx <= kMaxFactor && fy <= kMaxFactor && (fx > 1 || fy > 1);
}

void enlargeInto(cairo_surface_t* picture, int fx, int fy, const cairo_rectangle_int_t& region,
                 unsigned char* out, int stride) {
  cairo_surface_flush(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const int width = cairo_image_surface_get_width(picture);
  const int height = cairo_image_surface_get_height(picture);
  const int inStride = cairo_image_surface_get_stride(picture);
  if (!data || width <= 0 || height <= 0 || region.width <= 0 || region.height <= 0) return;
  std::vector<Tap> columns(static_cast<std::size_t>(region.width));
  for (int c = 0; c < region.width; ++c) columns[c] = tapOf(region.x + c, fx, width);
  const std::size_t n = 4 * columns.size();
  // The two picture rows the current enlarged row lies between, widened; going down, the
  // second becomes the next row's first.
  std::vector<unsigned char> first(n), second(n);
  int heldFirst = -1, heldSecond = -1;
  for (int y = 0; y < region.height; ++y) {
    const Tap t = tapOf(region.y + y, fy, height);
    if (t.first != heldFirst) {
      if (t.first == heldSecond) {
        std::swap(first, second);
        std::swap(heldFirst, heldSecond);
      } else {
        widenRow(data + static_cast<std::ptrdiff_t>(t.first) * inStride, columns, first.data());
        heldFirst = t.first;
      }
    }
    if (t.second != t.first && t.second != heldSecond) {
      widenRow(data + static_cast<std::ptrdiff_t>(t.second) * inStride, columns, second.data());
      heldSecond = t.second;
    }
    const unsigned char* b = t.second == t.first ? first.data() : second.data();
    blendRows(first.data(), b, t.weight, n, out + static_cast<std::ptrdiff_t>(y) * stride);
  }
}

bool paintEnlarged(cairo_t* cr, cairo_surface_t* picture, int fx, int fy, int x, int y,
                   double alpha) {
  if (!wholeFactors(fx, fy) || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE)
    return false;
  const cairo_format_t format = cairo_image_surface_get_format(picture);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  const int width = cairo_image_surface_get_width(picture) * fx;
  const int height = cairo_image_surface_get_height(picture) * fy;
  double cx0, cy0, cx1, cy1;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  cairo_restore(cr);
  const int x0 = std::max(x, static_cast<int>(std::floor(cx0)));
  const int y0 = std::max(y, static_cast<int>(std::floor(cy0)));
  const int x1 = std::min(x + width, static_cast<int>(std::ceil(cx1)));
  const int y1 = std::min(y + height, static_cast<int>(std::ceil(cy1)));
  if (x1 <= x0 || y1 <= y0) return true;
  // One strip's memory, made once and lent to a surface for each strip in turn.
  const int stride = cairo_format_stride_for_width(format, x1 - x0);
  if (stride <= 0) return true;
  std::vector<unsigned char> memory(static_cast<std::size_t>(stride) *
                                    std::min(kStripRows, y1 - y0));
  for (int top = y0; top < y1; top += kStripRows) {
    const int rows = std::min(kStripRows, y1 - top);
    enlargeInto(picture, fx, fy, {x0 - x, top - y, x1 - x0, rows}, memory.data(), stride);
    cairo_surface_t* strip =
        cairo_image_surface_create_for_data(memory.data(), format, x1 - x0, rows, stride);
    if (!blitAtPixel(cr, strip, x0, top, alpha)) {
      cairo_save(cr);
      cairo_identity_matrix(cr);
      cairo_set_source_surface(cr, strip, x0, top);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
      cairo_rectangle(cr, x0, top, x1 - x0, rows);
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, std::min(1.0, alpha));
      cairo_restore(cr);
    }
    cairo_surface_destroy(strip);
  }
  return true;
}

}  // namespace shici
