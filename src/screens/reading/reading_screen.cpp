#include "screens/reading/reading_screen.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/module/module.h"
#include "runtime/module_file/module_data.h"
#include "screens/content_contract.h"
#include "screens/reading/segment_player.h"
#include "screens/registry.h"

namespace shici::screens {

namespace {

// The contract has checked "lines" already.
std::vector<int> linesOf(const nlohmann::json& params) {
  std::vector<int> out;
  auto it = params.find("lines");
  if (it != params.end() && it->is_array())
    for (const auto& n : *it) out.push_back(n.get<int>());
  return out;
}

// "c3_2" gives line 3, character 2.
bool cardAt(const std::string& name, int* k, int* j) {
  return std::sscanf(name.c_str(), "c%d_%d", k, j) == 2;
}

}  // namespace

ReadingScreen::ReadingScreen(Clip& clip)
    : Script(clip), lines_(linesOf(clip.params())), aid_(clip, lines_) {
  clip.setFrameAction(1, [this] { frame1(); });
  exposeField("level", [this] { return std::to_string(aid_.level()); });
  exposeField("hidden", [this] { return aid_.hiddenList(); });
  exposeField("mic", [this] { return readAfter_ ? readAfter_->modeText() : "absent"; });
  exposeField("round", [this] { return readAfter_ ? readAfter_->roundText() : "idle"; });
  exposeField("marked", [this] { return readAfter_ ? readAfter_->markedText() : "none"; });
  exposeField("verdict", [this] { return readAfter_ ? readAfter_->verdictText() : "none"; });
}

// Needs no display root: a held start runs this outside the display tree.
void ReadingScreen::frame1() {
  clip().stop();
  wire(clip().instance("_back"), "backF", [this](const Click& c) { backF(c); });
  wire(clip().instance("_beisong"), "beisongF", [this](const Click& c) { beisongF(c); });
  // The level's pips and the countdown stand on the frame the screen sends them to.
  clip().instanceAs<Clip>("level")->gotoAndStop(aid_.level() + 1);
  clip().instanceAs<Clip>("countdown")->gotoAndStop(1);
  for (std::size_t k = 0; k < lines_.size(); ++k)
    for (int j = 1; j <= lines_[k]; ++j)
      wire(clip().instance("c" + std::to_string(k + 1) + "_" + std::to_string(j)), "cardF",
           [this](const Click& c) { cardF(c); });

  ClipPtr reading = clip().instanceAs<Clip>("reading");
  if (!readAfter_) {
    auto* player = dynamic_cast<SegmentPlayer*>(reading->script());
    readAfter_ = std::make_unique<ReadAfter>(clip(), *reading, *player, lines_);
    module().onTick(this, "readAfter", [this] { readAfter_->tick(module()); });
  }
  wire(clip().instance("_luyin"), "luyinF", [this](const Click& c) { luyinF(c); });
  // Beside the segment player's own handler, which plays the segment as ever.
  for (std::size_t k = 1; k <= lines_.size(); ++k)
    wire(reading->instance("a" + std::to_string(k)), "lineF", [this](const Click& c) { lineF(c); });
}

void ReadingScreen::luyinF(const Click& click) {
  readAfter_->toggle(module());
}

void ReadingScreen::lineF(const Click& click) {
  readAfter_->lineClicked(numberAfterFirst(click.control.name()));
}

// The lesson menu unloads this module within the dispatch, which ends the reading and the
// hint; nothing may run here after it.
void ReadingScreen::backF(const Click& click) {
  module().dispatch("fanhui");
}

void ReadingScreen::beisongF(const Click& click) {
  aid_.step(module());
  clip().instanceAs<Clip>("level")->gotoAndStop(aid_.level() + 1);
}

void ReadingScreen::cardF(const Click& click) {
  int k = 0, j = 0;
  if (cardAt(click.control.name(), &k, &j)) aid_.peek(module(), k, j);
}

void ReadingScreen::contract(ContractCheck& check) {
  check.instance("_back");
  SegmentPlayer::placed(check, "reading", "reading");
  check.instance("_beisong").instance("_luyin").instance("_luyinOn");
  check.instance("meter").instance("meterFill").instance("msgSlow").instance("msgSilent");
  if (const ClipSymbol* countdown = placedClip(check, "countdown");
      countdown && countdown->frames < 31)
    check.fail("clip 'countdown' must have a frame for each second from 0 to 30");
  if (const ClipSymbol* level = placedClip(check, "level"); level && level->frames < 4)
    check.fail("clip 'level' must have a frame for each of the 4 levels");
  const nlohmann::json& params = check.clip().params;
  auto lines = params.find("lines");
  if (lines == params.end() || !lines->is_array() || lines->empty() || lines->size() > 12) {
    check.fail("class parameter 'lines' must list the characters of each line");
    return;
  }
  for (std::size_t k = 0; k < lines->size(); ++k) {
    const auto& n = (*lines)[k];
    if (!n.is_number_integer() || n.get<long long>() < 1 || n.get<long long>() > 40) {
      check.fail("every entry of 'lines' must be a count of 1 to 40 characters");
      return;
    }
    for (int j = 1; j <= n.get<int>(); ++j)
      check.instance("c" + std::to_string(k + 1) + "_" + std::to_string(j));
  }
}

}  // namespace shici::screens
