// The keyboard's walk over every screen of every lesson: Tab reaches each control a click
// can reach, once, in reading order (rows from the top, each from the left), comes round
// to the first, and Shift+Tab walks the same way back. The controls are told by their
// kind, not counted, so that a lesson with one more row or choice still passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "runtime/module/module.h"
#include "support/app_driver.h"

namespace shici {
namespace {

// A screen, how it is reached from its lesson's menu (none: the menus themselves) and
// what is pressed on it first (robot lines, none when empty), and its walk as a pattern
// over the controls' paths below the module, joined by spaces. "#" stands for a number; in
// an ordered screen every run of names that differ only by their number counts 1, 2, 3...
// in the walk.
struct ScreenKind {
  const char* menuButton;
  const char* module;
  const char* then;
  const char* walk;
  bool ordered;
};

constexpr ScreenKind kLessonScreens[] = {
    {"a1", "yinru", "", "_back _Start _Pause", true},
    {"a2", "zhengdu", "",
     "_back( reading/a#)+ reading/_Start reading/_Pause reading/_chongbo reading/_tishi _beisong",
     true},
    {"a3", "yinsong", "", "_back( a#)+", true},
    // Its list, once a way of reciting is chosen.
    {"a3", "yinsong", "click yinsong/a1\nwait 2000",
     "_back( a#)+( mc1/a#)+ mc1/_Start mc1/_Pause mc1/_tishi", true},
    {"a4", "xinshang", "", "_back( a#)+ _Start _Pause", true},
    // The choices stand shuffled.
    {"a5", "huodong2", "", "_back( q#/c#)+", false},
};
constexpr ScreenKind kMainMenu = {"", "main", "", "_out( a#)+", true};
constexpr ScreenKind kLessonMenu = {"", "caidan", "", "_back( a#)+", true};

// "module/child/…" of an object in a loaded module's tree, empty outside every module.
std::string pathOf(Stage& stage, const DisplayObject* o) {
  std::vector<Module*> modules = stage.loadedModules();
  std::string below;
  for (; o; o = o->parent()) {
    for (Module* m : modules)
      if (m->root().get() == o) return m->name() + below;
    below = "/" + o->name() + below;
  }
  return {};
}

Rect onStage(const Rect& r) {
  const double l = std::max(r.x, 0.0), t = std::max(r.y, 0.0);
  return {l, t, std::min(r.x + r.w, double(kStageWidth)) - l,
          std::min(r.y + r.h, double(kStageHeight)) - t};
}

void collectWired(const Container& c, std::vector<DisplayObject*>* out) {
  for (const DisplayPtr& child : c.children()) {
    if (!child->visible()) continue;
    if (child->wired()) out->push_back(child.get());
    if (auto* inner = dynamic_cast<const Container*>(child.get())) collectWired(*inner, out);
  }
}

// Whether a click somewhere on `control` reaches it: a grid of points over its part of the
// stage, each hit tested as the pointer's press is.
bool clickable(Container& root, DisplayObject* control) {
  if (!control->shownOnStage()) return false;
  const Rect b = onStage(control->stageBounds());
  if (b.empty()) return false;
  constexpr int kSteps = 12;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      const Point p{b.x + b.w * (0.02 + 0.96 * i / kSteps), b.y + b.h * (0.02 + 0.96 * j / kSteps)};
      DisplayObject* o = root.hitTest(p);
      while (o && !o->wired()) o = o->parent();
      if (o == control) return true;
    }
  }
  return false;
}

