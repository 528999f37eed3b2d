#include "pack/art/marks.h"

#include <algorithm>
#include <stdexcept>

#include "pack/art/button_looks.h"
#include "pack/art/icons.h"
#include "pack/art/ink.h"
#include "pack/art/panels.h"

namespace shici::pack {

using namespace art;

Surface markRight() {
  Surface s(160, 160);
  drawIcon(Pen(s), Icon::kRight, 80, 80, 64, kSealRed);
  return s;
}

Surface markWrong() {
  Surface s(160, 160);
  drawIcon(Pen(s), Icon::kWrong, 80, 80, 60, kInk.withAlpha(0.9));
  return s;
}

Surface resultPanel(const Fonts& fonts, int score, int total) {
  if (total < 1 || total > 20 || score < 0 || score > total) {
    throw std::invalid_argument("result panel: score " + std::to_string(score) + " of " +
                                std::to_string(total) + " is not a possible result");
  }
  const int w = 720, h = 360;
  Surface s = paperPanel(w, h);
  Pen cr(s);
  const std::string line =
      "答对 " + std::to_string(score) + " 题（共 " + std::to_string(total) + " 题）";
  drawText(cr, fonts, line, w / 2.0, 150, fitSize(fonts, line, 60, w - 120), kInk, Align::kCentre);
  const double gap = std::min(64.0, (w - 120.0) / total);
  const double r = gap * 0.36;
  const double x0 = w / 2.0 - gap * (total - 1) / 2.0;
  for (int i = 0; i < total; ++i) {
    const double x = x0 + i * gap, y = 250;
    wobblyCircle(cr, x, y, r, 40 + i, r * 0.05);
    if (i < score) {
      setColour(cr, kSealRed);
      cairo_fill(cr);
      drawIcon(cr, Icon::kRight, x, y, r * 0.62, kPaper);
    } else {
      cairo_set_line_width(cr, 2.5);
      setColour(cr, kPaleInk);
      cairo_stroke(cr);
    }
  }
  return s;
}

}  // namespace shici::pack
