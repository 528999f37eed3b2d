// Every rule of the screens' content contracts refuses content that breaks it, with its
// reason. Each case starts from a real packed module, which must pass, breaks one rule and
// expects the refusal to name what is wrong.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "runtime/module/class_registry.h"
#include "runtime/module_file/module_data.h"
#include "runtime/module_file/module_reader.h"
#include "screens/registry.h"
#include "support/app_driver.h"

namespace shici {
namespace {

using json = nlohmann::json;

// The symbol that the root clip places as `name`.
Symbol& placed(ModuleData& m, const std::string& name) {
  // The name is looked up among the root's own placements only, not deeper, and the first match
  // wins. What comes back is the symbol in the module's table, not a copy, so a change made
  // through it reaches every placement of that symbol.
  for (const Placement& p : m.symbols.at(m.root).clip.placements)
    if (p.name == name) return m.symbols.at(p.symbol);
  // A name the module lacks stops the test here instead of handing back some other symbol to
  // break.
  throw std::runtime_error("no placement " + name);
}

// Returned by reference, so that a case's edits land in the module itself and the next check sees
// them.
ClipSymbol& root(ModuleData& m) {
  return m.symbols.at(m.root).clip;
}

// Takes every placement named `name` off `clip`.
void unplace(ClipSymbol& clip, const std::string& name) {
  // A name that matches nothing is no error here: the clip stays whole, the second check finds
  // nothing to refuse, and the case fails at its last expectation.
  std::erase_if(clip.placements, [&](const Placement& p) { return p.name == name; });
}

// Changes the name alone and leaves the placement and its symbol where they were, which shows that
// a contract finds its instances by name. As with unplace, a `from` that matches nothing changes
// nothing.
void rename(ClipSymbol& clip, const std::string& from, const std::string& to) {
  for (Placement& p : clip.placements)
    if (p.name == from) p.name = to;
}

// The clip that a case breaks and the class checked against it.
enum class Target { kRoot, kReading, kRecitation };

// One row of the table. The module must pass with `target` checked, `breakIt` then damages a copy,
// and the second refusal must contain `reason`.
struct Case {
  const char* module;  // in lesson 1, or the application folder
  // Names the clip whose class does the checking, which need not be the clip that is altered: one
  // recitation case changes the family of "mc1" but expects the root's class to refuse it.
  Target target;
  // Takes the whole module and not just the target clip, because some rules look outside the clip,
  // at the library's sounds, fonts or nested symbols.
  std::function<void(ModuleData&)> breakIt;
  const char* reason;  // a part of the refusal
};

// Resolved afresh for each check, also after the break. A case with target kReading or kRecitation
// must therefore leave "reading" or "mc1" placed in the root, or placed() throws; the case that
// renames "reading" checks the root for this reason.
ClipSymbol& targetOf(ModuleData& m, Target t) {
  switch (t) {
    case Target::kReading:
      return placed(m, "reading").clip;
    case Target::kRecitation:
      return placed(m, "mc1").clip;
    case Target::kRoot:
      break;
  }
  return root(m);
}

// Rows are grouped by screen, but their order carries no meaning, since each starts from an
// undamaged copy. Where one parameter has several rules, each gets its own row: "menu_frame" as
// the string "105" is refused for its type, and as the integer 120 for its value.
const Case kCases[] = {
    // start-up screen
    {"start", Target::kRoot, [](ModuleData& m) { root(m).frames = 2; }, "exactly one frame"},
    // main menu
    {"main", Target::kRoot, [](ModuleData& m) { unplace(root(m), "a16"); }, "'a16'"},
    {"main", Target::kRoot, [](ModuleData& m) { unplace(root(m), "_out"); }, "'_out'"},
    // lesson menu
    {"caidan", Target::kRoot, [](ModuleData& m) { root(m).params["menu_frame"] = "105"; },
     "'menu_frame' missing or not an integer"},
    {"caidan", Target::kRoot, [](ModuleData& m) { root(m).params["menu_frame"] = 120; },
     "105, 125 or 135"},
    {"caidan", Target::kRoot, [](ModuleData& m) { unplace(root(m), "a5"); }, "'a5' on frame"},
    {"caidan", Target::kRoot, [](ModuleData& m) { unplace(root(m), "_back"); }, "'_back'"},
    {"caidan", Target::kRoot, [](ModuleData& m) { root(m).labels["caidan"] += 1; },
     "'caidan' must stand on frame"},
    {"caidan", Target::kRoot, [](ModuleData& m) { root(m).labels.erase("end"); },
     "no frame label 'end'"},
    {"caidan", Target::kRoot,
     [](ModuleData& m) { root(m).frames = root(m).params["menu_frame"].get<int>(); }, "fewer than"},
    // segment player, reading family
    {"zhengdu", Target::kReading,
     [](ModuleData& m) { placed(m, "reading").clip.params["family"] = "poem"; },
     "'family' must be 'reading' or 'recitation'"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) {
       // Five cues, one below the smaller accepted count. They rise strictly, so their order gives
       // no cause for refusal.
       placed(m, "reading").clip.params["cues"] = {40, 80, 120, 160, 200};
     },
     "6 or 7 frames"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) { placed(m, "reading").clip.params["cues"][2] = "frame"; },
     "every cue must be a frame number"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) {
       // The reference matters: a plain json here would be a copy, and the swap would never reach
       // the module.
       json& cues = placed(m, "reading").clip.params["cues"];
       // Swapping neighbours keeps the count and the types valid and breaks only the order.
       std::swap(cues[1], cues[2]);
     },
     "rise strictly"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) { unplace(placed(m, "reading").clip, "_tishi"); }, "'_tishi'"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) { unplace(placed(m, "reading").clip, "_chongbo"); }, "'_chongbo'"},
    {"zhengdu", Target::kReading, [](ModuleData& m) { unplace(placed(m, "reading").clip, "a7"); },
     "'a7'"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) { placed(m, "reading").clip.labels.erase("f4"); }, "no frame label 'f4'"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) {
       ClipSymbol& c = placed(m, "reading").clip;
       // Indices count from 0 and labels from 1, so cues[3] is the cue that belongs to 'f4'. The
       // label's range leaves out that frame itself.
       c.labels["f4"] = c.params["cues"][3].get<int>();  // on its own cue frame
     },
     "label 'f4' must lie on frames"},
    {"zhengdu", Target::kReading, [](ModuleData& m) { placed(m, "reading").clip.labels["f1"] = 1; },
     "label 'f1' must lie on frames 2"},
    {"zhengdu", Target::kReading, [](ModuleData& m) { placed(m, "reading").clip.frames += 1; },
     "end on its last cue"},
    {"zhengdu", Target::kReading, [](ModuleData& m) { m.sounds.erase("sd1"); },
     "no library sound 'sd1'"},
    {"zhengdu", Target::kReading, [](ModuleData& m) { m.fonts.erase("方正楷体_GBK"); },
     "no font asset"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) { placed(m, "reading").clip.params["blocks"].erase(2); },
     "3 or 4 text blocks"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) { placed(m, "reading").clip.params.erase("syllables"); },
     "'syllables' must list 7"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) { placed(m, "reading").clip.params["syllables"][2][0]["tone"] = 6; },
     "syllables of segment 3 need"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) {
       // Index 1 is the segment that the refusal calls 2.
       json& s = placed(m, "reading").clip.params["syllables"][1];
       // Whole entries trade places, so each syllable stays well formed and only their sequence is
       // wrong.
       std::swap(s[0], s[1]);
     },
     "syllables of segment 2 must rise"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) { placed(m, "reading").clip.params["blocks"][1] = 7; },
     "text block 2 must be an object"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) {
       json& blocks = placed(m, "reading").clip.params["blocks"];
       // The number of blocks stays as it was, so the refusal has to come from the role found in
       // first place.
       std::swap(blocks[0], blocks[2]);  // the title made before the body
     },
     "text block 1 must have role 'body'"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) { placed(m, "reading").clip.params["blocks"][0].erase("y"); },
     "numbers x and y"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) { placed(m, "reading").clip.params["blocks"][2]["block"] = json::array(); },
     "text block 3:"},
    {"zhengdu", Target::kReading,
     [](ModuleData& m) {
       json& blocks = placed(m, "reading").clip.params["blocks"];
       // The copy becomes a fourth block, still within the 3 or 4 allowed, at index 3.
       blocks.push_back(blocks[2]);  // an area text where the single syllable stands
       // Only the role changes. The copy keeps its area text, which is what the role 'single' does
       // not accept.
       blocks[3]["role"] = "single";
     },
     "text block 4 must be point text"},
    // reading screen
    {"zhengdu", Target::kRoot, [](ModuleData& m) { unplace(root(m), "_back"); }, "'_back'"},
    {"zhengdu", Target::kRoot, [](ModuleData& m) { rename(root(m), "reading", "page"); },
     "'reading'"},
    {"zhengdu", Target::kRoot, [](ModuleData& m) { unplace(root(m), "c3_7"); }, "'c3_7'"},
    {"zhengdu", Target::kRoot, [](ModuleData& m) { unplace(root(m), "_beisong"); }, "'_beisong'"},
    {"zhengdu", Target::kRoot, [](ModuleData& m) { root(m).params["lines"][2] = 0; },
     "count of 1 to 40 characters"},
    {"zhengdu", Target::kRoot, [](ModuleData& m) { root(m).params.erase("lines"); },
     "'lines' must list"},
    // segment player, recitation family
    {"yinsong", Target::kRecitation,
     [](ModuleData& m) {
       ClipSymbol& c = placed(m, "mc1").clip;
       // One frame short of the last cue: a last cue on frame 200 would leave 199 frames. The
       // reading family is stricter and also refuses a clip that runs one frame past its last cue.
       c.frames = c.params["cues"].back().get<int>() - 1;
     },
     "fewer than"},
    {"yinsong", Target::kRoot,
     [](ModuleData& m) { placed(m, "mc1").clip.params["family"] = "reading"; },
     "instance 'mc1' must be a segment_player of family 'recitation'"},
    // recitation screen
    {"yinsong", Target::kRecitation,
     [](ModuleData& m) { unplace(placed(m, "mc1").clip, "_playing"); }, "'_playing'"},
    {"yinsong", Target::kRoot, [](ModuleData& m) { unplace(root(m), "a2"); }, "'a2'"},
    {"yinsong", Target::kRoot, [](ModuleData& m) { rename(root(m), "mc2", "mc3"); }, "'mc2'"},
    {"yinsong", Target::kRoot, [](ModuleData& m) { m.sounds.erase("sd1"); }, "'sd1'"},
    // introduction and its narration movie
    {"yinru", Target::kRoot, [](ModuleData& m) { root(m).params["variant"] = 4; },
     "'variant' out of range"},
    {"yinru", Target::kRoot, [](ModuleData& m) { unplace(root(m), "_Pause"); }, "'_Pause'"},
    {"yinru", Target::kRoot, [](ModuleData& m) { unplace(root(m), "_playing"); }, "'_playing'"},
    {"yinru", Target::kRoot, [](ModuleData& m) { root(m).frames = 2; }, "exactly one frame"},
    {"ruwen", Target::kRoot, [](ModuleData& m) { m.sounds.erase("sd1"); }, "'sd1'"},
    {"ruwen", Target::kRoot, [](ModuleData& m) { root(m).frames = 1; }, "fewer than 2 frames"},
    // appreciation
    {"xinshang", Target::kRoot, [](ModuleData& m) { unplace(root(m), "a3"); }, "'a3'"},
    {"xinshang", Target::kRoot, [](ModuleData& m) { unplace(root(m), "_Start"); }, "'_Start'"},
    {"xinshang", Target::kRoot, [](ModuleData& m) { unplace(root(m), "_paused"); }, "'_paused'"},
    {"xinshang", Target::kRoot, [](ModuleData& m) { m.sounds.erase("s2"); }, "'s2'"},
    // Lesson 1's texts take 1, 3 and 4 pages: frame 1, then 8 pages.
    {"xinshang", Target::kRoot, [](ModuleData& m) { placed(m, "panel").clip.frames = 8; },
     "'panel' needs frames 1 to 9"},
    {"xinshang", Target::kRoot,
     [](ModuleData& m) {
       // Without page lists each of the three recordings counts as one page, so the panel needs
       // frame 1 and 3 more, 4 in all. Left in place, the lists would ask for 1 + 8 = 9 and the
       // refusal would read differently.
       root(m).params.erase("pages");
       // One frame fewer than those 4.
       placed(m, "panel").clip.frames = 3;
     },
     "'panel' needs frames 1 to 4"},
    {"xinshang", Target::kRoot, [](ModuleData& m) { root(m).params["pages"].erase(2); },
     "'pages' must hold three lists"},
    {"xinshang", Target::kRoot, [](ModuleData& m) { root(m).params["pages"][1][0] = 500; },
     "recording 2's page starts must rise strictly from 0 ms"},
    {"xinshang", Target::kRoot, [](ModuleData& m) { root(m).params["pages"][2][2] = 100; },
     "recording 3's page starts must rise strictly"},
    {"xinshang", Target::kRoot, [](ModuleData& m) { root(m).params["pages"][0] = json::array(); },
     "recording 1 needs from 1 to 1000 page starts"},
    {"xinshang", Target::kRoot, [](ModuleData& m) { root(m).frames = 2; }, "exactly one frame"},
    // the fifth activity
    {"huodong2", Target::kRoot, [](ModuleData& m) { root(m).frames = 2; }, "exactly one frame"},
    {"huodong2", Target::kRoot, [](ModuleData& m) { root(m).params["rounds"] = json::array(); },
     "1 to 20 rounds"},
    {"huodong2", Target::kRoot, [](ModuleData& m) { root(m).params["rounds"][0]["answer"] = 4; },
     "answer 1, 2 or 3"},
    {"huodong2", Target::kRoot, [](ModuleData& m) { rename(root(m), "_back", "back"); }, "'_back'"},
    {"huodong2", Target::kRoot, [](ModuleData& m) { rename(root(m), "q5", "q6"); }, "'q5'"},
    {"huodong2", Target::kRoot, [](ModuleData& m) { placed(m, "q2").clip.frames = 2; },
     "'q2' needs frames 1 to 3"},
    {"huodong2", Target::kRoot, [](ModuleData& m) { unplace(placed(m, "q3").clip, "c2"); },
     "'q3' must place 'c2'"},
    {"huodong2", Target::kRoot, [](ModuleData& m) { placed(m, "result").clip.frames += 1; },
     "'result' must have"},
    {"huodong2", Target::kRoot, [](ModuleData& m) { unplace(placed(m, "result").clip, "_again"); },
     "'result' must place '_again'"},
    {"huodong2", Target::kRoot, [](ModuleData& m) { m.sounds.erase("wrong"); }, "'wrong'"},
    {"huodong2", Target::kRoot, [](ModuleData& m) { m.sounds.erase("verse4"); }, "'verse4'"},
    {"huodong2", Target::kRoot, [](ModuleData& m) { placed(m, "counter").clip.frames = 5; },
     "'counter' needs 6 frames"},
    {"huodong2", Target::kRoot,
     [](ModuleData& m) {
       // The tile sits two levels down, inside q4, where placed() does not look, so its symbol is
       // fetched from the module's table directly.
       const Placement& tile = placed(m, "q4").clip.placements.back();
       m.symbols.at(tile.symbol).clip.frames = 3;
     },
     "needs frames 1 to 4"},
    {"huodong2", Target::kRoot, [](ModuleData& m) { unplace(placed(m, "result").clip, "v5"); },
     "'result' must place 'v5'"},
};

