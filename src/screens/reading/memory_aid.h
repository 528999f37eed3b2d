#pragma once

// The recitation aid of the reading screen (背诵): the page's characters hidden step by step
// under cards, each card `c<k>_<j>` over character j of line k with its syllable. Level 1
// hides every second character of a line, level 2 all but each line's first, level 3 all of
// them; one more step shows everything again. A click on a card lifts it for two seconds.
// At level 0 no card shows, and the page is as it always is.

#include <map>
#include <utility>
#include <vector>

#include "runtime/module/clip.h"
#include "runtime/module/scheduler.h"

namespace shici {
class Module;
}

namespace shici::screens {

class MemoryAid {
 public:
  static constexpr int kLevels = 4;
  static constexpr double kPeekMs = 2000;

  // `lines`: the number of characters of each line, in reading order.
  MemoryAid(Clip& root, std::vector<int> lines);

  int level() const { return level_; }
  // Whether character j (from 1) of a line is hidden at `level`.
  static bool hides(int level, int j);

  // On to the next level, round to all shown; every lifted card goes back to its level.
  void step(Module& module);
  // Lifts card (k, j) for kPeekMs, when it is showing.
  void peek(Module& module, int k, int j);
  // The hidden characters now, "k_j" joined by spaces ("none" when there are none).
  std::string hiddenList() const;

 private:
  DisplayPtr card(int k, int j) const;
  void show();  // every card as the level has it

  Clip& root_;
  std::vector<int> lines_;
  int level_ = 0;
  std::map<std::pair<int, int>, TimerId> lifted_;  // cards lifted now, with their timers
};

}  // namespace shici::screens
