#pragma once

// What a screen's play controls show of its recording: while it plays, a lit look
// `_playing` around 播放; while it is paused part way, `_paused` around 暂停; neither before
// it starts or after it has ended. Both are instances placed beside the controls on every
// frame of the clip that holds them; the controls themselves behave as they always do.

#include "runtime/module/clip.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

enum class PlayState { kIdle, kPlaying, kPaused };

class PlayLights {
 public:
  explicit PlayLights(Clip& clip) : clip_(clip) {}

  // The two looks, on the frame where the screen shows them.
  static void contract(ContractCheck& check);

  void show(PlayState state) const;

 private:
  Clip& clip_;
};

}  // namespace shici::screens
