#include "runtime/module_file/asset_decoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <webp/decode.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/module_file/webp_lossless.h"
#include "runtime/sound/sound_decoder.h"

namespace shici {

namespace {

struct PngReader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
  static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
    auto* self = static_cast<PngReader*>(closure);
    if (self->at + length > self->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, self->bytes->data() + self->at, length);
    self->at += length;
    return CAIRO_STATUS_SUCCESS;
  }
};

// A bitmap without transparency is kept without an alpha channel, so that drawing it is a
// plain copy rather than a blend.
cairo_surface_t* opaqueWhereItCan(cairo_surface_t* s, PixelPool* pool = nullptr) {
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
constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint32_t littleEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// The decoded size a PNG's header promises: four bytes a pixel.
std::size_t pngPromise(const std::vector<std::uint8_t>& b) {
  if (b.size() < 24 || std::memcmp(b.data(), kPngSignature, 8) != 0 ||
      std::memcmp(b.data() + 12, "IHDR", 4) != 0)
    return 0;  // it will not decode
  const std::uint64_t w = bigEndian32(b.data() + 16), h = bigEndian32(b.data() + 20);
  if (w > 32767 || h > 32767) return kUnknown;  // more than an image surface can hold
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
  const std::size_t riff = std::size_t(littleEndian32(b.data() + 4)) + 8;
  if (riff > b.size() || riff < 20) return false;
  for (std::size_t at = 12; at < riff;) {
    if (riff - at < 8) return false;
    const std::size_t size = littleEndian32(b.data() + at + 4);
    if (size > riff - at - 8) return false;
    at += 8 + size + (size & 1);
  }
  return true;
}

// Whether a PNG's chunks run, each within the bytes, from its header to its end chunk with
// image data between.
bool pngLaidOut(const std::vector<std::uint8_t>& b) {
  bool data = false;
  for (std::size_t at = 8; b.size() - at >= 12;) {
    const std::size_t size = bigEndian32(b.data() + at);
    if (size > b.size() - at - 12) return false;
    const std::uint8_t* type = b.data() + at + 4;
    if (at == 8 && std::memcmp(type, "IHDR", 4) != 0) return false;
    if (std::memcmp(type, "IDAT", 4) == 0) data = true;
    if (std::memcmp(type, "IEND", 4) == 0) return data;
    at += 12 + size;
  }
  return false;
}

// What a sound's header says of it: its rate, channels and frames (0 when unknown), and
// the bytes of its header packets or metadata blocks, which a decoder holds whole.
struct SoundHeader {
  std::uint32_t rate = 0;
  int channels = 0;
  std::uint64_t frames = 0;
  std::uint64_t headerBytes = 0;
};

std::uint32_t littleEndian16(const std::uint8_t* p) {
  return std::uint32_t(p[1]) << 8 | p[0];
}

// An Ogg stream: the first three packets (Vorbis's identification, comment and setup
// headers), counted from the pages' lacing, and the last page's granule position.
SoundHeader oggHeader(const std::vector<std::uint8_t>& b) {
  SoundHeader h;
  int packets = 0;
  for (std::size_t at = 0; packets < 3 && at + 27 <= b.size();) {
    if (std::memcmp(b.data() + at, "OggS", 4) != 0) break;
    const std::size_t segments = b[at + 26];
    if (at + 27 + segments > b.size()) break;
    std::size_t page = 27 + segments;
    for (std::size_t k = 0; k < segments; ++k) {
      const std::uint8_t lacing = b[at + 27 + k];
      page += lacing;
      if (packets == 3) continue;
      h.headerBytes += lacing;
      if (lacing < 255) ++packets;
    }
    at += page;
  }
  static const char kVorbis[] = "\x01vorbis";
  const auto end = b.begin() + std::ptrdiff_t(std::min<std::size_t>(b.size(), 512));
  const auto head = std::search(b.begin(), end, kVorbis, kVorbis + 7);
  if (head == end || b.size() < 64 || std::size_t(end - head) < 16) return h;
  h.channels = head[11];
  h.rate = littleEndian32(&head[12]);
  static const char kPage[] = "OggS";
  auto last = std::find_end(b.begin(), b.end(), kPage, kPage + 4);
  if (b.size() < static_cast<std::size_t>(last - b.begin()) + 14) return h;
  std::int64_t granule = 0;
  std::memcpy(&granule, &last[6], 8);
  h.frames = granule < 0 ? std::numeric_limits<std::uint64_t>::max() : std::uint64_t(granule);
  return h;
}

// A FLAC stream: its STREAMINFO block and the metadata blocks before the audio.
SoundHeader flacHeader(const std::vector<std::uint8_t>& b) {
  SoundHeader h;
  for (std::size_t at = 4; at + 4 <= b.size();) {
    const bool last = b[at] & 0x80;
    const int type = b[at] & 0x7f;
    const std::size_t size = std::size_t(b[at + 1]) << 16 | std::size_t(b[at + 2]) << 8 | b[at + 3];
    h.headerBytes += 4 + size;
    if (type == 0 && size >= 18 && at + 4 + 18 <= b.size()) {
      const std::uint8_t* info = b.data() + at + 4 + 10;
      h.rate = std::uint32_t(info[0]) << 12 | std::uint32_t(info[1]) << 4 | info[2] >> 4;
      h.channels = ((info[2] >> 1) & 7) + 1;
      h.frames = std::uint64_t(info[3] & 0x0f) << 32 | bigEndian32(info + 4);
    }
    if (last) break;
    at += 4 + size;
  }
  return h;
}

// A WAV file: its format chunk, the frames of its data chunk, and the chunks before it.
SoundHeader wavHeader(const std::vector<std::uint8_t>& b) {
  SoundHeader h;
  std::uint32_t align = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::size_t size = littleEndian32(b.data() + at + 4);
    if (std::memcmp(b.data() + at, "data", 4) == 0) {
      if (align) h.frames = std::min<std::size_t>(size, b.size() - at - 8) / align;
      break;
    }
    h.headerBytes += 8 + size;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= b.size()) {
      h.channels = int(littleEndian16(b.data() + at + 10));
      h.rate = littleEndian32(b.data() + at + 12);
      align = littleEndian16(b.data() + at + 20);
    }
    at += 8 + size + (size & 1);
  }
  return h;
}

