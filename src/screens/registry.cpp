#include "screens/registry.h"

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/class_registry.h"
#include "runtime/clip.h"
#include "runtime/module_data.h"
#include "runtime/text/text.h"
#include "screens/activity/huodong2.h"
#include "screens/listening/appreciation_screen.h"
#include "screens/listening/intro_screen.h"
#include "screens/listening/narration.h"
#include "screens/reading/reading_screen.h"
#include "screens/reading/recitation_screen.h"
#include "screens/reading/segment_player.h"
#include "screens/shell/lesson_menu.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/startup.h"

// Each contract lists everything its class's code looks up, on the frame where it looks, so
// that the code can take every named instance, label, sound and font as present.

namespace shici::screens {

namespace {

std::string numbered(const char* prefix, int k) {
  return prefix + std::to_string(k);
}

// The first placement named `name` that covers `frame` (the one the clip finds), or null.
const Placement* placementAt(const ClipSymbol& clip, const std::string& name, int frame) {
  for (const Placement& p : clip.placements) {
    if (p.name == name && p.from <= frame && frame <= p.to) return &p;
  }
  return nullptr;
}

// The clip symbol placed as `name` on `frame` of `clip`; null when it is not a clip.
const ClipSymbol* clipSymbolAt(const ModuleData& module, const ClipSymbol& clip,
                               const std::string& name, int frame) {
  const Placement* p = placementAt(clip, name, frame);
  if (!p) return nullptr;
  auto it = module.symbols.find(p->symbol);
  if (it == module.symbols.end() || it->second.kind != Symbol::Kind::kClip) return nullptr;
  return &it->second.clip;
}

// An instance that the code drives as a clip (goes to frames, shows, hides).
const ClipSymbol* placedClip(ContractCheck& check, const std::string& name, int frame = 1) {
  check.instance(name, frame);
  if (!placementAt(check.clip(), name, frame)) return nullptr;
  const ClipSymbol* symbol = clipSymbolAt(check.module(), check.clip(), name, frame);
  if (!symbol)
    check.fail("instance '" + name + "' on frame " + std::to_string(frame) + " is not a clip");
  return symbol;
}

void singleFrame(ContractCheck& check) {
  if (check.clip().frames != 1) check.fail("the clip must have exactly one frame");
}

// --- segment_player ----------------------------------------------------------------------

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

// "blocks": the poem page in creation order, body, author, title and optionally single.
void checkBlocks(ContractCheck& check) {
  static const char* const kRoles[] = {"body", "author", "title", "single"};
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
    if (role == entry.end() || !role->is_string() || role->get<std::string>() != kRoles[b]) {
      check.fail(where + " must have role '" + kRoles[b] + "'");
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
    const bool point = b == 3;
    if ((desc.kind == text::BlockDesc::Kind::kPoint) != point) {
      check.fail(where + (point ? " must be point text" : " must be area text"));
      return;
    }
  }
}

void segmentPlayerContract(ContractCheck& check) {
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
  }
}

// A placed segment player of the given family.
void placedPlayer(ContractCheck& check, const std::string& name, const char* wanted) {
  const ClipSymbol* symbol = placedClip(check, name);
  if (!symbol) return;
  if (symbol->className != "segment_player" || family(symbol->params) != wanted) {
    check.fail("instance '" + name + "' must be a segment_player of family '" + wanted + "'");
  }
}

// --- the modules -------------------------------------------------------------------------

void startContract(ContractCheck& check) {
  // Coming back to frame 1 would start a second timer and a second load of the main menu.
  singleFrame(check);
}

void mainContract(ContractCheck& check) {
  for (int k = 1; k < 17; ++k) check.instance(numbered("a", k));
  check.instance("_out");
}

void caidanContract(ContractCheck& check) {
  const int menu = check.intParam("menu_frame", 105, 135);
  if (menu != 105 && menu != 125 && menu != 135) {
    check.fail("class parameter 'menu_frame' must be 105, 125 or 135");
    return;
  }
  for (int k = 1; k < 6; ++k) check.instance(numbered("a", k), menu);
  check.instance("_back", menu);
  check.labelAt("caidan", menu);
  check.label("end");
  check.frame(menu + 1);
}

void zhengduContract(ContractCheck& check) {
  check.instance("_back");
  placedPlayer(check, "reading", "reading");
}

void yinsongContract(ContractCheck& check) {
  check.instance("a1").instance("a2").instance("_back");
  placedPlayer(check, "mc1", "recitation");
  placedPlayer(check, "mc2", "recitation");
  check.sound("sd1");
}

void yinruContract(ContractCheck& check) {
  check.intParam("variant", 1, 3);
  check.instance("_Start").instance("_Pause").instance("_back");
  singleFrame(check);
}

void ruwenContract(ContractCheck& check) {
  check.sound("sd1");
  check.frame(2);
}

void xinshangContract(ContractCheck& check) {
  check.instance("a1").instance("a2").instance("a3");
  check.instance("_Start").instance("_Pause").instance("_back");
  check.sound("s1").sound("s2").sound("s3");
  // The held start plays the clip 1500 ms after it is ready; it must not leave frame 1.
  singleFrame(check);
}

void huodong2Contract(ContractCheck& check) {
  singleFrame(check);
  const nlohmann::json& params = check.clip().params;
  auto rounds = params.find("rounds");
  if (rounds == params.end() || !rounds->is_array() || rounds->empty()) {
    check.fail("class parameter 'rounds' must list at least one round");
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
  for (int k = 1; k <= count; ++k) {
    const std::string name = numbered("q", k);
    const ClipSymbol* q = placedClip(check, name);
    if (!q) continue;
    if (q->frames < 3) check.fail("clip '" + name + "' needs frames 1 to 3");
    for (int c = 1; c < 4; ++c) {
      if (!q->places(numbered("c", c), 1)) {
        check.fail("clip '" + name + "' must place 'c" + std::to_string(c) + "' on frame 1");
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
    }
  }
  check.sound("right").sound("wrong");
}

template <class T>
ClassRegistry::Factory factory() {
  return [](Clip& clip) -> std::unique_ptr<Script> { return std::make_unique<T>(clip); };
}

}  // namespace

void registerScreens(ClassRegistry& registry) {
  registry.add("start", factory<Startup>(), startContract);
  registry.add("main", factory<MainMenu>(), mainContract);
  registry.add("caidan", factory<LessonMenu>(), caidanContract);
  registry.add("segment_player", factory<SegmentPlayer>(), segmentPlayerContract);
  registry.add("zhengdu", factory<ReadingScreen>(), zhengduContract);
  registry.add("yinsong", factory<RecitationScreen>(), yinsongContract);
  registry.add("yinru", factory<IntroScreen>(), yinruContract);
  registry.add("ruwen", factory<Narration>(), ruwenContract);
  registry.add("xinshang", factory<AppreciationScreen>(), xinshangContract);
  registry.add("huodong2", factory<Huodong2>(), huodong2Contract);
}

}  // namespace shici::screens
