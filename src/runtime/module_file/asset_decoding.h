#pragma once

// Decoding a module's assets: Ogg Vorbis sounds into samples, a check that each font opens,
// and PNG and WebP bitmaps into images that keep their stored bytes and decode them when
// first drawn (their headers and the layout of their chunks are checked here). Decoding is
// most of a module's load time, so the assets of one module decode side by side on
// threads that the caller lends.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/display.h"
#include "runtime/display/pixel_pool.h"
#include "runtime/sound/sound.h"

namespace shici {

// Runs job(0) .. job(count - 1), side by side where it can, and returns when all are done.
using RunAll = std::function<void(std::size_t count, const std::function<void(std::size_t)>& job)>;
void runInOrder(std::size_t count, const std::function<void(std::size_t)>& job);

// One stored asset file and, after decodeAssets, what it decoded to. Names of the module
// that share one file share one asset: it is read and decoded once.
struct Asset {
  enum class Kind { kBitmap, kSound, kFont };
  Kind kind = Kind::kBitmap;
  std::string file;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::string where;  // what a message about it names: module file and entry
  // Results.
  std::shared_ptr<const Image> image;      // kBitmap
  std::shared_ptr<const SoundData> sound;  // kSound
  std::size_t promised = 0;                // decoded bytes, as its header says
  std::size_t decodedBytes = 0;            // held once read: a bitmap's stored bytes
  bool ok = false;
  std::string why;  // when not ok
};

// Decodes every asset, within `budget` bytes of decoded pixels, samples and fonts in all.
// What the stored headers promise is checked against the budget before anything decodes;
// false, with the reason in `why`, when the assets do not fit. An asset that does not
// decode is marked in its own `ok` and `why`.
bool decodeAssets(std::vector<Asset>& assets, std::size_t budget, const RunAll& runAll,
                  std::string* why);

// A bitmap asset's pixels, PNG or WebP as its first bytes say (an opaque one without alpha),
// as a new surface that the caller owns; null when they do not decode. With a pool, a WebP's
// pixels are made in its memory.
cairo_surface_t* decodeBitmapPixels(const std::vector<std::uint8_t>& bytes,
                                    PixelPool* pool = nullptr);
// The same in three steps, for decoding on other threads into pixels made on this one:
// bitmapPixelsFor() makes a surface of the size and format the file's header gives, null
// when it is not a still WebP (a PNG decodes through cairo's reader, which makes its own);
// decodeBitmapInto() fills it, on any thread, allocating no pixels; false when the file does
// not decode. finishBitmapPixels() takes the filled surface back and gives the one to keep
// (without alpha when nothing of it is transparent). With a pool, both make their surfaces
// in its memory.
cairo_surface_t* bitmapPixelsFor(const std::vector<std::uint8_t>& bytes, PixelPool* pool = nullptr);
bool decodeBitmapInto(const std::vector<std::uint8_t>& bytes, cairo_surface_t* pixels);
cairo_surface_t* finishBitmapPixels(cairo_surface_t* pixels, PixelPool* pool = nullptr);
// An image of a stored PNG or WebP, decoded at its first use: null when its header or the
// layout of its chunks is broken (a file cut short among them), or when a lossless WebP
// would have its decoder build tables for more prefix-code groups than any picture needs;
// then `why` (when given) tells which.
std::shared_ptr<const Image> storedBitmap(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                          std::string where, std::string* why = nullptr);
// The prefix-code groups a lossless WebP may make its decoder build tables for.
inline constexpr std::size_t kMaxWebpGroups = 1024;
// Whether an image surface has no pixel short of full cover (an RGB24 one never has).
bool fullyOpaque(cairo_surface_t* surface);
// Whether a font opens and draws each of `characters` with an outline (white space aside).
bool fontDraws(const std::vector<std::uint8_t>& bytes, const std::u32string& characters,
               std::string* why);

}  // namespace shici
