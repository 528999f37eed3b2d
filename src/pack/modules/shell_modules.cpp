// start.screen, main.screen and each lesson's caidan.screen.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "pack/art/art.h"
#include "pack/modules/lesson_modules.h"
#include "pack/modules/module_builder.h"
#include "pack/modules/screen_art.h"
#include "runtime/module_file/stage_format.h"

namespace shici::pack {

namespace fs = std::filesystem;

namespace {

constexpr int kW = kStageWidth, kH = kStageHeight;

}  // namespace

// Top left on every screen below the main menu.
void placeBackControl(ModuleBuilder& m, const Fonts& fonts, ClipBuilder& clip, int from, int to) {
  clip.put(backButton(m, fonts), 60, 40, from, to, "_back");
}

void buildStart(const std::string& outDir, const Fonts& fonts) {
  ModuleBuilder m;
  auto screen = startupScreen(fonts);
  m.bitmap("startup", screen.get());
  // The stroke under the title draws itself over the 2000 ms, then rests.
  // Twelve stages of the stroke, each held for three frames: smooth enough for a brush, and
  // the start-up module, which stays loaded all day, keeps few bitmaps.
  constexpr int kStrokeSteps = 12, kHold = 3;
  ClipBuilder stroke(kStrokeSteps * kHold + 4);
  stroke.playOnce();
  for (int k = 1; k <= kStrokeSteps; ++k) {
    auto s = brushStroke(double(k) / kStrokeSteps);
    std::string id = m.bitmap("stroke" + std::to_string(k), s.get());
    int from = (k - 1) * kHold + 1;
    stroke.put(id, 0, 0, from, k == kStrokeSteps ? stroke.frameCount() : from + kHold - 1);
  }
  m.clip("stroke", stroke);
  ClipBuilder root(1);
  // The main menu is read ahead during the 2000 ms, so that it shows the moment it is loaded.
  root.bindClass("start", {{"preload", nlohmann::json::array({"main.screen"})}});
  root.put("startup", 0, 0, 1, 1);
  root.put("stroke", kStrokeX, kStrokeY, 1, 1);
  m.root(root);
  m.save((fs::path(outDir) / "start.screen").string());
}

LessonCard cardOf(const Lesson& lesson) {
  return {lesson.number, lesson.title, authorLine(lesson)};
}

void buildMain(const std::vector<LessonCard>& cards, const std::string& outDir,
               const Fonts& fonts) {
  ModuleBuilder m;
  auto bg = mainMenuBackground(fonts);
  m.bitmap("background", bg.get());
  ClipBuilder root(1);
  root.bindClass("main");
  root.put("background", 0, 0, 1, 1);
  // A 4 x 4 grid of lesson cards below the title band.
  constexpr int kCardW = 380, kCardH = 190, kGap = 24;
  const int x0 = (kW - (4 * kCardW + 3 * kGap)) / 2;
  // The grid's foot stands on the stage's 60 px margin.
  const int y0 = kH - 60 - (4 * kCardH + 3 * kGap);
  for (const LessonCard& c : cards) {
    int i = c.number - 1;
    auto up = lessonCard(fonts, c.number, c.title, c.author, ButtonLook::kUp);
    auto over = lessonCard(fonts, c.number, c.title, c.author, ButtonLook::kOver);
    auto down = lessonCard(fonts, c.number, c.title, c.author, ButtonLook::kDown);
    std::string name = "a" + std::to_string(c.number);
    std::string id =
        m.buttonClip("card" + std::to_string(c.number), up.get(), over.get(), down.get());
    root.put(id, x0 + (i % 4) * (kCardW + kGap), y0 + (i / 4) * (kCardH + kGap), 1, 1, name);
  }
  // 退出 stands at the top right, where no screen has its 返回: the second press of a double
  // click on a 返回 that led here never finds it.
  root.put(quitButton(m, fonts), kW - 60 - kBackWidth, 40, 1, 1, "_out");
  m.root(root);
  m.save((fs::path(outDir) / "main.screen").string());
}

ScreenLayout layoutOverPainting(const LessonInput& in, const std::string& screen,
                                const ModuleBuilder& m, const ClipBuilder& root,
                                const std::string& painting,
                                const std::vector<PlacedBounds>& over) {
  ScreenLayout layout = screenLayout(screen, m, root, painting);
  layout.interface.insert(layout.interface.end(), over.begin(), over.end());
  refuseHiddenMotifs("lesson " + std::to_string(in.lesson->number) + " " + in.lesson->title,
                     in.scene->motifs(), layout);
  return layout;
}

ScreenLayout buildCaidan(const LessonInput& in) {
  const Lesson& l = *in.lesson;
  const int M = l.menuFrame;
  const int end = M + 2;  // rests here under an open activity
  const Fonts& fonts = *in.art;
  const LessonScene& scene = *in.scene;
  ModuleBuilder m;
  m.bitmap("scene", scene.background.get());
  m.bitmap("mist", scene.mist.get());
  if (scene.moving) m.bitmap("moving", scene.moving.get());

  ClipBuilder root(end);
  root.bindClass("caidan", {{"menu_frame", M}});
  root.label("caidan", M).label("end", end);
  placePaper(m, root, 11, 1, end);
  // The scene fades in from paper over the first second.
  root.place("scene", 1, end, {Key{1, 0, 0, 0.0, 1, true}, Key{24, 0, 0, 1.0}});
  // Mist drifts across and a sail (or a bird, a leaf) moves in during the opening; both come
  // to rest by the menu frame, so that a menu left open stands still and costs nothing.
  {
    ClipBuilder mist(M);
    mist.playOnce();
    mist.place("mist", 1, M, {Key{1, -240, scene.mistY, 0.6}, Key{M, 40, scene.mistY, 1.0}});
    m.clip("mist-drift", mist);
    root.put("mist-drift", 0, 0, 1, end);
  }
  if (scene.moving) {
    ClipBuilder drift(M);
    drift.playOnce();
    // The painting's own path: the sprite fades in where it starts and travels slowly to
    // where it rests, growing smaller or fainter on the way if the painting asks.
    const double y = scene.movingY;
    const double dx = scene.movingToX - scene.movingX, dy = scene.movingToY - scene.movingY;
    const double at24 = std::min(1.0, 23.0 / std::max(1, M - 1));
    const double s0 = scene.movingFromScale, s1 = scene.movingToScale;
    drift.place(
        "moving", 1, M,
        {Key{1, scene.movingX, y, 0.0, s0},
         Key{24, scene.movingX + dx * at24, y + dy * at24, 1 + (scene.movingToAlpha - 1) * at24,
             s0 + (s1 - s0) * at24},
         Key{M, scene.movingToX, scene.movingToY, scene.movingToAlpha, scene.movingToScale}});
    m.clip("moving-drift", drift);
    root.put("moving-drift", 0, 0, 1, end);
  }
  // The title brushes in on its panel, then the buttons rise one after another.
  const int titleFrom = 20, titleSteps = 8, titleHold = 3;
  // Under the back control, in the left column the painting leaves to the interface.
  const double titleX = 60, titleY = 150;
  m.bitmap("title-panel", titlePanel(fonts, l.title, authorLine(l)).get());
  // Twice over, so that nothing of the scene (a sun, a moon) shows through the title.
  for (int layer = 0; layer < 2; ++layer)
    root.place("title-panel", titleFrom, end,
               {Key{titleFrom, titleX, titleY, 0.0}, Key{titleFrom + 10, titleX, titleY, 1.0}});
  {
    ClipBuilder brush(titleSteps * titleHold);
    brush.playOnce();
    for (int k = 1; k <= titleSteps; ++k) {
      auto s = titleBrush(fonts, l.title, authorLine(l), double(k) / titleSteps);
      int from = (k - 1) * titleHold + 1;
      brush.put(m.bitmap("title" + std::to_string(k), s.get()), 0, 0, from, from + titleHold - 1);
    }
    m.clip("title-brush", brush);
    root.put("title-brush", titleX + kTitlePanelMargin, titleY + kTitlePanelMargin, titleFrom, end);
  }
  // The buttons rise one after another, pale as they go, and all come to rest in the last
  // frames before the menu frame, where they brighten as they start taking clicks: a button
  // never stands ready-looking while a click on it would be ignored.
  const int firstRise = M - 60, riseStagger = 8, firstRest = M - 5;
  constexpr double kRisingAlpha = 0.5;
  constexpr int kCount = static_cast<int>(screens::kActivities.size());
  for (int k = 0; k < kCount; ++k) {
    const screens::Activity& activity = screens::kActivities[k];
    const Icon icon = activityIcon(activity.icon);
    const std::string label(activity.label);
    auto up = activityButton(fonts, icon, label, ButtonLook::kUp);
    auto over = activityButton(fonts, icon, label, ButtonLook::kOver);
    auto down = activityButton(fonts, icon, label, ButtonLook::kDown);
    std::string id =
        m.buttonClip("activity" + std::to_string(k + 1), up.get(), over.get(), down.get());
    // In a row along the foot of the painting, below its subject, centred on the stage.
    double x = kW / 2.0 + (k - (kCount - 1) / 2.0) * 300 - up.width() / 2.0;
    double y = 768;
    const int from = firstRise + k * riseStagger, rest = firstRest + k;
    root.place(
        id, from, M + 1,
        {Key{from, x, y + 140, 0.0, 1, true}, Key{rest, x, y, kRisingAlpha}, Key{M, x, y, 1.0}},
        "a" + std::to_string(k + 1));
  }
  placeBackControl(m, fonts, root, M, end);
  ScreenLayout layout = layoutOverPainting(in, "caidan", m, root);
  m.root(root);
  m.save((fs::path(in.folder) / "caidan.screen").string());
  return layout;
}

}  // namespace shici::pack
