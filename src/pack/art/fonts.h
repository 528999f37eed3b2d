#pragma once

// The courseware's two fonts at pack time, single lines of text drawn with them, and the
// words that decide where wrapped text may break.

#include <cairo.h>

#include <string>
#include <vector>

#include "pack/art/palette.h"
#include "pack/source/words.h"
#include "runtime/text/line_break.h"

namespace shici::pack {

// Where the courseware's two fonts live on a Debian system; the only place that names them.
struct FontFiles {
  std::string character;  // LXGW WenKai, a Kai style
  std::string pinyin;     // Andika
  static FontFiles debian();
};

enum class FontRole { kCharacter, kPinyin };
enum class Align { kLeft, kCentre, kRight };

// The two fonts, loaded once with FreeType for cairo, and the words wrapped text breaks
// between. Throws std::runtime_error naming the file that cannot be loaded. Surfaces drawn
// with it do not refer to it afterwards.
class Fonts {
 public:
  explicit Fonts(const FontFiles& files = FontFiles::debian(), WordFinder words = WordFinder());
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  cairo_font_face_t* face(FontRole role) const;
  const WordFinder& words() const { return words_; }

 private:
  WordFinder words_;
  cairo_font_face_t* character_ = nullptr;
  cairo_font_face_t* pinyin_ = nullptr;
};

// Draws one line of text with its baseline at y; x is the left edge, centre or right edge.
void drawText(cairo_t* cr, const Fonts& fonts, const std::string& utf8, double x, double y,
              double size, Colour colour, Align align = Align::kLeft,
              FontRole role = FontRole::kCharacter);
double textWidth(const Fonts& fonts, const std::string& utf8, double size,
                 FontRole role = FontRole::kCharacter);
// Text in the character font broken into lines no wider than `maxWidth`, by the rules of
// Chinese line breaking, between the words `fonts` finds.
std::vector<std::string> wrapText(const Fonts& fonts, const std::string& text, double size,
                                  double maxWidth, text::LineFill fill = text::LineFill::kFill);

}  // namespace shici::pack
