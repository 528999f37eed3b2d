// The screens that show a lesson's painting at full strength are checked against the bounds
// their builders place: every lesson's motifs stay in view and uncovered, and a motif under
// any placed element, or pushed out of frame, is refused with the lesson, motif and screen.

#include "pack/modules/screen_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "pack/modules/lesson_modules.h"
#include "pack/source/lesson.h"
#include "runtime/module_file/stage_format.h"
#include "support/lesson_files.h"

namespace shici::pack {
namespace {

namespace fs = std::filesystem;

TEST(PlacedBounds, NestedClipsCarryTheirKeysScaleAndMotion) {
  ModuleBuilder m;
  Surface tall(10, 20);
  m.bitmap("tall", tall.get());
  ClipBuilder inner(1);
  inner.put("tall", 5, 5, 1, 1);
  m.clip("inner", inner);
  ClipBuilder root(48);
  // Moves from (100, 0) at its own size to (200, 50) at twice it.
  root.place("inner", 1, 48, {Key{1, 100, 0}, Key{48, 200, 50, 1, 2.0}});
  const auto placed = m.placed(root);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].path, "inner/tall");
  EXPECT_DOUBLE_EQ(placed[0].x0, 105);
  EXPECT_DOUBLE_EQ(placed[0].y0, 5);
  EXPECT_DOUBLE_EQ(placed[0].x1, 230);
  EXPECT_DOUBLE_EQ(placed[0].y1, 100);
  EXPECT_EQ(placed[0].keys.size(), 2u);
}

// Sound enough for the builders: silent tracks, one cue a second, the narration's sentences
// close together so that every one is captioned.
LessonAudio silentAudio(const Lesson& l) {
  LessonAudio a;
  Pcm silence;
  silence.rate = 8000;
  silence.samples.assign(800, 0.0f);
  const int K = 2 + static_cast<int>(l.rows.size());
  for (SegmentTimeline* t : {&a.reading, &a.reciteA, &a.reciteB}) {
    for (int k = 0; k < K; ++k) {
      t->labels.push_back(2 + 24 * k);
      t->cues.push_back(24 + 24 * k);
    }
    t->frames = t->cues.back();
    t->track = silence;
  }
  a.narration.pcm = silence;
  a.narration.movieFrames = 120;
  double at = 0;
  for (const Sentence& s : l.texts.narration) {
    a.narration.sentences.push_back({s.text, at, 300});
    at += 400;
  }
  for (Pcm& p : a.appreciation) p = silence;
  const std::vector<Sentence>* prose[] = {nullptr, &l.texts.rendering, &l.texts.appreciation};
  for (int k = 1; k < 3; ++k) {
    at = 0;
    for (const Sentence& s : *prose[k]) {
      a.appreciationSentences[k].push_back({s.text, at, 300});
      at += 400;
    }
  }
  return a;
}

struct Built {
  Lesson lesson;
  LessonScene scene;
  std::map<std::string, ScreenLayout> layouts;
  std::string error;
};

Built buildScreens(int n, const Fonts& fonts, const fs::path& dir) {
  Built b;
  if (!readLesson(shici::testing::lessonPath(n), &b.lesson, &b.error)) return b;
  try {
    b.scene = paintScene(b.lesson);
    const LessonAudio audio = silentAudio(b.lesson);
    LessonInput in;
    in.lesson = &b.lesson;
    in.audio = &audio;
    in.art = &fonts;
    in.scene = &b.scene;
    in.folder = (dir / std::to_string(n)).string();
    fs::create_directories(in.folder);
    b.layouts["caidan"] = buildCaidan(in);
    b.layouts["ruwen"] = buildRuwen(in, buildYinru(in));
    b.layouts["yinsong"] = buildYinsong(in);
    b.layouts["xinshang"] = buildXinshang(in);
  } catch (const std::exception& e) {
    b.error = e.what();
  }
  return b;
}

