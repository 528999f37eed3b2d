/*
 * Drives one lesson's menu as a cycle between the menu frame and the "end" frame. The menu frame
 * action stops the clip, creates the host and the slot, and wires the buttons; a click then moves
 * the clip to "end" and loads the activity into the host. An ordinary activity is shown in its
 * host at once, while a held one passes through com, which stops its root and puts it in sp, and
 * bofang, which plays it 1500 ms later. The "fanhui" event unloads the activity and goes back to
 * "caidan", where the cycle starts again.
 */
#include "screens/shell/lesson_menu.h"

#include <algorithm>
#include <string>

#include "screens/content_contract.h"
#include "screens/registry.h"

namespace shici::screens {

namespace {

std::string refName(const DisplayPtr& p) {
  if (!p) return "empty";
  return p->name().empty() ? "set" : p->name();
}

}  // namespace

LessonMenu::LessonMenu(Clip& clip)
    : Script(clip), menuFrame_(clip.params().value("menu_frame", 105)) {
  clip.setFrameAction(menuFrame_, [this] { menuFrame(); });
  clip.setFrameAction(menuFrame_ + 1, [this] { stopFrame(); });
  exposeField("i", &i);
  exposeField("flag", &flag);
  exposeField("t", [this] { return std::to_string(t); });
  exposeField("mc", [this] { return refName(mc); });
  exposeField("url", [this] { return url.path; });
  exposeField("ld2", [this] { return std::string(ld2 ? "set" : "empty"); });
  exposeField("sp", [this] { return sp ? std::to_string(sp->numChildren()) : "empty"; });
}

// Runs again at every return: each run makes a fresh host, request and slot; the wiring and
// the "fanhui" registration are kept once however often they are repeated.
void LessonMenu::menuFrame() {
  for (int k = 1; k <= static_cast<int>(a.size()); ++k)
    a[k - 1] = clip().instance(numbered("a", k));
  _back = clip().instance("_back");

  clip().stop();
  ld2 = module().createHost();
  url = LoadRequest{};
  sp = std::make_shared<Container>();
  clip().addChild(sp);
  for (i = 1; i <= static_cast<int>(a.size()); ++i) {
    wire(a[i - 1], "aFun", [this](const Click& c) { aFun(c); });
  }
  module().listen("fanhui", this, "fanhuiF", [this] { fanhuiF(); });
  wire(_back, "backF2", [this](const Click& c) { backF2(c); });
}

void LessonMenu::stopFrame() {
  clip().stop();
}

void LessonMenu::aFun(const Click& click) {
  clip().gotoAndStop("end");

  const auto button = std::find_if(a.begin(), a.end(),
                                   [&](const DisplayPtr& p) { return p.get() == &click.control; });
  if (button == a.end()) return;
  // The button's position in a is the activity's index: a click on a3 gives 2, hence
  // kActivities[2].
  const Activity& activity = kActivities[button - a.begin()];
  url.path = std::string(activity.module) + kModuleExtension;

  ld2->load(url);

  if (!activity.held) {
    clip().addChild(ld2);
  } else {
    ld2->onReady(this, "com", [this](const ClipPtr& root) { com(root); });
  }
}

void LessonMenu::com(const ClipPtr& root) {
  ld2->removeReady(this, "com");
  flag = true;
  mc = root;
  mc->stop();
  sp->addChild(mc);
  t = module().startTimer(1500, [this] { bofang(); });
}

// A return does not cancel this timer; it clears flag instead.
void LessonMenu::bofang() {
  // fanhuiF clears flag and empties mc together, so this test also keeps play from being called on
  // an empty mc.
  if (flag) mc->play();
  module().cancelTimer(t);
}

void LessonMenu::fanhuiF() {
  ld2->unloadAndStop();
  if (sp->numChildren() > 0) {
    flag = false;
    sp->removeChild(mc.get());
    mc = nullptr;
  }
  clip().gotoAndStop("caidan");
}

void LessonMenu::backF2(const Click& click) {
  module().trace("111");
  // MainMenu listens for this event and unloads the host that holds this menu.
  module().dispatch("fanhui2");
}

void LessonMenu::contract(ContractCheck& check) {
  const int menu = check.intParam("menu_frame", 105, 135);
  if (menu != 105 && menu != 125 && menu != 135) {
    check.fail("class parameter 'menu_frame' must be 105, 125 or 135");
    return;
  }
  for (int k = 1; k <= static_cast<int>(kActivities.size()); ++k)
    check.instance(numbered("a", k), menu);
  check.instance("_back", menu);
  // fanhuiF jumps to this label and relies on menuFrame running there, so the label must sit on
  // the menu frame.
  check.labelAt("caidan", menu);
  check.label("end");
  check.frame(menu + 1);
}

}  // namespace shici::screens
