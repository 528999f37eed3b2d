#include "screens/listening/appreciation_screen.h"

#include <string>

#include "runtime/module/module.h"
#include "runtime/module_file/module_data.h"
#include "screens/content_contract.h"
#include "screens/registry.h"

namespace shici::screens {

AppreciationScreen::AppreciationScreen(Clip& clip) : Script(clip), lights_(clip) {
  clip.setFrameAction(1, [this] { frame1(); });
  exposeField("sc", [this] { return std::string(sc ? "set" : "empty"); });
  exposeField("n", &n);
  exposeField("position", &position);
  exposeField("isStart", &isStart);
  exposeField("isPlay", &isPlay);
  exposeField("i", &i);
}

// Does not stop the root clip: it has a single frame, which the held start cannot leave.
void AppreciationScreen::frame1() {
  isPlay = false;
  isStart = false;
  sd1 = module().newSound("s1");
  sd2 = module().newSound("s2");
  sd3 = module().newSound("s3");
  for (i = 1; i < 4; ++i) {
    wire(clip().instance("a" + std::to_string(i)), "aFun", [this](const Click& c) { aFun(c); });
  }
  wire(clip().instance("_Start"), "bofangF", [this](const Click& c) { bofangF(c); });
  wire(clip().instance("_Pause"), "zantingF", [this](const Click& c) { zantingF(c); });
  wire(clip().instance("_back"), "backF", [this](const Click& c) { backF(c); });
  clip().instanceAs<Clip>("panel")->gotoAndStop(1);
  module().onTick(this, "showState", [this] { showState(); });
  showState();
}

void AppreciationScreen::showState() {
  lights_.show(!isStart               ? PlayState::kIdle
               : !isPlay              ? PlayState::kPaused
               : sc && sc->sounding() ? PlayState::kPlaying
                                      : PlayState::kIdle);
}

void AppreciationScreen::aFun(const Click& click) {
  isStart = true;
  isPlay = true;
  n = numberAfterFirst(click.control.name());
  if (sc) sc->stop();
  sc = recording(n).start(0);
  // What is being heard: the chosen button selected, its text on the panel.
  clip().instanceAs<Clip>("panel")->gotoAndStop(n + 1);
  showState();
}

// A recording that played to its end still counts as playing: Start then does nothing.
void AppreciationScreen::bofangF(const Click& click) {
  if (isStart && !isPlay) {
    sc = recording(n).start(position);
    isPlay = true;
  }
  showState();
}

void AppreciationScreen::zantingF(const Click& click) {
  if (isStart && isPlay) {
    position = sc->position();
    sc->stop();
    isPlay = false;
  }
  showState();
}

// Silence on leaving comes from the unload of this module, not from here.
void AppreciationScreen::backF(const Click& click) {
  module().dispatch("fanhui");
}

Sound& AppreciationScreen::recording(int k) const {
  if (k == 2) return *sd2;
  if (k == 3) return *sd3;
  return *sd1;
}

void AppreciationScreen::contract(ContractCheck& check) {
  check.instance("a1").instance("a2").instance("a3");
  check.instance("_Start").instance("_Pause").instance("_back");
  PlayLights::contract(check);
  if (const ClipSymbol* panel = placedClip(check, "panel"); panel && panel->frames < 4)
    check.fail("clip 'panel' needs frames 1 to 4");
  check.sound("s1").sound("s2").sound("s3");
  // The held start plays the clip 1500 ms after it is ready; it must not leave frame 1.
  singleFrame(check);
}

}  // namespace shici::screens