// Each lesson's four screens, built once for the tests that ask for them.
class ScreensOverPaintings : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { fs::remove_all(dir()); }
  static fs::path dir() {
    return fs::temp_directory_path() / ("shici_layout_test_" + std::to_string(::getpid()));
  }
  static const Fonts& fonts() {
    static const Fonts f;
    return f;
  }
  // Lesson 1, for the tests that only need one lesson's screens.
  static const Built& first() {
    static const Built built = buildScreens(1, fonts(), dir());
    return built;
  }
  static std::vector<Built> allLessons() {
    std::vector<std::future<Built>> jobs;
    for (int n = 1; n <= 16; ++n)
      jobs.push_back(
          std::async(std::launch::async, [n] { return buildScreens(n, fonts(), dir()); }));
    std::vector<Built> out;
    for (auto& j : jobs) out.push_back(j.get());
    return out;
  }
  static bool places(const ScreenLayout& l, const std::string& path) {
    for (const PlacedBounds& e : l.interface)
      if (e.path.find(path) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ScreensOverPaintings, EveryLessonsMotifsStandClearOnEveryScreen) {
  // What each screen must be seen to place, so that a check over nothing cannot pass.
  const std::map<std::string, std::vector<std::string>> expected = {
      {"caidan", {"back", "title-panel", "activity1", "activity5"}},
      {"ruwen", {"title", "sentence1", "yinru/control-开始", "yinru/back"}},
      {"yinsong",
       {"choice1", "choice2", "recitation-a/list-panel", "recitation-b/caption3",
        "recitation-a/control-播放"}},
      {"xinshang", {"panel/poem", "panel/text3", "recording1", "note3", "control-继续"}}};
  for (const Built& b : allLessons()) {
    SCOPED_TRACE(b.lesson.title);
    ASSERT_EQ(b.error, "");
    ASSERT_FALSE(b.scene.motifs().empty());
    ASSERT_EQ(b.layouts.size(), expected.size());
    for (const auto& [screen, layout] : b.layouts) {
      for (const std::string& path : expected.at(screen))
        EXPECT_TRUE(places(layout, path)) << screen << " places no " << path;
      for (const SceneElement& motif : b.scene.motifs())
        EXPECT_EQ(hiddenMotif("lesson", motif, layout), "");
    }
  }
}

TEST_F(ScreensOverPaintings, AMotifUnderTheInterfaceOrOutOfFrameIsRefused) {
  const Built& first = ScreensOverPaintings::first();
  ASSERT_EQ(first.error, "");
  struct Case {
    const char* screen;
    Box motif;
    const char* why;
  };
  const Case cases[] = {
      {"caidan", {100, 200, 300, 260}, "under the title-panel"},
      {"caidan", {900, 800, 960, 860}, "under the activity3"},
      {"caidan", {1900, 100, 1950, 150}, "outside the painting"},
      {"ruwen", {200, 180, 260, 220}, "under the title"},
      {"ruwen", {700, 960, 760, 990}, "under the sentence"},
      // The 开始 control, whose lit look lies beneath it and is met first.
      {"ruwen", {1560, 900, 1600, 940}, "under the yinru/lit-playing"},
      // In frame at first, pushed off the right edge by the slow push-in.
      {"ruwen", {1850, 300, 1910, 360}, "leaves the stage"},
      // Lesson 1's list takes the column's whole height: its controls stand in the band, the
      // caption right of them.
      {"yinsong", {1500, 960, 1600, 1000}, "under the recitation-a/caption"},
      {"yinsong", {900, 960, 940, 1000}, "under the recitation-a/lit-paused"},
      {"yinsong", {400, 180, 440, 220}, "under the choice2"},
      {"yinsong", {100, 400, 140, 440}, "under the recitation-a/list"},
      {"xinshang", {300, 400, 340, 440}, "under the panel/"},
      {"xinshang", {1270, 915, 1290, 930}, "under the note2"},
  };
  for (const Case& c : cases) {
    const std::string why =
        hiddenMotif("lesson 1", {"osprey pair", c.motif}, first.layouts.at(c.screen));
    EXPECT_NE(why.find("lesson 1: the osprey pair"), std::string::npos) << why;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.screen << ": " << why;
    EXPECT_NE(why.find(std::string("on the ") + c.screen + " screen"), std::string::npos) << why;
  }
}

TEST_F(ScreensOverPaintings, ThePackRefusesAPaintingWhoseMotifTheMenuHides) {
  const Built& first = ScreensOverPaintings::first();
  ASSERT_EQ(first.error, "");
  static const Fonts fonts;
  LessonScene scene;
  scene.background = Surface(kStageWidth, kStageHeight);
  scene.mist = Surface(kStageWidth, 270);
  scene.hero = SceneElement{"osprey pair", {100, 200, 300, 260}};
  const LessonAudio audio = silentAudio(first.lesson);
  LessonInput in;
  in.lesson = &first.lesson;
  in.audio = &audio;
  in.art = &fonts;
  in.scene = &scene;
  in.folder = (dir() / "refused").string();
  fs::create_directories(in.folder);
  try {
    buildCaidan(in);
    ADD_FAILURE() << "a motif under the title panel was packed";
  } catch (const std::invalid_argument& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("lesson 1 " + first.lesson.title), std::string::npos) << what;
    EXPECT_NE(what.find("osprey pair"), std::string::npos) << what;
    EXPECT_NE(what.find("caidan"), std::string::npos) << what;
  }
  EXPECT_FALSE(fs::exists(fs::path(in.folder) / "caidan.screen"));
}

}  // namespace
}  // namespace shici::pack