SoundHeader soundHeader(const std::vector<std::uint8_t>& b) {
  if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) return oggHeader(b);
  if (b.size() >= 4 && std::memcmp(b.data(), "fLaC", 4) == 0) return flacHeader(b);
  if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
      std::memcmp(b.data() + 8, "WAVE", 4) == 0)
    return wavHeader(b);
  return {};
}

// Header packets and metadata blocks beyond any real recording's (a few kilobytes).
constexpr std::uint64_t kMaxSoundHeaders = 1u << 20;
// The highest rate a decoder takes; a stream that does not say is counted at it.
constexpr std::uint32_t kHighestRate = 768000;

// The rate a sound's samples are counted at: its own, and never below the mixer's, for it
// is decoded whole at its own rate and then resampled to the mixer's.
std::uint32_t countedRate(const SoundHeader& h) {
  if (h.rate == 0 || h.rate > kHighestRate) return kHighestRate;
  return std::max<std::uint32_t>(h.rate, SoundData::kRate);
}

// The decoded bytes a sound's header promises: its frames, as float samples of one or two
// channels, at the rate it is counted at. A stream whose header gives no length gets a
// bound that no real one reaches.
std::size_t soundPromise(const std::vector<std::uint8_t>& b) {
  const SoundHeader h = soundHeader(b);
  const double scale = double(countedRate(h)) / SoundData::kRate;
  if (h.rate == 0 || h.channels <= 0 || h.frames == 0)
    return std::size_t(double(b.size()) * 24 * scale);  // 8-bit mono at 8 kHz, as float at 48 kHz
  if (h.frames == std::numeric_limits<std::uint64_t>::max()) return kUnknown;
  const double bytes = double(h.frames) * std::min(h.channels, 2) * sizeof(float) *
                       std::max(1.0, double(SoundData::kRate) / h.rate);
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

void decode(Asset& a) {
  switch (a.kind) {
    case Asset::Kind::kBitmap:
      a.image = storedBitmap(a.bytes, a.where.empty() ? a.file : a.where, &a.why);
      a.ok = a.image != nullptr;
      a.decodedBytes = a.bytes->size();
      break;
    case Asset::Kind::kSound: {
      // What the stream promised, with a little room for resampling; a stream that holds
      // more than its pages say stops there. The decoder's allowance is counted at 48 kHz,
      // the promise at the stream's own rate.
      const double scale = double(SoundData::kRate) / countedRate(soundHeader(*a.bytes));
      const std::size_t allowance = a.promised + a.promised / 16 + (64u << 10);
      a.sound = decodeSound(a.bytes, &a.why, std::size_t(double(allowance) * scale));
      a.ok = a.sound != nullptr;
      if (a.ok)
        a.decodedBytes =
            a.sound->compressed ? a.bytes->size() : a.sound->samples.size() * sizeof(float);
      break;
    }
    case Asset::Kind::kFont:
      a.ok = fontDraws(*a.bytes, {}, &a.why);
      a.decodedBytes = a.bytes->size();
      break;
  }
}

bool whiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

std::string codePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
  return text;
}

