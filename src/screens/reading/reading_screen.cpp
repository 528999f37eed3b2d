#include "screens/reading/reading_screen.h"

#include "runtime/module/module.h"
#include "screens/content_contract.h"
#include "screens/reading/segment_player.h"

namespace shici::screens {

ReadingScreen::ReadingScreen(Clip& clip) : Script(clip) {
  clip.setFrameAction(1, [this] { frame1(); });
}

// Needs no display root: a held start runs this outside the display tree.
void ReadingScreen::frame1() {
  clip().stop();
  wire(clip().instance("_back"), "backF", [this](const Click& c) { backF(c); });
}

// The lesson menu unloads this module within the dispatch, which ends the reading and the
// hint; nothing may run here after it.
void ReadingScreen::backF(const Click& click) {
  module().dispatch("fanhui");
}

void ReadingScreen::contract(ContractCheck& check) {
  check.instance("_back");
  SegmentPlayer::placed(check, "reading", "reading");
}

}  // namespace shici::screens
