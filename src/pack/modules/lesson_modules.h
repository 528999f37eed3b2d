#pragma once

// The builders of the individual module files. Each writes one module of the application
// folder; all drawing is done at pack time in the common palette.

#include <string>
#include <vector>

#include "pack/audio/lesson_audio.h"
#include "pack/modules/poem_page.h"
#include "pack/modules/screen_art.h"
#include "pack/modules/screen_layout.h"
#include "pack/source/lesson.h"

namespace shici::text {
class FontLibrary;
}

namespace shici::pack {

// What every lesson's builders share.
struct LessonInput {
  const Lesson* lesson = nullptr;
  const LessonAudio* audio = nullptr;
  const text::FontLibrary* fonts = nullptr;  // both page families registered
  const std::vector<std::uint8_t>* pinyinFont = nullptr;
  const std::vector<std::uint8_t>* characterFont = nullptr;
  const Fonts* art = nullptr;          // for labels and captions drawn into bitmaps
  const LessonScene* scene = nullptr;  // the lesson's painting
  std::string folder;                  // OUT/Menu/lessionN
  bool verbose = false;                // say which page lines are condensed to fit
};

// The lesson's poem page as the page builder takes it.
PoemPageSource poemPageOf(const Lesson& lesson);

// What the main menu shows of a lesson, on its card: main.screen is made from the cards
// alone, so that it is packed again exactly when one of them changes.
struct LessonCard {
  int number = 0;
  std::string title;
  std::string author;  // the author line: dynasty and poet
};
LessonCard cardOf(const Lesson& lesson);

void buildStart(const std::string& outDir, const Fonts& fonts);
void buildMain(const std::vector<LessonCard>& cards, const std::string& outDir, const Fonts& fonts);
// The back control placed on `clip` as `_back` on frames [from, to].
void placeBackControl(ModuleBuilder& m, const Fonts& fonts, ClipBuilder& clip, int from, int to);
// The layout of a screen that shows the painting at full strength, as placed on its root:
// refused (std::invalid_argument) when it hides one of the lesson's motifs.
// `over` is what another module lays over this one.
ScreenLayout layoutOverPainting(const LessonInput& in, const std::string& screen,
                                const ModuleBuilder& m, const ClipBuilder& root,
                                const std::string& painting = "scene",
                                const std::vector<PlacedBounds>& over = {});

// The builders of the screens that show the painting at full strength return their layout.
ScreenLayout buildCaidan(const LessonInput& in);
void buildZhengdu(const LessonInput& in);
ScreenLayout buildYinsong(const LessonInput& in);
// The introduction's controls, laid over its narration movie (ruwen): what they place.
std::vector<PlacedBounds> buildYinru(const LessonInput& in);
ScreenLayout buildRuwen(const LessonInput& in, const std::vector<PlacedBounds>& controls);
ScreenLayout buildXinshang(const LessonInput& in);
void buildHuodong2(const LessonInput& in);

}  // namespace shici::pack