// How far from its origin, in em, a glyph's outline may reach: real glyphs stay within one
// or two.
constexpr double kGlyphReach = 4;

// Owns a FreeType library and one face.
struct FaceHandle {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~FaceHandle() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

// Whether glyph `index` loads as an outline with points.
bool outlined(FT_Face face, FT_UInt index) {
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
    return false;
  return face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0;
}

}  // namespace

bool fullyOpaque(cairo_surface_t* s) {
  const cairo_format_t format = cairo_image_surface_get_format(s);
  if (format == CAIRO_FORMAT_RGB24) return true;
  if (format != CAIRO_FORMAT_ARGB32) return false;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

void runInOrder(std::size_t count, const std::function<void(std::size_t)>& job) {
  for (std::size_t k = 0; k < count; ++k) job(k);
}

bool decodeAssets(std::vector<Asset>& assets, std::size_t budget, const RunAll& runAll,
                  std::string* why) {
  const auto tooMuch = [&] {
    *why = "its assets take more than " + std::to_string(budget >> 20) + " MiB decoded";
    return false;
  };
  std::size_t promised = 0;
  for (Asset& a : assets) {
    if (a.kind == Asset::Kind::kSound && soundHeader(*a.bytes).headerBytes > kMaxSoundHeaders) {
      *why = "sound file '" + a.file + "': its headers take more than " +
             std::to_string(kMaxSoundHeaders >> 20) + " MiB";
      return false;
    }
    a.promised = promise(a);
    if (a.promised > budget || promised + a.promised > budget) return tooMuch();
    promised += a.promised;
  }
  (runAll ? runAll : RunAll(runInOrder))(assets.size(), [&](std::size_t k) { decode(assets[k]); });
  std::size_t decoded = 0;
  for (const Asset& a : assets) decoded += a.decodedBytes;
  return decoded <= budget || tooMuch();
}

namespace {

cairo_surface_t* pngPixels(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kPngSignature, 8) != 0) return nullptr;
  PngReader reader{&bytes};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&PngReader::read, &reader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return opaqueWhereItCan(s);
}

cairo_surface_t* webpPixels(const std::vector<std::uint8_t>& bytes, PixelPool* pool = nullptr) {
  cairo_surface_t* s = bitmapPixelsFor(bytes, pool);
  if (!s) return nullptr;
  if (!decodeBitmapInto(bytes, s)) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return finishBitmapPixels(s, pool);
}

}  // namespace

