#pragma once

// What the whole-poem reading screen's root places for practice beside the reading clip:
// the recitation aid (背诵: a card over each character, `c<k>_<j>` for character j of line
// k, hidden; the control `_beisong` and its level pips `level`) and reading after the model
// into the microphone (跟读: the control `_luyin` with its lit look `_luyinOn`, the level
// meter `meter` with its fill `meterFill`, the countdown `countdown` and the two calm
// messages `msgSlow` and `msgSilent`), all hidden but the two controls.

#include <vector>

#include <nlohmann/json.hpp>

#include "pack/art/art.h"
#include "pack/modules/module_builder.h"
#include "runtime/display/geometry.h"

namespace shici::pack {

// The control bar's places: `first` is the left edge of the reading clip's first control;
// the bar holds `readingControls` of them and then 背诵. 跟读, shown only where a microphone
// is, stands after the bar, so that the bar stays centred without it.
struct PracticeBar {
  double first = 0, y = 0;
  int readingControls = 4;
};
// The bar's left edge when it holds `readingControls` + 1 controls, centred on the stage.
PracticeBar practiceBar(int readingControls, double y);

// Places it all on `root` (frame 1) over `cells`, each line's character cells in stage
// coordinates, lines in reading order. Returns the root class's parameters: {"lines": [the
// number of characters of each line]}.
nlohmann::json placePractice(ModuleBuilder& m, const Fonts& fonts, ClipBuilder& root,
                             const std::vector<std::vector<Rect>>& cells, const PracticeBar& bar);

}  // namespace shici::pack
