#include "runtime/display/pixel_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/display/pixel_blit.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SHICI_SCALE_AVX2 1
#endif

namespace shici {
namespace {

constexpr int kMaxFactor = 16;
// A paint makes the enlarged rows a strip at a time, as many rows as fit in this many bytes:
// a strip's memory then comes from what the heap already holds, not from new pages, each of
// which costs its first touch, and stays in the processor's nearer caches.
constexpr int kStripBytes = 64 << 10;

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
void widenRow(const unsigned char* row, const Tap* columns, std::size_t count, unsigned char* out) {
  const auto* in = reinterpret_cast<const std::uint32_t*>(row);
  auto* px = reinterpret_cast<std::uint32_t*>(out);
  for (std::size_t c = 0; c < count; ++c) {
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

// Eight enlarged columns made from the eight picture pixels from `base` on: for each column
// the places of its two pixels among those eight, and its two weights (256 - w, w) beside
// each other for each of its bytes, in the order the bytes have when the two pixels'
// bytes are interleaved (pixels 0, 1, 4 and 5 in the low interleaving, 2, 3, 6 and 7 in
// the high one). A column of weight 0 takes its first pixel twice at half weight each,
// which gives the same and keeps both weights within a byte.
struct Block {
  std::int32_t first[8], second[8];
  std::uint8_t low[32], high[32];
  int base;    // picture pixel
  int column;  // the first of the eight, within the part
};

// The eight columns from `column` on as a block, when their pixels lie within eight of the
// row's `width`.
bool blockOf(const Tap* columns, int column, int width, Block* b) {
  if (width < 8) return false;
  b->base = std::min(columns[column].first, width - 8);
  b->column = column;
  for (int k = 0; k < 8; ++k) {
    const Tap& t = columns[column + k];
    b->first[k] = t.first - b->base;
    b->second[k] = (t.weight ? t.second : t.first) - b->base;
    if (b->first[k] < 0 || b->first[k] > 7 || b->second[k] < 0 || b->second[k] > 7) return false;
    const unsigned wb = t.weight ? t.weight : 128, wa = 256 - wb;
    std::uint8_t* pairs = ((k & 2) ? b->high : b->low) + (k & 4 ? 16 : 0) + (k & 1 ? 8 : 0);
    for (int i = 0; i < 8; i += 2) {
      pairs[i] = static_cast<std::uint8_t>(wa);
      pairs[i + 1] = static_cast<std::uint8_t>(wb);
    }
  }
  return true;
}

#if SHICI_SCALE_AVX2

__attribute__((target("avx2"))) inline __m256i load(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// Thirty-two bytes (a (256 - w) + b w + 128) >> 8 from the bytes of `a` and `b` and the
// weight pairs of their low and high interleavings, both weights 1 to 255. Taken 128 from,
// the bytes multiply as signed ones beside unsigned weights: a (256 - w) + b w is then the
// sum of the two products, which lies within sixteen signed bits, plus 128 * 256.
__attribute__((target("avx2"))) inline __m256i mix(__m256i a, __m256i b, __m256i low,
                                                   __m256i high) {
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i offset = _mm256_set1_epi16(static_cast<short>(0x8080));
  a = _mm256_xor_si256(a, flip);
  b = _mm256_xor_si256(b, flip);
  const __m256i l = _mm256_add_epi16(_mm256_maddubs_epi16(low, _mm256_unpacklo_epi8(a, b)), offset);
  const __m256i h =
      _mm256_add_epi16(_mm256_maddubs_epi16(high, _mm256_unpackhi_epi8(a, b)), offset);
  return _mm256_packus_epi16(_mm256_srli_epi16(l, 8), _mm256_srli_epi16(h, 8));
}

// widenRow, eight columns an instruction: each block's pixels loaded at once and put in
// place by two permutes.
__attribute__((target("avx2"))) void widenRowAvx2(const unsigned char* row, const Block* blocks,
                                                  std::size_t count, unsigned char* out) {
  for (std::size_t i = 0; i < count; ++i) {
    const Block& k = blocks[i];
    const __m256i pixels = load(row + 4 * static_cast<std::ptrdiff_t>(k.base));
    const __m256i a = _mm256_permutevar8x32_epi32(pixels, load(k.first));
    const __m256i b = _mm256_permutevar8x32_epi32(pixels, load(k.second));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * static_cast<std::ptrdiff_t>(k.column)),
                        mix(a, b, load(k.low), load(k.high)));
  }
}

// blendRows for a weight of 1 to 255, thirty-two bytes an instruction; a row's last bytes
// are its last thirty-two, made again.
__attribute__((target("avx2"))) void blendRowsAvx2(const unsigned char* a, const unsigned char* b,
                                                   unsigned wb, std::size_t n, unsigned char* out) {
  if (n < 32) return blendRows(a, b, wb, n, out);
  const __m256i w = _mm256_set1_epi16(static_cast<short>((256 - wb) | wb << 8));
  for (std::size_t i = 0; i < n; i += 32) {
    const std::size_t at = std::min(i, n - 32);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at),
                        mix(load(a + at), load(b + at), w, w));
  }
}

bool wideRows() {
  return __builtin_cpu_supports("avx2");
}

#else

void widenRowAvx2(const unsigned char*, const Block*, std::size_t, unsigned char*) {}
void blendRowsAvx2(const unsigned char*, const unsigned char*, unsigned, std::size_t,
                   unsigned char*) {}
bool wideRows() {
  return false;
}

#endif

// A picture enlarged, a part `width` enlarged columns wide from column `left`, made a few
// rows at a time. The two picture rows the last enlarged row lay between are kept widened,
// so the next rows, in the next call too, start from them.
class Enlargement {
 public:
  Enlargement(cairo_surface_t* picture, int fx, int fy, int left, int width, bool wide)
      : fy_(fy), left_(left), wide_(wide) {
    cairo_surface_flush(picture);
    data_ = cairo_image_surface_get_data(picture);
    width_ = cairo_image_surface_get_width(picture);
    height_ = cairo_image_surface_get_height(picture);
    inStride_ = cairo_image_surface_get_stride(picture);
    if (!data_ || width_ <= 0 || height_ <= 0 || width <= 0) {
      data_ = nullptr;
      return;
    }
    n_ = 4 * static_cast<std::size_t>(width);
    if (fx == 1 && left >= 0 && left + width <= width_) return;  // the rows as they are
    columns_.resize(static_cast<std::size_t>(width));
    for (int c = 0; c < width; ++c) columns_[c] = tapOf(left + c, fx, width_);
    // The last block ends at the last column, over the one before where the width is not
    // a multiple of eight.
    bool fits = wide_ && width >= 8;
    for (int c = 0; fits && c < width; c += 8) {
      Block b;
      fits = blockOf(columns_.data(), std::min(c, width - 8), width_, &b);
      blocks_.push_back(b);
    }
    if (!fits) blocks_.clear();
    widened_ = std::make_unique<unsigned char[]>(2 * n_);
  }

