#include "screens/reading/segment_player.h"

#include <string>

#include <nlohmann/json.hpp>

#include "runtime/module/module.h"
#include "runtime/module_file/module_data.h"
#include "runtime/text/text.h"
#include "screens/content_contract.h"
#include "screens/reading/segment_syllables.h"
#include "screens/registry.h"

namespace shici::screens {

namespace {

// The poem page's blocks in creation order, as the "blocks" parameter lists them; the
// single-syllable block exists in one lesson only and is the one point text.
constexpr const char* kBlockRoles[] = {"body", "author", "title", "single"};
constexpr std::size_t kSingleBlock = 3;

std::string family(const nlohmann::json& params) {
  auto it = params.find("family");
  return it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "cues": 6 or 7 strictly rising frame numbers.
bool readCues(ContractCheck& check, std::vector<int>* cues) {
  const nlohmann::json& params = check.clip().params;
  auto it = params.find("cues");
  if (it == params.end() || !it->is_array() || (it->size() != 6 && it->size() != 7)) {
    check.fail("class parameter 'cues' must be a list of 6 or 7 frames");
    return false;
  }
  for (const auto& cue : *it) {
    if (!cue.is_number_integer() || cue.get<long long>() < 1 || cue.get<long long>() > 100000) {
      check.fail("every cue must be a frame number");
      return false;
    }
    int frame = cue.get<int>();
    if (!cues->empty() && frame <= cues->back()) {
      check.fail("the cues must rise strictly");
      return false;
    }
    cues->push_back(frame);
  }
  return true;
}

// "blocks": the poem page, one entry a role in the order of kBlockRoles.
void checkBlocks(ContractCheck& check) {
  const nlohmann::json& params = check.clip().params;
  auto it = params.find("blocks");
  if (it == params.end() || !it->is_array() || (it->size() != 3 && it->size() != 4)) {
    check.fail("class parameter 'blocks' must list 3 or 4 text blocks");
    return;
  }
  for (std::size_t b = 0; b < it->size(); ++b) {
    const nlohmann::json& entry = (*it)[b];
    const std::string where = "text block " + std::to_string(b + 1);
    if (!entry.is_object()) {
      check.fail(where + " must be an object");
      return;
    }
    auto role = entry.find("role");
    if (role == entry.end() || !role->is_string() || role->get<std::string>() != kBlockRoles[b]) {
      check.fail(where + " must have role '" + kBlockRoles[b] + "'");
      return;
    }
    auto x = entry.find("x");
    auto y = entry.find("y");
    if (x == entry.end() || !x->is_number() || y == entry.end() || !y->is_number()) {
      check.fail(where + " needs numbers x and y");
      return;
    }
    auto block = entry.find("block");
    text::BlockDesc desc;
    std::string error;
    if (block == entry.end() || !text::parseBlock(*block, &desc, &error)) {
      check.fail(where + ": " + (error.empty() ? std::string("no block") : error));
      return;
    }
    const bool point = b == kSingleBlock;
    if ((desc.kind == text::BlockDesc::Kind::kPoint) != point) {
      check.fail(where + (point ? " must be point text" : " must be area text"));
      return;
    }
  }
}

}  // namespace

SegmentPlayer::SegmentPlayer(Clip& clip) : Script(clip), lights_(clip) {
  const nlohmann::json& params = clip.params();
  reading_ = family(params) == "reading";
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

  // After the clips have moved, so that it sees the frame the tick reached.
  module().onTick(this, "showState", [this] { showState(); });

  exposeField("isgendu", &isgendu);
  exposeField("s1", [this] { return std::string(s1 ? "set" : "empty"); });
  exposeField("sc", [this] { return std::string(sc ? "set" : "empty"); });
  exposeField("i", &i);
  exposeField("n", &n);
}

void SegmentPlayer::showState() {
  lights_.show(clip().playing()            ? PlayState::kPlaying
               : clip().currentFrame() > 1 ? PlayState::kPaused
                                           : PlayState::kIdle);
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
  showState();
}

void SegmentPlayer::bofangF(const Click& click) {
  if (sc) sc->stop();
  isgendu = false;
  clip().play();
  showState();
}

void SegmentPlayer::zantingF(const Click& click) {
  if (sc) sc->stop();
  clip().stop();
  showState();
}

void SegmentPlayer::aFun(const Click& click) {
  // Taken first: the go-to may take the line button off the clip.
  const std::string name = click.control.name();
  if (sc) sc->stop();
  isgendu = true;
  n = numberAfterFirst(name);
  clip().gotoAndPlay("f" + std::to_string(n));
  if (!reading_) module().trace(name);
  showState();
}

void SegmentPlayer::genduStop() {
  if (isgendu) clip().gotoAndStop(1);
}

void SegmentPlayer::chongboF(const Click& click) {
  if (sc) sc->stop();
  clip().gotoAndPlay(2);
  showState();
}

void SegmentPlayer::tishiF(const Click& click) {
  if (sc) sc->stop();
  sc = s1->start(0);
  clip().stop();
  showState();
}

void SegmentPlayer::contract(ContractCheck& check) {
  const ClipSymbol& clip = check.clip();
  const std::string fam = family(clip.params);
  const bool reading = fam == "reading";
  if (!reading && fam != "recitation") {
    check.fail("class parameter 'family' must be 'reading' or 'recitation'");
    return;
  }
  std::vector<int> cues;
  if (!readCues(check, &cues)) return;
  const int segments = static_cast<int>(cues.size());

  check.instance("_Start").instance("_Pause").instance("_tishi");
  PlayLights::contract(check);
  if (reading) check.instance("_chongbo");
  for (int k = 1; k <= segments; ++k) check.instance(numbered("a", k));

  // Segment k runs from its label to cue k. A label on frame 1 or on a cue frame would end
  // the segment as soon as the go-to reaches it.
  for (int k = 1; k <= segments; ++k) {
    const std::string label = numbered("f", k);
    check.label(label);
    const int at = clip.labelFrame(label);
    if (at == 0) continue;
    const int first = k == 1 ? 2 : cues[k - 2] + 1;
    const int last = cues[k - 1] - 1;
    if (at < first || at > last) {
      check.fail("label '" + label + "' must lie on frames " + std::to_string(first) + " to " +
                 std::to_string(last));
    }
  }

  if (reading) {
    if (clip.frames != cues.back()) check.fail("the reading clip must end on its last cue");
  } else {
    check.frame(cues.back());
  }
  check.sound("sd1");
  if (reading) {
    check.font(kPinyinFont).font(kCharacterFont);
    checkBlocks(check);
    checkSyllables(check, segments);
  }
}

void SegmentPlayer::placed(ContractCheck& check, const std::string& name, const char* wanted) {
  const ClipSymbol* symbol = placedClip(check, name);
  if (!symbol) return;
  if (symbol->className != "segment_player" || family(symbol->params) != wanted) {
    check.fail("instance '" + name + "' must be a segment_player of family '" + wanted + "'");
  }
}

}  // namespace shici::screens
