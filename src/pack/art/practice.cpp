/*
 * Draws small controls as plain vector shapes in palette colours, with no randomness, so equal
 * arguments give equal pictures. Each function returns a surface of its own and keeps nothing
 * between calls. The card and the trough fill their path first and stroke it after, so the edge
 * lies on top.
 */
#include "pack/art/practice.h"

#include <algorithm>
#include <stdexcept>

#include "pack/art/ink.h"

namespace shici::pack {

using namespace art;

namespace {
// Consumes the current path, so the next arc starts fresh, with no line joining it to the last
// shape.
void strokeIn(cairo_t* cr, Colour colour, double width) {
  setColour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}
}  // namespace

Surface hiddenCard(int width, int height) {
  if (width < 8 || height < 8 || width > 400 || height > 400)
    throw std::invalid_argument("hiddenCard: size out of range");
  Surface s(width, height);
  cairo_t* cr = cairo_create(s.get());
  const double r = std::min(width, height) * 0.14;
  roundedRect(cr, 1.5, 1.5, width - 3, height - 3, r);
  setColour(cr, kPaper);
  cairo_fill_preserve(cr);
  strokeIn(cr, kPaleInk.withAlpha(0.55), 2);
  // The ring stands where the character's middle was, in the card's lower part.
  cairo_arc(cr, width / 2.0, height * 0.64, std::min(width, height) * 0.12, 0, 2 * kPi);
  strokeIn(cr, kPaleInk.withAlpha(0.5), 2.5);
  cairo_destroy(cr);
  return s;
}

Surface levelPips(int level) {
  if (level < 0 || level > 3) throw std::invalid_argument("levelPips: level out of range");
  constexpr int kW = 84, kH = 24;
  Surface s(kW, kH);
  cairo_t* cr = cairo_create(s.get());
  for (int k = 0; k < 3; ++k) {
    // Centres fall at 14, 42 and 70, leaving 14 px at either end.
    cairo_arc(cr, 14 + k * 28, kH / 2.0, 7, 0, 2 * kPi);
    if (k < level) {
      setColour(cr, kInk);
      cairo_fill(cr);
    } else {
      strokeIn(cr, kOutline, 2);
    }
  }
  cairo_destroy(cr);
  return s;
}

Surface meterTrough(int width, int height) {
  Surface s(width, height);
  cairo_t* cr = cairo_create(s.get());
  // The radius is half the inset height, which makes the ends half circles: 20 high gives 17
  // inside and 8.5.
  roundedRect(cr, 1.5, 1.5, width - 3, height - 3, height / 2.0 - 1.5);
  setColour(cr, kPaper);
  cairo_fill_preserve(cr);
  strokeIn(cr, kOutline, 2.5);
  cairo_destroy(cr);
  return s;
}

Surface meterFill(int width, int height) {
  Surface s(width, height);
  {
    Pen cr(s);
    setColour(cr, kCeladon);
    cairo_paint(cr);
  }
  return s;
}

}  // namespace shici::pack
