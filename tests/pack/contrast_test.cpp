#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "pack/art/buttons.h"
#include "pack/art/fonts.h"
#include "pack/art/palette.h"
#include "pack/art/shell.h"
#include "pack/modules/screen_art.h"

namespace shici::pack {
namespace {

using namespace palette;

// The pixel at (x, y) of `s` laid over an opaque ground.
Colour over(const Surface& s, int x, int y, Colour ground) {
  const std::uint32_t p = s.pixel(x, y);
  const double a = (p >> 24) / 255.0;
  const Colour c{((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0};
  return {c.r + ground.r * (1 - a), c.g + ground.g * (1 - a), c.b + ground.b * (1 - a)};
}

// Every control's edge and ring, as drawn, against the colours on either side of it: a scan
// across the edge at mid-height, the edge taken where it stands out most from both sides.
TEST(Contrast, OutlinesAndRingsStandThreeToOneOffWhatIsBesideThem) {
  const Fonts fonts;
  struct Case {
    const char* name;
    std::function<Surface()> look;
    Colour ground;        // what lies under the look on its screen
    int y;                // the scan line
    int outside, inside;  // the neighbours' columns
    int from, to;         // where the edge lies
  };
  const Colour menuPaper = kPaper;
  const int seal = kLineButtonSize, sealY = seal / 2 - 1;
  const int disc = 180, discY = disc / 2 - 1;
  const Case cases[] = {
      {"control",
       [&] { return labelledButton(fonts, Icon::kPlay, "播放", ButtonLook::kUp, 150, 140); },
       kPaper, 70, 0, 10, 1, 7},
      {"control pressed",
       [&] { return labelledButton(fonts, Icon::kPlay, "播放", ButtonLook::kDown, 150, 140); },
       kPaper, 70, 0, 10, 1, 7},
      {"control hovered",
       [&] { return labelledButton(fonts, Icon::kPlay, "播放", ButtonLook::kOver, 150, 140); },
       kPaper, 70, 0, 10, 1, 7},
      {"line button", [&] { return sealButton(Icon::kSpeaker, ButtonLook::kUp, seal); }, kPaper,
       sealY, 0, 0, 1, 7},
      {"line button hovered: the ring within its halo",
       [&] { return sealButton(Icon::kSpeaker, ButtonLook::kOver, seal); }, kPaper, sealY, 8, 17,
       10, 14},
      {"activity",
       [&] { return activityButton(fonts, Icon::kReading, "整读", ButtonLook::kUp, disc); }, kPaper,
       discY, 0, 0, 1, 8},
      {"activity hovered",
       [&] { return activityButton(fonts, Icon::kReading, "整读", ButtonLook::kOver, disc); },
       kPaper, discY, 8, 17, 10, 14},
      {"lesson card",
       [&] { return lessonCard(fonts, 3, "使至塞上", "〔唐〕王维", ButtonLook::kUp); }, menuPaper,
       95, 0, 12, 1, 8},
      {"lesson card hovered",
       [&] { return lessonCard(fonts, 3, "使至塞上", "〔唐〕王维", ButtonLook::kOver); }, menuPaper,
       95, 0, 12, 1, 8},
      {"selection ring", [] { return selectionRing(280, 100, false); }, kPaper, 62, 11, 11, 0, 8},
  };
  for (const Case& c : cases) {
    const Surface s = c.look();
    const Colour outside = over(s, c.outside, c.y, c.ground),
                 inside = over(s, c.inside, c.y, c.ground);
    double best = 0;
    for (int x = c.from; x <= c.to; ++x) {
      const Colour edge = over(s, x, c.y, c.ground);
      best = std::max(best, std::min(contrast(edge, outside), contrast(edge, inside)));
    }
    EXPECT_GE(best, 3.0) << c.name;
  }
}

}  // namespace
}  // namespace shici::pack
