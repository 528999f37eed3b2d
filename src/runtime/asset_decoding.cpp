#include "runtime/asset_decoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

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
cairo_surface_t* opaqueWhereItCan(cairo_surface_t* s) {
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) return s;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x)
      if ((row[x] >> 24) != 0xFF) return s;
  }
  cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(opaque);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return opaque;
}

void decode(Asset& a) {
  switch (a.kind) {
    case Asset::Kind::kBitmap:
      a.image = decodePng(*a.bytes);
      a.ok = a.image != nullptr;
      break;
    case Asset::Kind::kSound:
      a.sound = decodeSound(*a.bytes, &a.why);
      a.ok = a.sound != nullptr;
      break;
    case Asset::Kind::kFont:
      a.ok = fontParses(*a.bytes);
      break;
  }
}

}  // namespace

void runInOrder(std::size_t count, const std::function<void(std::size_t)>& job) {
  for (std::size_t k = 0; k < count; ++k) job(k);
}

void decodeAssets(std::vector<Asset>& assets, const RunAll& runAll) {
  (runAll ? runAll : RunAll(runInOrder))(assets.size(), [&](std::size_t k) { decode(assets[k]); });
}

std::shared_ptr<const Image> decodePng(const std::vector<std::uint8_t>& bytes) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return nullptr;
  PngReader reader{&bytes};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&PngReader::read, &reader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return std::make_shared<Image>(opaqueWhereItCan(s));
}

bool fontParses(const std::vector<std::uint8_t>& bytes) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return false;
  FT_Face face;
  bool ok =
      FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) == 0;
  if (ok) FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return ok;
}

}  // namespace shici
