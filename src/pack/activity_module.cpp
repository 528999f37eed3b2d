// huodong2.screen: fill in the missing character, five rounds from the lesson's poem.
#include <filesystem>
#include <stdexcept>

#include "pack/art.h"
#include "pack/lesson_modules.h"
#include "pack/module_builder.h"
#include "pack/screen_art.h"
#include "runtime/stage_format.h"

namespace shici::pack {

namespace fs = std::filesystem;

void buildHuodong2(const LessonInput& in) {
  const Lesson& l = *in.lesson;
  constexpr int kW = kStageWidth;
  const Fonts& fonts = *in.art;
  ModuleBuilder m;
  m.sound("right", bell());
  m.sound("wrong", knock());

  ClipBuilder root(1);
  nlohmann::json rounds = nlohmann::json::array();
  placePaper(m, root, 29, 1, 1);
  placeHalfScene(m, root, *in.scene, 0, 0, 1.0, 0.25, 1, 1);
  auto heading = textImage(fonts, "补全诗句：选出缺少的字", 56, true);
  root.put(m.bitmap("heading", heading.get()), (kW - heading.width()) / 2.0, 60, 1, 1);

  const int N = static_cast<int>(l.rounds.size());
  for (int r = 0; r < N; ++r) {
    const Round& round = l.rounds[r];
    std::vector<std::string> chars = hanCharacters(round.verse);
    std::string right = chars.at(round.blank - 1);
    // Deal the choices so that the right one is not always in the same place.
    std::vector<std::string> choices = round.choices;
    std::rotate(choices.begin(), choices.begin() + (l.number + r) % 3, choices.end());
    int answer = 0;
    for (int c = 0; c < 3; ++c)
      if (choices[c] == right) answer = c + 1;
    if (answer == 0)
      throw std::runtime_error("round " + std::to_string(r + 1) + " has no right choice");
    rounds.push_back({{"answer", answer}});

    ClipBuilder q(3);
    auto asking = verseImage(fonts, chars, round.blank, VerseState::kAsking);
    auto shownRight = verseImage(fonts, chars, round.blank, VerseState::kRight);
    auto shownWrong = verseImage(fonts, chars, round.blank, VerseState::kWrong);
    std::string p = "q" + std::to_string(r + 1);
    double vx = (kW - asking.width()) / 2.0;
    q.put(m.bitmap(p + "-asking", asking.get()), vx, 260, 1, 1);
    q.put(m.bitmap(p + "-right", shownRight.get()), vx, 260, 2, 2);
    q.put(m.bitmap(p + "-wrong", shownWrong.get()), vx, 260, 3, 3);
    for (int c = 0; c < 3; ++c) {
      std::string id = choiceButton(m, fonts, "tile-" + choices[c], choices[c], 180, 180);
      q.put(id, kW / 2.0 - 330 + c * 240, 600, 1, 3, "c" + std::to_string(c + 1));
    }
    auto counter = textImage(
        fonts, "第 " + std::to_string(r + 1) + " 题（共 " + std::to_string(N) + " 题）", 36, false);
    q.put(m.bitmap(p + "-counter", counter.get()), (kW - counter.width()) / 2.0, 880, 1, 3);
    m.clip(p, q);
    root.put(p, 0, 0, 1, 1, p, r == 0);
  }
  ClipBuilder result(N + 1);
  for (int s = 0; s <= N; ++s) {
    auto panel = resultPanel(fonts, s, N);
    result.put(m.bitmap("result" + std::to_string(s), panel.get()), (kW - panel.width()) / 2.0, 240,
               s + 1, s + 1);
  }
  result.put(controlButton(m, fonts, Icon::kReplay, "再玩"), kW / 2.0 - 65, 820, 1, N + 1,
             "_again");
  m.clip("result", result);
  root.put("result", 0, 0, 1, 1, "result", false);
  root.bindClass("huodong2", {{"rounds", rounds}});
  placeBackControl(m, fonts, root, 1, 1);
  m.root(root);
  m.save((fs::path(in.folder) / "huodong2.screen").string());
}

}  // namespace shici::pack
