#pragma once

// The introduction screen (`yinru`): loads the narration movie `ruwen` beneath its controls
// and starts, pauses and ends it by the lesson's variant, the class parameter "variant"
// (1, 2 or 3).

#include <memory>

#include "runtime/module/module.h"
#include "runtime/module/script.h"
#include "screens/play_lights.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

class IntroScreen : public Script {
 public:
  std::shared_ptr<ModuleHost> ld;  // holds the narration movie
  ClipPtr mc;                      // the narration movie's root clip, once ready
  bool isPlay = false;             // variants 2 and 3: from an effective Start to a Pause

  explicit IntroScreen(Clip& clip);

  // Everything this class's code looks up in its content (content_contract.h).
  static void contract(ContractCheck& check);

  void frame1();
  void init();
  void jiazai();
  void ldF(const ClipPtr& root);
  void over();
  void bofangF(const Click& click);
  void zantingF(const Click& click);
  void backF(const Click& click);

 private:
  void traceFrame();
  // 播放 lit while the narration movie plays, 暂停 while it stands part way.
  void showState();

  int variant_;
  PlayLights lights_;
};

}  // namespace shici::screens
