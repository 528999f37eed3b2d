/*
 * Checks and decodes a module's bitmaps, sounds and fonts within a memory budget, and turns PNG
 * and WebP bytes into cairo surfaces. decodeAssets adds up the sizes the headers promise and
 * refuses before decoding anything, then gives the runner one job per asset, then adds up what was
 * really taken. In that pass a bitmap is only checked and kept as stored bytes by storedBitmap.
 * Pixels come from the decode functions; for WebP these go through bitmapPixelsFor,
 * decodeBitmapInto and finishBitmapPixels, in that order.
 */
#include "runtime/asset_decoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <webp/decode.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/sound_decoder.h"

namespace shici {

namespace {

// A read position over borrowed bytes, passed to cairo as the closure of its stream callback; the
// vector must outlive the reading.
struct PngReader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
  static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
    auto* self = static_cast<PngReader*>(closure);
    // cairo expects exactly length bytes, so a stream that ends early is an error rather than a
    // short read.
    if (self->at + length > self->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, self->bytes->data() + self->at, length);
    self->at += length;
    return CAIRO_STATUS_SUCCESS;
  }
};

// A bitmap without transparency is kept without an alpha channel, so that drawing it is a
// plain copy rather than a blend.
cairo_surface_t* opaqueWhereItCan(cairo_surface_t* s, PixelPool* pool = nullptr) {
  // The caller gives up s: it gets back either the same surface or a new one with s destroyed, and
  // must go on with the result only.
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32 || !fullyOpaque(s)) return s;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // Painted whole with SOURCE: a pool's uncleared pixels do.
  cairo_surface_t* opaque = pool ? pool->make(CAIRO_FORMAT_RGB24, w, h)
                                 : cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(opaque);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return opaque;
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Larger than any smaller budget, so decodeAssets refuses an asset whose size cannot be told.
constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();