// Checks the walk of the screen on the stage now against `kind`; `where` names it.
void checkWalk(testing::AppDriver& app, const ScreenKind& kind, const std::string& where) {
  SCOPED_TRACE(where);
  Stage& stage = app.stage();
  KeyboardFocus& focus = stage.focus();
  ASSERT_TRUE(app.run("key Tab"));
  DisplayObject* first = focus.focused();
  ASSERT_NE(first, nullptr) << "Tab focused nothing";
  EXPECT_TRUE(focus.ringShown());
  std::vector<DisplayObject*> walk{first};
  for (;;) {
    ASSERT_TRUE(app.run("key Tab"));
    DisplayObject* at = focus.focused();
    ASSERT_NE(at, nullptr);
    if (at == first) break;
    ASSERT_EQ(std::count(walk.begin(), walk.end(), at), 0)
        << pathOf(stage, at) << " comes twice before the walk comes round";
    walk.push_back(at);
  }
  for (std::size_t k = walk.size(); k-- > 0;) {
    ASSERT_TRUE(app.run("key Shift+Tab"));
    EXPECT_EQ(focus.focused(), walk[k]) << "Shift+Tab back to " << pathOf(stage, walk[k]);
  }

  // The names, below the screen's module.
  std::string names;
  const std::string prefix = std::string(kind.module) + "/";
  for (DisplayObject* o : walk) {
    const std::string path = pathOf(stage, o);
    ASSERT_TRUE(path.starts_with(prefix)) << path << " is outside " << kind.module;
    names += (names.empty() ? "" : " ") + path.substr(prefix.size());
  }
  std::string pattern = kind.walk;
  for (std::size_t at; (at = pattern.find('#')) != std::string::npos;)
    pattern.replace(at, 1, "[0-9]+");
  EXPECT_TRUE(std::regex_match(names, std::regex(pattern))) << names;
  if (kind.ordered) {
    const std::regex numbered("(.*[^0-9])([0-9]+)");
    std::string run;
    int expected = 0;
    for (DisplayObject* o : walk) {
      const std::string path = pathOf(stage, o);
      std::smatch m;
      if (!std::regex_match(path, m, numbered)) continue;
      expected = m[1] == run ? expected + 1 : 1;
      run = m[1];
      EXPECT_EQ(std::stoi(m[2]), expected) << names;
    }
  }

  // Reading order: no control comes before one that lies wholly above it, nor before one
  // in its row that lies wholly to its left.
  for (std::size_t i = 0; i < walk.size(); ++i) {
    const Rect a = onStage(walk[i]->stageBounds());
    for (std::size_t j = i + 1; j < walk.size(); ++j) {
      const Rect b = onStage(walk[j]->stageBounds());
      const double overlap = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
      const bool sameRow = overlap >= 0.5 * std::min(a.h, b.h);
      EXPECT_FALSE(b.y + b.h <= a.y) << pathOf(stage, walk[j]) << " lies above "
                                     << pathOf(stage, walk[i]) << " but comes after it";
      EXPECT_FALSE(sameRow && b.x + b.w <= a.x) << pathOf(stage, walk[j]) << " lies left of "
                                                << pathOf(stage, walk[i]) << " but comes after it";
    }
  }

  // Every control a click reaches, the keys reach too.
  std::vector<DisplayObject*> wired;
  collectWired(stage.displayRoot(), &wired);
  for (DisplayObject* o : wired)
    if (clickable(stage.displayRoot(), o))
      EXPECT_EQ(std::count(walk.begin(), walk.end(), o), 1) << pathOf(stage, o) << " is left out";
}

}  // namespace

TEST(FocusWalk, EveryScreenOfEveryLesson) {
  if (!testing::packedAppExists()) GTEST_SKIP() << "no packed application folder";
  testing::AppDriver app;
  ASSERT_TRUE(app.run("wait 2000"));
  checkWalk(app, kMainMenu, "main menu");
  int lessons = 0;
  while (robot::findInstance(app.stage(), "main/a" + std::to_string(lessons + 1))) ++lessons;
  ASSERT_GT(lessons, 0);
  for (int lesson = 1; lesson <= lessons; ++lesson) {
    const std::string name = "lesson " + std::to_string(lesson);
    ASSERT_TRUE(app.run("click main/a" + std::to_string(lesson) + "\nwait 6000"));
    checkWalk(app, kLessonMenu, name + " menu");
    for (const ScreenKind& kind : kLessonScreens) {
      ASSERT_TRUE(app.run(std::string("click caidan/") + kind.menuButton + "\nwait 2000"));
      ASSERT_TRUE(app.run(kind.then));
      checkWalk(app, kind,
                name + " " + kind.module + (*kind.then ? " after " + std::string(kind.then) : ""));
      ASSERT_TRUE(app.run(std::string("click ") + kind.module + "/_back\nwait 800"));
    }
    ASSERT_TRUE(app.run("click caidan/_back\nwait 3000"));
  }
}

}  // namespace shici
