#include "pack/audio/speech_process.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "pack/audio/audio_wire.h"
#include "support/lesson_files.h"

namespace shici::pack {
namespace {

Lesson lesson(int n) {
  Lesson l;
  std::string error;
  EXPECT_TRUE(readLesson(shici::testing::lessonPath(n), &l, &error)) << error;
  return l;
}

// A lesson sounds the same spoken first or after another: the engine it meets is the same.
TEST(SpeechProcess, ALessonSoundsTheSameAloneAndAfterAnother) {
  const std::vector<Lesson> lessons = {lesson(1), lesson(2)};
  std::string alone, after;
  {
    SpeechProcess speech(lessons);
    alone = encodeLessonAudio(speech.speak(1));
  }
  {
    SpeechProcess speech(lessons);
    const LessonAudio first = speech.speak(0);
    EXPECT_FALSE(first.reading.track.samples.empty());
    after = encodeLessonAudio(speech.speak(1));
  }
  ASSERT_FALSE(alone.empty());
  EXPECT_TRUE(alone == after) << "lesson 2 changed with what was spoken before it";
}

// What the child refuses comes back as the message it refused with, and the helper speaks on.
TEST(SpeechProcess, AFailureComesBackNamedAndTheNextLessonIsSpoken) {
  std::vector<Lesson> lessons = {lesson(2), lesson(2)};
  lessons[0].rows[0].pinyin = "guo2 po4 shan1 he2 zai4 ###";
  SpeechProcess speech(lessons);
  try {
    speech.speak(0);
    ADD_FAILURE() << "a malformed syllable was spoken";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("speech: \"guo", 0), 0u) << e.what();
  }
  EXPECT_THROW(speech.speak(7), std::runtime_error);
  EXPECT_FALSE(speech.speak(1).narration.pcm.samples.empty());
}

// The bytes between the processes: every field back as it was, and bytes cut short or run
// on refused without reading past them.
TEST(AudioWire, GivesBackWhatWasEncodedAndRefusesDamage) {
  LessonAudio a;
  a.reading.labels = {2, 40};
  a.reading.cues = {30, 80};
  a.reading.frames = 81;
  a.reading.track.rate = 22050;
  a.reading.track.samples = {0.25f, -0.5f, 1e-9f};
  a.reading.syllables = {{{0.1, 0.2, 3}}, {}};
  a.narration.sentences = {{"春望", 600, 1200.5}};
  a.narration.voiceEndMs = 1800;
  a.narration.movieFrames = 50;
  a.appreciation[2].channels = 2;
  a.appreciation[2].samples = {0.5f, 0.5f};
  a.appreciationSentences[2] = {{"诗意", 0, 900}, {"赏析", 950, 400}};
  a.spoken = {{"title", "春望", "春望", {"reading: x"}, {"chun1 wang4"}, "chūn wàng"}};
  a.notes = {"a note"};
  const std::string bytes = encodeLessonAudio(a);
  LessonAudio back;
  std::string why;
  ASSERT_TRUE(decodeLessonAudio(bytes, &back, &why)) << why;
  EXPECT_EQ(encodeLessonAudio(back), bytes);
  EXPECT_EQ(back.reading.syllables[0][0].tone, 3);
  EXPECT_EQ(back.spoken[0].handed, std::vector<std::string>{"chun1 wang4"});
  EXPECT_EQ(back.appreciation[2].channels, 2);
  EXPECT_EQ(back.appreciationSentences[2].at(1).startMs, 950);

  for (std::size_t cut : {std::size_t{0}, std::size_t{7}, bytes.size() / 2, bytes.size() - 1})
    EXPECT_FALSE(decodeLessonAudio(bytes.substr(0, cut), &back, &why)) << cut;
  EXPECT_FALSE(decodeLessonAudio(bytes + "x", &back, &why));
  std::string huge = bytes;
  huge.replace(8, 8, std::string(8, '\xff'));  // the reading's label count
  EXPECT_FALSE(decodeLessonAudio(huge, &back, &why));
}

}  // namespace
}  // namespace shici::pack
