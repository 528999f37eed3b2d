#include "pack/modules/stored_bitmap.h"

#include <webp/encode.h>

#include <memory>
#include <stdexcept>

#include "runtime/module_file/asset_decoding.h"
#include "runtime/module_file/stage_format.h"

namespace shici::pack {
namespace {

// Lossy WebP at this quality keeps a painting's brush edges and washes clean at full screen.
constexpr float kPaintingQuality = 90;
constexpr int kNearLossless = 60;

}  // namespace

std::vector<std::uint8_t> encodeWebp(cairo_surface_t* surface, bool lossless, float quality) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const bool rgb = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;

  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
    throw std::runtime_error("the WebP encoder does not start");
  config.lossless = lossless ? 1 : 0;
  config.quality = lossless ? 75 : quality;
  // Near-lossless: where the image is busy, values move by at most a couple of levels out of
  // 255, which no eye sees on text or buttons; a sixth smaller than exact.
  config.near_lossless = lossless ? kNearLossless : 100;
  config.method = lossless ? 4 : 6;
  config.use_sharp_yuv = lossless ? 0 : 1;
  config.alpha_quality = 100;
  config.thread_level = 0;  // the same bytes every time
  picture.use_argb = 1;
  picture.width = w;
  picture.height = h;
  std::unique_ptr<WebPPicture, void (*)(WebPPicture*)> owned(&picture, WebPPictureFree);
  if (!WebPPictureAlloc(&picture)) throw std::runtime_error("no memory for a WebP picture");
  // cairo holds native-endian ARGB words with alpha premultiplied; WebP wants it straight.
  for (int y = 0; y < h; ++y) {
    auto* in = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    std::uint32_t* out = picture.argb + std::size_t(y) * picture.argb_stride;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = in[x];
      const std::uint32_t a = rgb ? 0xFF : p >> 24;
      if (a == 0xFF || a == 0) {
        out[x] = a == 0 ? 0 : (p | 0xFF000000u);
        continue;
      }
      auto straight = [a](std::uint32_t c) {
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
      };
      out[x] = a << 24 | straight((p >> 16) & 0xFF) << 16 | straight((p >> 8) & 0xFF) << 8 |
               straight(p & 0xFF);
    }
  }
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool ok = WebPEncode(&config, &picture) != 0;
  std::vector<std::uint8_t> bytes(writer.mem, writer.mem + writer.size);
  WebPMemoryWriterClear(&writer);
  if (!ok)
    throw std::runtime_error("the WebP encoder failed (" + std::to_string(picture.error_code) +
                             ")");
  return bytes;
}

StoredBitmap storedBitmap(cairo_surface_t* surface, bool painting) {
  cairo_surface_flush(surface);
  const bool lossy = painting || (cairo_image_surface_get_width(surface) >= kStageWidth / 2 &&
                                  cairo_image_surface_get_height(surface) >= kStageHeight / 2 &&
                                  fullyOpaque(surface));
  StoredBitmap stored;
  stored.lossy = lossy;
  stored.bytes = encodeWebp(surface, !lossy, kPaintingQuality);
  stored.extension = "webp";
  return stored;
}

}  // namespace shici::pack
