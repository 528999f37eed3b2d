// The click soak: a seeded random pupil drives the real screens on the packed application
// folder, headless, for a long run. It clicks whatever is clickable and random points, waits
// short and long, and after every return to a lesson menu or the main menu checks that the
// modules just ended left nothing behind.
//
// Each shard favours its own lessons at the main menu, so that the shards together visit
// all sixteen lessons and every activity while running in parallel.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/display/display.h"
#include "runtime/module/class_registry.h"
#include "runtime/module/module.h"
#include "runtime/sound/audio.h"
#include "runtime/stage/stage.h"
#include "screens/registry.h"
#include "screens/shell/activities.h"

#ifndef SHICI_APP
#error "SHICI_APP must name the packed application folder"
#endif

namespace shici {
namespace {

constexpr int kShards = 8;
constexpr int kLessons = 16;
// Per shard; eight shards make 400,000 ticks, about 4.6 hours of classroom time.
constexpr std::uint64_t kTicksPerShard = 50000;

bool isActivity(std::string_view module) {
  return std::any_of(screens::kActivities.begin(), screens::kActivities.end(),
                     [&](const screens::Activity& a) { return a.module == module; });
}

struct Memory {
  long rssKb = 0;
  long peakKb = 0;
};

Memory readMemory() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  std::string unit;
  while (status >> key) {
    if (key == "VmRSS:" && status >> value >> unit) m.rssKb = value;
    if (key == "VmHWM:" && status >> value >> unit) m.peakKb = value;
  }
  return m;
}

// The lesson number in a module path such as "Menu/lession3/zhengdu.screen", 0 for none.
int lessonOf(const std::string& path) {
  const std::string marker = "lession";
  auto at = path.find(marker);
  if (at == std::string::npos) return 0;
  return std::atoi(path.c_str() + at + marker.size());
}

void collectClickable(DisplayObject& node, std::vector<DisplayObject*>* out) {
  if (!node.visible()) return;
  if (node.wired() && node.shownOnStage() && !node.stageBounds().empty()) out->push_back(&node);
  if (auto* c = dynamic_cast<Container*>(&node)) {
    for (const DisplayPtr& child : c->children()) collectClickable(*child, out);
  }
}

class Pupil {
 public:
  Pupil(int shard, const ClassRegistry& classes) : shard_(shard), rng_(0x5eed0000u + shard) {
    for (int l = 1; l <= kLessons; ++l) {
      if ((l - 1) % kShards == shard) mine_.push_back(l);
    }
    classes_ = &classes;
    startStage();
  }

  void run(std::uint64_t ticks) {
    while (totalTicks() < ticks && !::testing::Test::HasFatalFailure()) step();
    checkEnded();  // whatever ended since the last return
  }

