#include "pack/source/content_check.h"

#include <gtest/gtest.h>

#include "pack/audio/lesson_audio.h"
#include "pack/source/pinyin.h"
#include "support/lesson_files.h"

#include <cmath>
#include <functional>
#include <set>
#include <tuple>

namespace shici::pack {
namespace {

using shici::testing::lessonPath;

Lesson load(int n) {
  Lesson lesson;
  std::string error;
  EXPECT_TRUE(readLesson(lessonPath(n), &lesson, &error)) << error;
  return lesson;
}

std::string joined(const std::vector<std::string>& errors) {
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  return all;
}

TEST(ContentCheck, AllSixteenLessonsPass) {
  for (int n = 1; n <= 16; ++n) {
    const Lesson lesson = load(n);
    EXPECT_EQ(lesson.number, n) << "folder " << n;
    EXPECT_EQ(joined(checkLesson(lesson)), "") << "lesson " << n;
  }
}

TEST(ContentCheck, CourseSpreadsItsVariants) {
  std::set<int> frames, variants;
  int sevenSegment = 0;
  for (int n = 1; n <= 16; ++n) {
    const Lesson l = load(n);
    frames.insert(l.menuFrame);
    variants.insert(l.introVariant);
    EXPECT_EQ(l.singleSyllableRow, n == 14 ? 3 : 0) << "lesson " << n;
    if (l.rows.size() + 2 == 7) ++sevenSegment;
  }
  EXPECT_EQ(frames, (std::set<int>{105, 125, 135}));
  EXPECT_EQ(variants, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(sevenSegment, 1);
}

TEST(MandarinSyllables, TableKnowsTheSyllablesAndTheirSpelling) {
  for (const char* s : {"xiong", "lü", "lüe", "nü", "nüe", "er", "zhuang", "cen", "ju", "yue"}) {
    EXPECT_TRUE(isMandarinSyllable(s)) << s;
  }
  // ü is spelled u after j, q, x, y; v is no pinyin letter; qong and similar do not exist.
  for (const char* s : {"qong", "jü", "lv", "xüe", "bian1", "Ma", "", "gin"}) {
    EXPECT_FALSE(isMandarinSyllable(s)) << s;
  }
}

// Each broken lesson is refused, and the message says where and what.
TEST(ContentCheck, RefusesBrokenLessons) {
  struct Case {
    const char* name;
    int lesson;
    std::function<void(Lesson&)> breakIt;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"a syllable that Mandarin lacks",
       4,
       [](Lesson& l) { l.rows[1].pinyin = "bì shuǐ dōng liú zhì cǐ qóng"; },
       {"lesson 4", "row 2", "\"qóng\"", "not a Mandarin syllable"}},
      {"a syllable without its tone",
       6,
       [](Lesson& l) { l.rows[3].pinyin = "wei jiàn cháng jiāng tiān jì liú"; },
       {"lesson 6", "row 4", "\"wei\" has no tone mark"}},
      {"a combining tone mark",
       4,
       [](Lesson& l) { l.rows[0].pinyin = "tia\xcc\x84n mén zhōng duàn chǔ jiāng kāi"; },
       {"lesson 4", "row 1", "\"tia\xcc\x84n\"", "combining"}},
      {"a tone mark on the wrong vowel",
       5,
       [](Lesson& l) { l.titlePinyin = "zǎo fā baí dì chéng"; },
       {"lesson 5", "title", "\"baí\"", "belongs on its a"}},
      {"more syllables than characters",
       9,
       [](Lesson& l) { l.rows[2].pinyin += " le"; },
       {"lesson 9", "row 3", "8 syllables for 7 characters", "\"le\""}},
      {"fewer syllables than characters",
       9,
       [](Lesson& l) { l.authorPinyin = "táng zhāng"; },
       {"lesson 9", "author line", "they part at 继", "\"zhāng\""}},
      {"punctuation that does not alternate",
       7,
       [](Lesson& l) { l.rows[2].text = "但使龙城飞将在。"; },
       {"lesson 7", "row 3", "\"。\"", "\"，\" is due"}},
      {"a wrong row count",
       11,
       [](Lesson& l) { l.rows.pop_back(); },
       {"lesson 11", "body", "3 rows make 5 segments", "4 rows (6 segments)"}},
      {"a short row in the seven-segment lesson",
       1,
       [](Lesson& l) {
         l.rows[1].text = "参差荇菜，左右流之。窈窕淑女，寤寐求。";
         l.rows[1].pinyin = "cēn cī xìng cài zuǒ yòu liú zhī yǎo tiǎo shū nǚ wù mèi qiú";
       },
       {"lesson 1", "row 2", "15 characters", "have 16", "verse 4 has 3 characters"}},
      {"menu frame and intro variant out of range",
       3,
       [](Lesson& l) {
         l.menuFrame = 115;
         l.introVariant = 4;
       },
       {"lesson 3", "menu_frame", "\"115\"", "intro_variant", "\"4\""}},
      {"a round whose answer is not offered",
       12,
       [](Lesson& l) {
         l.rounds[1].choices = {"张", "胀", "帐"};
       },
       {"lesson 12", "round 2", "\"涨\" is not among the choices"}},
      {"a round that offers a reading other editions print",
       13,
       [](Lesson& l) {
         l.rounds[0].choices = {"洲", "州", "舟"};
       },
       {"lesson 13", "round 1", "the choice \"州\" is a reading other editions print"}},
      {"a round whose other reading is the answer or no character",
       11,
       [](Lesson& l) {
         l.rounds[1].also = {"生", "深处"};
       },
       {"lesson 11", "round 2", "also \"生\" is the answer itself",
        "also \"深处\" is not one Chinese character"}},
      {"a round whose verse is not in the poem",
       12,
       [](Lesson& l) { l.rounds[0].verse = "君问归期未有时"; },
       {"lesson 12", "round 1", "\"君问归期未有时\" is not a verse"}},
      // Prose is spoken from its pinyin: one syllable a character, Mandarin syllables only,
      // and numbers in words.
      {"a prose sentence one syllable short",
       2,
       [](Lesson& l) {
         l.texts.narration[0].pinyin.erase(0, l.texts.narration[0].pinyin.find(' ') + 1);
       },
       {"lesson 2", "narration, sentence 1 \"杜甫（712—770），", "syllables for",
        "has no syllable"}},
      {"a prose sentence with a syllable too many",
       9,
       [](Lesson& l) { l.texts.rendering[1].pinyin += " le"; },
       {"lesson 9", "rendering, sentence 2", "has no character"}},
      {"a prose syllable that Mandarin lacks",
       5,
       [](Lesson& l) {
         l.texts.appreciation[0].pinyin.replace(0, 0, "qóng ");
         l.texts.appreciation[0].pinyin.erase(l.texts.appreciation[0].pinyin.rfind(' '));
       },
       {"lesson 5", "appreciation, sentence 1", "\"qóng\" is not a Mandarin syllable"}},
      {"a digit that would be spoken",
       2,
       [](Lesson& l) { l.texts.narration[0].spoken = l.texts.narration[0].text; },
       {"lesson 2", "narration, sentence 1", "the digit \"7\" would be spoken", "say ="}},
      {"a full-width digit that would be spoken",
       14,
       [](Lesson& l) { l.texts.rendering[0].spoken = "１" + l.texts.rendering[0].spoken; },
       {"lesson 14", "rendering, sentence 1", "the digit \"１\""}},
      {"a letter that the voice cannot say",
       16,
       [](Lesson& l) { l.texts.narration[1].spoken += "OK"; },
       {"lesson 16", "narration, sentence 2", "\"O\" is neither a Chinese character"}},
      {"a prose text with no sentence",
       7,
       [](Lesson& l) { l.texts.appreciation.clear(); },
       {"lesson 7", "appreciation", "has no sentence"}},
  };
  for (const Case& c : cases) {
    Lesson lesson = load(c.lesson);
    c.breakIt(lesson);
    const std::string errors = joined(checkLesson(lesson));
    EXPECT_NE(errors, "") << c.name;
    for (const std::string& m : c.mentions) {
      EXPECT_NE(errors.find(m), std::string::npos) << c.name << ": no \"" << m << "\" in\n"
                                                   << errors;
    }
  }
}

TEST(ContentCheck, AcceptsAFineSyllableWhereABadOneIsRefused) {
  Lesson lesson = load(4);
  lesson.rows[1].pinyin = "bì shuǐ dōng liú zhì cǐ xióng";  // a real syllable, if the wrong one
  EXPECT_EQ(joined(checkLesson(lesson)), "");
}

}  // namespace
}  // namespace shici::pack

