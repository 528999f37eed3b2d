#pragma once

// The pieces the module builders put on screens, composed from the drawing primitives of
// art.h: a lesson's scene, the controls of every screen, captions and the activity's tiles.

#include <string>
#include <vector>

#include "pack/art/art.h"
#include "pack/modules/module_builder.h"
#include "pack/source/lesson.h"
#include "runtime/display/geometry.h"
#include "runtime/text/line_break.h"

namespace shici::pack {

// A lesson's painting, made once and shared by all its screens.
struct LessonScene {
  Surface background, mist, moving;
  Surface faintHalf;  // the background without sun and moon at half size, shown faint
  double mistY = 0;
  // The sprite's path (see PaintingLayers).
  double movingX = 0, movingY = 0, movingFromScale = 1;
  double movingToX = 0, movingToY = 0, movingToScale = 1, movingToAlpha = 1;
  // The painting's hero motif, in stage pixels at scale 1.
  SceneElement hero;
  // What a pupil must see on every screen that shows the painting at full strength.
  std::vector<SceneElement> motifs() const { return {hero}; }
};
LessonScene paintScene(const Lesson& lesson);

// Paper behind a whole screen. Its texture is soft, so a quarter-size sheet scaled up looks
// the same and keeps the module small.
void placePaper(ModuleBuilder& m, ClipBuilder& clip, std::uint32_t seed, int from, int to);
// The paper with the lesson's scene faint over it (without sun and moon, at `alpha`), behind
// a whole screen: one opaque half-size picture, so that the player enlarges one layer where
// it would otherwise draw two over the whole stage.
void placeFaintScene(ModuleBuilder& m, ClipBuilder& clip, const LessonScene& scene,
                     std::uint32_t seed, double alpha, int from, int to);

// Sizes of the controls below, for the screens that place them.
inline constexpr int kControlWidth = 150, kControlHeight = 140;
inline constexpr int kBackWidth = 200, kBackHeight = 88;
inline constexpr int kLineButtonSize = 64;

// A control of a screen: an icon over its label, as a clip holding a button.
std::string controlButton(ModuleBuilder& m, const Fonts& fonts, Icon icon,
                          const std::string& label);
// The round speaker button beside each line of a reading.
std::string lineButton(ModuleBuilder& m);
// The back control (返回), and the quit control (退出) of the main menu.
std::string backButton(ModuleBuilder& m, const Fonts& fonts);
std::string quitButton(ModuleBuilder& m, const Fonts& fonts);
// A large labelled choice (the recitations, the recordings, a character tile).
std::string choiceButton(ModuleBuilder& m, const Fonts& fonts, const std::string& id,
                         const std::string& label, int width, int height);

// The selected look of a button `width` x `height`: a seal-red ring kSelectionMargin around
// it, over a faint red tint when `tinted` (then place it beneath the button). The ring
// alone lies wholly outside the button and may stand above it.
inline constexpr int kSelectionMargin = 12;
Surface selectionRing(int width, int height, bool tinted);

// The lit looks a screen shows around its play controls: `_playing` around 播放 while its
// recording plays (a seal-red ring over a red tint), `_paused` around 暂停 while it is paused
// (an ink ring). Placed beneath the controls, whose top left corners are `start` and
// `pause`, on frames from..to, hidden until the screen shows one.
void placePlayLights(ModuleBuilder& m, ClipBuilder& clip, Point start, Point pause, int from,
                     int to);

// One line of text in the character font, on an 85 % paper panel when `panel` is set.
Surface textImage(const Fonts& fonts, const std::string& text, double size, bool panel);
// Prose on a paper panel no wider than `maxWidth`, its lines centred; a caption's lines are
// balanced, so that none is left short.
Surface captionImage(const Fonts& fonts, const std::string& text, double size, int maxWidth,
                     text::LineFill fill = text::LineFill::kBalanced);
// A lesson's title as a caption: on one line, or on two where titleLines breaks it.
Surface titleCaption(const Fonts& fonts, const std::string& title, double size, int maxWidth);

// The author line as the screens write it: "〔唐〕杜甫", or a period name alone, "〔先秦〕".
std::string authorLine(const Lesson& lesson);

}  // namespace shici::pack
