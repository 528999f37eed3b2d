#pragma once

// The fifth activity (`huodong2`): fill in the missing character. Each round `q<k>` asks
// for one of three characters (`c1` … `c3`); the answer shows right or wrong for 1600 ms,
// then the next round comes; after the last, `result` shows the score and `_again` starts
// over. Class parameter "rounds": [{"answer": 1..3}, ...].

#include <memory>
#include <vector>

#include "runtime/script.h"
#include "runtime/sound.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

class Huodong2 : public Script {
 public:
  int n = 1;            // the current round, from 1
  int score = 0;        // rounds answered right
  bool locked = false;  // an answer is showing; choices wait for the next round
  int i = 0;            // counter of the loops over the rounds

  std::unique_ptr<Sound> rightSound, wrongSound;
  std::shared_ptr<Playback> sc;  // the answer sound started last

  explicit Huodong2(Clip& clip);

  // Everything this class's code looks up in its content (content_contract.h).
  static void contract(ContractCheck& check);

  void frame1();
  void aFun(const Click& click);
  void nextF();
  void againF(const Click& click);
  void backF(const Click& click);

 private:
  // Puts every round back to its question, shows only the first, hides the result and wires
  // everything; the same for the first showing and for `_again`.
  void reset();
  ClipPtr round(int k) const;
  void wireChoices(const ClipPtr& q);

  std::vector<int> answers_;
};

}  // namespace shici::screens
