// huodong2.screen: fill in the missing character, five rounds from the lesson's poem.
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "pack/art/activity_art.h"
#include "pack/art/art.h"
#include "pack/modules/lesson_modules.h"
#include "pack/modules/module_builder.h"
#include "pack/modules/screen_art.h"
#include "pack/source/pinyin.h"
#include "runtime/module_file/stage_format.h"

namespace shici::pack {

namespace fs = std::filesystem;

namespace {

constexpr int kW = kStageWidth;
constexpr int kTile = 180;

// Where the round's verse stands in the poem: its body row, and its first character there.
struct VerseAt {
  int row = -1;
  int offset = 0;
};

VerseAt findVerse(const Lesson& l, const std::vector<std::string>& verse) {
  for (int r = 0; r < static_cast<int>(l.rows.size()); ++r) {
    std::vector<std::string> row = hanCharacters(l.rows[r].text);
    auto at = std::search(row.begin(), row.end(), verse.begin(), verse.end());
    if (at != row.end()) return {r, static_cast<int>(at - row.begin())};
  }
  return {};
}

// Segment `k` (0-based) of a reading, cut from its track: the track starts at frame 2.
Pcm segmentOf(const SegmentTimeline& t, int k) {
  Pcm out;
  out.rate = t.track.rate;
  out.channels = t.track.channels;
  auto sampleAt = [&](int frame) {
    const double s = std::max(0, frame - 2) / 24.0;
    return std::min(t.track.samples.size(), static_cast<std::size_t>(s * out.rate) *
                                                static_cast<std::size_t>(out.channels));
  };
  const std::size_t from = sampleAt(t.labels.at(k)), to = sampleAt(t.cues.at(k) + 1);
  out.samples.assign(t.track.samples.begin() + from, t.track.samples.begin() + std::max(from, to));
  return out;
}

// A character tile: the choice on frame 1, struck on frame 2, ticked on frame 3 (chosen
// right), framed on frame 4 (the answer shown after a wrong choice).
std::string tile(ModuleBuilder& m, const Fonts& fonts, const std::string& character) {
  const std::string id = "tile-" + character;
  if (m.has(id)) return id;
  auto look = [&](ButtonLook l) {
    return labelledButton(fonts, Icon::kNone, character, l, kTile, kTile);
  };
  auto up = look(ButtonLook::kUp), over = look(ButtonLook::kOver), down = look(ButtonLook::kDown);
  const std::string button = m.button(id + "-button", up.get(), over.get(), down.get());
  ClipBuilder c(4);
  c.put(button, 0, 0, 1, 1);
  const std::pair<TileLook, const char*> looks[] = {
      {TileLook::kStruck, "-struck"}, {TileLook::kTicked, "-ticked"}, {TileLook::kShown, "-shown"}};
  for (int f = 2; f <= 4; ++f) {
    auto [look, suffix] = looks[f - 2];
    c.put(m.bitmap(id + suffix, tileLook(fonts, character, look, kTile).get()), -kTileLookMargin,
          -kTileLookMargin, f, f);
  }
  return m.clip(id, c);
}

}  // namespace

void buildHuodong2(const LessonInput& in) {
  const Lesson& l = *in.lesson;
  const Fonts& fonts = *in.art;
  const std::string lesson = "lesson " + std::to_string(l.number);
  ModuleBuilder m;
  m.sound("right", bell());
  m.sound("wrong", knock());

  ClipBuilder root(1);
  nlohmann::json rounds = nlohmann::json::array();
  placeFaintScene(m, root, *in.scene, 29, 0.25, 1, 1);
  auto heading = textImage(fonts, "补全诗句：选出缺少的字", 56, true);
  constexpr double kHeadingY = 60;
  root.put(m.bitmap("heading", heading.get()), (kW - heading.width()) / 2.0, kHeadingY, 1, 1);

  const int N = static_cast<int>(l.rounds.size());
  // The result stacks under the heading with gaps between its panels: the score, then the
  // missed verses, spaced to end clear of 再玩 even when all of them are listed.
  constexpr double kPanelGap = 24;
  const double scoreY = kHeadingY + heading.height() + kPanelGap;
  const double firstLineY = scoreY + kScorePanelHeight + kPanelGap;
  const double againY = kStageHeight - 60 - kControlHeight;
  const double lineStep = std::min(
      96.0, (againY - 2 * kPanelGap - firstLineY - kMissedLineHeight) / std::max(1, N - 1));
  if (lineStep < kMissedLineHeight + 4)
    throw std::runtime_error(lesson + ": " + std::to_string(N) + " missed verses do not fit");
  ClipBuilder result(N + 1);
  for (int r = 0; r < N; ++r) {
    const Round& round = l.rounds[r];
    const std::string where = lesson + ", round " + std::to_string(r + 1);
    const std::string p = "q" + std::to_string(r + 1);
    std::vector<std::string> chars = hanCharacters(round.verse);
    const VerseAt at = findVerse(l, chars);
    if (at.row < 0) throw std::runtime_error(where + ": the verse is not in the poem");
    // The choices keep the lesson's order; the screen deals them anew in every round.
    auto tileOf = [&](const std::string& c) {
      auto it = std::find(round.choices.begin(), round.choices.end(), c);
      return it == round.choices.end() ? 0 : static_cast<int>(it - round.choices.begin()) + 1;
    };
    const std::string right = chars.at(round.blank - 1);
    const int answer = tileOf(right);
    if (answer == 0) throw std::runtime_error(where + ": no choice is the right one");
    // Only the answer is right: a reading that other editions print is named in the note
    // after the answer, never offered as a tile.
    for (const std::string& variant : round.also) {
      if (tileOf(variant) != 0)
        throw std::runtime_error(where + ": the variant " + variant + " is offered as a tile");
    }
    rounds.push_back({{"answer", answer}});
    // The verse read aloud after the answer: its row of the lesson's reading.
    m.sound("verse" + std::to_string(r + 1), segmentOf(in.audio->reading, 2 + at.row));

    // Frames: 1 asking, 2 right, 3 put right after a wrong choice.
    const std::vector<std::string> rowPinyin = splitSyllables(l.rows[at.row].pinyin);
    VerseCard card{chars, round.blank, rowPinyin.at(at.offset + round.blank - 1), round.also};
    ClipBuilder q(3);
    const auto asking = verseCard(fonts, card, VerseShown::kAsking);
    const double vx = (kW - asking.width()) / 2.0, vy = 210;
    q.put(m.bitmap(p + "-asking", asking.get()), vx, vy, 1, 1);
    q.put(m.bitmap(p + "-right", verseCard(fonts, card, VerseShown::kRight).get()), vx, vy, 2, 2);
    q.put(m.bitmap(p + "-wrong", verseCard(fonts, card, VerseShown::kWrong).get()), vx, vy, 3, 3);
    for (int c = 0; c < 3; ++c) {
      q.put(tile(m, fonts, round.choices[c]), kW / 2.0 - 330 + c * 240, 610, 1, q.frameCount(),
            "c" + std::to_string(c + 1));
    }
    m.clip(p, q);
    root.put(p, 0, 0, 1, 1, p, r == 0);

    // The result lists the verses missed; the screen moves each shown one into place.
    auto line = missedLine(fonts, chars, round.blank);
    result.put(m.bitmap(p + "-missed", line.get()), (kW - line.width()) / 2.0,
               firstLineY + r * lineStep, 1, N + 1, "v" + std::to_string(r + 1), false);
  }
  // Which round of how many, and the second chance at the end.
  ClipBuilder counter(N + 1);
  for (int k = 1; k <= N + 1; ++k) {
    const std::string text =
        k <= N ? "第 " + std::to_string(k) + " 题（共 " + std::to_string(N) + " 题）"
               : "再试一次前面答错的题";
    auto image = textImage(fonts, text, 42, false);
    counter.put(m.bitmap("counter" + std::to_string(k), image.get()), (kW - image.width()) / 2.0,
                870, k, k);
  }
  m.clip("counter", counter);
  root.put("counter", 0, 0, 1, 1, "counter");

  for (int s = 0; s <= N; ++s) {
    auto panel = scorePanel(fonts, s, N);
    result.put(m.bitmap("result" + std::to_string(s), panel.get()), (kW - panel.width()) / 2.0,
               scoreY, s + 1, s + 1);
  }
  result.put(controlButton(m, fonts, Icon::kReplay, "再玩"), (kW - kControlWidth) / 2.0, againY, 1,
             N + 1, "_again");
  m.clip("result", result);
  root.put("result", 0, 0, 1, 1, "result", false);
  root.bindClass("huodong2", {{"rounds", rounds}});
  placeBackControl(m, fonts, root, 1, 1);
  m.root(root);
  m.save((fs::path(in.folder) / "huodong2.screen").string());
}

}  // namespace shici::pack