// The start-up screen and the main menu lie in the application folder itself; any other name is
// taken as a screen of lesson 1.
std::string pathOf(const std::string& module) {
  if (module == "start" || module == "main")
    return std::string(SHICI_APP) + "/" + module + ".screen";
  return std::string(SHICI_APP) + "/Menu/lession1/" + module + ".screen";
}

// The class bound to `clip` checked as the loader checks it.
std::string check(const ClassRegistry& classes, ModuleData& m, Target t) {
  // The clip's own className selects the contract, so a case exercises whatever class the packed
  // content names.
  ClipSymbol& clip = targetOf(m, t);
  return classes.check(clip.className, clip, m, "checked");
}

// Loads each module at its first case, then for each case copies it, checks the copy, breaks it
// and checks again.
TEST(ContentContract, EveryRuleRefusesContentThatBreaksIt) {
  // The cases need packed files on disk; where there are none the test is skipped, not failed.
  if (!testing::packedAppExists()) GTEST_SKIP() << "no packed application folder";
  ClassRegistry classes;
  // Must come before the first read, which is given these classes, as is each later check.
  registerScreens(classes);
  std::map<std::string, std::unique_ptr<ModuleData>> read;  // each file once
  for (const Case& c : kCases) {
    // All cases share the same assertion lines, so this trace is what tells which one failed.
    SCOPED_TRACE(std::string(c.module) + ": " + c.reason);
    // The first use of a module creates a null entry, and the reference lets the read below fill
    // that entry in place.
    std::unique_ptr<ModuleData>& file = read[c.module];
    std::string error;
    if (!file) file = readModuleFile(pathOf(c.module), classes, &error);
    ASSERT_TRUE(file) << error;
    // The case damages its own copy. Broken directly, the kept module would carry the damage into
    // the next case that uses it.
    auto m = std::make_unique<ModuleData>(*file);
    // Without this check, a module already refused for the same reason would make the case pass
    // whatever breakIt did.
    ASSERT_EQ(check(classes, *m, c.target), "");
    c.breakIt(*m);
    const std::string refusal = check(classes, *m, c.target);
    // A refusal for some other reason fails too, so a break must not trip an earlier rule first.
    // EXPECT lets the remaining cases run, while the ASSERTs above end the whole test.
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << "refused with: " << refusal;
  }
}

}  // namespace
}  // namespace shici
