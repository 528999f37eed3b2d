#pragma once

// The controls' looks: seal buttons, activity buttons and labelled paper tiles.

#include <string>

#include "pack/art/fonts.h"
#include "pack/art/surface.h"
#include "screens/shell/activities.h"

namespace shici::pack {

enum class Icon {
  kNone,
  kIntro,
  kReading,
  kRecite,
  kAppreciate,
  kActivity,
  kPlay,
  kPause,
  kReplay,
  kHint,
  kSpeaker,
  kBack,
  kQuit,
  kRight,
  kWrong,
  kMicrophone,
  kMemory,
};
enum class ButtonLook { kUp, kOver, kDown };

// The icon drawn for an activity's button on the lesson menu.
Icon activityIcon(screens::ActivityIcon icon);

// A round celadon seal with a brushed icon (transparent outside the circle). Over is lighter
// with a 4 px seal-red ring; down is darker and pressed 2 px. The icon's unit is `iconScale`
// of the radius.
Surface sealButton(Icon icon, ButtonLook look, int diameter = 180, double iconScale = 0.62);
// A seal button with its label on a small paper tag beneath (the lesson menu's activities):
// diameter wide, diameter + 0.36 * diameter high.
Surface activityButton(const Fonts& fonts, Icon icon, const std::string& label, ButtonLook look,
                       int diameter = 180);
// A paper tile with a celadon border. Layout by shape: a wide tile puts the icon left of the
// label (back 返回, quit 退出: 200 x 88), a squarer tile puts it over the label (the control
// bar, 150 x 140), kNone centres the label alone as large as fits (recitation choices, a single
// character tile). Throws std::invalid_argument for sizes under 24 px or over 1920 x 1080.
Surface labelledButton(const Fonts& fonts, Icon icon, const std::string& label, ButtonLook look,
                       int width, int height);

}  // namespace shici::pack
