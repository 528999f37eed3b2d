#include "pack/art/shell.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "pack/art/button_looks.h"
#include "pack/art/hills.h"
#include "pack/art/ink.h"
#include "pack/art/painting.h"
#include "pack/art/panels.h"
#include "runtime/module_file/stage_format.h"

namespace shici::pack {

using namespace art;

namespace {

// A square seal in dense red with white characters, stacked top to bottom, right column first.
void squareSeal(cairo_t* cr, const Fonts& fonts, double x, double y, double side,
                const std::vector<std::string>& chars, std::uint32_t seed) {
  Rng rng(seed);
  cairo_move_to(cr, x + rng.uniform(0, 2), y + rng.uniform(0, 2));
  cairo_line_to(cr, x + side - rng.uniform(0, 2), y + rng.uniform(0, 2));
  cairo_line_to(cr, x + side - rng.uniform(0, 2), y + side - rng.uniform(0, 2));
  cairo_line_to(cr, x + rng.uniform(0, 2), y + side - rng.uniform(0, 2));
  cairo_close_path(cr);
  setColour(cr, kSealPaste);
  cairo_fill(cr);
  const int n = static_cast<int>(chars.size());
  const int cols = n >= 4 ? 2 : 1;
  const int rows = (n + cols - 1) / cols;
  const double cell = side * 0.84 / std::max(rows, cols);
  const double size = cell * 0.92;
  for (int i = 0; i < n; ++i) {
    const int col = cols - 1 - i / rows, row = i % rows;
    const double cx = x + side / 2 + (col - (cols - 1) / 2.0) * cell;
    const double cy = y + side / 2 + (row - (rows - 1) / 2.0) * cell;
    drawText(cr, fonts, chars[i], cx, cy + size * 0.36, size, kWhite, Align::kCentre);
  }
  // Worn specks where the paste did not take.
  for (int i = 0; i < 18; ++i) {
    cairo_arc(cr, x + rng.uniform(0.05, 0.95) * side, y + rng.uniform(0.05, 0.95) * side,
              rng.uniform(0.5, 1.6), 0, 2 * kPi);
    setColour(cr, kPaper.withAlpha(rng.uniform(0.3, 0.7)));
    cairo_fill(cr);
  }
}

}  // namespace

std::vector<std::string> titleLines(const Fonts& fonts, const std::string& title, double size,
                                    double twoLineSize, double width) {
  // A little shrinking reads better than a break; a long title goes onto two balanced lines.
  // One line that holds the title at the two lines' size reads better than either.
  if (textWidth(fonts, title, size) <= width * 1.04) return {title};
  if (textWidth(fonts, title, twoLineSize) <= width) return {title};
  // Either line may shrink a little to fit: that reads better than a word cut in two.
  const double room = width * 1.15;
  // A title in parts (诗经·周南·关雎) breaks at a middle dot, where the parts meet: before
  // its last part, the poem's own name, when both lines fit; else where the lines are
  // narrowest. The break parts them, so the dot goes rather than dangle at a line's end.
  std::vector<std::string> best;
  double narrowest = room;
  const std::string dot = "·";
  for (std::size_t at = title.find(dot); at != std::string::npos; at = title.find(dot, at + 1)) {
    std::string head = title.substr(0, at), tail = title.substr(at + dot.size());
    if (head.empty() || tail.empty()) continue;
    double widest =
        std::max(textWidth(fonts, head, twoLineSize), textWidth(fonts, tail, twoLineSize));
    const bool last = tail.find(dot) == std::string::npos;
    if (last && widest <= room) return {head, tail};
    if (widest <= narrowest) best = {head, tail}, narrowest = widest;
  }
  if (!best.empty()) return best;
  auto lines = wrapText(fonts, title, twoLineSize, width, text::LineFill::kBalanced);
  if (lines.size() > 2)
    lines = wrapText(fonts, title, twoLineSize, room, text::LineFill::kBalanced);
  if (lines.size() != 2) return {title};
  return lines;
}

namespace {

std::vector<Pt> strokePath() {
  return smooth({{30, 70}, {260, 52}, {520, 60}, {780, 50}, {970, 64}}, 24);
}

}  // namespace

Surface startupScreen(const Fonts& fonts) {
  Surface s = paper(kStageWidth, kStageHeight, 2024);
  Pen cr(s);
  const std::string title = "古诗词诵读";
  const double size = 160;
  const double tw = textWidth(fonts, title, size);
  drawText(cr, fonts, title, 960, 540, size, kInk, Align::kCentre);
  // The seal stands on the title's centre line: the middle of the characters' ink, which sits
  // 0.36 of the size above the baseline in this font.
  const double seal = 130, centreLine = 540 - size * 0.36;
  squareSeal(cr, fonts, 960 + tw / 2 + 40, centreLine - seal / 2, seal, {"古", "诗", "诵", "读"},
             9);
  // Distant hills at the foot, very pale.
  paintSurface(cr, distantHills(kStageWidth, kStageHeight, 150, 0.3, kPaleInk, 0.22, 8, 5, 3), 0,
               0);
  return s;
}

Surface brushStroke(double progress) {
  Surface s(kStrokeWidth, kStrokeHeight);
  progress = std::clamp(progress, 0.0, 1.0);
  if (progress <= 0) return s;
  const std::vector<Pt> full = strokePath();
  const std::size_t n = std::max<std::size_t>(2, static_cast<std::size_t>(full.size() * progress));
  std::vector<Pt> part(full.begin(), full.begin() + std::min(n, full.size()));
  // Thin out the controls so the smoothing pass inside brush() stays gentle.
  std::vector<Pt> controls;
  for (std::size_t i = 0; i < part.size(); i += 8) controls.push_back(part[i]);
  if (controls.back().x != part.back().x) controls.push_back(part.back());
  if (controls.size() < 2) controls.push_back({part.back().x + 1, part.back().y});
  brush(Pen(s), controls, 22, kInk.withAlpha(0.88), progress < 1 ? Tip::kBlunt : Tip::kTaper, 0.8,
        21);
  return s;
}

Surface lessonCard(const Fonts& fonts, int number, const std::string& title,
                   const std::string& poet, ButtonLook look) {
  if (number < 1 || number > 99) {
    throw std::invalid_argument("lesson card: number " + std::to_string(number) +
                                " is outside 1..99");
  }
  if (title.empty()) throw std::invalid_argument("lesson card: empty title");
  const int w = 380, h = 190;
  Surface s(w, h);
  Pen cr(s);
  const LookStyle st = lookStyle(look, kPaper.mix(kWhite, 0.25));
  if (st.shadow) {
    roundedRect(cr, 5, 8, w - 9, h - 11, 14);
    setColour(cr, kInk.withAlpha(0.10));
    cairo_fill(cr);
  }
  const double dy = st.dy;
  roundedRect(cr, 4, 4 + dy, w - 8, h - 10, 14);
  setColour(cr, st.fill);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, st.ring ? 4 : 2);
  setColour(cr, st.ring ? kSealRed : kOutline);
  cairo_stroke(cr);
  // The emblem of the lesson's painting in the lower right corner, clear of the title and
  // the poet.
  paintingEmblem(cr, number, w - 50, h - 44 + dy, 30);
  // The lesson number in a seal.
  squareSeal(cr, fonts, 22, 28 + dy, 58, {std::to_string(number)}, number);
  // The title stands from the seal to 22 px short of the card's right edge.
  constexpr double left = 100, right = left + kCardTitleWidth;
  static_assert(right == w - 22);
  std::vector<std::string> lines = titleLines(fonts, title, 52, 44, right - left);
  if (lines.size() == 1) {
    drawText(cr, fonts, lines[0], left, 84 + dy, fitSize(fonts, lines[0], 52, right - left), kInk);
  } else {
    for (std::size_t i = 0; i < 2; ++i)
      drawText(cr, fonts, lines[i], left, 62 + 46 * i + dy,
               fitSize(fonts, lines[i], 44, right - left), kInk);
  }
  drawText(cr, fonts, poet, left, (lines.size() == 1 ? 140 : 158) + dy, 28, kInk);
  return s;
}

