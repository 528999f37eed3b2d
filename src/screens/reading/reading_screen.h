#pragma once

// The whole-poem reading screen (`zhengdu`): the reading clip with its poem page, and a back
// control. The reading clip looks after itself; the root only stops and goes back.

#include "runtime/module/script.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

class ReadingScreen : public Script {
 public:
  explicit ReadingScreen(Clip& clip);

  // Everything this class's code looks up in its content (content_contract.h).
  static void contract(ContractCheck& check);

  void frame1();
  void backF(const Click& click);
};

}  // namespace shici::screens
