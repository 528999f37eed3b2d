#include "pack/modules/reading_practice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pack/art/practice.h"
#include "pack/modules/screen_art.h"
#include "runtime/module_file/stage_format.h"

namespace shici::pack {

namespace {
constexpr int kGap = 36;  // between two controls of the bar
// The longest countdown shown, in seconds: a segment of the longest row and the time after.
constexpr int kLongestCountdown = 30;
constexpr int kMeterWidth = 240, kMeterHeight = 26;
}  // namespace

PracticeBar practiceBar(int readingControls, double y) {
  const int controls = readingControls + 1;
  PracticeBar bar;
  bar.first = kStageWidth / 2.0 - (controls * kControlWidth + (controls - 1) * kGap) / 2.0;
  bar.y = y;
  bar.readingControls = readingControls;
  return bar;
}

nlohmann::json placePractice(ModuleBuilder& m, const Fonts& fonts, ClipBuilder& root,
                             const std::vector<std::vector<Rect>>& cells, const PracticeBar& bar) {
  nlohmann::json lines = nlohmann::json::array();
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const std::vector<Rect>& line = cells[k];
    lines.push_back(line.size());
    // The cards of a line as wide as its widest cell, where the characters leave room, so
    // that they stand in an even row; a cell wider still keeps its own width.
    double widest = 0, pitch = 1e9;
    for (std::size_t j = 0; j < line.size(); ++j) {
      widest = std::max(widest, line[j].w);
      if (j > 0) pitch = std::min(pitch, line[j].centre().x - line[j - 1].centre().x);
    }
    const double even = std::min(widest + 6, pitch - 6);
    for (std::size_t j = 0; j < line.size(); ++j) {
      const Rect& c = line[j];
      const int w = static_cast<int>(std::ceil(std::max(even, c.w + 6)));
      const int h = static_cast<int>(std::ceil(c.h)) + 4;
      const std::string id = "card-" + std::to_string(w) + "x" + std::to_string(h);
      if (!m.has(id)) m.bitmap(id, hiddenCard(w, h).get());
      root.put(id, std::round(c.centre().x - w / 2.0), std::round(c.y) - 2, 1, 1,
               "c" + std::to_string(k + 1) + "_" + std::to_string(j + 1), false);
    }
  }

  const double step = kControlWidth + kGap;
  const double aidX = bar.first + bar.readingControls * step, micX = aidX + step;
  root.put(controlButton(m, fonts, Icon::kMemory, "背诵"), aidX, bar.y, 1, 1, "_beisong");
  // The pips of the hiding level, under the control: one clip frame a level.
  ClipBuilder pips(4);
  for (int level = 0; level <= 3; ++level)
    pips.put(m.bitmap("pips" + std::to_string(level), levelPips(level).get()), 0, 0, level + 1,
             level + 1);
  m.clip("level-pips", pips);
  root.put("level-pips", aidX + (kControlWidth - 84) / 2.0, bar.y + kControlHeight + 6, 1, 1,
           "level");

  m.bitmap("mic-on", selectionRing(kControlWidth, kControlHeight, true).get());
  root.put("mic-on", micX - kSelectionMargin, bar.y - kSelectionMargin, 1, 1, "_luyinOn", false);
  // Shown by the screen once it knows a microphone is there.
  root.put(controlButton(m, fonts, Icon::kMicrophone, "跟读"), micX, bar.y, 1, 1, "_luyin", false);

  // Right of the bar: the countdown over the level meter while the pupil reads, or a message.
  const double infoX = micX + kControlWidth + kGap;
  ClipBuilder countdown(kLongestCountdown + 1);
  for (int s = 0; s <= kLongestCountdown; ++s) {
    const std::string id =
        m.bitmap("count" + std::to_string(s), textImage(fonts, std::to_string(s), 56, false).get());
    countdown.put(id, 0, 0, s + 1, s + 1);
  }
  m.clip("countdown", countdown);
  root.put("countdown", infoX, bar.y + 4, 1, 1, "countdown", false);
  m.bitmap("meter-trough", meterTrough(kMeterWidth, kMeterHeight).get());
  m.bitmap("meter-fill", meterFill(kMeterWidth - 10, kMeterHeight - 10).get());
  const double meterY = bar.y + kControlHeight - kMeterHeight - 16;
  root.put("meter-trough", infoX, meterY, 1, 1, "meter", false);
  root.put("meter-fill", infoX + 5, meterY + 5, 1, 1, "meterFill", false);
  root.put(m.bitmap("msg-slow", textImage(fonts, "读得再慢一点", 40, true).get()), infoX,
           bar.y + 24, 1, 1, "msgSlow", false);
  root.put(m.bitmap("msg-silent", textImage(fonts, "没有听到声音", 40, true).get()), infoX,
           bar.y + 24, 1, 1, "msgSilent", false);
  return {{"lines", lines}};
}

}  // namespace shici::pack
