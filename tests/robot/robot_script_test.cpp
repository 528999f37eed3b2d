#include "robot/robot_script.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "robot/robot.h"
#include "runtime/display/display.h"

namespace shici::robot {
namespace {

using Kind = Command::Kind;
using Status = ParsedLine::Status;

TEST(RobotScript, BlankAndCommentLinesAreSkipped) {
  for (const char* line : {"", "   ", "\t\r", "# app: fixtures/broken", "   # a note"}) {
    EXPECT_EQ(parseLine(line).status, Status::kBlank) << '"' << line << '"';
  }
}

struct Good {
  const char* line;
  Kind kind;
  double ms = 0;
  int ticks = 1;
  Point at = {};
  const char* path = "";
  const char* name = "";
  const char* file = "";
  int clicks = 1;
};

TEST(RobotScript, ParsesEveryCommand) {
  const Good cases[] = {
      {"wait 2000", Kind::kWait, 2000},
      {"wait 0", Kind::kWait, 0},
      {"wait 41.5", Kind::kWait, 41.5},
      {"  wait\t1500  # hold ends", Kind::kWait, 1500},
      {"wait 100\r", Kind::kWait, 100},
      {"tick", Kind::kTick, 0, 1},
      {"tick 24", Kind::kTick, 0, 24},
      {"tick 0", Kind::kTick, 0, 0},
      {"click main/a3", Kind::kClick, 0, 1, {}, "main/a3"},
      {"click main/*/a3", Kind::kClick, 0, 1, {}, "main/*/a3"},
      {"click-at 960 540", Kind::kClickAt, 0, 1, {960, 540}},
      {"click-at -5 1079.5", Kind::kClickAt, 0, 1, {-5, 1079.5}},
      {"move 12.5 700", Kind::kMove, 0, 1, {12.5, 700}},
      {"look caidan/a2", Kind::kLook, 0, 1, {}, "caidan/a2"},
      {"frame zhengdu/reading", Kind::kFrame, 0, 1, {}, "zhengdu/reading"},
      {"field yinsong/mc2 isgendu", Kind::kField, 0, 1, {}, "yinsong/mc2", "isgendu"},
      {"sounds", Kind::kSounds},
      {"modules", Kind::kModules},
      {"window", Kind::kWindow},
      {"draw", Kind::kDraw},
      {"field", Kind::kFocus},
      {"key Tab", Kind::kKey},
      {"screenshot out/menu.png", Kind::kScreenshot, 0, 1, {}, "", "", "out/menu.png"},
      {"where caidan/a2", Kind::kWhere, 0, 1, {}, "caidan/a2"},
      {"double-click caidan/_back", Kind::kMultiClick, 150, 1, {}, "caidan/_back", "", "", 2},
      {"triple-click */_back 80", Kind::kMultiClick, 80, 1, {}, "*/_back", "", "", 3},
  };
  for (const Good& c : cases) {
    ParsedLine p = parseLine(c.line);
    ASSERT_EQ(p.status, Status::kCommand) << c.line << ": " << p.error;
    const Command& got = p.command;
    EXPECT_EQ(got.kind, c.kind) << c.line;
    EXPECT_EQ(got.ms, c.ms) << c.line;
    EXPECT_EQ(got.ticks, c.ticks) << c.line;
    EXPECT_EQ(got.at.x, c.at.x) << c.line;
    EXPECT_EQ(got.at.y, c.at.y) << c.line;
    EXPECT_EQ(got.path, c.path) << c.line;
    EXPECT_EQ(got.name, c.name) << c.line;
    EXPECT_EQ(got.file, c.file) << c.line;
    EXPECT_EQ(got.clicks, c.clicks) << c.line;
  }
}

TEST(RobotScript, RejectsMalformedLines) {
  const char* cases[] = {
      // unknown commands, also near misses of real ones
      "clik main/a1",
      "Wait 10",
      "click_at 1 2",
      "quit",
      // argument counts
      "wait",
      "wait 1 2",
      "tick 1 2",
      "click",
      "click a b",
      "click-at 1",
      "click-at 1 2 3",
      "move 1",
      "frame",
      "field main/a1",
      "field a b c",
      "sounds now",
      "modules all",
      "window x",
      "draw now",
      "key",
      "key Tab Enter",
      "key tab",
      "key Shift-Tab",
      "key Ctrl+B",
      "screenshot",
      "screenshot a b",
      "where",
      "double-click",
      "double-click a 1 2",
      "triple-click a -5",
      "double-click a soon",
      "triple-click a//b",
      // numbers
      "wait ten",
      "wait -1",
      "wait 10ms",
      "wait inf",
      "wait nan",
      "wait 0x10",
      "wait +5",
      "tick -1",
      "tick 1.5",
      "tick x",
      "tick 99999999999",
      "click-at 1 y",
      "click-at nan 2",
      // paths
      "click main//a1",
      "click /main",
      "click main/",
      "frame /",
      "field a// flag",
  };
  for (const char* line : cases) {
    ParsedLine p = parseLine(line);
    EXPECT_EQ(p.status, Status::kError) << line;
    EXPECT_FALSE(p.error.empty()) << line;
  }
}

TEST(RobotScript, NamesTheKeys) {
  const std::pair<const char*, Key> cases[] = {
      {"Tab", Key::kTab},       {"Shift+Tab", Key::kShiftTab},
      {"Enter", Key::kEnter},   {"Space", Key::kSpace},
      {"Escape", Key::kEscape}, {"PageDown", Key::kPageDown},
      {"PageUp", Key::kPageUp}, {"B", Key::kB},
      {"Period", Key::kPeriod}, {".", Key::kPeriod},
      {"F11", Key::kF11},       {"Left", Key::kLeft},
      {"Right", Key::kRight},   {"Up", Key::kUp},
      {"Down", Key::kDown},     {"Return", Key::kEnter},
  };
  for (const auto& [name, key] : cases) {
    ParsedLine p = parseLine(std::string("key ") + name);
    ASSERT_EQ(p.status, Status::kCommand) << name << ": " << p.error;
    EXPECT_EQ(p.command.key, key) << name;
  }
}

TEST(RobotScript, CommentEndsTheArguments) {
  // '#' starts a comment anywhere, also inside a word: what follows is no argument.
  EXPECT_EQ(parseLine("wait 10#0").command.ms, 10);
  EXPECT_EQ(parseLine("field main/a1 #flag").status, Status::kError);
}

// root
//   menu          (a plain container)
//     a1
//   menu
//     a2
//   b1
//     a2          (under the later "b1": `*` must backtrack past menu/menu)
std::shared_ptr<Container> node(const char* name) {
  auto c = std::make_shared<Container>();
  c->setName(name);
  return c;
}

TEST(RobotPath, MatchesNamesAndBacktracksThroughStars) {
  auto root = node("root");
  auto menu1 = node("menu"), menu2 = node("menu"), b1 = node("b1");
  auto a1 = node("a1"), a2 = node("a2"), deep = node("a2");
  menu1->addChild(a1);
  menu2->addChild(a2);
  b1->addChild(deep);
  root->addChild(menu1);
  root->addChild(menu2);
  root->addChild(b1);

  struct Case {
    const char* path;
    const DisplayObject* want;
  } cases[] = {
      {"", root.get()},     {"menu", menu1.get()}, {"menu/a1", a1.get()}, {"menu/a2", a2.get()},
      {"*/a2", a2.get()},   {"b1/a2", deep.get()}, {"*", menu1.get()},    {"*/*", a1.get()},
      {"menu/a3", nullptr}, {"a1", nullptr},       {"menu//a1", nullptr}, {"*/a1/x", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findDescendant(*root, c.path), c.want) << '"' << c.path << '"';
  }
}

}  // namespace
}  // namespace shici::robot
