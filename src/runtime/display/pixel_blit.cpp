#include "runtime/display/pixel_blit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SHICI_BLIT_AVX2 1
#endif

namespace shici {
namespace {

// What a paint of the picture does to each target pixel, in premultiplied bytes. cairo
// treats an opacity within 1/256 of 1 as a plain paint and one within 1/256 of 0 as no
// paint; in between the opacity is a 16-bit value whose top byte multiplies the picture.
// A plain paint of a picture without alpha replaces the pixels (RGB24 onto RGB24 copies the
// words as they are; onto ARGB32 the alpha byte is set full).
enum class Blend {
  kNone,        // nothing drawn
  kCopy,        // RGB24 onto RGB24: the words copied
  kCopyOpaque,  // RGB24 onto ARGB32: the words copied with alpha full
  kOver,        // ARGB32: d = s + d (255 - sa) / 255
  kOverFaded,   // ARGB32 at opacity m: s' = s m / 255, then over
  kOpaqueFaded  // RGB24 at opacity m: s' = (s | alpha full) m / 255, then over
};

struct Mode {
  Blend blend = Blend::kNone;
  unsigned opacity = 255;  // m, 0..255
};

Mode modeFor(cairo_format_t picture, cairo_format_t target, double alpha) {
  Mode mode;
  const bool opaque = picture == CAIRO_FORMAT_RGB24;
  if (alpha >= double(0xff00) / 0xffff) {
    mode.blend = !opaque                        ? Blend::kOver
                 : target == CAIRO_FORMAT_RGB24 ? Blend::kCopy
                                                : Blend::kCopyOpaque;
    return mode;
  }
  if (!(alpha > double(0x00ff) / 0xffff)) return mode;  // kNone, NaN included
  mode.opacity = unsigned(std::uint16_t(alpha * 65535.0 + 0.5)) >> 8;
  mode.blend = opaque ? Blend::kOpaqueFaded : Blend::kOverFaded;
  return mode;
}

// x a / 255, rounded as cairo's compositor rounds it.
inline std::uint32_t mulUn8(std::uint32_t x, std::uint32_t a) {
  const std::uint32_t t = x * a + 0x80;
  return (t + (t >> 8)) >> 8;
}

// One pixel of the over blends.
inline std::uint32_t overPixel(std::uint32_t s, std::uint32_t d, Blend blend, unsigned m) {
  if (blend == Blend::kOpaqueFaded) s |= 0xff000000u;
  if (blend != Blend::kOver) {
    s = mulUn8(s & 0xff, m) | mulUn8((s >> 8) & 0xff, m) << 8 | mulUn8((s >> 16) & 0xff, m) << 16 |
        mulUn8(s >> 24, m) << 24;
  }
  const std::uint32_t keep = 255 - (s >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t c = ((s >> shift) & 0xff) + mulUn8((d >> shift) & 0xff, keep);
    out |= (c > 255 ? 255 : c) << shift;
  }
  return out;
}

#if SHICI_BLIT_AVX2

__attribute__((target("avx2"))) inline __m256i mulUn8x16(__m256i x, __m256i a) {
  const __m256i t = _mm256_adds_epu16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(0x80));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x0101));
}

// Eight pixels at a time, the rest one by one; the same arithmetic as overPixel. The
// pixels beneath are read from `under`, which may be `dst` itself.
template <Blend kBlend>
__attribute__((target("avx2"))) void overRowAvx2(std::uint32_t* dst, const std::uint32_t* under,
                                                 const std::uint32_t* src, int n, unsigned m) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opacity = _mm256_set1_epi16(short(m));
  const __m256i beneath = _mm256_set1_epi16(short(255 - m));
  const __m256i alphaFull = _mm256_set1_epi32(int(0xff000000u));
  const __m256i ones = _mm256_set1_epi8(-1);
  const __m256i spreadAlpha =
      _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7, 7, 7,
                       7, 11, 11, 11, 11, 15, 15, 15, 15);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    if (kBlend == Blend::kOpaqueFaded) {
      // Faded, every pixel's alpha is m: the pixels beneath all keep 255 - m of theirs. The
      // sums stay in 16 bits until the pack, which saturates as the byte add would.
      s = _mm256_or_si256(s, alphaFull);
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
      const __m256i lo = _mm256_add_epi16(mulUn8x16(_mm256_unpacklo_epi8(s, zero), opacity),
                                          mulUn8x16(_mm256_unpacklo_epi8(d, zero), beneath));
      const __m256i hi = _mm256_add_epi16(mulUn8x16(_mm256_unpackhi_epi8(s, zero), opacity),
                                          mulUn8x16(_mm256_unpackhi_epi8(d, zero), beneath));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
      continue;
    }
    if (kBlend == Blend::kOverFaded) {
      const __m256i lo = mulUn8x16(_mm256_unpacklo_epi8(s, zero), opacity);
      const __m256i hi = mulUn8x16(_mm256_unpackhi_epi8(s, zero), opacity);
      s = _mm256_packus_epi16(lo, hi);
    }
    const __m256i a = _mm256_shuffle_epi8(s, spreadAlpha);
    if (kBlend == Blend::kOver && _mm256_testc_si256(a, ones)) {  // all opaque
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
      continue;
    }
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
    __m256i out = d;  // all clear: what lies beneath
    if (!_mm256_testz_si256(s, s)) {
      const __m256i keep = _mm256_xor_si256(a, ones);
      const __m256i lo = mulUn8x16(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(keep, zero));
      const __m256i hi = mulUn8x16(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(keep, zero));
      out = _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi));
    } else if (under == dst) {
      continue;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
  }
  for (; i < n; ++i) dst[i] = overPixel(src[i], under[i], kBlend, m);
}

