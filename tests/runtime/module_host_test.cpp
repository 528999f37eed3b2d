/*
 * Small generated modules are loaded into a real stage, and the tests then check how a host clip
 * loads, replaces, unloads and refuses them. The helpers build modules whose behaviour comes from
 * clip params, and a TestApp is given them keyed by path. A test calls open() first, because the
 * module ids, root clips and scripts it asks for exist only after that, and then moves time on
 * with ticks or clicks. Results are read from the shared log, whose order matters, from the error
 * lines, and from the stage's own line of open modules.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "pack/audio/ogg_encoder.h"
#include "runtime/sound/sound.h"
#include "support/fixture.h"

namespace shici::testing {
namespace {

// Each key of params becomes one param of the root clip, so {{"child", "b.screen"}} sets child to
// b.screen. An empty {} arrives as a null value, which has no items, and the clip then gets no
// params at all.
ModuleWriter starter(json params, int frames = 1) {
  ClipBuilder root(frames);
  root.cls("starter");
  for (auto& [k, v] : params.items()) root.param(k, v);
  return moduleWith(root);
}

// Unlike starter, the whole actions object goes in as one param. The tests that pass {{"1", ""}}
// expect the line f1 in the log under the module's name.
ModuleWriter recorder(json actions, int frames = 1) {
  return moduleWith(ClipBuilder(frames).cls("recorder").param("actions", std::move(actions)));
}

// The button is placed by the instance name _back, which is how the click test finds it and learns
// where to click.
ModuleWriter backer() {
  return moduleWith(ClipBuilder(1).cls("backer").place(
      {.name = "_back", .symbol = "btn", .keys = {{.x = 100, .y = 100}}}));
}

// Makes a sine tone and returns it as encoded Ogg bytes. If encoding fails, the test is marked
// failed with the encoder's reason, but the function still returns whatever bytes it has.
std::vector<std::uint8_t> beep(double ms) {
  SoundData s;
  // The cast cuts to whole sample frames before doubling, so the count is always even: two values
  // for each moment. 3000 ms gives 3 * kRate frames and twice as many values.
  s.samples.resize(static_cast<std::size_t>(ms * SoundData::kRate / 1000) * 2);
  for (std::size_t i = 0; i < s.samples.size(); ++i)
    s.samples[i] = 0.3f * static_cast<float>(std::sin(i * 0.03));
  std::vector<std::uint8_t> ogg;
  std::string why;
  EXPECT_TRUE(encodeOggVorbis(s, &ogg, &why)) << why;
  return ogg;
}

// Throws rather than asserting, because gtest's ASSERT macros return void and cannot be used in a
// function that returns a reference. gtest reports the exception as a failure of the running test.
Starter& starterOf(TestApp& app, std::string_view module) {
  auto* s = app.script<Starter>(module);
  if (!s) throw std::runtime_error("no starter in " + std::string(module));
  return *s;
}

TEST(ModuleHost, ReadyNoticeComesAfterFrameOneAndNeverInsideTheLoadCall) {
  TestApp app(
      {{"start.screen", starter({{"child", "b.screen"}})}, {"b.screen", recorder({{"1", ""}}, 3)}});
  app.open();
  // start's own frame action makes the load call, and b's first frame runs only after that call
  // has returned. The ready notice is last, so its handler can rely on b having run frame 1.
  EXPECT_EQ(app.log().lines,
            (std::vector<std::string>{"start:f1", "start:load b.screen", "start:load returned",
                                      "b:f1", "start:ready b"}));
  ClipPtr b = app.root("b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->parent(), starterOf(app, "start").host.get());
  EXPECT_EQ(b->currentFrame(), 1);  // the notice comes before the clip moves on
  // Five ticks are more than b's three frames, so a notice tied to frames rather than to the load
  // would show up as a second line.
  app.ticks(5);
  EXPECT_EQ(app.log().count("start:ready b"), 1u);
}

// start > b > c, where b and c each hold a timer, a per-tick handler, a registration and
// (b) a timeline sound.
class UnloadAndStop : public ::testing::TestWithParam<bool> {};

TEST_P(UnloadAndStop, EndsEverythingTheModuleStartedRecursively) {
  const bool moved = GetParam();  // the owner moved b's root clip into its own clip first
  // With 48 frames, the three ticks below cannot reach the end of the timeline, so frame 4 is an
  // unambiguous stopping place.
  ModuleWriter b =
      starter({{"child", "c.screen"}, {"timer", 5000}, {"tick", true}, {"event", "ping"}}, 48);
  b.addSound("s", beep(3000));
  b.json()["symbols"]["root"]["sound"] = {{"sound", "s"}, {"frame", 1}};
  TestApp app({{"start.screen", starter({{"child", "b.screen"}, {"show", !moved}})},
               {"b.screen", b},
               {"c.screen", starter({{"timer", 5000}, {"tick", true}, {"event", "ping"}}, 4)}});
  app.open();
  Stage& stage = app.stage();
  ASSERT_EQ(stage.modulesLine(), "start > b > c");
  // These strong pointers keep the clips alive past the unload, so their ended state can be
  // examined. The module itself is held only weakly, so the test does not prevent its release.
  ClipPtr startRoot = app.root("start"), bRoot = app.root("b"), cRoot = app.root("c");
  OwnerId bId = app.module("b")->id(), cId = app.module("c")->id();
  std::weak_ptr<Module> bModule = app.module("b")->weak_from_this();
  if (moved) startRoot->addChild(bRoot);
  app.ticks(3);
  // Checks first that there is something to end; without this, the zero counts after the unload
  // would pass even if nothing had ever started.
  for (OwnerId id : {bId, cId}) {
    EXPECT_EQ(stage.scheduler().timerCount(id), 1u);
    EXPECT_EQ(stage.broadcast().registrationCount(id), 1u);
    EXPECT_EQ(stage.scheduler().tickHandlerCount(id), 1u);
  }
  EXPECT_EQ(starterOf(app, "c").ticks, 3);
  EXPECT_FALSE(stage.audio().soundingLines().empty());

  ModuleHost& host = *starterOf(app, "start").host;
  // Only b is loaded in this host; c sits in a host of b's, so its end proves that the unload goes
  // down the chain.
  host.unloadAndStop();

  EXPECT_EQ(host.state(), ModuleHost::State::kEmpty);
  EXPECT_EQ(host.numChildren(), 0u);
  EXPECT_EQ(stage.modulesLine(), "start");
  for (OwnerId id : {bId, cId}) {
    EXPECT_EQ(stage.scheduler().timerCount(id), 0u);
    EXPECT_EQ(stage.broadcast().registrationCount(id), 0u);
    EXPECT_EQ(stage.scheduler().tickHandlerCount(id), 0u);
  }
  // This counts by event name instead of by owner, so it would also catch a registration left
  // under some other id.
  EXPECT_EQ(stage.broadcast().registrationCount("ping"), 0u);
  EXPECT_TRUE(stage.audio().soundingLines().empty());
  for (const ClipPtr& r : {bRoot, cRoot}) {
    EXPECT_TRUE(r->ended());
    EXPECT_FALSE(r->playing());
  }
  // A moved root clip stays where its owner put it; taking it out is the owner's task.
  EXPECT_EQ(bRoot->parent(), moved ? startRoot.get() : nullptr);

  // The timers were set for 5000 ms, so going 6000 ms further would fire one that had survived and
  // leave its line in the log.
  app.stage().advanceTo(stage.now() + 6000);
  EXPECT_FALSE(app.log().has("b:timer"));
  EXPECT_FALSE(app.log().has("c:timer"));
  EXPECT_EQ(bRoot->currentFrame(), 4);  // stopped where it was: frame 1 and three ticks
  EXPECT_TRUE(stage.audio().soundingLines().empty());

  // The ended clip left in the tree still draws and takes no click.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 180);
  cairo_t* cr = cairo_create(s);
  // Scales the whole stage onto the small surface, so that a clip anywhere on the stage falls
  // within the drawing.
  cairo_scale(cr, 320.0 / kStageWidth, 180.0 / kStageHeight);
  stage.render(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  stage.click({120, 120});

  // The module is gone; the clip still holds its data, may be asked anything, runs nothing.
  EXPECT_TRUE(bModule.expired());
  // A direct tick and a jump to frame 2 must both leave the ended clip on frame 4, and a call by
  // name must report that nothing ran.
  bRoot->tick();
  bRoot->gotoAndPlay(2);
  EXPECT_EQ(bRoot->totalFrames(), 48);
  EXPECT_EQ(bRoot->currentFrame(), 4);
  EXPECT_FALSE(bRoot->call("anything"));
}

// The generator names the two runs InHost and RootMoved in place of the indexes 0 and 1.
INSTANTIATE_TEST_SUITE_P(ModuleHost, UnloadAndStop, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RootMoved" : "InHost"; });

TEST(ModuleHost, SecondLoadEndsTheLoadedModule) {
  TestApp app({{"start.screen", starter({{"child", "b.screen"}})},
               {"b.screen", starter({{"timer", 100}})},
               {"c.screen", recorder({{"1", ""}})}});
  app.open();
  ClipPtr b = app.root("b");
  OwnerId bId = app.module("b")->id();
  ModuleHost& host = *starterOf(app, "start").host;
  // No unload comes first: load itself has to end b, including its 100 ms timer, before c takes
  // the host.
  host.load(LoadRequest{"c.screen"});
  app.ticks();
  EXPECT_TRUE(b->ended());
  EXPECT_EQ(app.stage().scheduler().timerCount(bId), 0u);
  EXPECT_EQ(app.stage().modulesLine(), "start > c");
  EXPECT_EQ(host.numChildren(), 1u);
  EXPECT_EQ(app.log().count("start:ready c"), 1u);
}

TEST(ModuleHost, SecondLoadAbandonsThePendingLoad) {
  TestApp app({{"start.screen", starter({{"child", "b.screen"}})},
               {"b.screen", recorder({{"1", ""}})},
               {"c.screen", recorder({{"1", ""}})}});
  app.open();
  ModuleHost& host = *starterOf(app, "start").host;
  // Opening has already loaded b once. Unloading it and clearing the log leaves only lines from
  // the two loads that follow.
  host.unloadAndStop();
  app.log().lines.clear();
  host.load(LoadRequest{"b.screen"});
  EXPECT_EQ(host.state(), ModuleHost::State::kLoading);
  // No tick passes between the two calls, so b is still pending here. Any b line in the log would
  // mean the abandoned load went on.
  host.load(LoadRequest{"c.screen"});
  app.ticks(2);
  EXPECT_EQ(app.log().lines, (std::vector<std::string>{"c:f1", "start:ready c"}));
  EXPECT_EQ(app.stage().modulesLine(), "start > c");
}

TEST(ModuleHost, EndingTheOwnerAbandonsItsPendingLoad) {
  TestApp app({{"start.screen", starter({{"child", "b.screen"}})},
               {"b.screen", starter({{"child", "c.screen"}})},
               {"c.screen", recorder({{"1", ""}})},
               {"d.screen", recorder({{"1", ""}})}});
  app.open();
  // d is pending in b's host when start's host ends b. The load must die with its owner, though
  // nobody cancels it directly.
  starterOf(app, "b").host->load(LoadRequest{"d.screen"});
  starterOf(app, "start").host->unloadAndStop();
  app.ticks(2);
  EXPECT_FALSE(app.log().has("d:f1"));
  EXPECT_EQ(app.stage().modulesLine(), "start");
}

TEST(ModuleHost, PathsResolveAgainstTheLoadingModulesFolder) {
  TestApp app({{"start.screen", starter({{"child", "Menu/lession3/caidan.screen"}})},
               {"Menu/lession3/caidan.screen", starter({{"child", "zhengdu.screen"}})},
               {"Menu/lession3/zhengdu.screen", recorder({{"1", ""}})},
               {"zhengdu.screen", recorder({{"1", ""}})}});
  app.open();
  EXPECT_EQ(app.stage().modulesLine(), "start > caidan@Menu/lession3 > zhengdu");
  // Two files share the name zhengdu.screen, so the full path is what tells which one was opened.
  EXPECT_EQ(app.module("zhengdu")->path(), "Menu/lession3/zhengdu.screen");
  EXPECT_EQ(app.log().count("zhengdu:f1"), 1u);  // the lesson's, not the top-level decoy
  EXPECT_TRUE(app.errors().empty());
}

TEST(ModuleHost, AModuleThatCannotLoadLeavesTheHostEmpty) {
  struct Case {
    const char* child;
    const char* named;  // what the error line must name
  } cases[] = {
      {"nope.screen", "nope.screen"},
      {"broken.screen", "broken.screen"},
      {"../outside.screen", "outside.screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child);
    TestApp app({{"start.screen", starter({{"child", c.child}})}});
    {
      // The file is written after the app has made its folder and before open() reads from it. The
      // inner scope closes the stream, so the bytes are on disk by then.
      std::ofstream bad(app.folder() + "/broken.screen", std::ios::binary);
      // These four bytes are the signature that starts a ZIP entry, so the file looks like an
      // archive at first and fails only when read further.
      bad << "PK\x03\x04 but nothing after";
    }
    app.open();
    app.ticks(3);
    ASSERT_EQ(app.errors().size(), 1u);
    EXPECT_NE(app.errors()[0].find(c.named), std::string::npos) << app.errors()[0];
    ModuleHost& host = *starterOf(app, "start").host;
    EXPECT_EQ(host.state(), ModuleHost::State::kEmpty);
    EXPECT_EQ(host.numChildren(), 0u);
    EXPECT_FALSE(app.log().has("start:ready broken"));
    // The load call came back normally, and nothing was logged after it: a failed load gives an
    // error line, not an exception or a notice.
    EXPECT_EQ(app.log().lines.back(), "start:load returned");
    EXPECT_EQ(app.stage().modulesLine(), "start");
    host.unloadAndStop();  // on an empty host: nothing
    EXPECT_EQ(app.errors().size(), 1u);
  }
}

TEST(ModuleHost, BroadcastIsSynchronousOncePerHandlerAndLostWithoutOne) {
  TestApp app({{"start.screen", starter({{"event", "ping"}})}});
  app.open();
  ClipPtr root = app.root("start");
  root->gotoAndStop(1);  // the frame action registers again
  root->gotoAndStop(1);
  Module& m = *app.module("start");
  int heard = 0;
  // The same owner pointer and key are given twice, so the second call must not add a handler. The
  // count of 2 is this one plus the one start made itself, despite its frame action having run
  // three times.
  m.listen("ping", &heard, "h", [&] { ++heard; });
  m.listen("ping", &heard, "h", [&] { ++heard; });
  EXPECT_EQ(app.stage().broadcast().registrationCount("ping"), 2u);

  m.dispatch("ping");
  EXPECT_EQ(heard, 1);  // already run when dispatch returns
  EXPECT_EQ(app.log().count("start:ping"), 1u);

  auto before = app.log().lines;
  m.dispatch("fanhui");  // nobody listens: lost without effect
  EXPECT_EQ(app.log().lines, before);
}

TEST(ModuleHost, ReturnEventReachesOnlyTheModuleLoadedNow) {
  TestApp app({{"start.screen", starter({{"child", "menu1.screen"}, {"event", "fanhui2"}})},
               {"menu1.screen", starter({})},
               {"menu2.screen", starter({})}});
  app.open();
  // menu1 is replaced, not hidden, so its registration has to go with it; the count of 1 at the
  // end shows that it did.
  starterOf(app, "start").host->load(LoadRequest{"menu2.screen"});
  app.ticks();
  app.module("start")->dispatch("fanhui");
  EXPECT_EQ(app.log().count("menu2:fanhui"), 1u);
  EXPECT_FALSE(app.log().has("menu1:fanhui"));
  EXPECT_EQ(app.stage().broadcast().registrationCount("fanhui"), 1u);
}

// b's click handler dispatches "fanhui"; start's handler unloads b within that dispatch;
// b's handler then still touches its own members. The release must wait for it.
TEST(ModuleHost, ModuleEndedInsideItsOwnDispatchIsReleasedAfterward) {
  TestApp app({{"start.screen", starter({{"child", "b.screen"}})}, {"b.screen", backer()}});
  app.open();
  // The point is worked out beforehand, because the button no longer exists after the click, and
  // the same place is clicked again later.
  Point at = app.root("b")->instance("_back")->stageBounds().centre();
  std::weak_ptr<Clip> b = app.root("b");  // held weakly: the module alone keeps it
  app.stage().click(at);
  // The last line comes from b's handler, written after the dispatch that unloaded b, so the
  // handler ran to its end.
  EXPECT_EQ(app.log().lines.back(), "b:after dispatch");
  EXPECT_LT(app.log().indexOf("b:click _back"), app.log().indexOf("start:fanhui"));
  EXPECT_EQ(app.stage().modulesLine(), "start");
  EXPECT_TRUE(b.expired());  // released once the click was over

  app.ticks(2);
  app.stage().click(at);  // nothing is there any more
  EXPECT_EQ(app.log().count("b:click _back"), 1u);
}

// A block that cannot be made is not dropped in silence: one line names the module's file.
TEST(ModuleHost, ATextBlockThatCannotBeMadeIsReported) {
  TestApp app({{"start.screen", starter({})}});
  app.open();
  Module& start = *app.module("start");
  // The width is a string where a number is needed, so no block can be made and the result tests
  // as false.
  EXPECT_FALSE(start.newTextBlock(json{{"kind", "area"}, {"width", "wide"}}));
  ASSERT_EQ(app.errors().size(), 1u);
  EXPECT_NE(app.errors()[0].find("start.screen"), std::string::npos) << app.errors()[0];
  EXPECT_NE(app.errors()[0].find("text block"), std::string::npos) << app.errors()[0];
}

// A module that would load itself inside itself, directly or through others, is refused
// at the load that closes the circle.
TEST(ModuleHost, LoadCyclesAreRefused) {
  // In the second case a and b name each other through b/../b.screen and ./a.screen, so the cycle
  // is found only if paths are normalised before comparison. b stays open, since only its load of
  // a is refused.
  struct Case {
    const char* name;
    std::map<std::string, ModuleWriter> files;
    const char* modules;  // what stays loaded
  } cases[] = {
      {"itself", {{"start.screen", starter({{"child", "start.screen"}})}}, "start"},
      {"through_another",
       {{"start.screen", starter({{"child", "a.screen"}})},
        {"a.screen", starter({{"child", "b/../b.screen"}})},
        {"b.screen", starter({{"child", "./a.screen"}})}},
       "start > a > b"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp app(c.files);
    app.open();
    app.ticks(3);
    EXPECT_EQ(app.stage().modulesLine(), c.modules);
    ASSERT_EQ(app.errors().size(), 1u);
    EXPECT_NE(app.errors()[0].find("already open"), std::string::npos) << app.errors()[0];
  }
}

// Code of a screen that throws closes its own module with one line; its owner goes on.
TEST(ModuleHost, ScreenCodeThatThrowsClosesItsModule) {
  for (const char* when : {"construct", "frame1", "timer", "click", "sound"}) {
    SCOPED_TRACE(when);
    ModuleWriter thrower =
        moduleWith(ClipBuilder(1)
                       .cls("thrower")
                       .param("when", when)
                       .place({.name = "_back", .symbol = "btn", .keys = {{.x = 100, .y = 100}}}));
    TestApp app({{"start.screen", starter({{"child", "b.screen"}})}, {"b.screen", thrower}});
    app.open();
    app.ticks(6);
    // When the code has already thrown during construction or frame 1, the module is closed and
    // has no root, so there is nothing to click.
    if (ClipPtr b = app.root("b")) app.clickCentre(*b->instance("_back"));
    app.ticks(1);
    EXPECT_EQ(app.stage().modulesLine(), "start");
    // Exactly one line is expected whichever moment threw, so closing the module must not report
    // the same failure again.
    ASSERT_EQ(app.errors().size(), 1u);
    EXPECT_NE(app.errors()[0].find("b.screen: the screen's code failed (thrown on purpose)"),
              std::string::npos)
        << app.errors()[0];
    EXPECT_EQ(starterOf(app, "start").host->state(), ModuleHost::State::kEmpty);
  }
}

}  // namespace
}  // namespace shici::testing
