#include "screens/reading/segment_player.h"

#include <string>

#include <nlohmann/json.hpp>

#include "runtime/module.h"
#include "screens/registry.h"

namespace shici::screens {

namespace {

// Creation order of the poem page's blocks; "single" exists in one lesson only.
constexpr const char* kBlockRoles[] = {"body", "author", "title", "single"};

}  // namespace

SegmentPlayer::SegmentPlayer(Clip& clip) : Script(clip) {
  const nlohmann::json& params = clip.params();
  reading_ = params.value("family", std::string()) == "reading";
  if (auto it = params.find("cues"); it != params.end() && it->is_array()) {
    for (const auto& cue : *it) cues_.push_back(cue.get<int>());
  }
  segments_ = static_cast<int>(cues_.size());

  clip.setFrameAction(1, [this] { frame1(); });
  for (int cue : cues_) clip.setFrameAction(cue, [this] { genduStop(); });

  if (reading_) {
    fontCheck();
    // Keeps checking at every tick, before the tick's other handlers, until the fonts are
    // there; the check then takes itself off.
    if (!fontsRegistered_)
      module().onTick(
          this, "fontCheck", [this] { fontCheck(); }, /*first=*/true);
    createBlocks();
  }

  exposeField("isgendu", &isgendu);
  exposeField("s1", [this] { return std::string(s1 ? "set" : "empty"); });
  exposeField("sc", [this] { return std::string(sc ? "set" : "empty"); });
  exposeField("i", &i);
  exposeField("n", &n);
}

void SegmentPlayer::fontCheck() {
  if (fontsRegistered_) return;
  if (!module().fontAvailable(kPinyinFont)) return;
  module().registerFont(kPinyinFont);
  module().registerFont(kCharacterFont);
  fontsRegistered_ = true;
  module().removeTick(this, "fontCheck");
}

// The blocks are added once and stay on every frame: code-added children are not part of
// the timeline's placements.
void SegmentPlayer::createBlocks() {
  const nlohmann::json& params = clip().params();
  auto blocks = params.find("blocks");
  if (blocks == params.end() || !blocks->is_array()) return;
  for (const char* role : kBlockRoles) {
    for (const auto& entry : *blocks) {
      if (entry.value("role", std::string()) != role) continue;
      auto block = module().newTextBlock(entry.at("block"));
      if (!block) continue;
      block->setPosition(entry.value("x", 0.0), entry.value("y", 0.0));
      clip().addChild(block);
    }
  }
}

// Runs at every showing of frame 1; wiring again keeps each control wired once.
void SegmentPlayer::frame1() {
  clip().stop();
  isgendu = false;
  s1 = module().newSound("sd1");
  wire(clip().instance("_Start"), "bofangF", [this](const Click& c) { bofangF(c); });
  wire(clip().instance("_Pause"), "zantingF", [this](const Click& c) { zantingF(c); });
  for (i = 1; i < segments_ + 1; ++i) {
    wire(clip().instance("a" + std::to_string(i)), "aFun", [this](const Click& c) { aFun(c); });
  }
  if (reading_) {
    wire(clip().instance("_chongbo"), "chongboF", [this](const Click& c) { chongboF(c); });
  }
  wire(clip().instance("_tishi"), "tishiF", [this](const Click& c) { tishiF(c); });
}

void SegmentPlayer::bofangF(const Click& click) {
  if (sc) sc->stop();
  isgendu = false;
  clip().play();
}

void SegmentPlayer::zantingF(const Click& click) {
  if (sc) sc->stop();
  clip().stop();
}

void SegmentPlayer::aFun(const Click& click) {
  // Taken first: the go-to may take the line button off the clip.
  const std::string name = click.control.name();
  if (sc) sc->stop();
  isgendu = true;
  n = numberAfterFirst(name);
  clip().gotoAndPlay("f" + std::to_string(n));
  if (!reading_) module().trace(name);
}

void SegmentPlayer::genduStop() {
  if (isgendu) clip().gotoAndStop(1);
}

void SegmentPlayer::chongboF(const Click& click) {
  if (sc) sc->stop();
  clip().gotoAndPlay(2);
}

void SegmentPlayer::tishiF(const Click& click) {
  if (sc) sc->stop();
  sc = s1->start(0);
  clip().stop();
}

}  // namespace shici::screens
