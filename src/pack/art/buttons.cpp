#include "pack/art/buttons.h"

#include <algorithm>
#include <stdexcept>

#include "pack/art/button_looks.h"
#include "pack/art/icons.h"
#include "pack/art/ink.h"

namespace shici::pack::art {

LookStyle lookStyle(ButtonLook look, Colour base) {
  switch (look) {
    case ButtonLook::kOver:
      return {base.mix(kWhite, 0.18), 0, true, true};
    case ButtonLook::kDown:
      return {base.mix(kInk, 0.14), 2, false, false};
    case ButtonLook::kUp:
    default:
      return {base, 0, false, true};
  }
}

double fitSize(const Fonts& fonts, const std::string& text, double size, double width) {
  const double tw = textWidth(fonts, text, size);
  return tw > width ? size * width / tw : size;
}

namespace {

void drawSeal(cairo_t* cr, Icon icon, ButtonLook look, double cx, double cy, double r,
              double iconScale = 0.62) {
  const LookStyle st = lookStyle(look, kCeladon);
  cy += st.dy;
  const std::uint32_t seed = 100 + static_cast<std::uint32_t>(icon);
  if (st.shadow) {
    cairo_arc(cr, cx + r * 0.02, cy + r * 0.05, r, 0, 2 * kPi);
    setColour(cr, kInk.withAlpha(0.12));
    cairo_fill(cr);
  }
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
  const Colour hi = st.fill.mix(kWhite, 0.12), lo = st.fill.mix(kInk, 0.1);
  cairo_pattern_add_color_stop_rgba(g, 0, hi.r, hi.g, hi.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, lo.r, lo.g, lo.b, 1);
  wobblyCircle(cr, cx, cy, r, seed, r * 0.025);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // The slight unevenness of the seal paste.
  Rng rng(seed);
  for (int i = 0; i < 30; ++i) {
    const double a = rng.uniform(0, 2 * kPi), d = std::sqrt(rng.uniform()) * r * 0.9;
    cairo_arc(cr, cx + d * std::cos(a), cy + d * std::sin(a), rng.uniform(0.01, 0.04) * r, 0,
              2 * kPi);
    setColour(cr, kWhite.withAlpha(rng.uniform(0.04, 0.1)));
    cairo_fill(cr);
  }
  // An inner carved ring, as on a real seal.
  wobblyCircle(cr, cx, cy, r * 0.86, seed + 1, r * 0.015);
  cairo_set_line_width(cr, std::max(1.0, r * 0.025));
  setColour(cr, kInk.withAlpha(0.35));
  cairo_stroke(cr);
  // The rim, dark enough to stand 3:1 off paper; the hover ring over a paper halo, since
  // seal red on celadon would not.
  wobblyCircle(cr, cx, cy, r, seed, r * 0.025);
  cairo_set_line_width(cr, 2);
  setColour(cr, kOutline);
  cairo_stroke(cr);
  if (st.ring) {
    cairo_arc(cr, cx, cy, r - 8, 0, 2 * kPi);
    cairo_set_line_width(cr, 16);
    setColour(cr, kPaper);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r - 8, 0, 2 * kPi);
    cairo_set_line_width(cr, 4);
    setColour(cr, kSealRed);
    cairo_stroke(cr);
  }
  drawIcon(cr, icon, cx, cy, r * iconScale, kInk.withAlpha(0.92));
}

void checkButtonSize(int w, int h, const char* what) {
  if (w < 24 || h < 24 || w > 1920 || h > 1080) {
    throw std::invalid_argument(std::string(what) + ": size " + std::to_string(w) + " x " +
                                std::to_string(h) + " is out of range (24 to 1920 x 1080)");
  }
}

}  // namespace

}  // namespace shici::pack::art

