/*
 * Runs HarfBuzz's subsetter over a font held in memory, each HarfBuzz object owned by a smart
 * pointer so that every early return releases it.
 */
#include "pack/modules/font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include <memory>

namespace shici::pack {

namespace {

struct BlobDeleter {
  void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
};
struct FaceDeleter {
  void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
struct InputDeleter {
  void operator()(hb_subset_input_t* i) const { hb_subset_input_destroy(i); }
};

// Lets a failing step set the reason and return the empty result in one statement; `error` may be
// null.
std::vector<std::uint8_t> fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return {};
}

}  // namespace

std::vector<std::uint8_t> subsetFont(const std::vector<std::uint8_t>& ttf,
                                     const std::u32string& codepoints, std::string* error) {
  if (ttf.empty()) return fail(error, "font subset: no font data");
  // The blob borrows the bytes of `ttf` rather than copying them, so `ttf` must stay unchanged
  // while the blob and face live.
  std::unique_ptr<hb_blob_t, BlobDeleter> blob(
      hb_blob_create(reinterpret_cast<const char*>(ttf.data()), static_cast<unsigned>(ttf.size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  std::unique_ptr<hb_face_t, FaceDeleter> face(hb_face_create(blob.get(), 0));
  // HarfBuzz gives an empty face, not null, for data it cannot parse, so the glyph count is what
  // tells.
  if (hb_face_get_glyph_count(face.get()) == 0)
    return fail(error, "font subset: the data is not a font");

  std::unique_ptr<hb_subset_input_t, InputDeleter> input(hb_subset_input_create_or_fail());
  if (!input) return fail(error, "font subset: out of memory");
  // This set belongs to `input` and must not be destroyed here; repeated codepoints collapse in
  // it.
  hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
  hb_set_add(unicodes, U' ');
  for (char32_t c : codepoints) hb_set_add(unicodes, c);
  // Text is drawn unhinted, so hinting instructions are dead weight. The layout tables and
  // the metrics tables stay, which is what shaping and line placement read.
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING);

  std::unique_ptr<hb_face_t, FaceDeleter> subset(hb_subset_or_fail(face.get(), input.get()));
  if (!subset) return fail(error, "font subset: the font could not be subset");
  std::unique_ptr<hb_blob_t, BlobDeleter> out(hb_face_reference_blob(subset.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(out.get(), &length);
  if (!data || length == 0) return fail(error, "font subset: empty result");
  // Copied because `data` points into `out`, which is released on return.
  return std::vector<std::uint8_t>(data, data + length);
}

}  // namespace shici::pack