  std::uint64_t totalTicks() const { return earlierTicks_ + stage_->ticks(); }
  const std::set<std::string>& visited() const { return visited_; }
  const std::vector<int>& mine() const { return mine_; }
  int returns() const { return returns_; }
  int clicks() const { return clicks_; }
  int restarts() const { return restarts_; }
  // RSS at each return to the main menu: the same screen each time, so comparable.
  const std::vector<long>& rssAtMain() const { return atMain_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  void startStage() {
    if (stage_) earlierTicks_ += stage_->ticks();
    stage_.reset();
    StageOptions options;
    options.appFolder = SHICI_APP;
    options.waitForLoads = true;
    options.traceSink = [](std::string_view) {};
    options.errorSink = [this](std::string_view text) { errors_.emplace_back(text); };
    options.audio = AudioEngine::createVirtual();
    stage_ = std::make_unique<Stage>(std::move(options), *classes_);
    stage_->open("start.screen");
    seen_.clear();
  }

  int chance(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // Steps from deadline to deadline, as the robot does, so that nothing due is skipped.
  void advanceTicks(int count) {
    const std::uint64_t target = stage_->ticks() + std::uint64_t(count);
    while (stage_->ticks() < target && !stage_->quitRequested()) {
      const double before = stage_->now();
      double next = stage_->nextDeadline();
      if (!(next > before)) next = before + 1000.0 / kStageFps;
      stage_->advanceTo(next);
      remember();
    }
  }

  void remember() {
    for (Module* m : stage_->loadedModules()) {
      if (seen_.emplace(m->id(), m->path()).second) {
        int lesson = lessonOf(m->path());
        if (lesson > 0 && m->name() != "caidan") {
          visited_.insert(std::to_string(lesson) + "/" + m->name());
        }
      }
    }
  }

  int currentLesson() const {
    for (Module* m : stage_->loadedModules()) {
      if (m->name() == "caidan") return lessonOf(m->path());
    }
    return 0;
  }

  // The depth of what is open: 1 main menu, 2 a lesson menu, 3 an activity.
  int depth() const {
    int d = 0;
    for (Module* m : stage_->loadedModules()) {
      if (m->name() == "main") d = std::max(d, 1);
      if (m->name() == "caidan") d = std::max(d, 2);
      if (isActivity(m->name())) d = std::max(d, 3);
    }
    return d;
  }

  // "c3_2": a card of the reading page's recitation aid.
  static bool isCard(const std::string& name) {
    int k = 0, j = 0;
    char rest = 0;
    return std::sscanf(name.c_str(), "c%d_%d%c", &k, &j, &rest) == 2;
  }

  // Whether a click at the centre of `c` reaches it, rather than something covering it.
  bool reachable(DisplayObject* c) {
    for (DisplayObject* o = stage_->displayRoot().hitTest(c->stageBounds().centre()); o;
         o = o->parent()) {
      if (o == c) return true;
    }
    return false;
  }

  DisplayObject* pickControl() {
    std::vector<DisplayObject*> controls;
    collectClickable(stage_->displayRoot(), &controls);
    // Mostly what a click can reach, and at the main menu mostly this shard's own lessons;
    // the quit button only rarely, so that a run is not mostly start-ups.
    std::vector<DisplayObject*> own, others;
    const bool atMain = depth() == 1;
    // The reading page's cards over hidden characters count as one control between them, as
    // a pupil sees one page of them, so that they do not crowd out the screen's other
    // controls.
    std::vector<DisplayObject*> cards;
    for (DisplayObject* c : controls)
      if (isCard(c->name())) cards.push_back(c);
    DisplayObject* card = cards.empty() ? nullptr : cards[chance(int(cards.size()))];
    for (DisplayObject* c : controls) {
      if (c->name() == "_out" && chance(200) != 0) continue;
      if (isCard(c->name()) && c != card) continue;
      bool foreign = atMain && c->name().size() > 1 && c->name()[0] == 'a' &&
                     std::find(mine_.begin(), mine_.end(), screens::numberAfterFirst(c->name())) ==
                         mine_.end();
      (reachable(c) && !foreign ? own : others).push_back(c);
    }
    // At a lesson menu, half the time an activity not opened yet, so that every shard
    // reaches all five of each of its lessons.
    if (depth() == 2 && chance(2) == 0) {
      const int lesson = currentLesson();
      for (DisplayObject* c : own) {
        const int k = screens::numberAfterFirst(c->name());
        if (c->name()[0] == 'a' && k >= 1 && k <= static_cast<int>(screens::kActivities.size()) &&
            !visited_.count(std::to_string(lesson) + "/" +
                            std::string(screens::kActivities[k - 1].module))) {
          return c;
        }
      }
    }
    // In an activity, now and then back to its lesson menu, however many controls the
    // screen has, so that every shard gets round its lessons' activities.
    // Likewise from a lesson menu whose five activities have all been opened.
    bool allSeen = depth() == 2;
    for (const screens::Activity& a : screens::kActivities)
      allSeen = allSeen && visited_.count(std::to_string(currentLesson()) + "/" + std::string(a.module));
    if ((depth() == 3 && chance(24) == 0) || (allSeen && chance(6) == 0)) {
      for (DisplayObject* c : own)
        if (c->name() == "_back") return c;
    }
    if (!own.empty() && (others.empty() || chance(10) != 0)) return own[chance(int(own.size()))];
    if (!others.empty()) return others[chance(int(others.size()))];
    return nullptr;
  }

  void step() {
    const int before = depth();
    const int roll = chance(100);
    if (roll < 55) {
      if (DisplayObject* c = pickControl()) {
        stage_->click(c->stageBounds().centre());  // may end the module that owns c
        ++clicks_;
      }
    } else if (roll < 70) {
      stage_->click({double(chance(kStageWidth)), double(chance(kStageHeight))});
      ++clicks_;
    } else if (roll < 75) {
      stage_->pointerMove({double(chance(kStageWidth)), double(chance(kStageHeight))});
    } else if (roll < 97) {
      advanceTicks(1 + chance(72));  // up to three seconds
    } else {
      advanceTicks(240 + chance(1200));  // let a reading or narration run on
    }
    remember();
    if (stage_->quitRequested()) {
      ++restarts_;
      checkEnded();
      startStage();
      return;
    }
    const int after = depth();
    if (after < before && after >= 1) checkReturn(after);
    if (chance(40) == 0) render();
    advanceTicks(1 + chance(12));
  }

  // A small picture now and then, so that drawing runs over every screen too.
  void render() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 180);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, 320.0 / kStageWidth, 180.0 / kStageHeight);
    stage_->render(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }

