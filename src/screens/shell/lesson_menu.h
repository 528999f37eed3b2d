#pragma once

// The lesson menu (`caidan`): an opening animation that stops on the menu frame M (105, 125
// or 135, the class parameter "menu_frame"), a button for each of a lesson's activities
// (activities.h) and a back button.

#include <array>
#include <memory>

#include "runtime/module/module.h"
#include "runtime/module/script.h"
#include "screens/shell/activities.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

class LessonMenu : public Script {
 public:
  // The activity buttons of the menu frame, a1 … a5: a[k - 1] opens kActivities[k - 1].
  std::array<DisplayPtr, kActivities.size()> a;
  DisplayPtr _back;                 // back to the main menu
  int i = 0;                        // counter of the wiring loop
  std::shared_ptr<ModuleHost> ld2;  // a new one at every run of the menu frame action
  LoadRequest url;                  // a new one at every run of the menu frame action
  std::shared_ptr<Container> sp;    // receives a held activity's root clip
  TimerId t = 0;                    // the most recent 1500 ms timer of a held start
  ClipPtr mc;                       // the held activity's root clip in the slot, or empty
  bool flag = false;                // the pending start plays mc only while this is true

  explicit LessonMenu(Clip& clip);

  // Everything this class's code looks up in its content (content_contract.h).
  static void contract(ContractCheck& check);

  void menuFrame();
  void stopFrame();
  void aFun(const Click& click);
  void com(const ClipPtr& root);
  void bofang();
  void fanhuiF();
  void backF2(const Click& click);

 private:
  int menuFrame_;  // M
};

}  // namespace shici::screens
