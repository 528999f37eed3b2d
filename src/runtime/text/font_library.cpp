#include "runtime/text/font_library.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace shici::text {

namespace {

// What the FreeType face needs alive for as long as cairo holds the font face, which may
// be after the library is gone: cairo keeps recently used fonts in caches of its own.
struct FaceHolder {
  std::shared_ptr<FT_LibraryRec_> library;
  FT_Face face;
  std::shared_ptr<const std::vector<std::uint8_t>> data;
};

void releaseFace(void* p) {
  auto* holder = static_cast<FaceHolder*>(p);
  FT_Done_Face(holder->face);
  delete holder;  // the library goes with its last face
}

const cairo_user_data_key_t kFaceKey{};

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

Font::~Font() {
  hb_font_destroy(hb_);
  cairo_font_face_destroy(cairo_);
}

FontLibrary::FontLibrary() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) == 0) ft_.reset(library, FT_Done_FreeType);
}

FontLibrary::~FontLibrary() = default;

bool FontLibrary::add(const std::string& family,
                      std::shared_ptr<const std::vector<std::uint8_t>> data, std::string* error,
                      std::uint64_t owner) {
  if (has(family) && owners_[family] == owner) return true;
  if (!ft_) return fail(error, "font \"" + family + "\": the font engine did not start");
  if (!data || data->empty()) return fail(error, "font \"" + family + "\": no data");

  FT_Face face = nullptr;
  if (FT_New_Memory_Face(ft_.get(), data->data(), static_cast<FT_Long>(data->size()), 0, &face) !=
      0)
    return fail(error, "font \"" + family + "\": not a font file");
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->num_glyphs <= 0) {
    FT_Done_Face(face);
    return fail(error, "font \"" + family + "\": not a scalable font");
  }

  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(data->data()),
                                   static_cast<unsigned>(data->size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* hbFace = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  if (hb_face_get_glyph_count(hbFace) == 0 || hb_face_get_upem(hbFace) == 0) {
    hb_face_destroy(hbFace);
    FT_Done_Face(face);
    return fail(error, "font \"" + family + "\": the shaper cannot read it");
  }

  auto font = std::shared_ptr<Font>(new Font());
  font->family_ = family;
  font->hb_ = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  font->upem_ = hb_face_get_upem(hb_font_get_face(font->hb_));
  hb_font_set_scale(font->hb_, static_cast<int>(font->upem_), static_cast<int>(font->upem_));
  hb_font_extents_t extents{};
  hb_font_get_h_extents(font->hb_, &extents);
  font->ascender_ = extents.ascender;
  font->descender_ = -extents.descender;

  auto* holder = new FaceHolder{ft_, face, data};
  // Unhinted outlines: glyphs land where the layout put them, at any scale.
  font->cairo_ = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
  if (cairo_font_face_status(font->cairo_) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(font->cairo_, &kFaceKey, holder, releaseFace) !=
          CAIRO_STATUS_SUCCESS) {
    releaseFace(holder);
    return fail(error, "font \"" + family + "\": cannot be drawn");
  }

  fonts_[family] = std::move(font);
  owners_[family] = owner;
  ++generation_;
  return true;
}

void FontLibrary::removeOwner(std::uint64_t owner) {
  bool removed = false;
  for (auto it = owners_.begin(); it != owners_.end();) {
    if (it->second == owner) {
      fonts_.erase(it->first);
      it = owners_.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  if (removed) ++generation_;
}

std::shared_ptr<const Font> FontLibrary::find(const std::string& family) const {
  auto it = fonts_.find(family);
  return it == fonts_.end() ? nullptr : it->second;
}

}  // namespace shici::text
