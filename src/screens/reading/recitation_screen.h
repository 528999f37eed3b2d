#pragma once

// The recitation screen (`yinsong`): two recitation clips `mc1`, `mc2`; `a1` and `a2` reset
// and silence both, then show and start the chosen one.

#include "runtime/module/script.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

class RecitationScreen : public Script {
 public:
  int i = 0;  // counter of the loops over the numbered instances
  int n = 0;  // the choice made last

  explicit RecitationScreen(Clip& clip);

  // Everything this class's code looks up in its content (content_contract.h).
  static void contract(ContractCheck& check);

  void frame1();
  void aFun(const Click& click);
  void backF(const Click& click);
};

}  // namespace shici::screens