  // Enlarged rows `top` to `top + count` into `out`, rows `stride` bytes apart.
  void rows(int top, int count, unsigned char* out, int stride) {
    if (!data_) return;
    for (int y = 0; y < count; ++y) {
      unsigned char* to = out + static_cast<std::ptrdiff_t>(y) * stride;
      const Tap t = tapOf(top + y, fy_, height_);
      const bool alone = t.second == t.first || t.weight == 0;
      if (alone && fy_ == 1 && !columns_.empty()) {
        widen(t.first, to);
        continue;
      }
      const unsigned char* a = row(t.first);
      if (alone) {
        std::memcpy(to, a, n_);
        continue;
      }
      const unsigned char* b = row(t.second);
      if (wide_)
        blendRowsAvx2(a, b, t.weight, n_, to);
      else
        blendRows(a, b, t.weight, n_, to);
    }
  }

 private:
  const unsigned char* source(int r) const {
    return data_ + static_cast<std::ptrdiff_t>(r) * inStride_;
  }

  void widen(int r, unsigned char* to) const {
    if (!blocks_.empty())
      widenRowAvx2(source(r), blocks_.data(), blocks_.size(), to);
    else
      widenRow(source(r), columns_.data(), columns_.size(), to);
  }

  // Picture row `r` widened: one of the two kept, the older one replaced when neither is.
  const unsigned char* row(int r) {
    if (columns_.empty()) return source(r) + 4 * static_cast<std::ptrdiff_t>(left_);
    for (int i = 0; i < 2; ++i)
      if (held_[i] == r) {
        older_ = 1 - i;
        return widened_.get() + i * n_;
      }
    const int i = older_;
    widen(r, widened_.get() + i * n_);
    held_[i] = r;
    older_ = 1 - i;
    return widened_.get() + i * n_;
  }

  const unsigned char* data_;
  int width_ = 0, height_ = 0, inStride_ = 0;
  const int fy_, left_;
  bool wide_;
  std::size_t n_ = 0;
  std::vector<Tap> columns_;   // empty when the picture rows serve as they are
  std::vector<Block> blocks_;  // empty when the columns are widened plainly
  std::unique_ptr<unsigned char[]> widened_;
  int held_[2] = {-1, -1};
  int older_ = 0;
};

void enlarge(cairo_surface_t* picture, int fx, int fy, const cairo_rectangle_int_t& region,
             unsigned char* out, int stride, bool wide) {
  if (region.width <= 0 || region.height <= 0) return;
  Enlargement(picture, fx, fy, region.x, region.width, wide)
      .rows(region.y, region.height, out, stride);
}

}  // namespace

namespace detail {

void enlargeIntoPlainly(cairo_surface_t* picture, int fx, int fy,
                        const cairo_rectangle_int_t& region, unsigned char* out, int stride) {
  enlarge(picture, fx, fy, region, out, stride, false);
}

}  // namespace detail

bool wholeFactors(int fx, int fy) {
  return fx >= 1 && fy >= 1 && fx <= kMaxFactor && fy <= kMaxFactor && (fx > 1 || fy > 1);
}

void enlargeInto(cairo_surface_t* picture, int fx, int fy, const cairo_rectangle_int_t& region,
                 unsigned char* out, int stride) {
  enlarge(picture, fx, fy, region, out, stride, wideRows());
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
  // One strip's memory, made once and lent to a surface for each strip in turn; every byte
  // of it is written before it is read.
  const int stride = cairo_format_stride_for_width(format, x1 - x0);
  if (stride <= 0) return true;
  const int strip = std::clamp(kStripBytes / stride, 1, y1 - y0);
  std::unique_ptr<unsigned char[]> memory(
      new unsigned char[static_cast<std::size_t>(stride) * strip]);
  Enlargement enlargement(picture, fx, fy, x0 - x, x1 - x0, wideRows());
  for (int top = y0; top < y1; top += strip) {
    const int rows = std::min(strip, y1 - top);
    enlargement.rows(top - y, rows, memory.get(), stride);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(memory.get(), format, x1 - x0, rows, stride);
    if (!blitAtPixel(cr, surface, x0, top, alpha)) {
      cairo_save(cr);
      cairo_identity_matrix(cr);
      cairo_set_source_surface(cr, surface, x0, top);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
      cairo_rectangle(cr, x0, top, x1 - x0, rows);
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, std::min(1.0, alpha));
      cairo_restore(cr);
    }
    cairo_surface_destroy(surface);
  }
  return true;
}

}  // namespace shici
