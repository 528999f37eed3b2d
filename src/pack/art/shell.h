#pragma once

// The start-up screen, the main menu's cards and background, and the lesson menu's title.

#include <string>
#include <vector>

#include "pack/art/buttons.h"
#include "pack/art/fonts.h"
#include "pack/art/surface.h"

namespace shici::pack {

// 1920 x 1080: paper, the title 古诗词诵读 centred at 160 px, a red seal beside it.
Surface startupScreen(const Fonts& fonts);
// The stroke that draws itself under the start-up title, drawn up to progress (0..1) on a
// transparent kStrokeWidth x kStrokeHeight surface whose top-left belongs at kStrokeX, kStrokeY.
inline constexpr int kStrokeWidth = 1000, kStrokeHeight = 120, kStrokeX = 460, kStrokeY = 600;
Surface brushStroke(double progress);
// A title set at `size` on one line when it fits `width` (or fits it at `twoLineSize`, the
// size two lines would take), or else on two balanced lines set at `twoLineSize`, broken
// between words, each for the caller to shrink a little to `width`; when even two lines cannot
// hold it, the one line, for the caller to shrink. A title in parts (诗经·周南·关雎) breaks
// where two parts meet, and the middle dot between them gives way to the break.
std::vector<std::string> titleLines(const Fonts& fonts, const std::string& title, double size,
                                    double twoLineSize, double width);
// The room for the title on a lesson card and in the lesson menu's title panel.
inline constexpr double kCardTitleWidth = 258, kMenuTitleWidth = 560;
// 380 x 190: the lesson number in a red seal, the title (on two lines when it is long), the poet
// beneath, and in the corner the small brush emblem of the lesson's painting (none for a number
// without a painting). Throws std::invalid_argument for numbers outside 1..99 or an empty title.
Surface lessonCard(const Fonts& fonts, int number, const std::string& title,
                   const std::string& poet, ButtonLook look);
// 1920 x 1080: paper with the title band 古诗词诵读 · 选择课文 and faint hills at the foot.
Surface mainMenuBackground(const Fonts& fonts);
// Transparent, sized to its text: the title (on two lines when long) and the poet in the
// character font, revealed left to right up to progress (0..1) with a soft brush edge.
Surface titleBrush(const Fonts& fonts, const std::string& title, const std::string& poet,
                   double progress);
// The paper panel behind the title brush, with a crisp rule: kTitlePanelMargin larger than the
// brush on every side, the brush's top left at (kTitlePanelMargin, kTitlePanelMargin).
inline constexpr int kTitlePanelMargin = 8;
Surface titlePanel(const Fonts& fonts, const std::string& title, const std::string& poet);

}  // namespace shici::pack