cairo_surface_t* decodeBitmapPixels(const std::vector<std::uint8_t>& bytes, PixelPool* pool) {
  return isWebp(bytes) ? webpPixels(bytes, pool) : pngPixels(bytes);
}

cairo_surface_t* bitmapPixelsFor(const std::vector<std::uint8_t>& bytes, PixelPool* pool) {
  WebPBitstreamFeatures features;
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

bool decodeBitmapInto(const std::vector<std::uint8_t>& bytes, cairo_surface_t* s) {
  // Straight into the surface, in cairo's layout: native-endian words, alpha premultiplied.
  const bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  WebPDecoderConfig config;
  WebPInitDecoderConfig(&config);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  config.output.colorspace = alpha ? MODE_bgrA : MODE_BGRA;
#else
  config.output.colorspace = alpha ? MODE_Argb : MODE_ARGB;
#endif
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
  cairo_surface_mark_dirty(s);
  return opaqueWhereItCan(s, pool);
}

std::shared_ptr<const Image> storedBitmap(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                          std::string where, std::string* why) {
  const std::vector<std::uint8_t>& b = *bytes;
  if (isWebp(b)) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(b.data(), b.size(), &features) != VP8_STATUS_OK || features.has_animation ||
        features.width <= 0 || features.height <= 0 || !webpLaidOut(b))
      return nullptr;
    // Each group's tables take kilobytes, and the decoder builds them all before a pixel:
    // a small file naming 65536 groups took 417 MB. The lessons' pictures name a few.
    const std::size_t groups = webpGroups(b.data(), b.size());
    if (groups == std::numeric_limits<std::size_t>::max()) return nullptr;
    if (groups > kMaxWebpGroups) {
      if (why)
        *why = "its decoder would build tables for " + std::to_string(groups) +
               " prefix-code groups (at most " + std::to_string(kMaxWebpGroups) + ")";
      return nullptr;
    }
    return std::make_shared<Image>(std::move(bytes), features.width, features.height,
                                   features.has_alpha == 0, std::move(where));
  }
  const std::size_t promised = pngPromise(b);
  if (promised == 0 || promised == kUnknown || !pngLaidOut(b)) return nullptr;
  const int w = int(bigEndian32(b.data() + 16)), h = int(bigEndian32(b.data() + 20));
  if (w <= 0 || h <= 0) return nullptr;
  return std::make_shared<Image>(std::move(bytes), w, h, false, std::move(where));
}

bool fontDraws(const std::vector<std::uint8_t>& bytes, const std::u32string& characters,
               std::string* why) {
  FaceHandle f;
  if (FT_Init_FreeType(&f.lib) != 0) {
    *why = "the font engine did not start";
    return false;
  }
  if (FT_New_Memory_Face(f.lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &f.face) !=
          0 ||
      !FT_IS_SCALABLE(f.face) || f.face->num_glyphs <= 0) {
    *why = "not a readable font";
    return false;
  }
  // Every outline within a few em of its origin: a glyph is drawn as an image of its box, and
  // a box hundreds of em wide would be gigabytes at any size.
  const double em = f.face->units_per_EM > 0 ? f.face->units_per_EM : 2048;
  for (FT_Long g = 0; g < f.face->num_glyphs; ++g) {
    if (!outlined(f.face, FT_UInt(g))) continue;
    FT_BBox box;
    FT_Outline_Get_CBox(&f.face->glyph->outline, &box);
    const double reach = kGlyphReach * em;
    if (box.xMin < -reach || box.yMin < -reach || box.xMax > reach || box.yMax > reach) {
      *why = "its glyph " + std::to_string(g) + " reaches more than " +
             std::to_string(int(kGlyphReach)) + " em from its origin";
      return false;
    }
  }
  for (char32_t c : characters) {
    if (whiteSpace(c)) continue;
    const FT_UInt index = FT_Get_Char_Index(f.face, c);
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
