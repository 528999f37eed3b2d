#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace shici::testing {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += (out.empty() ? "" : " ") + l;
  return out;
}

// One clip, loaded as the root of module "clip": its frame actions log "fN" and then do
// their op; the test's own operations log ">OP" before they run, so the log shows what ran
// inside which operation.
struct ClipCase {
  const char* name;
  int frames;
  std::map<int, std::string> actions;
  std::vector<std::string> ops;  // tick, play, stop, hide, gotoAndPlay:F, gotoAndStop:F
  const char* log;
  int frame;
  bool playing;
  bool loop = true;
  std::map<std::string, int> labels = {};
};

// clang-format off
const ClipCase kCases[] = {
    {"plays_each_frame_and_passes_from_last_to_first", 3, {{1, ""}, {2, ""}, {3, ""}},
     {"tick", "tick", "tick"}, "f1 >tick f2 >tick f3 >tick f1", 1, true},
    {"goto_from_outside_runs_destination_at_once", 5, {{1, "stop"}, {4, ""}},
     {"gotoAndPlay:4", "tick"}, "f1 >gotoAndPlay:4 f4 >tick", 5, true},
    {"goto_label_and_stop", 5, {{1, ""}, {4, ""}}, {"gotoAndStop:end", "tick"},
     "f1 >gotoAndStop:end f4 >tick", 4, false, true, {{"end", 4}}},
    {"goto_current_frame_runs_it_again", 3, {{1, "stop"}}, {"gotoAndStop:1"},
     "f1 >gotoAndStop:1 f1", 1, false},
    {"goto_from_frame_action_runs_destination", 6, {{1, ""}, {2, "gotoAndPlay:5"}, {5, ""}},
     {"tick", "tick"}, "f1 >tick f2 f5 >tick", 6, true},
    {"goto_chain_from_frame_actions", 6, {{2, "gotoAndPlay:4"}, {4, "gotoAndStop:6"}, {6, ""}},
     {"tick"}, ">tick f2 f4 f6", 6, false},
    {"goto_inside_frame_1_while_loading", 4, {{1, "gotoAndStop:3"}, {3, ""}}, {},
     "f1 f3", 3, false},
    {"action_at_last_frame_loops_by_hand", 3, {{1, ""}, {3, "gotoAndPlay:1"}},
     {"tick", "tick", "tick"}, "f1 >tick >tick f3 f1 >tick", 2, true},
    {"play_does_not_rerun_current_frame", 3, {{1, "stop"}, {2, ""}}, {"play", "tick"},
     "f1 >play >tick f2", 2, true},
    {"stop_runs_nothing", 3, {{1, ""}, {2, ""}}, {"tick", "stop", "tick", "stop"},
     "f1 >tick f2 >stop >tick >stop", 2, false},
    {"stop_inside_action_holds_frame", 4, {{3, "stop"}}, {"tick", "tick", "tick"},
     ">tick >tick f3 >tick", 3, false},
    {"single_frame_stays_and_runs_nothing_again", 1, {{1, ""}}, {"tick", "play", "tick"},
     "f1 >tick >play >tick", 1, true},
    {"no_loop_stays_on_last_frame", 3, {{1, ""}, {3, ""}},
     {"tick", "tick", "tick", "tick", "gotoAndPlay:1"},
     "f1 >tick >tick f3 >tick >tick >gotoAndPlay:1 f1", 1, true, false},
    {"hidden_clip_plays_and_runs_actions", 3, {{2, ""}, {3, ""}}, {"hide", "tick", "tick"},
     ">hide >tick f2 >tick f3", 3, true},
};
// clang-format on

class ClipRules : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipRules, RunsTheExpectedActions) {
  const ClipCase& c = GetParam();
  json actions = json::object();
  for (auto& [f, op] : c.actions) actions[std::to_string(f)] = op;
  ClipBuilder root(c.frames);
  root.cls("recorder").param("tag", "").param("actions", actions).loop(c.loop);
  for (auto& [l, f] : c.labels) root.label(l, f);
  TestApp app({{"clip.screen", moduleWith(root)}});
  app.open("clip.screen");
  ClipPtr clip = app.root("clip");
  ASSERT_TRUE(clip);