Surface mainMenuBackground(const Fonts& fonts) {
  Surface s = paper(kStageWidth, kStageHeight, 77);
  Pen cr(s);
  paintSurface(cr,
               distantHills(kStageWidth, kStageHeight, 190, 0.4, kCeladon.mix(kPaleInk, 0.5), 0.18,
                            8, 31, 4),
               0, 0);
  // The title band: a light brushed underline beneath the centred title.
  brush(cr, {{560, 150}, {960, 142}, {1360, 150}}, 10, kCeladon.mix(kInk, 0.1).withAlpha(0.6),
        Tip::kTaper, 0.7, 8);
  drawText(cr, fonts, "古诗词诵读 · 选择课文", 960, 126, 72, kInk, Align::kCentre);
  return s;
}

namespace {

// The lesson menu's title: 88 px on one line, or 80 px on two when long; the poet beneath.
constexpr double kTitleSize = 88, kTitleTwoLineSize = 80, kTitleMaxWidth = kMenuTitleWidth;
constexpr double kPoetSize = 44, kTitlePad = 28;

struct TitleSetting {
  std::vector<std::string> lines;
  double size = kTitleSize;
  int width = 0, height = 0;
};

TitleSetting setTitle(const Fonts& fonts, const std::string& title, const std::string& poet) {
  TitleSetting t;
  t.lines = titleLines(fonts, title, kTitleSize, kTitleTwoLineSize, kTitleMaxWidth);
  if (t.lines.size() == 2) t.size = kTitleTwoLineSize;
  double widest = textWidth(fonts, poet, kPoetSize) + 4;
  for (const auto& line : t.lines)
    widest = std::max(widest, std::min(kTitleMaxWidth, textWidth(fonts, line, t.size)));
  t.width = static_cast<int>(std::ceil(widest + 2 * kTitlePad));
  t.height = static_cast<int>(
      std::ceil(kTitlePad + t.lines.size() * t.size * 1.18 + kPoetSize * 1.5 + kTitlePad * 0.6));
  return t;
}

}  // namespace