std::uint32_t bigEndian32(const std::uint8_t* p) {
  // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not
  // fit a signed int.
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint32_t littleEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// The decoded size a PNG's header promises: four bytes a pixel.
std::size_t pngPromise(const std::vector<std::uint8_t>& b) {
  // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of type, 4 of
  // width and 4 of height.
  if (b.size() < 24 || std::memcmp(b.data(), kPngSignature, 8) != 0 ||
      std::memcmp(b.data() + 12, "IHDR", 4) != 0)
    return 0;  // it will not decode
  const std::uint64_t w = bigEndian32(b.data() + 16), h = bigEndian32(b.data() + 20);
  if (w > 32767 || h > 32767) return kUnknown;  // more than an image surface can hold
  // The largest result is 32767 * 32767 * 4 = 4,294,705,156, which still fits 32 bits.
  return static_cast<std::size_t>(w * h * 4);
}

bool isWebp(const std::vector<std::uint8_t>& b) {
  return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
         std::memcmp(b.data() + 8, "WEBP", 4) == 0;
}

// The decoded size a WebP header promises: four bytes a pixel.
std::size_t webpPromise(const std::vector<std::uint8_t>& b) {
  int w = 0, h = 0;
  if (!isWebp(b) || !WebPGetInfo(b.data(), b.size(), &w, &h)) return 0;  // it will not decode
  return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

// Whether a WebP's chunks lie within its RIFF size and its RIFF size within the bytes.
bool webpLaidOut(const std::vector<std::uint8_t>& b) {
  // The stored size leaves out the tag and the size field itself, hence the 8. Callers run isWebp
  // first, which guarantees that these bytes exist.
  const std::size_t riff = std::size_t(littleEndian32(b.data() + 4)) + 8;
  // 20 is the 12-byte file header plus the 8-byte header of at least one chunk.
  if (riff > b.size() || riff < 20) return false;
  for (std::size_t at = 12; at < riff;) {
    if (riff - at < 8) return false;
    const std::size_t size = littleEndian32(b.data() + at + 4);
    // Compared by subtraction, which cannot wrap because at least 8 bytes are known to be left;
    // adding a huge size to the position could.
    if (size > riff - at - 8) return false;
    // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14. A last odd
    // chunk without its padding byte steps past riff, which ends the loop and passes.
    at += 8 + size + (size & 1);
  }
  return true;
}

// Whether a PNG's chunks run, each within the bytes, from its header to its end chunk with
// image data between.
bool pngLaidOut(const std::vector<std::uint8_t>& b) {
  bool data = false;
  // 12 is what a chunk has besides its data: length, type and checksum. The size test below keeps
  // the position within the bytes, so the subtraction never wraps; the first one relies on
  // pngPromise having seen 24 bytes. Checksums are not compared.
  for (std::size_t at = 8; b.size() - at >= 12;) {
    const std::size_t size = bigEndian32(b.data() + at);
    if (size > b.size() - at - 12) return false;
    const std::uint8_t* type = b.data() + at + 4;
    if (at == 8 && std::memcmp(type, "IHDR", 4) != 0) return false;
    if (std::memcmp(type, "IDAT", 4) == 0) data = true;
    // Whatever follows the end chunk is ignored.
    if (std::memcmp(type, "IEND", 4) == 0) return data;
    at += 12 + size;
  }
  return false;
}

// The decoded size an Ogg Vorbis stream promises at 48 kHz: its last page's granule
// position counts its frames. Other streams get a bound that no real one reaches.
std::size_t soundPromise(const std::vector<std::uint8_t>& b) {
  // Each byte is one sample, which becomes six at 48 kHz, of four bytes each: 6 * 4 = 24.
  const std::size_t other = b.size() * 24;  // 8-bit mono at 8 kHz, as float at 48 kHz
  static const char kVorbis[] = "\x01vorbis";
  auto head = std::search(b.begin(), b.begin() + std::min<std::size_t>(b.size(), 512), kVorbis,
                          kVorbis + 7);
  const std::size_t at = static_cast<std::size_t>(head - b.begin());
  if (b.size() < 64 || std::memcmp(b.data(), "OggS", 4) != 0 || b.size() < at + 16) return other;
  // The marker takes 7 bytes and the version 4, so the channel count is at 11 and the rate at 12.
  // No more than two channels are counted.
  const int channels = std::min<int>(head[11], 2);
  const std::uint32_t rate = littleEndian32(&head[12]);
  static const char kPage[] = "OggS";
  auto last = std::find_end(b.begin(), b.end(), kPage, kPage + 4);
  // The granule position is 8 bytes long and starts 6 bytes into the page, so 14 must be there;
  // when no page was found, last is the end and this fails too.
  if (rate == 0 || channels == 0 || b.size() < static_cast<std::size_t>(last - b.begin()) + 14)
    return other;
  std::int64_t granule = 0;
  std::memcpy(&granule, &last[6], 8);
  if (granule < 0) return kUnknown;
  // For example, 441,000 frames at 44,100 Hz in stereo become 480,000 frames at 48 kHz, or 480,000
  // * 2 * 4 = 3,840,000 bytes.
  const double bytes = double(granule) * 48000.0 / rate * channels * sizeof(float);
  return bytes > 1e15 ? kUnknown : static_cast<std::size_t>(bytes);
}

std::size_t promise(const Asset& a) {
  switch (a.kind) {
    case Asset::Kind::kBitmap:
      return isWebp(*a.bytes) ? webpPromise(*a.bytes) : pngPromise(*a.bytes);
    case Asset::Kind::kSound:
      return soundPromise(*a.bytes);
    case Asset::Kind::kFont:
      break;
  }
  return a.bytes->size();
}

// Results go only into the asset given, which lets decodeAssets pass these jobs to a runner that
// works side by side.
void decode(Asset& a) {
  switch (a.kind) {
    case Asset::Kind::kBitmap:
      a.image = storedBitmap(a.bytes, a.where.empty() ? a.file : a.where);
      a.ok = a.image != nullptr;
      // No pixels exist yet, so the stored bytes are what is counted, although the promise was
      // made for the full pixel size.
      a.decodedBytes = a.bytes->size();
      break;
    // With a promise of 1,600,000 bytes the limit comes to 1,600,000 + 100,000 + 65,536 =
    // 1,765,536.
    case Asset::Kind::kSound:
      // What the stream promised, with a little room for resampling; a stream that holds
      // more than its pages say stops there.
      a.sound = decodeSound(a.bytes, &a.why, a.promised + a.promised / 16 + (64u << 10));
      a.ok = a.sound != nullptr;
      if (a.ok)
        a.decodedBytes =
            a.sound->compressed ? a.bytes->size() : a.sound->samples.size() * sizeof(float);
      break;
    case Asset::Kind::kFont:
      // With no characters asked for, the font only has to open and draw something.
      a.ok = fontDraws(*a.bytes, {}, &a.why);
      a.decodedBytes = a.bytes->size();
      break;
  }
}

// Characters that may rightly have no outline, zero-width ones included; fontDraws must not fail a
// font over them.
bool whiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

std::string codePoint(char32_t c) {
  char text[16];
  // Four digits is the least width, not the most: U+0041, but U+1F600. Eight digits still fit the
  // buffer.
  std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
  return text;
}

// Owns a FreeType library and one face.
struct FaceHandle {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~FaceHandle() {
    // The face goes first, because closing the library also frees its faces and would leave this
    // pointer dangling.
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

// Whether glyph `index` loads as an outline with points.
bool outlined(FT_Face face, FT_UInt index) {
  // Unscaled loading works in font units, so no character size has to be set on the face
  // beforehand.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
    return false;
  return face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0;
}

}  // namespace

bool fullyOpaque(cairo_surface_t* s) {
  const cairo_format_t format = cairo_image_surface_get_format(s);
  if (format == CAIRO_FORMAT_RGB24) return true;
  if (format != CAIRO_FORMAT_ARGB32) return false;
  // Pending drawing has to reach the memory before the pixels are read directly.
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    // Rows are found by stride, which may be larger than the width. Pixels are native-endian
    // words, so alpha is the top byte on either byte order.
    auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

void runInOrder(std::size_t count, const std::function<void(std::size_t)>& job) {
  for (std::size_t k = 0; k < count; ++k) job(k);
}

// False means only that the budget was exceeded, and why is written only then. An asset that fails
// by itself is marked in its own ok, so callers have to look at each one even after true. The
// assets vector must not change while the jobs run, as they index into it.
bool decodeAssets(std::vector<Asset>& assets, std::size_t budget, const RunAll& runAll,
                  std::string* why) {
  const auto tooMuch = [&] {
    *why = "its assets take more than " + std::to_string(budget >> 20) + " MiB decoded";
    return false;
  };
  std::size_t promised = 0;
  for (Asset& a : assets) {
    a.promised = promise(a);
    // The single size is tested first so that kUnknown never reaches the sum, where it would wrap:
    // 1 + kUnknown is 0.
    if (a.promised > budget || promised + a.promised > budget) return tooMuch();
    promised += a.promised;
  }
  (runAll ? runAll : RunAll(runInOrder))(assets.size(), [&](std::size_t k) { decode(assets[k]); });
  std::size_t decoded = 0;
  for (const Asset& a : assets) decoded += a.decodedBytes;
  // The promises came from headers, so the total is checked again with the real sizes; tooMuch
  // fills in why and gives false.
  return decoded <= budget || tooMuch();
}

namespace {

cairo_surface_t* pngPixels(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kPngSignature, 8) != 0) return nullptr;
  PngReader reader{&bytes};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&PngReader::read, &reader);
  // cairo reports failure with an error surface instead of null, and that surface is released like
  // any other.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return opaqueWhereItCan(s);
}

cairo_surface_t* webpPixels(const std::vector<std::uint8_t>& bytes, PixelPool* pool = nullptr) {
  cairo_surface_t* s = bitmapPixelsFor(bytes, pool);
  if (!s) return nullptr;
  // On failure the half-written surface is still owned here and has to be released.
  if (!decodeBitmapInto(bytes, s)) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return finishBitmapPixels(s, pool);
}

std::shared_ptr<const Image> imageOf(cairo_surface_t* s) {
  // Null passes through, so a failed decode reaches the caller as a null image.
  return s ? std::make_shared<Image>(s) : nullptr;
}

}  // namespace

std::shared_ptr<const Image> decodePng(const std::vector<std::uint8_t>& bytes) {
  return imageOf(pngPixels(bytes));
}

std::shared_ptr<const Image> decodeWebp(const std::vector<std::uint8_t>& bytes) {
  return imageOf(webpPixels(bytes));
}

std::shared_ptr<const Image> decodeBitmap(const std::vector<std::uint8_t>& bytes) {
  return imageOf(decodeBitmapPixels(bytes));
}

cairo_surface_t* decodeBitmapPixels(const std::vector<std::uint8_t>& bytes, PixelPool* pool) {
  // The pool serves only WebP; a PNG's surface is created by cairo's own reader.
  return isWebp(bytes) ? webpPixels(bytes, pool) : pngPixels(bytes);
}

cairo_surface_t* bitmapPixelsFor(const std::vector<std::uint8_t>& bytes, PixelPool* pool) {
  WebPBitstreamFeatures features;
  // Also null for a PNG, so the separate steps work for still WebP pictures only.
  if (!isWebp(bytes) || WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK ||
      features.has_animation || features.width <= 0 || features.height <= 0)
    return nullptr;
  // The decoder writes every pixel: a pool's uncleared memory does.
  const cairo_format_t format = features.has_alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  cairo_surface_t* s = pool ? pool->make(format, features.width, features.height)
                            : cairo_image_surface_create(format, features.width, features.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

// The surface should come from bitmapPixelsFor on the same bytes, so that size and format agree.
// After success its pixels are written but cairo has not been told; finishBitmapPixels does that.
bool decodeBitmapInto(const std::vector<std::uint8_t>& bytes, cairo_surface_t* s) {
  // Straight into the surface, in cairo's layout: native-endian words, alpha premultiplied.
  const bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  WebPDecoderConfig config;
  WebPInitDecoderConfig(&config);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // A native word with alpha on top lies in memory as B, G, R, A on a little-endian machine. The
  // lower-case colour letters select premultiplied output, needed only where the surface has
  // alpha.
  config.output.colorspace = alpha ? MODE_bgrA : MODE_BGRA;
#else
  config.output.colorspace = alpha ? MODE_Argb : MODE_ARGB;
#endif
  // The decoder writes into the surface's own memory, and WebPFreeDecBuffer below leaves that
  // memory alone.
  config.output.is_external_memory = 1;
  // A lossy painting filters its rows on a second thread, ended when the decode returns.
  config.options.use_threads = 1;
  cairo_surface_flush(s);
  config.output.u.RGBA.rgba = cairo_image_surface_get_data(s);
  config.output.u.RGBA.stride = cairo_image_surface_get_stride(s);
  config.output.u.RGBA.size = std::size_t(cairo_image_surface_get_stride(s)) *
                              std::size_t(cairo_image_surface_get_height(s));
  const bool decoded = WebPDecode(bytes.data(), bytes.size(), &config) == VP8_STATUS_OK &&
                       config.output.width == cairo_image_surface_get_width(s) &&
                       config.output.height == cairo_image_surface_get_height(s);
  WebPFreeDecBuffer(&config.output);
  return decoded;
}

cairo_surface_t* finishBitmapPixels(cairo_surface_t* s, PixelPool* pool) {
  // cairo must be told of pixels written behind its back before it draws from the surface, as
  // opaqueWhereItCan may do next.
  cairo_surface_mark_dirty(s);
  return opaqueWhereItCan(s, pool);
}

// Checks the header and the chunk layout and keeps the bytes with their dimensions, without
// decoding pixels. Damage inside the compressed data therefore goes unnoticed here.
std::shared_ptr<const Image> storedBitmap(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                          std::string where) {
  const std::vector<std::uint8_t>& b = *bytes;
  if (isWebp(b)) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(b.data(), b.size(), &features) != VP8_STATUS_OK || features.has_animation ||
        features.width <= 0 || features.height <= 0 || !webpLaidOut(b))
      return nullptr;
    return std::make_shared<Image>(std::move(bytes), features.width, features.height,
                                   features.has_alpha == 0, std::move(where));
  }
  const std::size_t promised = pngPromise(b);
  // Zero stands for a wrong header and also for a width or height of 0.
  if (promised == 0 || promised == kUnknown || !pngLaidOut(b)) return nullptr;
  const int w = int(bigEndian32(b.data() + 16)), h = int(bigEndian32(b.data() + 20));
  if (w <= 0 || h <= 0) return nullptr;
  // The opaque flag is false for every PNG, because its transparency is not examined here; for
  // WebP the header tells.
  return std::make_shared<Image>(std::move(bytes), w, h, false, std::move(where));
}

// Passes when each character asked for, white space aside, has an outlined glyph and the face
// draws at least one of its own characters. The reason is written to why only on failure.
bool fontDraws(const std::vector<std::uint8_t>& bytes, const std::u32string& characters,
               std::string* why) {
  FaceHandle f;
  if (FT_Init_FreeType(&f.lib) != 0) {
    *why = "the font engine did not start";
    return false;
  }
  // FreeType reads from these bytes without copying them, so they must outlive the face; here both
  // uses end with the call.
  if (FT_New_Memory_Face(f.lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &f.face) !=
          0 ||
      !FT_IS_SCALABLE(f.face) || f.face->num_glyphs <= 0) {
    *why = "not a readable font";
    return false;
  }
  for (char32_t c : characters) {
    if (whiteSpace(c)) continue;
    const FT_UInt index = FT_Get_Char_Index(f.face, c);
    // Index 0 is the glyph for missing characters, so it means the font does not map this one.
    if (index == 0) {
      *why = "it has no glyph for " + codePoint(c);
      return false;
    }
    if (!outlined(f.face, index)) {
      *why = "its glyph for " + codePoint(c) + " has no outline";
      return false;
    }
  }
  // Whatever it is used for, a face must draw something: one of its first characters.
  FT_UInt index = 0;
  int tried = 0;
  // Walks the font's own character map, where index 0 marks the end. White space is skipped
  // without being counted, so up to 16 characters that should be visible get a try.
  for (FT_ULong c = FT_Get_First_Char(f.face, &index); index != 0 && tried < 16;
       c = FT_Get_Next_Char(f.face, c, &index)) {
    if (whiteSpace(static_cast<char32_t>(c))) continue;
    if (outlined(f.face, index)) return true;
    ++tried;
  }
  *why = "it has no usable outlines";
  return false;
}

}  // namespace shici
