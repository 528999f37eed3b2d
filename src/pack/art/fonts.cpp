/*
 * Loads the two font files through FreeType into cairo faces, then measures, wraps and draws
 * single lines of text with them. A Fonts object holds one cairo reference to each face, while the
 * FreeType objects behind a face live until cairo destroys it. Measuring and drawing both set up
 * their context through useFont, so a width found by textWidth or wrapText matches what drawText
 * lays down.
 */
#include "pack/art/fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

#include "pack/art/ink.h"
#include "pack/source/pinyin.h"

namespace shici::pack {

using art::Pen;
using art::setColour;

FontFiles FontFiles::debian() {
  return {"/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf",
          "/usr/share/fonts/truetype/andika/Andika-Regular.ttf"};
}

namespace {

// Each face owns its own FreeType library, released when cairo lets go of the face; cairo may
// keep faces in its caches after the Fonts object is gone.
struct FtFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// Cairo tells user data apart by the address of this key, so its contents do not matter.
const cairo_user_data_key_t kFtKey{};

cairo_font_face_t* loadFace(const std::string& path) {
  auto* ft = new FtFace;
  if (FT_Init_FreeType(&ft->library) != 0) {
    delete ft;
    throw std::runtime_error("fonts: FreeType could not start");
  }
  // Until cairo takes the FtFace over, each failure path here has to free by hand what was made
  // before it.
  if (FT_New_Face(ft->library, path.c_str(), 0, &ft->face) != 0) {
    FT_Done_FreeType(ft->library);
    delete ft;
    throw std::runtime_error("fonts: cannot load font file " + path);
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft->face, 0);
  const auto release = [](void* p) {
    auto* f = static_cast<FtFace*>(p);
    FT_Done_Face(f->face);
    FT_Done_FreeType(f->library);
    delete f;
  };
  // On success cairo runs release when the face is destroyed. On failure nothing is attached, so
  // the cairo face goes first, as it still points at the FreeType face, and release is then called
  // directly.
  if (cairo_font_face_set_user_data(face, &kFtKey, ft, release) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    release(ft);
    throw std::runtime_error("fonts: cairo could not take the font " + path);
  }
  return face;
}

void useFont(cairo_t* cr, const Fonts& fonts, FontRole role, double size) {
  cairo_set_font_face(cr, fonts.face(role));
  cairo_set_font_size(cr, size);
  // Fixed hinting and antialiasing options keep the output the same everywhere.
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  // Without rounded metrics, advances are not snapped to whole pixels, so measured widths keep
  // their fractions.
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

}  // namespace

Fonts::Fonts(const FontFiles& files, WordFinder words) : words_(std::move(words)) {
  character_ = loadFace(files.character);
  // The destructor does not run when a constructor throws, so the first face has to be dropped
  // here if the second fails to load.
  try {
    pinyin_ = loadFace(files.pinyin);
  } catch (...) {
    cairo_font_face_destroy(character_);
    throw;
  }
}

Fonts::~Fonts() {
  cairo_font_face_destroy(character_);
  cairo_font_face_destroy(pinyin_);
}

cairo_font_face_t* Fonts::face(FontRole role) const {
  return role == FontRole::kCharacter ? character_ : pinyin_;
}

double textWidth(const Fonts& fonts, const std::string& utf8, double size, FontRole role) {
  // Measuring needs a context but draws nothing, so one pixel is enough.
  Surface scratch(1, 1);
  Pen cr(scratch);
  useFont(cr, fonts, role, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  return e.x_advance;
}

std::vector<std::string> wrapText(const Fonts& fonts, const std::string& text, double size,
                                  double maxWidth, text::LineFill fill) {
  // Pieces are measured whole, in the character font that textWidth takes by default.
  auto measure = [&](const std::u32string& piece) { return textWidth(fonts, toUtf8(piece), size); };
  std::vector<std::string> out;
  for (const auto& line :
       text::breakLines(codePoints(text), maxWidth, measure, fill, fonts.words()))
    out.push_back(toUtf8(line));
  return out;
}

void drawText(cairo_t* cr, const Fonts& fonts, const std::string& utf8, double x, double y,
              double size, Colour colour, Align align, FontRole role) {
  cairo_save(cr);
  useFont(cr, fonts, role, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  // With x = 100 and an advance of 40, the text starts at 100, 80 or 60 for left, centre and
  // right.
  const double left = align == Align::kLeft     ? x
                      : align == Align::kCentre ? x - e.x_advance / 2
                                                : x - e.x_advance;
  cairo_move_to(cr, left, y);
  setColour(cr, colour);
  cairo_show_text(cr, utf8.c_str());
  cairo_restore(cr);
}

}  // namespace shici::pack
