#pragma once

// What the up, over and down looks change, and label sizing, shared by every kind of control.
// Internal to pack/art.

#include <string>

#include "pack/art/buttons.h"
#include "pack/art/fonts.h"
#include "pack/art/palette.h"

namespace shici::pack::art {

struct LookStyle {
  Colour fill;
  double dy;
  bool ring;
  bool shadow;
};

LookStyle lookStyle(ButtonLook look, Colour base);

// The largest size up to `size` at which the text fits `width`.
double fitSize(const Fonts& fonts, const std::string& text, double size, double width);

}  // namespace shici::pack::art
