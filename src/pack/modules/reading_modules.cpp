// zhengdu.screen (the whole-poem reading) and yinsong.screen (the two recitations).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>

#include "pack/art/art.h"
#include "pack/modules/font_subset.h"
#include "pack/modules/lesson_modules.h"
#include "pack/modules/module_builder.h"
#include "pack/modules/poem_page.h"
#include "pack/modules/reading_practice.h"
#include "pack/modules/screen_art.h"
#include "pack/source/pinyin.h"
#include "runtime/module_file/stage_format.h"
#include "runtime/text/text.h"

namespace shici::pack {

namespace fs = std::filesystem;

namespace {

constexpr int kW = kStageWidth, kH = kStageHeight;

// Shaping shares the font library's faces, which are not safe to use from two threads.
std::mutex& layoutLock() {
  static std::mutex lock;
  return lock;
}

std::u32string usedCodePoints(const std::vector<const text::BlockDesc*>& blocks) {
  std::set<char32_t> set{U' ', U'\t'};
  for (auto* b : blocks)
    for (auto& p : b->paragraphs)
      for (auto& r : p.runs)
        for (char32_t c : codePoints(r.text)) set.insert(c);
  return std::u32string(set.begin(), set.end());
}

std::vector<std::uint8_t> subset(const std::vector<std::uint8_t>& ttf, const std::u32string& cps,
                                 const char* what) {
  std::string error;
  auto out = subsetFont(ttf, cps, &error);
  if (out.empty())
    throw std::runtime_error(std::string("cannot subset the ") + what + ": " + error);
  return out;
}

// The last frame on which line k (from 1) stays marked: the frame before the next line
// starts, or the end of the last line.
int markedUntil(const SegmentTimeline& t, int k) {
  return k < static_cast<int>(t.labels.size()) ? t.labels[k] - 1 : t.cues[k - 1];
}

// The three controls (and replay on the reading screen) in a bar along the bottom.
// Centred on the stage, or from `left` when it is given.
void placeControls(ModuleBuilder& m, const Fonts& fonts, ClipBuilder& clip, int frames,
                   bool withReplay, double y, double left = -1) {
  struct Control {
    const char* name;
    Icon icon;
    const char* label;
  };
  std::vector<Control> controls = {{"_Start", Icon::kPlay, "播放"},
                                   {"_Pause", Icon::kPause, "暂停"}};
  if (withReplay) controls.push_back({"_chongbo", Icon::kReplay, "重播"});
  controls.push_back({"_tishi", Icon::kHint, "提示"});
  const int w = kControlWidth, gap = 36;
  double x =
      left >= 0 ? left : kW / 2.0 - (controls.size() * w + (controls.size() - 1) * gap) / 2.0;
  placePlayLights(m, clip, {x, y}, {x + w + gap, y}, 1, frames);
  for (auto& c : controls) {
    std::string id = controlButton(m, fonts, c.icon, c.label);
    clip.put(id, x, y, 1, frames, c.name);
    x += w + gap;
  }
}

}  // namespace

PoemPageSource poemPageOf(const Lesson& l) {
  PoemPageSource s;
  s.lesson = "lesson " + std::to_string(l.number);
  s.title = {l.title, splitSyllables(l.titlePinyin)};
  std::string author = l.poet.empty() ? l.dynasty : "[" + l.dynasty + "]" + l.poet;
  s.author = {author, splitSyllables(l.authorPinyin)};
  for (const Row& r : l.rows) s.rows.push_back({r.text, splitSyllables(r.pinyin)});
  s.sevenSegment = l.rows.size() == 5;
  s.singleSyllableRow = l.singleSyllableRow;
  return s;
}

void buildZhengdu(const LessonInput& in) {
  const Lesson& l = *in.lesson;
  const SegmentTimeline& t = in.audio->reading;
  PoemPage page;
  {
    std::lock_guard guard(layoutLock());
    std::string error;
    if (!buildPoemPage(poemPageOf(l), *in.fonts, &page, &error)) throw std::runtime_error(error);
  }
  if (in.verbose && !page.condensed.empty()) {
    // Said once a page, so that a change of text or font that narrows a syllable shows.
    std::string said = "shici-pack: lesson " + std::to_string(l.number) + " condenses";
    for (const auto& c : page.condensed) {
      char scale[16];
      std::snprintf(scale, sizeof scale, "%.1f", c.scale);
      said += (&c == &page.condensed.front() ? " " : ", ") + c.line + " " + c.syllable + " to " +
              scale + " %";
    }
    std::printf("%s\n", said.c_str());
  }
  ModuleBuilder m;
  std::vector<const text::BlockDesc*> blocks = {&page.body, &page.author, &page.title};
  if (page.singleSyllable) blocks.push_back(&*page.singleSyllable);
  auto cps = usedCodePoints(blocks);
  m.font(kPinyinFamily, "pinyin.ttf", subset(*in.pinyinFont, cps, "pinyin font"));
  m.font(kCharacterFamily, "characters.ttf", subset(*in.characterFont, cps, "character font"));
  m.sound("sd1", woodChime());
  m.sound("reading", t.track);

  // The page, centred: title, author line under it, the body below.
  // Centred by their ink, not their boxes: a block is wider than the text it holds.
  auto centreOf = [](const Rect& r) { return r.x + r.w / 2; };
  double rowCentre = 0;
  for (const Rect& r : page.geometry.rowLines) rowCentre += centreOf(r);
  rowCentre /= page.geometry.rowLines.size();
  const double titleX = kW / 2.0 - centreOf(page.geometry.titleLine), titleY = 48;
  const double authorX = kW / 2.0 - centreOf(page.geometry.authorLine);
  const double authorY = titleY + page.title.height;
  const double bodyX = kW / 2.0 - rowCentre;
  const double bodyY = authorY + page.author.height + 4;
  std::vector<Rect> lines;
  auto shift = [](Rect r, double x, double y) { return Rect{r.x + x, r.y + y, r.w, r.h}; };
  lines.push_back(shift(page.geometry.titleLine, titleX, titleY));
  lines.push_back(shift(page.geometry.authorLine, authorX, authorY));
  for (const Rect& r : page.geometry.rowLines) lines.push_back(shift(r, bodyX, bodyY));
  // Every character's cell on the stage, line by line in reading order.
  std::vector<std::vector<Rect>> cells;
  auto shiftAll = [&](const std::vector<Rect>& in, double x, double y) {
    std::vector<Rect> out;
    for (const Rect& r : in) out.push_back(shift(r, x, y));
    return out;
  };
  cells.push_back(shiftAll(page.geometry.titleCells, titleX, titleY));
  cells.push_back(shiftAll(page.geometry.authorCells, authorX, authorY));
  for (const auto& row : page.geometry.rowCells) cells.push_back(shiftAll(row, bodyX, bodyY));

  nlohmann::json blockList = nlohmann::json::array();
  blockList.push_back(
      {{"role", "body"}, {"x", bodyX}, {"y", bodyY}, {"block", text::blockToJson(page.body)}});
  blockList.push_back({{"role", "author"},
                       {"x", authorX},
                       {"y", authorY},
                       {"block", text::blockToJson(page.author)}});
  blockList.push_back(
      {{"role", "title"}, {"x", titleX}, {"y", titleY}, {"block", text::blockToJson(page.title)}});
  if (page.singleSyllable)
    blockList.push_back({{"role", "single"},
                         {"x", bodyX + page.singleSyllablePosition.x},
                         {"y", bodyY + page.singleSyllablePosition.y},
                         {"block", text::blockToJson(*page.singleSyllable)}});

  const int K = static_cast<int>(t.cues.size());
  const int frames = t.cues.back();
  ClipBuilder reading(frames);
  // Each segment's syllables for the tone feedback, to the millisecond.
  nlohmann::json syllables = nlohmann::json::array();
  for (const auto& segment : t.syllables) {
    nlohmann::json list = nlohmann::json::array();
    auto ms = [](double s) { return std::round(s * 1000) / 1000; };
    for (const SyllableSpan& s : segment)
      list.push_back({{"start", ms(s.start)}, {"end", ms(s.end)}, {"tone", s.tone}});
    syllables.push_back(std::move(list));
  }
  reading.bindClass(
      "segment_player",
      {{"family", "reading"}, {"cues", t.cues}, {"blocks", blockList}, {"syllables", syllables}});
  reading.sound("reading", 2);
  for (int k = 1; k <= K; ++k) reading.label("f" + std::to_string(k), t.labels[k - 1]);
  // A soft band behind the line being read moves with the reading.
  for (int k = 1; k <= K; ++k) {
    const Rect& r = lines[k - 1];
    // 16 px taller than the line, so that its underline keeps 6 px and more clear of the
    // characters' ink.
    auto band = highlightBand(static_cast<int>(r.w + 40), static_cast<int>(r.h + 24));
    std::string id = m.bitmap("band" + std::to_string(k), band.get());
    reading.put(id, r.x - 20, r.y - 4, t.labels[k - 1], markedUntil(t, k));
  }
  std::string line = lineButton(m);
  // Each button stands just before its own line; the rows share one column.
  double rowsX = bodyX;
  if (!page.geometry.rowLines.empty()) rowsX += page.geometry.rowLines.front().x;
  for (int k = 1; k <= K; ++k) {
    const Rect& r = lines[k - 1];
    double x = (k <= 2 ? r.x : rowsX) - kLineButtonSize - 28;
    reading.put(line, x, r.y + r.h / 2 - kLineButtonSize / 2.0, 1, frames, "a" + std::to_string(k));
  }
  // The bar holds the reading clip's four controls and 背诵; 跟读 follows it.
  const PracticeBar bar = practiceBar(4, kH - 60 - kControlHeight);
  placeControls(m, *in.art, reading, frames, true, bar.y, bar.first);
  m.clip("reading-clip", reading);

  ClipBuilder root(1);
  // The page reaches down under the controls, which would otherwise stand across its edge.
  m.bitmap("panel", paperPanel(kW - 200, kH - 48).get());
  placeFaintScene(m, root, *in.scene, 17, 0.2, 1, 1);
  root.put("panel", 100, 24, 1, 1);
  root.put("reading-clip", 0, 0, 1, 1, "reading");
  root.bindClass("zhengdu", placePractice(m, *in.art, root, cells, bar));
  placeBackControl(m, *in.art, root, 1, 1);
  m.root(root);
  m.save((fs::path(in.folder) / "zhengdu.screen").string());
}

namespace {

// A thin brush line in pale ink, tapering at both ends.
Surface listFlourish(int width) {
  Surface s(width, 24);
  cairo_t* cr = cairo_create(s.get());
  cairo_pattern_t* ink = cairo_pattern_create_linear(0, 0, width, 0);
  const Colour pale = palette::kPaleInk;
  cairo_pattern_add_color_stop_rgba(ink, 0, pale.r, pale.g, pale.b, 0);
  cairo_pattern_add_color_stop_rgba(ink, 0.5, pale.r, pale.g, pale.b, 0.45);
  cairo_pattern_add_color_stop_rgba(ink, 1, pale.r, pale.g, pale.b, 0);
  cairo_set_source(cr, ink);
  cairo_move_to(cr, 0, 12);
  cairo_curve_to(cr, width * 0.3, 6, width * 0.7, 18, width, 12);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_pattern_destroy(ink);
  cairo_destroy(cr);
  return s;
}

// The recitation's line list, set for the back of a classroom: 42 px characters (38 px of
// ink; the title 46 px, since a short title of open characters such as 山 or 门 shows less
// ink) whatever the lesson, a line too long for the list broken between words onto as many
// lines as it needs rather than set smaller. A step of 1.07 times the size from one line to
// the next within an entry; every entry has room above and below for its band and the
// band's underline.
constexpr double kListX = 60, kListY = 270, kListWidth = 630, kListPad = 8;
constexpr double kListSize = 42, kListTitleSize = 46, kListInset = 5;
constexpr double kEntryRoomLeast = 22, kEntryRoomMost = 34, kListUnderline = 0.95;
constexpr double kListButtonX = kListX + 20, kListTextX = kListButtonX + kLineButtonSize + 14;
constexpr double kListTextRoom = kListX + kListWidth - 18 - kListTextX;

double listStep(double size) {
  return std::round(size * 1.07);
}

// An entry of the list: its lines at `size`, left-aligned, each centred in its step; drawn
// from kListInset down.
struct ListEntry {
  std::vector<std::string> lines;
  double size = kListSize;
  double height() const { return lines.size() * listStep(size); }
};

Surface listEntry(const Fonts& fonts, const ListEntry& entry) {
  double widest = 0;
  for (const std::string& line : entry.lines)
    widest = std::max(widest, textWidth(fonts, line, entry.size));
  Surface s(static_cast<int>(std::ceil(widest)) + 8,
            static_cast<int>(entry.height() + 2 * kListInset));
  cairo_t* cr = cairo_create(s.get());
  for (std::size_t i = 0; i < entry.lines.size(); ++i) {
    // The middle of the characters' ink sits 0.36 of the size above the baseline.
    const double middle = kListInset + (i + 0.5) * listStep(entry.size);
    drawText(cr, fonts, entry.lines[i], 4, middle + entry.size * 0.36, entry.size, palette::kInk);
  }
  cairo_destroy(cr);
  return s;
}

// One recitation clip, all of it in the left column and the bottom band that the painting
// leaves free: its line list down the left with the controls under it, or beside it in the
// band when the list needs the column's whole height; the line being recited as a large
// caption along the foot of the painting.
std::string recitationClip(ModuleBuilder& m, const Fonts& fonts, const Lesson& l,
                           const SegmentTimeline& t, const std::string& id,
                           const std::string& sound, const Rect& choice) {
  const int K = static_cast<int>(t.cues.size());
  const int frames = t.frames;
  ClipBuilder c(frames);
  c.bindClass("segment_player", {{"family", "recitation"}, {"cues", t.cues}});
  c.sound(sound, 2);
  for (int k = 1; k <= K; ++k) c.label("f" + std::to_string(k), t.labels[k - 1]);
  std::vector<std::string> lines = {l.title, authorLine(l)};
  for (auto& r : l.rows) lines.push_back(r.text);
  std::vector<ListEntry> entries;
  double textHeight = 0;
  for (const std::string& line : lines) {
    const double size = entries.empty() ? kListTitleSize : kListSize;
    entries.push_back(
        {wrapText(fonts, line, size, kListTextRoom, text::LineFill::kBalanced), size});
    textHeight += entries.back().height();
  }
  // The seven-segment lesson closes its list with a flourish under the last entry.
  const double flourishRoom = K == 7 ? 24 : 0;
  const double controlsY = kH - 60 - kControlHeight;
  const double columnFoot = controlsY - 24, stageFoot = kH - 60 - flourishRoom;
  auto roomAt = [&](double foot) {
    return std::clamp((foot - kListY - 2 * kListPad - textHeight) / K, 0.0, kEntryRoomMost);
  };
  const bool controlsBeside = roomAt(columnFoot) < kEntryRoomLeast;
  const double entryRoom = roomAt(controlsBeside ? stageFoot : columnFoot);
  if (entryRoom < kEntryRoomLeast)
    throw std::runtime_error("lesson " + std::to_string(l.number) +
                             ": the recitation's line list does not fit the left column");
  const double listHeight = 2 * kListPad + textHeight + K * entryRoom;
  m.bitmap("list-panel", paperPanel(kListWidth, listHeight).get());
  c.put("list-panel", kListX, kListY, 1, frames);
  // The choice that shows this recitation stays selected while it is shown.
  auto ring = selectionRing(static_cast<int>(choice.w), static_cast<int>(choice.h), false);
  c.put(m.bitmap(id + "-selected", ring.get()), choice.x - kSelectionMargin,
        choice.y - kSelectionMargin, 1, frames);
  std::string line = lineButton(m);
  // The caption stands on the foot of the stage's margin, right of the left column and of
  // the controls when they stand in the band.
  const double bandLeft = controlsBeside ? 720 + 3 * kControlWidth + 2 * 36 + 40 : 720;
  const double bandRight = kW - 60, bandFoot = kH - 60;
  const double captionSize = controlsBeside ? 50 : K == 7 ? 60 : 80;
  double top = kListY + kListPad;
  for (int k = 1; k <= K; ++k) {
    const ListEntry& entry = entries[k - 1];
    const double height = entry.height() + entryRoom;
    // The line being recited is marked in the list as the reading band marks it on the page;
    // its underline keeps clear of the characters' ink.
    const std::string bandId = "list-band" + std::to_string(static_cast<int>(height));
    if (!m.has(bandId))
      m.bitmap(bandId,
               highlightBand(kListWidth - 40, static_cast<int>(height), kListUnderline).get());
    c.put(bandId, kListX + 20, top, t.labels[k - 1], markedUntil(t, k));
    // The text a little above the entry's middle, and never nearer the underline's top than
    // 10 px by its lines' steps (the ink stands a few pixels inside them).
    const double underlineTop = (kListUnderline - 0.03) * height;
    const double textTop =
        top + std::min(entryRoom * 0.4, underlineTop - 10 - entry.height()) - kListInset;
    const double middle = textTop + kListInset + entry.height() / 2;
    c.put(line, kListButtonX, middle - kLineButtonSize / 2.0, 1, frames, "a" + std::to_string(k));
    auto text = listEntry(fonts, entry);
    c.put(m.bitmap("list" + std::to_string(k), text.get()), kListTextX - 4, textTop, 1, frames);
    auto big =
        captionImage(fonts, lines[k - 1], captionSize, static_cast<int>(bandRight - bandLeft));
    std::string capId = m.bitmap("caption" + std::to_string(k), big.get());
    const double x = bandLeft + (bandRight - bandLeft - big.width()) / 2.0;
    c.put(capId, x, bandFoot - big.height(), t.labels[k - 1], markedUntil(t, k));
    top += height;
  }
  const double listFoot = kListY + listHeight;
  if (K == 7) {
    // The seven-segment lesson's recitation clips carry one more line clip, not wired: a
    // pale flourish closing the list, nothing that looks like a control.
    auto flourish = listFlourish(static_cast<int>(kListWidth) - 160);
    std::string id8 = m.clip("flourish-a8",
                             ClipBuilder(1).put(m.bitmap("flourish8", flourish.get()), 0, 0, 1, 1));
    c.put(id8, kListX + 80, listFoot, 1, frames, "a8");
  }
  placeControls(m, fonts, c, frames, false, controlsY, controlsBeside ? 720 : 60);
  return m.clip(id, c);
}

}  // namespace

ScreenLayout buildYinsong(const LessonInput& in) {
  const Lesson& l = *in.lesson;
  ModuleBuilder m;
  m.sound("sd1", woodChime());
  m.sound("recite-a", in.audio->reciteA.track);
  m.sound("recite-b", in.audio->reciteB.track);
  const Fonts& fonts = *in.art;
  m.bitmap("scene", in.scene->background.get());
  // The two choices in the left column under the prompt; each recitation clip draws its own
  // selected.
  auto choiceAt = [](int k) { return Rect{60.0 + k * 320, 150, 280, 100}; };
  std::string a =
      recitationClip(m, fonts, l, in.audio->reciteA, "recitation-a", "recite-a", choiceAt(0));
  std::string b =
      recitationClip(m, fonts, l, in.audio->reciteB, "recitation-b", "recite-b", choiceAt(1));

  ClipBuilder root(1);
  root.bindClass("yinsong");
  root.put("scene", 0, 0, 1, 1);
  auto prompt = textImage(fonts, "请选一种诵读：", 44, true);
  root.put(m.bitmap("prompt", prompt.get()), 60 + kBackWidth + 30, 84 - prompt.height() / 2.0, 1,
           1);
  const char* labels[] = {"朗诵", "吟诵"};
  for (int k = 0; k < 2; ++k) {
    const Rect at = choiceAt(k);
    std::string id = choiceButton(m, fonts, "choice" + std::to_string(k + 1), labels[k],
                                  static_cast<int>(at.w), static_cast<int>(at.h));
    root.put(id, at.x, at.y, 1, 1, "a" + std::to_string(k + 1));
  }
  // Both recitations wait hidden until the pupil chooses one.
  root.put(a, 0, 0, 1, 1, "mc1", false);
  root.put(b, 0, 0, 1, 1, "mc2", false);
  placeBackControl(m, fonts, root, 1, 1);
  ScreenLayout layout = layoutOverPainting(in, "yinsong", m, root);
  m.root(root);
  m.save((fs::path(in.folder) / "yinsong.screen").string());
  return layout;
}

}  // namespace shici::pack
