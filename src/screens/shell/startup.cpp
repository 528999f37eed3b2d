#include "screens/shell/startup.h"

#include <string>

#include "screens/content_contract.h"
#include "screens/registry.h"

namespace shici::screens {

Startup::Startup(Clip& clip) : Script(clip) {
  clip.setFrameAction(1, [this] { frame1(); });
  exposeField("ld", [this] { return std::string(ld ? "set" : "empty"); });
  exposeField("t", [this] { return std::to_string(t); });
}

// Runs once per run: the root clip has a single frame and never comes back to it.
void Startup::frame1() {
  module().setFullScreen();
  t = module().startTimer(2000, [this] { yichu(); });
  ld = module().createHost();
}

void Startup::yichu() {
  LoadRequest url{std::string("main") + kModuleExtension};
  ld->load(url);
  clip().addChild(ld);
}

// Coming back to frame 1 would start a second timer and a second load of the main menu.
void Startup::contract(ContractCheck& check) {
  singleFrame(check);
}

}  // namespace shici::screens
