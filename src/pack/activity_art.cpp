#include "pack/activity_art.h"

#include <cmath>
#include <stdexcept>

namespace shici::pack {

namespace {

using palette::kInk;
using palette::kPaleInk;
using palette::kSealRed;

void setColour(cairo_t* cr, Colour c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void paste(cairo_t* cr, const Surface& s, double x, double y, double alpha = 1.0) {
  cairo_set_source_surface(cr, s.get(), x, y);
  cairo_paint_with_alpha(cr, alpha);
}

// A mark (160 x 160) drawn `size` wide with its top left at (x, y).
void pasteMark(cairo_t* cr, const Surface& mark, double x, double y, double size) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size / 160.0, size / 160.0);
  paste(cr, mark, 0, 0);
  cairo_restore(cr);
}

// The verse card's measures.
constexpr double kCharSize = 110, kCell = 150;
constexpr double kSquareTop = 84, kSquare = 124;

}  // namespace

Surface verseCard(const Fonts& fonts, const VerseCard& card, VerseShown shown) {
  const int n = static_cast<int>(card.characters.size());
  if (n < 1 || card.blank < 1 || card.blank > n)
    throw std::invalid_argument("verse card: blank " + std::to_string(card.blank) + " of " +
                                std::to_string(n) + " characters");
  const int width = static_cast<int>(n * kCell + 80);
  Surface s(width, kVerseCardHeight);
  cairo_t* cr = cairo_create(s.get());
  paste(cr, paperPanel(width, kVerseCardHeight), 0, 0);
  const double baseline = kSquareTop + kSquare / 2 + kCharSize * 0.36;
  for (int i = 0; i < n; ++i) {
    const double cx = 40 + i * kCell + kCell / 2;
    if (i + 1 != card.blank) {
      drawText(cr, fonts, card.characters[i], cx, baseline, kCharSize, kInk, Align::kCentre);
      continue;
    }
    setColour(cr, kSealRed);
    cairo_set_line_width(cr, 5);
    cairo_rectangle(cr, cx - kSquare / 2, kSquareTop, kSquare, kSquare);
    cairo_stroke(cr);
    if (shown == VerseShown::kAsking) continue;
    drawText(cr, fonts, card.characters[i], cx, baseline, kCharSize, kSealRed, Align::kCentre);
    if (shown == VerseShown::kWrong)
      drawText(cr, fonts, card.pinyin, cx, kSquareTop - 18, 44, kSealRed, Align::kCentre,
               FontRole::kPinyin);
    // The tick sits under the square, clear of the characters beside it.
    pasteMark(cr, markRight(), cx - 40, kSquareTop + kSquare + 2, 80);
  }
  if (shown == VerseShown::kVariant) {
    const std::string note = "另一版本作“" + card.variant + "”";
    drawText(cr, fonts, note, width / 2.0, kVerseCardHeight - 30, 40, kInk, Align::kCentre);
  }
  cairo_destroy(cr);
  return s;
}

Surface tileLook(const Fonts& fonts, const std::string& character, TileLook look, int size) {
  Surface s(size, size);
  cairo_t* cr = cairo_create(s.get());
  auto tile = labelledButton(fonts, Icon::kNone, character, ButtonLook::kUp, size, size);
  if (look == TileLook::kStruck) {
    paste(cr, tile, 0, 0, 0.55);
    // Struck through like a correction in a copybook, and crossed in the corner.
    setColour(cr, kInk.withAlpha(0.85));
    cairo_set_line_width(cr, size * 0.045);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, size * 0.2, size * 0.78);
    cairo_line_to(cr, size * 0.8, size * 0.22);
    cairo_stroke(cr);
    pasteMark(cr, markWrong(), size * 0.62, size * 0.62, size * 0.36);
  } else {
    paste(cr, tile, 0, 0);
    setColour(cr, kSealRed);
    cairo_set_line_width(cr, 6);
    cairo_rectangle(cr, 5, 5, size - 10, size - 10);
    cairo_stroke(cr);
    pasteMark(cr, markRight(), size * 0.62, size * 0.6, size * 0.38);
  }
  cairo_destroy(cr);
  return s;
}

Surface missedLine(const Fonts& fonts, const std::vector<std::string>& characters, int blank) {
  const double size = 60, cell = 72;
  const int n = static_cast<int>(characters.size());
  const int width = static_cast<int>(n * cell + 60), height = 88;
  Surface s(width, height);
  cairo_t* cr = cairo_create(s.get());
  paste(cr, paperPanel(width, height), 0, 0);
  for (int i = 0; i < n; ++i) {
    drawText(cr, fonts, characters[i], 30 + i * cell + cell / 2, height / 2.0 + size * 0.36, size,
             i + 1 == blank ? kSealRed : kInk, Align::kCentre);
  }
  cairo_destroy(cr);
  return s;
}

Surface scorePanel(const Fonts& fonts, int score, int total) {
  if (total < 1 || score < 0 || score > total)
    throw std::invalid_argument("score panel: " + std::to_string(score) + " of " +
                                std::to_string(total));
  const int w = 760, h = 230;
  Surface s = paperPanel(w, h);
  cairo_t* cr = cairo_create(s.get());
  const std::string line =
      "第一次就答对 " + std::to_string(score) + " 题（共 " + std::to_string(total) + " 题）";
  drawText(cr, fonts, line, w / 2.0, 100, 54, kInk, Align::kCentre);
  const std::string under = score == total ? "全部答对，真了不起！" : "再读一读这几句：";
  drawText(cr, fonts, under, w / 2.0, 182, 46, score == total ? kSealRed : kPaleInk.mix(kInk, 0.6),
           Align::kCentre);
  cairo_destroy(cr);
  return s;
}

}  // namespace shici::pack