namespace shici::pack {

using namespace art;

Icon activityIcon(screens::ActivityIcon icon) {
  switch (icon) {
    case screens::ActivityIcon::kIntro:
      return Icon::kIntro;
    case screens::ActivityIcon::kReading:
      return Icon::kReading;
    case screens::ActivityIcon::kRecitation:
      return Icon::kRecite;
    case screens::ActivityIcon::kAppreciation:
      return Icon::kAppreciate;
    case screens::ActivityIcon::kGame:
      return Icon::kActivity;
  }
  return Icon::kNone;
}

Surface sealButton(Icon icon, ButtonLook look, int diameter, double iconScale) {
  checkButtonSize(diameter, diameter, "seal button");
  Surface s(diameter, diameter);
  drawSeal(Pen(s), icon, look, diameter / 2.0, diameter / 2.0 - 1, diameter / 2.0 - 4, iconScale);
  return s;
}

Surface activityButton(const Fonts& fonts, Icon icon, const std::string& label, ButtonLook look,
                       int diameter) {
  checkButtonSize(diameter, diameter, "activity button");
  const int h = static_cast<int>(diameter * 1.36);
  Surface s(diameter, h);
  Pen cr(s);
  drawSeal(cr, icon, look, diameter / 2.0, diameter / 2.0 - 1, diameter / 2.0 - 4);
  // The label on a paper tag, so it reads against any scene: 44 px at the usual 180, which
  // stands about 37 px high, legible from the back of a classroom.
  const double size = diameter * 0.245;
  const double tagW = std::min<double>(diameter, textWidth(fonts, label, size) + size * 1.2);
  const double tagY = diameter + diameter * 0.02;
  roundedRect(cr, (diameter - tagW) / 2, tagY, tagW, h - tagY - 2, size * 0.3);
  setColour(cr, look == ButtonLook::kDown ? kPaper.mix(kInk, 0.06) : kPaper.withAlpha(0.92));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, look == ButtonLook::kOver ? 3 : 2);
  setColour(cr, look == ButtonLook::kOver ? kSealRed : kOutline);
  cairo_stroke(cr);
  const double fs = fitSize(fonts, label, size, tagW - size * 0.6);
  drawText(cr, fonts, label, diameter / 2.0, tagY + (h - tagY) / 2 + fs * 0.36, fs, kInk,
           Align::kCentre);
  return s;
}

Surface labelledButton(const Fonts& fonts, Icon icon, const std::string& label, ButtonLook look,
                       int width, int height) {
  checkButtonSize(width, height, "labelled button");
  Surface s(width, height);
  Pen cr(s);
  const LookStyle st = lookStyle(look, kPaper);
  const double m = 3, r = std::min(width, height) * 0.16;
  const double dy = st.dy;
  if (st.shadow) {
    roundedRect(cr, m + 1, m + 3, width - 2 * m - 1, height - 2 * m - 3, r);
    setColour(cr, kInk.withAlpha(0.12));
    cairo_fill(cr);
  }
  roundedRect(cr, m, m + dy, width - 2 * m, height - 2 * m - 2, r);
  setColour(cr, st.fill);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, st.ring ? 4 : 2.5);
  setColour(cr, st.ring                     ? kSealRed
                : look == ButtonLook::kDown ? kCeladon.mix(kInk, 0.5)
                                            : kOutline);
  cairo_stroke(cr);
  const double innerW = width - 2 * m - 2 * r, innerH = height - 2 * m - 2;
  const double top = m + dy;
  if (icon == Icon::kNone) {
    const double fs = fitSize(fonts, label, innerH * 0.62, innerW);
    drawText(cr, fonts, label, width / 2.0, top + innerH / 2 + fs * 0.36, fs, kInk, Align::kCentre);
  } else if (width >= height * 1.5) {
    // Icon left of the label, the label at 55 % of the inner height (44 px in the 88 px back
    // control); the icon about as tall as the label's ink, so it reads from the back row.
    const double u = innerH * 0.3;
    const double fs = fitSize(fonts, label, innerH * 0.55, width - 2 * m - r - 2.2 * u);
    const double total = 2.2 * u + textWidth(fonts, label, fs);
    const double x0 = (width - total) / 2;
    drawIcon(cr, icon, x0 + u, top + innerH / 2, u, kInk);
    drawText(cr, fonts, label, x0 + 2.2 * u, top + innerH / 2 + fs * 0.36, fs, kInk);
  } else {
    // Icon over the label, the label at a third of the inner height (44 px in the 140 px
    // control); the icon about 44 px high, as large as the label above which it stands.
    const double u = innerH * 0.27;
    drawIcon(cr, icon, width / 2.0, top + innerH * 0.3, u, kInk);
    const double fs = fitSize(fonts, label, innerH * 0.335, innerW);
    drawText(cr, fonts, label, width / 2.0, top + innerH * 0.87, fs, kInk, Align::kCentre);
  }
  return s;
}

}  // namespace shici::pack