  for (const std::string& op : c.ops) {
    app.log().add(">" + op);
    auto colon = op.find(':');
    std::string verb = op.substr(0, colon);
    std::string arg = colon == std::string::npos ? "" : op.substr(colon + 1);
    bool numeric = !arg.empty() && std::isdigit(static_cast<unsigned char>(arg[0]));
    if (verb == "tick") app.ticks();
    if (verb == "play") clip->play();
    if (verb == "stop") clip->stop();
    if (verb == "hide") clip->setVisible(false);
    if (verb == "gotoAndPlay")
      numeric ? clip->gotoAndPlay(std::stoi(arg)) : clip->gotoAndPlay(std::string_view(arg));
    if (verb == "gotoAndStop")
      numeric ? clip->gotoAndStop(std::stoi(arg)) : clip->gotoAndStop(std::string_view(arg));
  }
  EXPECT_EQ(joined(app.log().lines), c.log);
  EXPECT_EQ(clip->currentFrame(), c.frame);
  EXPECT_EQ(clip->playing(), c.playing);
}

INSTANTIATE_TEST_SUITE_P(Clip, ClipRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 6-frame root that stays put, with a placed 5-frame clip "kid" on frames 2 to 4.
ModuleWriter placedKidModule() {
  ClipBuilder root(6);
  root.cls("recorder").param("actions", {{"1", "stop"}});
  root.place({.name = "kid", .symbol = "inner", .from = 2, .to = 4});
  auto w = moduleWith(root);
  w.addSymbol("inner", ClipBuilder(5).cls("recorder").param("actions", {{"1", ""}}).build());
  return w;
}

TEST(Clip, PlacedInstanceKeepsIdentityAndStateWithinItsRange) {
  TestApp app({{"m.screen", placedKidModule()}});
  app.open("m.screen");
  ClipPtr root = app.root("m");
  EXPECT_FALSE(root->instance("kid"));

  root->gotoAndStop(2);
  auto kid = root->instanceAs<Clip>("kid");
  ASSERT_TRUE(kid);
  EXPECT_EQ(app.log().count("m/kid:f1"), 1u);  // entering runs its frame 1
  kid->gotoAndStop(4);
  root->gotoAndStop(3);
  root->gotoAndStop(4);
  EXPECT_EQ(root->instance("kid"), kid);
  EXPECT_EQ(kid->currentFrame(), 4);
  EXPECT_EQ(app.log().count("m/kid:f1"), 1u);

  root->gotoAndStop(5);  // leaves the range: the instance ends and goes
  EXPECT_FALSE(root->instance("kid"));
  EXPECT_TRUE(kid->ended());
  EXPECT_EQ(kid->parent(), nullptr);

  root->gotoAndStop(2);  // re-entering makes a fresh one
  auto again = root->instanceAs<Clip>("kid");
  ASSERT_TRUE(again);
  EXPECT_NE(again, kid);
  EXPECT_EQ(again->currentFrame(), 1);
  EXPECT_EQ(app.log().count("m/kid:f1"), 2u);
}

TEST(Clip, PlacedClipsPlayWhileTheirParentStands) {
  TestApp app({{"m.screen", placedKidModule()}});
  app.open("m.screen");
  ClipPtr root = app.root("m");
  root->gotoAndStop(2);
  auto kid = root->instanceAs<Clip>("kid");
  app.ticks(2);
  EXPECT_EQ(root->currentFrame(), 2);
  EXPECT_EQ(kid->currentFrame(), 3);
}

// Keys on frames 3 (x 0, alpha 0) and 7 (x 100, alpha 1) of a placement on frames 1 to 9.
struct KeyCase {
  bool easeOut;
  int frame;
  double x, alpha;
};

TEST(Clip, KeyframesInterpolate) {
  const KeyCase cases[] = {
      {false, 1, 0, 0},   {false, 3, 0, 0},   {false, 4, 25, 0.25}, {false, 5, 50, 0.5},
      {false, 7, 100, 1}, {false, 9, 100, 1}, {true, 5, 75, 0.75},  {true, 7, 100, 1},
  };
  for (const KeyCase& k : cases) {
    ClipBuilder root(9);
    root.cls("recorder").param("actions", {{"1", "stop"}});
    root.place({.name = "p",
                .symbol = "sq",
                .from = 1,
                .to = 9,
                .keys = {{.frame = 3, .x = 0, .y = 10, .alpha = 0, .easeOut = k.easeOut},
                         {.frame = 7, .x = 100, .y = 10, .alpha = 1}}});
    TestApp app({{"m.screen", moduleWith(root)}});
    app.open("m.screen");
    ClipPtr clip = app.root("m");
    clip->gotoAndStop(k.frame);
    auto p = clip->instance("p");
    ASSERT_TRUE(p);
    SCOPED_TRACE("frame " + std::to_string(k.frame) + (k.easeOut ? " ease out" : " linear"));
    EXPECT_DOUBLE_EQ(p->position().x, k.x);
    EXPECT_DOUBLE_EQ(p->position().y, 10);
    EXPECT_DOUBLE_EQ(p->alpha(), k.alpha);
  }
}

}  // namespace
}  // namespace shici::testing