Surface titleBrush(const Fonts& fonts, const std::string& title, const std::string& poet,
                   double progress) {
  const TitleSetting t = setTitle(fonts, title, poet);
  const int w = t.width, h = t.height;
  Surface s(w, h);
  progress = std::clamp(progress, 0.0, 1.0);
  if (progress <= 0) return s;
  Pen cr(s);
  cairo_push_group(cr);
  double y = kTitlePad;
  for (const auto& line : t.lines) {
    y += t.size * 1.02;
    drawText(cr, fonts, line, kTitlePad, y, fitSize(fonts, line, t.size, w - 2 * kTitlePad), kInk);
    y += t.size * 0.16;
  }
  drawText(cr, fonts, poet, kTitlePad + 4, y + kPoetSize * 1.1, kPoetSize, kInk);
  cairo_pattern_t* content = cairo_pop_group(cr);
  // A soft edge that sweeps from left to right.
  const double edge = 60;
  const double x = progress * (w + edge) - edge;
  cairo_pattern_t* mask = cairo_pattern_create_linear(x, 0, x + edge, 0);
  cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
  cairo_set_source(cr, content);
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
  cairo_pattern_destroy(content);
  return s;
}

Surface titlePanel(const Fonts& fonts, const std::string& title, const std::string& poet) {
  const TitleSetting t = setTitle(fonts, title, poet);
  const int m = kTitlePanelMargin;
  Surface s(t.width + 2 * m, t.height + 2 * m);
  Pen cr(s);
  // A faint shadow, then nearly opaque paper with a crisp ink-celadon rule: the title reads the
  // same on a paper-coloured dawn as on a night sky.
  roundedRect(cr, m + 2, m + 4, t.width, t.height, 16);
  setColour(cr, kInk.withAlpha(0.14));
  cairo_fill(cr);
  roundedRect(cr, m, m, t.width, t.height, 16);
  setColour(cr, kPaper.mix(kWhite, 0.15).withAlpha(0.96));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 3);
  setColour(cr, kCeladon.mix(kInk, 0.35));
  cairo_stroke(cr);
  roundedRect(cr, m + 7, m + 7, t.width - 14, t.height - 14, 11);
  cairo_set_line_width(cr, 1.2);
  setColour(cr, kCeladon.mix(kInk, 0.2).withAlpha(0.7));
  cairo_stroke(cr);
  return s;
}

}  // namespace shici::pack