namespace shici::pack {
namespace {

// A second of voice at `rate`, then `silenceMs` of silence, as a narration ends.
Pcm voiceThenSilence(double voiceMs, double silenceMs, int rate) {
  Pcm pcm;
  pcm.rate = rate;
  for (int i = 0; i < static_cast<int>(voiceMs * rate / 1000); ++i)
    pcm.samples.push_back(0.4f * static_cast<float>(std::sin(i * 0.07)));
  pcm.samples.resize(pcm.samples.size() + static_cast<std::size_t>(silenceMs * rate / 1000), 0.f);
  return pcm;
}

// Narration and movie lengths under each variant: the movie must end after the last word and
// before the sound, and under the looping variant within a second of it.
TEST(NarrationTiming, RefusesAMovieThatOutlastsItsVoiceOrDriftsWhenItLoops) {
  struct Case {
    int variant;
    double soundMs, voiceEndMs;
    int movieFrames;
    const char* refusal;  // "" where the timing is fine
  } cases[] = {
      // The old sizing: the movie three seconds past the narration, in every variant.
      {1, 47600, 47150, 1215, "outlasts its voice"},
      {2, 47600, 47150, 1215, "outlasts its voice"},
      {3, 47800, 47350, 1219, "outlasts its voice"},
      // Sized to the voice: the last frame after the last word, the sound a little longer.
      {1, 47800, 47150, 1138, ""},
      {2, 47800, 47150, 1138, ""},
      {3, 47800, 47150, 1138, ""},
      // A last frame before the last word cuts the voice off.
      {2, 47800, 47500, 1138, "comes before the last word"},
      // A long silent tail is harmless where the movie stops, but drifts where it loops.
      {1, 50600, 47150, 1138, ""},
      {2, 50600, 47150, 1138, ""},
      {3, 50600, 47150, 1138, "outlasts the looping movie"},
      {3, 48400, 47150, 1138, ""},
  };
  for (const Case& c : cases) {
    Lesson lesson;
    lesson.number = 13;
    lesson.introVariant = c.variant;
    const std::string errors =
        joined(checkNarrationTiming(lesson, {c.soundMs, c.voiceEndMs, c.movieFrames}));
    const std::string what = "variant " + std::to_string(c.variant) + ", sound " +
                             std::to_string(c.soundMs) + " ms, " + std::to_string(c.movieFrames) +
                             " frames";
    if (*c.refusal == 0) {
      EXPECT_EQ(errors, "") << what;
    } else {
      EXPECT_NE(errors.find(c.refusal), std::string::npos) << what << ": " << errors;
      EXPECT_NE(errors.find("lesson 13, narration"), std::string::npos) << errors;
    }
  }
}

// The movie is sized to the voice, whether the narration ends in a short rest (speech), a
// long silent tail or none at all (recordings), and passes the check under every variant.
TEST(NarrationTiming, TheMovieIsSizedToTheVoice) {
  for (double tailMs : {0.0, 450.0, 6000.0}) {
    for (int rate : {22050, 48000}) {
      Narration n;
      n.pcm = voiceThenSilence(3000, tailMs, rate);
      fitNarrationMovie(n);
      EXPECT_NEAR(n.voiceEndMs, 3000, 25) << tailMs;
      const double movieMs = n.movieFrames * 1000.0 / 24;
      EXPECT_GT((n.movieFrames - 1) * 1000.0 / 24, 3000) << tailMs;
      EXPECT_NEAR(n.pcm.durationMs() - movieMs, kNarrationTailMs, 1) << tailMs;
      for (int variant = 1; variant <= 3; ++variant) {
        Lesson lesson;
        lesson.introVariant = variant;
        EXPECT_EQ(
            joined(checkNarrationTiming(lesson, {n.pcm.durationMs(), n.voiceEndMs, n.movieFrames})),
            "")
            << tailMs << " ms tail, variant " << variant;
      }
    }
  }
}

}  // namespace
}  // namespace shici::pack
