#include "screens/shell/main_menu.h"

#include "screens/content_contract.h"
#include "screens/registry.h"

namespace shici::screens {

MainMenu::MainMenu(Clip& clip) : Script(clip) {
  clip.setFrameAction(1, [this] { frame1(); });
  exposeField("i", &i);
  exposeField("n", &n);
  exposeField("url", [this] { return url.path; });
  exposeField("ld", [this] { return std::string(ld ? "set" : "empty"); });
  exposeField("sp", [this] { return std::string(sp ? "set" : "empty"); });
}

// Runs once per run: the menu stops here and nothing moves it.
void MainMenu::frame1() {
  clip().stop();
  url = LoadRequest{};
  ld = module().createHost();
  sp = std::make_shared<Container>();
  clip().addChild(sp);
  sp->addChild(ld);
  wire(clip().instance("_out"), "outF", [this](const Click& c) { outF(c); });
  for (i = 1; i < 17; ++i) {
    wire(clip().instance("a" + std::to_string(i)), "aFun", [this](const Click& c) { aFun(c); });
  }
  module().listen("fanhui2", this, "fanhuiF", [this] { fanhuiF(); });
}

// The lesson number stays text: the folder name carries the button's digits as they stand.
void MainMenu::aFun(const Click& click) {
  n = click.control.name().substr(1);
  url.path = std::string("Menu") + "/" + "lession" + n + "/" + "caidan" + kModuleExtension;
  module().trace(url.path);
  ld->load(url);
}

void MainMenu::outF(const Click& click) {
  module().trace("quit");
  module().quit();
}

void MainMenu::fanhuiF() {
  ld->unloadAndStop();
}

void MainMenu::contract(ContractCheck& check) {
  for (int k = 1; k < 17; ++k) check.instance(numbered("a", k));
  check.instance("_out");
}

}  // namespace shici::screens
