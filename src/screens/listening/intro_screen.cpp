#include "screens/listening/intro_screen.h"

#include <string>

#include "screens/content_contract.h"
#include "screens/registry.h"

namespace shici::screens {

IntroScreen::IntroScreen(Clip& clip)
    : Script(clip), variant_(clip.params().value("variant", 1)), lights_(clip) {
  clip.setFrameAction(1, [this] { frame1(); });
  exposeField("ld", [this] { return std::string(ld ? "set" : "empty"); });
  exposeField("mc", [this] { return std::string(mc ? "set" : "empty"); });
  if (variant_ != 1) exposeField("isPlay", &isPlay);
  exposeField("variant", &variant_);
}

// The root clip has one frame, so this runs once per load.
void IntroScreen::frame1() {
  init();
  jiazai();
}

void IntroScreen::init() {
  wire(clip().instance("_Start"), "bofangF", [this](const Click& c) { bofangF(c); });
  wire(clip().instance("_Pause"), "zantingF", [this](const Click& c) { zantingF(c); });
  wire(clip().instance("_back"), "backF", [this](const Click& c) { backF(c); });
  module().onTick(this, "showState", [this] { showState(); });
  showState();
}

void IntroScreen::jiazai() {
  ld = module().createHost();
  LoadRequest url{std::string("ruwen") + kModuleExtension};
  module().trace(url.path);
  ld->load(url);
  // Beneath everything the screen shows, its controls included.
  clip().addChildAt(ld, 0);
  // The notice never comes during the load call, so attaching it after is in time.
  ld->onReady(this, "ldF", [this](const ClipPtr& root) { ldF(root); });
}

void IntroScreen::ldF(const ClipPtr& root) {
  mc = root;
  mc->stop();
  if (variant_ == 1 || variant_ == 2) module().onTick(this, "over", [this] { over(); });
}

// Runs after every clip has moved for the tick, so it sees the last frame as it is reached.
void IntroScreen::over() {
  if (mc->currentFrame() != mc->totalFrames()) return;
  if (variant_ == 1) {
    mc->stop();
  } else if (variant_ == 2) {
    mc->stop();
    mc->call("soundPause");
    traceFrame();
    isPlay = false;
    mc->gotoAndStop(1);
  }
}

// Before the narration movie is ready there is nothing to start or pause.
void IntroScreen::bofangF(const Click& click) {
  if (!mc) return;
  if (variant_ == 1) {
    mc->play();
    traceFrame();
  } else if (!isPlay) {
    mc->play();
    mc->call("soundPlay");
    traceFrame();
    isPlay = true;
  }
  showState();
}

void IntroScreen::zantingF(const Click& click) {
  if (!mc) return;
  if (variant_ == 1) {
    mc->stop();
    traceFrame();
  } else if (isPlay) {
    mc->stop();
    mc->call("soundPause");
    traceFrame();
    isPlay = false;
  }
  showState();
}

// The unload that follows ends the narration movie and its sound.
void IntroScreen::backF(const Click& click) {
  module().dispatch("fanhui");
}

void IntroScreen::showState() {
  PlayState state = PlayState::kIdle;
  if (mc && mc->playing() && mc->currentFrame() < mc->totalFrames()) {
    state = PlayState::kPlaying;
  } else if (mc && mc->currentFrame() > 1 && mc->currentFrame() < mc->totalFrames()) {
    state = PlayState::kPaused;
  }
  lights_.show(state);
}

void IntroScreen::traceFrame() {
  module().trace(std::to_string(mc->currentFrame()));
}

void IntroScreen::contract(ContractCheck& check) {
  check.intParam("variant", 1, 3);
  check.instance("_Start").instance("_Pause").instance("_back");
  PlayLights::contract(check);
  singleFrame(check);
}

}  // namespace shici::screens
