/*
 * Covers characters with cards: the level decides, by place in the line, which cards show, and
 * lifted_ holds those taken off for a while, each with the timer that puts it back.
 */
#include "screens/reading/memory_aid.h"

#include <string>

#include "runtime/module/module.h"
#include "screens/content_contract.h"

namespace shici::screens {

MemoryAid::MemoryAid(Clip& root, std::vector<int> lines) : root_(root), lines_(std::move(lines)) {}

bool MemoryAid::hides(int level, int j) {
  // In a line of five, level 1 hides characters 2 and 4, and level 2 hides 2 to 5.
  switch (level) {
    case 1:
      return j % 2 == 0;
    case 2:
      return j > 1;
    case 3:
      return true;
    default:
      return false;
  }
}

DisplayPtr MemoryAid::card(int k, int j) const {
  return root_.instance("c" + std::to_string(k) + "_" + std::to_string(j));
}

void MemoryAid::step(Module& module) {
  // A timer left running would end a later peek at the same card too early.
  for (const auto& [at, timer] : lifted_) module.cancelTimer(timer);
  lifted_.clear();
  // After level 3, (3 + 1) % 4 gives 0.
  level_ = (level_ + 1) % kLevels;
  show();
}

void MemoryAid::peek(Module& module, int k, int j) {
  // A second click on a lifted card does not lengthen its time.
  if (!hides(level_, j) || lifted_.count({k, j})) return;
  card(k, j)->setVisible(false);
  lifted_[{k, j}] = module.startTimer(kPeekMs, [this, k, j] {
    lifted_.erase({k, j});
    card(k, j)->setVisible(hides(level_, j));
  });
}

void MemoryAid::show() {
  for (std::size_t k = 0; k < lines_.size(); ++k)
    for (int j = 1; j <= lines_[k]; ++j)
      card(static_cast<int>(k) + 1, j)->setVisible(hides(level_, j));
}

std::string MemoryAid::hiddenList() const {
  std::string out;
  for (std::size_t k = 0; k < lines_.size(); ++k)
    for (int j = 1; j <= lines_[k]; ++j) {
      const int line = static_cast<int>(k) + 1;
      if (!hides(level_, j) || lifted_.count({line, j})) continue;
      out += (out.empty() ? "" : " ") + std::to_string(line) + "_" + std::to_string(j);
    }
  return out.empty() ? "none" : out;
}

}  // namespace shici::screens
