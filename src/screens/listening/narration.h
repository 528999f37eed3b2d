#pragma once

// The narration movie (`ruwen`): an animation that holds the narration sound and offers
// `soundPlay` and `soundPause`, which the introduction screen calls by name.

#include <memory>

#include "runtime/module/script.h"
#include "runtime/sound/sound.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

class Narration : public Script {
 public:
  std::unique_ptr<Sound> sd;     // the narration sound, made anew by every frame-1 action
  std::shared_ptr<Playback> sc;  // the narration playback started last
  double position = 0;           // where the next soundPlay starts, in milliseconds

  explicit Narration(Clip& clip);

  // Everything this class's code looks up in its content (content_contract.h).
  static void contract(ContractCheck& check);

  void frame1();
  void soundPlay();
  void soundPause();
  void over();
};

}  // namespace shici::screens