  void checkReturn(int depthNow) {
    ++returns_;
    if (depthNow == 1) atMain_.push_back(readMemory().rssKb);
    const std::string where = "after a return to " +
                              std::string(depthNow == 1 ? "main" : "caidan") + " at tick " +
                              std::to_string(stage_->ticks()) + ": " + stage_->modulesLine();
    EXPECT_EQ(stage_->audio().soundingLines(), std::vector<std::string>{}) << where;
    int menus = 0, activities = 0;
    for (Module* m : stage_->loadedModules()) {
      if (m->name() == "caidan") ++menus;
      activities += isActivity(m->name());
    }
    EXPECT_LE(menus, 1) << where;
    EXPECT_LE(activities, 1) << where;
    EXPECT_LE(stage_->broadcast().registrationCount(std::string_view("fanhui")), 1u) << where;
    EXPECT_EQ(stage_->broadcast().registrationCount(std::string_view("fanhui2")), 1u) << where;
    checkEnded();
  }

  // Every module seen loaded and no longer loaded owns nothing any more.
  void checkEnded() {
    std::set<OwnerId> live;
    for (Module* m : stage_->loadedModules()) live.insert(m->id());
    for (auto it = seen_.begin(); it != seen_.end();) {
      if (live.count(it->first)) {
        ++it;
        continue;
      }
      const std::string who = it->second + " (ended) at tick " + std::to_string(stage_->ticks());
      EXPECT_EQ(stage_->scheduler().timerCount(it->first), 0u) << who;
      EXPECT_EQ(stage_->broadcast().registrationCount(it->first), 0u) << who;
      EXPECT_EQ(stage_->scheduler().tickHandlerCount(it->first), 0u) << who;
      it = seen_.erase(it);
    }
  }

  int shard_;
  std::mt19937 rng_;
  std::vector<int> mine_;
  const ClassRegistry* classes_ = nullptr;
  std::unique_ptr<Stage> stage_;
  std::map<OwnerId, std::string> seen_;  // loaded modules not yet found ended
  std::set<std::string> visited_;        // "LESSON/ACTIVITY"
  std::vector<std::string> errors_;
  std::vector<long> atMain_;
  std::uint64_t earlierTicks_ = 0;
  int returns_ = 0, clicks_ = 0, restarts_ = 0;
};

class ClickSoak : public ::testing::TestWithParam<int> {};

TEST_P(ClickSoak, LeavesNothingBehind) {
  ClassRegistry classes;
  registerScreens(classes);
  Pupil pupil(GetParam(), classes);
  pupil.run(2000);  // past the start-up and into the first lessons: the baseline
  const Memory start = readMemory();
  pupil.run(kTicksPerShard);
  const Memory end = readMemory();

  std::printf("soak shard %d: %llu ticks, %d clicks, %d returns, %d restarts\n", GetParam(),
              static_cast<unsigned long long>(pupil.totalTicks()), pupil.clicks(), pupil.returns(),
              pupil.restarts());
  std::printf("soak shard %d: RSS start %ld kB end %ld kB; peak (VmHWM) start %ld kB end %ld kB\n",
              GetParam(), start.rssKb, end.rssKb, start.peakKb, end.peakKb);
  if (!pupil.rssAtMain().empty()) {
    const auto& m = pupil.rssAtMain();
    std::printf(
        "soak shard %d: RSS at the main menu: first %ld kB, last %ld kB, highest %ld kB (%zu "
        "returns)\n",
        GetParam(), m.front(), m.back(), *std::max_element(m.begin(), m.end()), m.size());
  }

  EXPECT_EQ(pupil.errors(), std::vector<std::string>{});
  for (int lesson : pupil.mine()) {
    for (const screens::Activity& a : screens::kActivities) {
      EXPECT_TRUE(pupil.visited().count(std::to_string(lesson) + "/" + std::string(a.module)))
          << "never opened lesson " << lesson << "'s " << a.module;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, ClickSoak, ::testing::Range(0, kShards));

}  // namespace
}  // namespace shici
