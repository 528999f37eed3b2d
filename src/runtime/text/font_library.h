#pragma once

// The fonts that text blocks may use: only those registered here under a family name, from
// font assets in memory. The computer's fonts are never looked at.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct hb_font_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace shici::text {

// One registered font: a HarfBuzz font for shaping and a cairo font face for drawing, both
// over the same bytes. Metrics are in font units; scale by size / unitsPerEm().
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& family() const { return family_; }
  hb_font_t* hb() const { return hb_; }
  cairo_font_face_t* cairoFace() const { return cairo_; }
  double unitsPerEm() const { return upem_; }
  double ascender() const { return ascender_; }    // above the baseline, positive
  double descender() const { return descender_; }  // below the baseline, positive

 private:
  friend class FontLibrary;
  Font() = default;
  std::string family_;
  hb_font_t* hb_ = nullptr;
  cairo_font_face_t* cairo_ = nullptr;
  double upem_ = 1000, ascender_ = 0, descender_ = 0;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Registers a TrueType/OpenType font under `family` for `owner` (a module's id; 0 for none).
  // Refuses data that is not a usable scalable font. The same owner registering a family again
  // keeps its first font; another owner's font replaces it, since every module carries its own
  // subset of a family and its text must be set with that one.
  bool add(const std::string& family, std::shared_ptr<const std::vector<std::uint8_t>> data,
           std::string* error, std::uint64_t owner = 0);
  // Forgets the fonts that `owner` registered and still holds (its module has ended).
  void removeOwner(std::uint64_t owner);
  bool has(const std::string& family) const { return fonts_.count(family) != 0; }
  // Grows with every registration, so that users can tell cheaply whether to look again.
  std::uint64_t generation() const { return generation_; }
  // nullptr when the family is not registered.
  std::shared_ptr<const Font> find(const std::string& family) const;

 private:
  std::shared_ptr<FT_LibraryRec_> ft_;  // shared with the faces that cairo may keep
  std::map<std::string, std::shared_ptr<const Font>> fonts_;
  std::map<std::string, std::uint64_t> owners_;
  std::uint64_t generation_ = 0;
};

}  // namespace shici::text
