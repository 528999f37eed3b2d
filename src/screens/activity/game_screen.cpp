#include "screens/activity/game_screen.h"

#include <algorithm>
#include <numeric>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/module/module.h"
#include "runtime/module_file/module_data.h"
#include "screens/content_contract.h"
#include "screens/registry.h"

namespace shici::screens {

namespace {

// Frames of a round clip: the question, the verse right, the verse put right after a wrong
// choice.
constexpr int kAsking = 1;
constexpr int kRight = 2;
constexpr int kWrong = 3;

// Frames of a tile: the choice, struck through (chosen wrong), ticked (chosen right), and
// framed without a tick (the answer the pupil missed).
constexpr int kChoice = 1;
constexpr int kStruck = 2;
constexpr int kTicked = 3;
constexpr int kShown = 4;

// The verse is read once the answer sound has rung out, and stands a moment after it.
constexpr double kAfterSoundMs = 200;
constexpr double kAfterVerseMs = 900;

std::string digits(const std::vector<int>& numbers) {
  std::string s;
  for (int k : numbers) s += std::to_string(k) + (numbers.size() > 9 ? " " : "");
  return s;
}

}  // namespace

GameScreen::GameScreen(Clip& clip) : Script(clip) {
  const nlohmann::json& params = clip.params();
  if (auto it = params.find("rounds"); it != params.end() && it->is_array()) {
    for (const auto& r : *it) rounds_.push_back(r.value("answer", 0));
  }
  clip.setFrameAction(1, [this] { frame1(); });
  exposeField("n", &n);
  exposeField("score", &score);
  exposeField("locked", &locked);
  exposeField("again", &again);
  exposeField("i", &i);
  exposeField("order", [this] { return digits(order_); });
  exposeField("tiles", [this] { return digits(tiles_); });
  exposeField("missed", [this] { return digits(missed_); });
}

// Runs while the module is still held outside the display tree: nothing here needs the
// display root.
void GameScreen::frame1() {
  rightSound = module().newSound("right");
  wrongSound = module().newSound("wrong");
  // The places as the content puts them, before any play moves something.
  ClipPtr q1 = round(1);
  tileX_.clear();
  for (int c = 1; c < 4; ++c) tileX_.push_back(tile(q1, c)->position().x);
  std::sort(tileX_.begin(), tileX_.end());
  ClipPtr result = clip().instanceAs<Clip>("result");
  slotX_.clear();
  slotY_.clear();
  for (i = 1; i <= static_cast<int>(rounds_.size()); ++i) {
    DisplayPtr line = result->instance("v" + std::to_string(i));
    slotX_.push_back(line->position().x);
    slotY_.push_back(line->position().y);
  }
  wire(clip().instance("_back"), "backF", [this](const Click& c) { backF(c); });
  wire(result->instance("_again"), "againF", [this](const Click& c) { againF(c); });
  play(false);
}

void GameScreen::play(bool shuffleRounds) {
  random_.seed(module().newSeed());
  order_.resize(rounds_.size());
  std::iota(order_.begin(), order_.end(), 1);
  if (shuffleRounds) std::shuffle(order_.begin(), order_.end(), random_);
  queue_ = order_;
  pos_ = 0;
  missed_.clear();
  n = 1;
  score = 0;
  again = false;
  for (i = 1; i <= static_cast<int>(rounds_.size()); ++i) round(i)->setVisible(false);
  ClipPtr result = clip().instanceAs<Clip>("result");
  result->gotoAndStop(1);
  result->setVisible(false);
  clip().instance("counter")->setVisible(true);
  showRound();
}

// The round comes with its tiles dealt anew, so that no place holds the answer.
void GameScreen::showRound() {
  ClipPtr q = round(current());
  q->gotoAndStop(kAsking);
  tiles_ = {1, 2, 3};
  std::shuffle(tiles_.begin(), tiles_.end(), random_);
  for (int place = 0; place < 3; ++place) {
    ClipPtr t = tile(q, tiles_[place]);
    t->gotoAndStop(kChoice);
    t->setPosition(tileX_[place], t->position().y);
    wire(t, "aFun", [this](const Click& c) { aFun(c); });
  }
  q->setVisible(true);
  clip().instanceAs<Clip>("counter")->gotoAndStop(again ? static_cast<int>(rounds_.size()) + 1 : n);
  locked = false;
}

void GameScreen::aFun(const Click& click) {
  if (locked) return;
  locked = true;
  const int k = current();
  const int answer = rounds_[k - 1];
  const int choice = numberAfterFirst(click.control.name());
  const bool right = choice == answer;
  if (!again) {
    if (right) {
      score += 1;
    } else {
      missed_.push_back(k);
    }
  }
  ClipPtr q = round(k);
  if (right) {
    q->gotoAndStop(kRight);
    tile(q, choice)->gotoAndStop(kTicked);
  } else {
    q->gotoAndStop(kWrong);
    tile(q, choice)->gotoAndStop(kStruck);
    tile(q, answer)->gotoAndStop(kShown);
  }
  const std::unique_ptr<Sound>& sound = right ? rightSound : wrongSound;
  sc = sound->start(0);
  module().startTimer(sound->durationMs() + kAfterSoundMs, [this] { readVerse(); });
}

// The verse as it stands in the poem, from the lesson's reading.
void GameScreen::readVerse() {
  verseSound = module().newSound("verse" + std::to_string(current()));
  sc = verseSound->start(0);
  module().startTimer(verseSound->durationMs() + kAfterVerseMs, [this] { nextF(); });
}

void GameScreen::nextF() {
  round(current())->setVisible(false);
  pos_ += 1;
  if (pos_ < queue_.size()) {
    n += 1;
    showRound();
  } else if (!again && !missed_.empty()) {
    // Each missed round comes back once more, before the result.
    again = true;
    queue_ = missed_;
    pos_ = 0;
    n += 1;
    showRound();
  } else {
    showResult();
  }
}

// The score on the first try, and every verse missed, complete, in the order it came.
void GameScreen::showResult() {
  clip().instance("counter")->setVisible(false);
  ClipPtr result = clip().instanceAs<Clip>("result");
  result->gotoAndStop(score + 1);
  for (i = 1; i <= static_cast<int>(rounds_.size()); ++i)
    result->instance("v" + std::to_string(i))->setVisible(false);
  for (std::size_t j = 0; j < missed_.size(); ++j) {
    const int k = missed_[j];
    DisplayPtr line = result->instance("v" + std::to_string(k));
    line->setPosition(slotX_[k - 1], slotY_[j]);
    line->setVisible(true);
  }
  result->setVisible(true);
  // The result's frames may each place their own `_again`.
  wire(result->instance("_again"), "againF", [this](const Click& c) { againF(c); });
}

void GameScreen::againF(const Click& click) {
  play(true);
}

// The only place that reaches the display root; the lesson menu then unloads this module.
void GameScreen::backF(const Click& click) {
  module().dispatch("fanhui");
}

ClipPtr GameScreen::round(int k) const {
  return clip().instanceAs<Clip>("q" + std::to_string(k));
}

ClipPtr GameScreen::tile(const ClipPtr& q, int c) const {
  return q->instanceAs<Clip>("c" + std::to_string(c));
}

void GameScreen::contract(ContractCheck& check) {
  singleFrame(check);
  const nlohmann::json& params = check.clip().params;
  auto rounds = params.find("rounds");
  if (rounds == params.end() || !rounds->is_array() || rounds->empty() || rounds->size() > 20) {
    check.fail("class parameter 'rounds' must list 1 to 20 rounds");
    return;
  }
  for (const auto& r : *rounds) {
    auto answer = r.is_object() ? r.find("answer") : r.end();
    if (!r.is_object() || answer == r.end() || !answer->is_number_integer() ||
        answer->get<long long>() < 1 || answer->get<long long>() > 3) {
      check.fail("every round needs an answer 1, 2 or 3");
      return;
    }
  }
  const int count = static_cast<int>(rounds->size());

  placedClip(check, "_back");
  if (const ClipSymbol* counter = placedClip(check, "counter");
      counter && counter->frames < count + 1)
    check.fail("clip 'counter' needs " + std::to_string(count + 1) + " frames");
  for (int k = 1; k <= count; ++k) {
    const std::string name = numbered("q", k);
    const ClipSymbol* q = placedClip(check, name);
    if (!q) continue;
    const int frames = kWrong;
    if (q->frames < frames) {
      check.fail("clip '" + name + "' needs frames 1 to " + std::to_string(frames));
      continue;
    }
    for (int c = 1; c < 4; ++c) {
      const std::string tileName = numbered("c", c);
      // A tile is marked on every frame that shows an answer.
      bool placed = true;
      for (int f = 1; f <= frames && placed; ++f) placed = q->places(tileName, f);
      if (!placed) {
        check.fail("clip '" + name + "' must place '" + tileName + "' on frames 1 to " +
                   std::to_string(frames));
        break;
      }
      const ClipSymbol* t = placedClip(check, *q, tileName);
      if (t && t->frames < kShown) {
        check.fail("tile '" + tileName + "' of '" + name + "' needs frames 1 to 4");
        break;
      }
    }
  }
  if (const ClipSymbol* result = placedClip(check, "result")) {
    if (result->frames != count + 1) {
      check.fail("clip 'result' must have " + std::to_string(count + 1) + " frames");
    }
    for (int f = 1; f <= result->frames; ++f) {
      if (!result->places("_again", f)) {
        check.fail("clip 'result' must place '_again' on frame " + std::to_string(f));
        break;
      }
      for (int k = 1; k <= count; ++k) {
        if (!result->places(numbered("v", k), f)) {
          check.fail("clip 'result' must place 'v" + std::to_string(k) + "' on frame " +
                     std::to_string(f));
          return;
        }
      }
    }
  }
  check.sound("right").sound("wrong");
  for (int k = 1; k <= count; ++k) check.sound(numbered("verse", k));
}

}  // namespace shici::screens
