#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/audio/lesson_audio.h"

namespace shici::pack {
namespace {

// A small lesson whose second read-aloud segment and narration are recorded: the plan takes
// those files and synthesizes the rest, and lists everything said in lesson order with what
// the engine is handed, all without speaking.
TEST(AudioPlan, TakesEachRecordingInPlaceOfItsUtteranceAndListsEverythingInOrder) {
  Lesson l;
  l.number = 3;
  l.title = "春晓";
  l.titlePinyin = "chūn xiǎo";
  l.dynasty = "唐";
  l.poet = "孟浩然";
  l.authorPinyin = "táng mèng hào rán";
  l.rows = {{"春眠不觉晓，处处闻啼鸟。", "chūn mián bù jué xiǎo chù chù wén tí niǎo", {}, {}}};
  const Sentence said{"花落知多少。", "花落知多少。", "huā luò zhī duō shǎo", {}};
  l.texts.narration = {said, said};
  l.texts.rendering = {said};
  l.texts.appreciation = {said};
  l.recordings = {{"recite-a-2", "audio/recite-a-2.wav"}, {"narration", "audio/narration.wav"}};

  const AudioPlan plan = planLessonAudio(l);

  ASSERT_EQ(plan.reading.takes.size(), 3u);  // title, author line, the row
  for (const Take& t : plan.reading.takes) EXPECT_EQ(t.recording, "");
  EXPECT_EQ(plan.reading.takes[2].tokens,
            (std::vector<std::string>{"chun1", "mian2", "bu4", "jue2", "xiao3", ",", "chu4", "chu4",
                                      "wen2", "ti2", "niao3"}));
  EXPECT_EQ(plan.reciteA.takes[1].recording, "audio/recite-a-2.wav");
  EXPECT_EQ(plan.reciteA.takes[1].tokens, plan.reading.takes[1].tokens);  // to time it by
  EXPECT_EQ(plan.reciteA.takes[2].recording, "");
  EXPECT_TRUE(plan.reciteB.chanted);  // none of the chant's segments is recorded

  EXPECT_EQ(plan.narration.recording, "audio/narration.wav");
  EXPECT_TRUE(plan.narration.sentences.empty());
  ASSERT_EQ(plan.rendering.sentences.size(), 1u);
  EXPECT_EQ(plan.rendering.sentences[0].tokens,
            (std::vector<std::string>{"hua1", "luo4", "zhi1", "duo1", "shao3", "。"}));
  EXPECT_EQ(plan.poem.recording, "");

  std::vector<std::string> listed;
  for (const SpokenText& s : plan.spoken) listed.push_back(s.what);
  EXPECT_EQ(listed,
            (std::vector<std::string>{"title", "author line", "row 1", "narration, sentence 1",
                                      "narration, sentence 2", "the poem read to music",
                                      "rendering, sentence 1", "appreciation, sentence 1"}));
  EXPECT_EQ(plan.spoken[1].voices.size(), 3u);  // one a voice of the segments
  EXPECT_EQ(plan.spoken[1].voices[1], "朗诵 (read aloud): recorded audio/recite-a-2.wav");
  EXPECT_EQ(plan.spoken[3].voices, (std::vector<std::string>{"recorded audio/narration.wav"}));
  // What the engine is handed, listed before anything is spoken: a row by the reading voice,
  // cut at its pause; nothing for what is recorded.
  EXPECT_EQ(plan.spoken[2].handed,
            (std::vector<std::string>{"chun1 mian2 bu4 jue2 xiao3", "chu4 chu4 wen2 ti2 niao3"}));
  EXPECT_TRUE(plan.spoken[3].handed.empty());
  EXPECT_EQ(plan.spoken[6].handed, (std::vector<std::string>{"hua1 luo4 zhi1 duo1 shao3"}));
}

}  // namespace
}  // namespace shici::pack
