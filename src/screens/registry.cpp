#include "screens/registry.h"

#include <memory>

#include "runtime/module/class_registry.h"
#include "runtime/module/clip.h"
#include "screens/activity/game_screen.h"
#include "screens/listening/appreciation_screen.h"
#include "screens/listening/intro_screen.h"
#include "screens/listening/narration.h"
#include "screens/reading/reading_screen.h"
#include "screens/reading/recitation_screen.h"
#include "screens/reading/segment_player.h"
#include "screens/shell/lesson_menu.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/startup.h"

namespace shici::screens {

namespace {

// A screen class under its name, with the content contract that it keeps beside its code.
template <class T>
void add(ClassRegistry& registry, const char* name) {
  registry.add(
      name, [](Clip& clip) -> std::unique_ptr<Script> { return std::make_unique<T>(clip); },
      &T::contract);
}

}  // namespace

void registerScreens(ClassRegistry& registry) {
  add<Startup>(registry, "start");
  add<MainMenu>(registry, "main");
  add<LessonMenu>(registry, "caidan");
  add<SegmentPlayer>(registry, "segment_player");
  add<ReadingScreen>(registry, "zhengdu");
  add<RecitationScreen>(registry, "yinsong");
  add<IntroScreen>(registry, "yinru");
  add<Narration>(registry, "ruwen");
  add<AppreciationScreen>(registry, "xinshang");
  add<GameScreen>(registry, "huodong2");
}

}  // namespace shici::screens
