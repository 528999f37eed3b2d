#pragma once

// The appreciation screen (`xinshang`): three recordings, chosen with `a1` … `a3`, paused and
// resumed with `_Pause` and `_Start`; one plays at a time. The clip `panel` shows what is
// being heard: on frame 1 the poem before any choice, then each recording's text page by
// page with its button selected. The class parameter `pages` gives, for each recording, the
// time in milliseconds at which each of its pages begins; the page shown is the one the
// playback has reached, and stays while the recording is paused.

#include <memory>
#include <vector>

#include "runtime/module/script.h"
#include "runtime/sound/sound.h"
#include "screens/play_lights.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

class AppreciationScreen : public Script {
 public:
  std::unique_ptr<Sound> sd1, sd2, sd3;  // the library sounds s1, s2, s3
  std::shared_ptr<Playback> sc;          // the recording started last; never cleared
  int n = 0;                             // the chosen recording, 0 until the first choice
  double position = 0;                   // where the last Pause stopped, in milliseconds
  bool isStart = false;                  // a recording has been chosen
  bool isPlay = false;                   // from a choice or a Start to the next Pause
  int i = 0;                             // counter of the wiring loop

  explicit AppreciationScreen(Clip& clip);

  // Everything this class's code looks up in its content (content_contract.h).
  static void contract(ContractCheck& check);

  void frame1();
  void aFun(const Click& click);
  void bofangF(const Click& click);
  void zantingF(const Click& click);
  void backF(const Click& click);

 private:
  Sound& recording(int k) const;
  // 播放 lit while a recording sounds, 暂停 while one is paused; neither once it ended.
  void showState();
  // The page of the chosen recording that its playback has reached, while it plays.
  void showPage();
  // The frame of `panel` showing recording k's page `page` (from 1).
  int pageFrame(int k, int page) const;

  PlayLights lights_;
  std::vector<double> pages_[3];  // each recording's page starts, in milliseconds
};

}  // namespace shici::screens
