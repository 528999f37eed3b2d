/*
 * Runs a quiz in which each round offers three choices. Frame 1 loads the sounds and resets the
 * play; a click reaches aFun, which scores it, shows the outcome and starts a timer; the timer
 * calls nextF, which brings the next round or the result. These callbacks share `n` and `locked`:
 * `n` must not change between a click and its timer, and `locked` keeps a second click from
 * scoring or starting another timer. The contract checks the content for the names and frames
 * these steps look up.
 */
#include "screens/activity/huodong2.h"

#include <string>

#include <nlohmann/json.hpp>

#include "runtime/module.h"
#include "runtime/module_data.h"
#include "screens/content_contract.h"
#include "screens/registry.h"

namespace shici::screens {

namespace {

// Frames of a round clip.
constexpr int kAsking = 1;
constexpr int kRight = 2;
constexpr int kWrong = 3;

// How long an answer shows before the next round.
constexpr double kAnswerMs = 1600;

}  // namespace

Huodong2::Huodong2(Clip& clip) : Script(clip) {
  const nlohmann::json& params = clip.params();
  if (auto it = params.find("rounds"); it != params.end() && it->is_array()) {
    // An entry without an answer is kept as 0, which matches none of c1 to c3, so later answers
    // still line up with their `q<k>` clips.
    for (const auto& r : *it) answers_.push_back(r.value("answer", 0));
  }
  clip.setFrameAction(1, [this] { frame1(); });
  exposeField("n", &n);
  exposeField("score", &score);
  exposeField("locked", &locked);
  exposeField("i", &i);
}

// Runs while the module is still held outside the display tree: nothing here needs the
// display root.
void Huodong2::frame1() {
  // aFun uses both sounds directly, so they are loaded before reset wires the choices.
  rightSound = module().newSound("right");
  wrongSound = module().newSound("wrong");
  reset();
}

void Huodong2::reset() {
  n = 1;
  score = 0;
  locked = false;
  const int rounds = static_cast<int>(answers_.size());
  for (i = 1; i <= rounds; ++i) {
    ClipPtr q = round(i);
    q->gotoAndStop(kAsking);
    q->setVisible(i == 1);
    wireChoices(q);
  }
  ClipPtr result = clip().instanceAs<Clip>("result");
  result->gotoAndStop(1);
  result->setVisible(false);
  wire(clip().instance("_back"), "backF", [this](const Click& c) { backF(c); });
  wire(result->instance("_again"), "againF", [this](const Click& c) { againF(c); });
}

void Huodong2::aFun(const Click& click) {
  if (locked) return;
  const int choice = numberAfterFirst(click.control.name());
  ClipPtr q = round(n);
  // Rounds count from 1 and answers_ from 0: round 2 is checked against answers_[1].
  if (choice == answers_[n - 1]) {
    score += 1;
    sc = rightSound->start(0);
    q->gotoAndStop(kRight);
  } else {
    sc = wrongSound->start(0);
    q->gotoAndStop(kWrong);
  }
  locked = true;
  module().startTimer(kAnswerMs, [this] { nextF(); });
}

void Huodong2::nextF() {
  round(n)->setVisible(false);
  n += 1;
  if (n <= static_cast<int>(answers_.size())) {
    ClipPtr q = round(n);
    q->gotoAndStop(kAsking);
    q->setVisible(true);
    wireChoices(q);
    locked = false;
  } else {
    // `locked` stays true from the last answer until reset clears it.
    ClipPtr result = clip().instanceAs<Clip>("result");
    // Frame 1 stands for a score of 0, so 3 right answers show frame 4.
    result->gotoAndStop(score + 1);
    result->setVisible(true);
    // The result's frames may each place their own `_again`.
    wire(result->instance("_again"), "againF", [this](const Click& c) { againF(c); });
  }
}

void Huodong2::againF(const Click& click) {
  reset();
}

// The only place that reaches the display root; the lesson menu then unloads this module.
void Huodong2::backF(const Click& click) {
  module().dispatch("fanhui");
}

ClipPtr Huodong2::round(int k) const {
  return clip().instanceAs<Clip>("q" + std::to_string(k));
}

// A round that left its question frame may come back with new choice buttons.
void Huodong2::wireChoices(const ClipPtr& q) {
  for (int k = 1; k < 4; ++k) {
    wire(q->instance("c" + std::to_string(k)), "aFun", [this](const Click& c) { aFun(c); });
  }
}

void Huodong2::contract(ContractCheck& check) {
  singleFrame(check);
  const nlohmann::json& params = check.clip().params;
  auto rounds = params.find("rounds");
  if (rounds == params.end() || !rounds->is_array() || rounds->empty()) {
    check.fail("class parameter 'rounds' must list at least one round");
    return;
  }
  for (const auto& r : *rounds) {
    auto answer = r.is_object() ? r.find("answer") : r.end();
    // The order of these tests matters: `answer` is read only once it is known to exist and be an
    // integer. Reading it as long long keeps 4294967297 from narrowing to 1 and passing.
    if (!r.is_object() || answer == r.end() || !answer->is_number_integer() ||
        answer->get<long long>() < 1 || answer->get<long long>() > 3) {
      check.fail("every round needs an answer 1, 2 or 3");
      return;
    }
  }
  const int count = static_cast<int>(rounds->size());

  placedClip(check, "_back");
  for (int k = 1; k <= count; ++k) {
    const std::string name = numbered("q", k);
    const ClipSymbol* q = placedClip(check, name);
    if (!q) continue;
    if (q->frames < 3) check.fail("clip '" + name + "' needs frames 1 to 3");
    for (int c = 1; c < 4; ++c) {
      // Frame 1 is enough, because wireChoices runs only while a round stands on its question.
      if (!q->places(numbered("c", c), 1)) {
        check.fail("clip '" + name + "' must place 'c" + std::to_string(c) + "' on frame 1");
      }
    }
  }
  if (const ClipSymbol* result = placedClip(check, "result")) {
    // One frame for each score from 0 to count, so 5 rounds need 6.
    if (result->frames != count + 1) {
      check.fail("clip 'result' must have " + std::to_string(count + 1) + " frames");
    }
    for (int f = 1; f <= result->frames; ++f) {
      if (!result->places("_again", f)) {
        check.fail("clip 'result' must place '_again' on frame " + std::to_string(f));
        break;
      }
    }
  }
  check.sound("right").sound("wrong");
}

}  // namespace shici::screens
