// Every lesson's key scene elements stand clear of the interface on every screen that shows
// the scene, and a plan that puts one under the interface is refused.

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <string>
#include <vector>

#include "pack/art.h"
#include "pack/lesson.h"
#include "pack/screen_art.h"
#include "support/lesson_files.h"

namespace shici::pack {
namespace {

// The elements a plan asks for, by the names the scene gives them.
std::set<std::string> expectedElements(const ScenePlan& p) {
  // These rules have to match the scene's own naming, because the test below compares the two sets
  // for equality.
  std::set<std::string> names;
  if (p.moon) names.insert("moon");
  if (p.sun) names.insert("sun");
  if (p.birds) names.insert("birds");
  // The moving sprite is a bird when nothing else moves.
  if (p.birds && !(p.sail || p.boat || p.maple || p.flowers)) names.insert("bird");
  // The cloud is the moving sprite only when none of these five is planned; birds alone give both
  // "birds" and "bird".
  if (!(p.birds || p.sail || p.boat || p.maple || p.flowers)) names.insert("cloud");
  if (p.town) names.insert("wall");
  if (p.temple) names.insert("temple");
  if (p.bridge) names.insert("bridge");
  if (p.tower) names.insert("tower");
  if (p.sail) names.insert("sail");
  // A sail takes the boat's place: a plan with both expects only "sail".
  if (p.boat && !p.sail) names.insert("boat");
  if (p.desert) names.insert("smoke");
  if (p.mountains > 0) names.insert("peaks");
  return names;
}

TEST(SceneZones, EveryLessonsKeyElementsStandInFreeSpaceOnEveryScreen) {
  std::vector<std::future<std::string>> lessons;
  for (int n = 1; n <= 16; ++n) {
    // One thread per lesson; faults come back as text, so the assertions stay on the test's own
    // thread.
    lessons.push_back(std::async(std::launch::async, [n] {
      Lesson lesson;
      std::string error;
      // A lesson that cannot be read returns its error in place of the faults, which fails the
      // comparison with an empty string below.
      if (!readLesson(shici::testing::lessonPath(n), &lesson, &error)) return error;
      const ScenePlan plan = scenePlan(lesson);
      const SceneLayers layers = scene(plan);
      std::string faults;
      std::set<std::string> found;
      for (const SceneElement& e : layers.elements) {
        found.insert(e.name);
        for (const SceneView& v : sceneViews()) {
          // Takes the element from scene to screen coordinates, scale first and then offset: an
          // edge at 500 with scale 1.2 and offset -100 lands at 500.
          const Box onStage{e.rect.x0 * v.scale + v.x, e.rect.y0 * v.scale + v.y,
                            e.rect.x1 * v.scale + v.x, e.rect.y1 * v.scale + v.y};
          for (const InterfaceZone& z : interfaceZones()) {
            // Zones of other screens are passed over, since each view is laid out for one screen.
            if (z.screen == v.screen && z.rect.overlaps(onStage)) {
              faults += " the " + e.name + " under " + z.screen + "'s " + z.name + ";";
            }
          }
        }
      }
      // An element missing from the list would never meet a zone and so would pass unnoticed;
      // equality also catches one the plan did not ask for.
      if (found != expectedElements(plan)) faults += " not every element was placed;";
      return faults.empty() ? std::string() : "lesson " + std::to_string(n) + ":" + faults;
    }));
  }
  for (auto& l : lessons) EXPECT_EQ(l.get(), "");
}

TEST(SceneZones, APlanPuttingAnElementUnderTheInterfaceIsRefused) {
  struct Case {
    const char* element;
    std::array<double, 2> at;
    const char* zone;
  };
  for (const Case& c :
       {Case{"moon", {520, 160}, "title panel"}, Case{"sun", {960, 800}, "button row"},
        Case{"birds", {1640, 40}, "choices"}, Case{"moon", {150, 1000}, "caption band"}}) {
    ScenePlan plan;
    plan.water = "river";
    // The name switches on just one of the three, so the refusal can only concern the element
    // under test.
    plan.moon = std::string(c.element) == "moon";
    plan.sun = std::string(c.element) == "sun";
    plan.birds = std::string(c.element) == "birds";
    plan.at[c.element] = c.at;
    try {
      // The picture is a quarter of the full size to each side, yet the positions stay in 1920 by
      // 1080 coordinates: y = 800 would lie far below a height of 270.
      scene(plan, 480, 270);
      ADD_FAILURE() << c.element << " under the " << c.zone << " was painted";
    } catch (const std::invalid_argument& e) {
      const std::string what = e.what();
      // The message has to name both element and zone, so a plan refused for some other reason
      // does not pass.
      EXPECT_NE(what.find(c.element), std::string::npos) << what;
      EXPECT_NE(what.find(c.zone), std::string::npos) << what;
    }
    // The same plan with the element left to the composition paints.
    plan.at.clear();
    // Shows that the position was at fault, not the element itself.
    EXPECT_NO_THROW(scene(plan, 480, 270)) << c.element;
  }
}

}  // namespace
}  // namespace shici::pack

namespace shici::pack {
namespace {

TEST(LessonCards, EachCardCarriesAnEmblemOfItsOwnPoem) {
  const Fonts fonts;
  std::set<std::string> emblems;
  for (int n = 1; n <= 16; ++n) {
    Lesson lesson;
    std::string error;
    ASSERT_TRUE(readLesson(shici::testing::lessonPath(n), &lesson, &error)) << error;
    EXPECT_FALSE(lesson.scene.emblem.empty()) << "lesson " << n;
    // insert() reports false in second when the emblem is already in the set, which means two
    // lessons share it.
    EXPECT_TRUE(emblems.insert(lesson.scene.emblem).second)
        << "lesson " << n << " repeats " << lesson.scene.emblem;
    // An unknown emblem throws, as the last check shows, so this also proves that each lesson
    // names one that can be drawn.
    EXPECT_NO_THROW(lessonCard(fonts, n, lesson.title, "", ButtonLook::kUp, lesson.scene.emblem));
  }
  // Everything but the emblem is an ordinary value, leaving its name as the cause of the throw.
  EXPECT_THROW(lessonCard(fonts, 1, "静夜思", "", ButtonLook::kUp, "unicorn"),
               std::invalid_argument);
}

}  // namespace
}  // namespace shici::pack
