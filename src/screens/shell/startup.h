#pragma once

// The start-up module: full screen, its own content for 2000 ms, then the main menu above it.

#include <memory>

#include "runtime/module/module.h"
#include "runtime/module/script.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

class Startup : public Script {
 public:
  std::shared_ptr<ModuleHost> ld;  // loads the main menu; placed by yichu
  TimerId t = 0;                   // the 2000 ms timer; nothing cancels it

  explicit Startup(Clip& clip);

  // Everything this class's code looks up in its content (content_contract.h).
  static void contract(ContractCheck& check);

  void frame1();
  void yichu();
};

}  // namespace shici::screens