bool fastRows() {
  return __builtin_cpu_supports("avx2");
}

void blendRow(std::uint32_t* dst, const std::uint32_t* under, const std::uint32_t* src, int n,
              const Mode& mode) {
  switch (mode.blend) {
    case Blend::kNone:
      if (under != dst) std::memcpy(dst, under, std::size_t(n) * 4);
      return;
    case Blend::kCopy:
      std::memcpy(dst, src, std::size_t(n) * 4);
      return;
    case Blend::kCopyOpaque:
      for (int i = 0; i < n; ++i) dst[i] = src[i] | 0xff000000u;
      return;
    case Blend::kOver:
      return overRowAvx2<Blend::kOver>(dst, under, src, n, mode.opacity);
    case Blend::kOverFaded:
      return overRowAvx2<Blend::kOverFaded>(dst, under, src, n, mode.opacity);
    case Blend::kOpaqueFaded:
      return overRowAvx2<Blend::kOpaqueFaded>(dst, under, src, n, mode.opacity);
  }
}

#else

bool fastRows() {
  return false;
}

void blendRow(std::uint32_t*, const std::uint32_t*, const std::uint32_t*, int, const Mode&) {}

#endif

bool plainImage(cairo_surface_t* s) {
  if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t f = cairo_image_surface_get_format(s);
  if (f != CAIRO_FORMAT_ARGB32 && f != CAIRO_FORMAT_RGB24) return false;
  double ox = 0, oy = 0, sx = 1, sy = 1;
  cairo_surface_get_device_offset(s, &ox, &oy);
  cairo_surface_get_device_scale(s, &sx, &sy);
  return ox == 0 && oy == 0 && sx == 1 && sy == 1;
}

bool whole(double v) {
  return v == std::floor(v) && std::abs(v) < 1 << 24;
}

}  // namespace

bool blitAtPixel(cairo_t* cr, cairo_surface_t* picture, int x, int y, double alpha) {
  cairo_rectangle_int_t covered;
  return blitOver(cr, picture, x, y, alpha, nullptr, &covered);
}

bool blitOver(cairo_t* cr, cairo_surface_t* picture, int x, int y, double alpha,
              cairo_surface_t* under, cairo_rectangle_int_t* covered) {
  if (!fastRows() || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_get_group_target(cr) != target || !plainImage(target) || !plainImage(picture))
    return false;
  const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (!under) under = target;
  if (!plainImage(under) || cairo_image_surface_get_width(under) != tw ||
      cairo_image_surface_get_height(under) != th ||
      cairo_image_surface_get_format(under) != format)
    return false;

  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  cairo_restore(cr);
  bool fits = clip->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; fits && i < clip->num_rectangles; ++i) {
    const cairo_rectangle_t& r = clip->rectangles[i];
    fits = whole(r.x) && whole(r.y) && whole(r.width) && whole(r.height);
  }
  if (!fits) {
    cairo_rectangle_list_destroy(clip);
    return false;
  }

  const Mode mode = modeFor(cairo_image_surface_get_format(picture), format, alpha);
  cairo_surface_flush(picture);
  cairo_surface_flush(under);
  cairo_surface_flush(target);
  const int pw = cairo_image_surface_get_width(picture),
            ph = cairo_image_surface_get_height(picture);
  *covered = {x, y, pw, ph};
  const int tstride = cairo_image_surface_get_stride(target);
  const int ustride = cairo_image_surface_get_stride(under);
  const int pstride = cairo_image_surface_get_stride(picture);
  unsigned char* tdata = cairo_image_surface_get_data(target);
  const unsigned char* udata = cairo_image_surface_get_data(under);
  const unsigned char* pdata = cairo_image_surface_get_data(picture);
  const bool nothing = mode.blend == Blend::kNone && under == target;
  for (int i = 0; !nothing && tdata && udata && pdata && i < clip->num_rectangles; ++i) {
    const cairo_rectangle_t& r = clip->rectangles[i];
    // The clip rectangle, the picture and the target, met; in target pixels.
    const long x0 = std::max({long(r.x), long(x), 0L});
    const long y0 = std::max({long(r.y), long(y), 0L});
    const long x1 = std::min({long(r.x + r.width), long(x) + pw, long(tw)});
    const long y1 = std::min({long(r.y + r.height), long(y) + ph, long(th)});
    if (x0 >= x1 || y0 >= y1) continue;
    for (long row = y0; row < y1; ++row) {
      auto* d = reinterpret_cast<std::uint32_t*>(tdata + row * tstride) + x0;
      auto* u = reinterpret_cast<const std::uint32_t*>(udata + row * ustride) + x0;
      auto* s = reinterpret_cast<const std::uint32_t*>(pdata + (row - y) * pstride) + (x0 - x);
      blendRow(d, u, s, int(x1 - x0), mode);
    }
    cairo_surface_mark_dirty_rectangle(target, int(x0), int(y0), int(x1 - x0), int(y1 - y0));
  }
  cairo_rectangle_list_destroy(clip);
  return true;
}

}  // namespace shici
