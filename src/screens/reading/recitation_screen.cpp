#include "screens/reading/recitation_screen.h"

#include <string>

#include "runtime/module/module.h"
#include "screens/content_contract.h"
#include "screens/reading/segment_player.h"
#include "screens/registry.h"

namespace shici::screens {

RecitationScreen::RecitationScreen(Clip& clip) : Script(clip) {
  clip.setFrameAction(1, [this] { frame1(); });
  exposeField("i", &i);
  exposeField("n", &n);
}

void RecitationScreen::frame1() {
  clip().stop();
  wire(clip().instance("_back"), "backF", [this](const Click& c) { backF(c); });
  for (i = 1; i < 3; ++i) {
    wire(clip().instance("a" + std::to_string(i)), "aFun", [this](const Click& c) { aFun(c); });
  }
}

// The chosen clip is reset like the other, so a choice always restarts its recitation.
void RecitationScreen::aFun(const Click& click) {
  n = numberAfterFirst(click.control.name());
  for (i = 1; i < 3; ++i) {
    ClipPtr mc = clip().instanceAs<Clip>("mc" + std::to_string(i));
    mc->gotoAndStop(1);  // its frame-1 action runs at once and turns follow-read mode off
    mc->setVisible(false);
    auto* player = static_cast<SegmentPlayer*>(mc->script());
    if (player->sc) player->sc->stop();
  }
  ClipPtr chosen = clip().instanceAs<Clip>("mc" + std::to_string(n));
  chosen->setVisible(true);
  chosen->gotoAndPlay(2);
}

void RecitationScreen::backF(const Click& click) {
  module().dispatch("fanhui");
}

void RecitationScreen::contract(ContractCheck& check) {
  check.instance("a1").instance("a2").instance("_back");
  SegmentPlayer::placed(check, "mc1", "recitation");
  SegmentPlayer::placed(check, "mc2", "recitation");
  check.sound("sd1");
}

}  // namespace shici::screens
