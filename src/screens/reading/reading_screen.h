#pragma once

// The whole-poem reading screen (`zhengdu`): the reading clip with its poem page, and a back
// control. The reading clip looks after itself; the root goes back, and holds the practice
// beside the reading: the recitation aid `_beisong` over the page's cards (memory_aid.h)
// and reading after the model into the microphone, `_luyin` (read_after.h).
//
// Class parameter "lines": the number of characters of each line of the page, in reading
// order, one card `c<k>_<j>` a character.

#include <memory>
#include <vector>

#include "runtime/module/script.h"
#include "screens/reading/memory_aid.h"
#include "screens/reading/read_after.h"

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
  void beisongF(const Click& click);
  void cardF(const Click& click);
  void luyinF(const Click& click);
  void lineF(const Click& click);

 private:
  std::vector<int> lines_;
  MemoryAid aid_;
  std::unique_ptr<ReadAfter> readAfter_;  // made with the first frame 1, beside the reading
};

}  // namespace shici::screens
