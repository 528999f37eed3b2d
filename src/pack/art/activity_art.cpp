/*
 * Builds the pictures of a verse quiz, each as a new cairo surface handed back to the caller. The
 * functions share no state: each one opens a context on its own surface, paints from the paper or
 * tile upwards, and destroys the context before returning. Later paint covers earlier paint, so
 * the order of the calls is part of the picture. Blank positions are counted from 1 while the
 * loops count from 0, hence the comparisons with i + 1.
 */
#include "pack/art/activity_art.h"

#include <cmath>
#include <stdexcept>

#include "pack/art/button_looks.h"
#include "pack/art/icons.h"
#include "pack/art/ink.h"

namespace shici::pack {

namespace {

using art::drawIcon;
using art::fitSize;
using art::roundedRect;
using palette::kInk;
using palette::kPaleInk;
using palette::kPaper;
using palette::kSealRed;

void setColour(cairo_t* cr, Colour c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Leaves `s` as the context's source, so whatever is drawn next has to set its own colour first.
void paste(cairo_t* cr, const Surface& s, double x, double y, double alpha = 1.0) {
  cairo_set_source_surface(cr, s.get(), x, y);
  cairo_paint_with_alpha(cr, alpha);
}

// A mark (160 x 160) drawn `size` wide with its top left at (x, y).
void pasteMark(cairo_t* cr, const Surface& mark, double x, double y, double size) {
  // The scaling stays between save and restore; without them everything drawn after the mark would
  // be shrunk too. A size of 80 scales by 0.5.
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
  // An empty verse is refused here as well, since n is then 0.
  if (n < 1 || card.blank < 1 || card.blank > n)
    throw std::invalid_argument("verse card: blank " + std::to_string(card.blank) + " of " +
                                std::to_string(n) + " characters");
  // One 150 cell per character and 40 at each side: five characters give 830.
  const int width = static_cast<int>(n * kCell + 80);
  Surface s(width, kVerseCardHeight);
  cairo_t* cr = cairo_create(s.get());
  paste(cr, paperPanel(width, kVerseCardHeight), 0, 0);
  // The square's middle is at 84 + 62 = 146; the baseline goes 39.6 lower, to 185.6, so that the
  // glyph's body and not its foot is centred there.
  const double baseline = kSquareTop + kSquare / 2 + kCharSize * 0.36;
  for (int i = 0; i < n; ++i) {
    const double cx = 40 + i * kCell + kCell / 2;
    if (i + 1 != card.blank) {
      drawText(cr, fonts, card.characters[i], cx, baseline, kCharSize, kInk, Align::kCentre);
      continue;
    }
    // The square is ruled in all three states. While asking, the loop moves on before the
    // character is drawn, so the answer never reaches the pixels.
    setColour(cr, kSealRed);
    cairo_set_line_width(cr, 5);
    cairo_rectangle(cr, cx - kSquare / 2, kSquareTop, kSquare, kSquare);
    cairo_stroke(cr);
    if (shown == VerseShown::kAsking) continue;
    drawText(cr, fonts, card.characters[i], cx, baseline, kCharSize, kSealRed, Align::kCentre);
    if (shown == VerseShown::kWrong) {
      drawText(cr, fonts, card.pinyin, cx, kSquareTop - 18, 44, kSealRed, Align::kCentre,
               FontRole::kPinyin);
    } else {
      // The tick sits under the square, clear of the characters beside it.
      pasteMark(cr, markRight(), cx - 40, kSquareTop + kSquare + 2, 80);
    }
  }
  // Held back while asking, because the note speaks of the very character that is missing.
  if (shown != VerseShown::kAsking && !card.variants.empty()) {
    std::string note = "另一版本作";
    for (const std::string& v : card.variants) note += "“" + v + "”";
    // Beside the tick, which stands under the square, the note goes to the card's far side.
    const double blankX = 40 + (card.blank - 1) * kCell + kCell / 2;
    // A blank exactly in the middle counts as the right half: with five characters and blank 3,
    // blankX is 415 = 830 / 2, so the note starts at 50 on the left.
    const double noteX = blankX < width / 2.0 ? width - 50.0 : 50.0;
    drawText(cr, fonts, note, noteX, kVerseCardHeight - 42, 42, kInk,
             blankX < width / 2.0 ? Align::kRight : Align::kLeft);
  }
  cairo_destroy(cr);
  return s;
}

Surface tileLook(const Fonts& fonts, const std::string& character, TileLook look, int size) {
  constexpr double e = kTileLookMargin;
  Surface s(size + 2 * kTileLookMargin, size + 2 * kTileLookMargin);
  cairo_t* cr = cairo_create(s.get());
  auto tile = labelledButton(fonts, Icon::kNone, character, ButtonLook::kUp, size, size);
  // A mark rides on the tile's top right corner, half off it, clear of the character.
  const double markR = size * 0.15, markX = e + size - markR * 0.55, markY = e + markR * 0.55;
  if (look == TileLook::kStruck) {
    paste(cr, tile, e, e, 0.55);
    // Struck through like a correction in a copybook, and crossed in the corner.
    setColour(cr, kInk.withAlpha(0.85));
    cairo_set_line_width(cr, size * 0.045);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, e + size * 0.2, e + size * 0.78);
    cairo_line_to(cr, e + size * 0.8, e + size * 0.22);
    cairo_stroke(cr);
    cairo_arc(cr, markX, markY, markR, 0, 2 * M_PI);
    setColour(cr, kPaper);
    // Keeps the circle as the current path, so the same circle is outlined below. The paper fill
    // hides the tile's corner behind the cross.
    cairo_fill_preserve(cr);
    setColour(cr, kInk.withAlpha(0.85));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    pasteMark(cr, markWrong(), markX - markR, markY - markR, 2 * markR);
    cairo_destroy(cr);
    return s;
  }
  paste(cr, tile, e, e);
  // The frame runs along the tile's own outline, rounded as the tile is.
  const double m = 5, r = size * 0.16 - 2;
  // The line is 6 wide and centred 5 inside the edge, so it covers 2 to 8 within the tile; the
  // bottom side sits 2 higher.
  roundedRect(cr, e + m, e + m, size - 2 * m, size - 2 * m - 2, r);
  setColour(cr, kSealRed);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  if (look == TileLook::kTicked) {
    cairo_arc(cr, markX, markY, markR, 0, 2 * M_PI);
    setColour(cr, kSealRed);
    cairo_fill(cr);
    drawIcon(cr, Icon::kRight, markX, markY, markR * 0.62, kPaper);
  }
  cairo_destroy(cr);
  return s;
}

// A blank outside 1..n is not refused here: no character matches it and the whole line stays in
// ink.
Surface missedLine(const Fonts& fonts, const std::vector<std::string>& characters, int blank) {
  const double size = 56, cell = 68;
  const int n = static_cast<int>(characters.size());
  const int width = static_cast<int>(n * cell + 60), height = kMissedLineHeight;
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
  const int w = kScorePanelWidth, h = kScorePanelHeight;
  // Every line keeps the panel's margins, whatever its numbers.
  const double margin = 64, room = w - 2 * margin;
  Surface s = paperPanel(w, h);
  cairo_t* cr = cairo_create(s.get());
  const std::string line =
      "第一次就答对 " + std::to_string(score) + " 题（共 " + std::to_string(total) + " 题）";
  drawText(cr, fonts, line, w / 2.0, 78, fitSize(fonts, line, 52, room), kInk, Align::kCentre);
  // Of five questions, 5 right gives the praise, 4 the heading for a single verse, and 3 or fewer
  // the heading for several.
  const std::string under = score == total       ? "全部答对，真了不起！"
                            : total - score == 1 ? "再读一读这一句："
                                                 : "再读一读这几句：";
  drawText(cr, fonts, under, w / 2.0, 146, fitSize(fonts, under, 44, room),
           score == total ? kSealRed : kPaleInk.mix(kInk, 0.6), Align::kCentre);
  cairo_destroy(cr);
  return s;
}

}  // namespace shici::pack
