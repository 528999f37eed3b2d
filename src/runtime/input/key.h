#pragma once

namespace shici {

// The keys the stage takes, from a keyboard or a presentation clicker.
enum class Key {
  kTab,
  kShiftTab,
  kLeft,
  kRight,
  kUp,
  kDown,
  kPageDown,
  kPageUp,
  kEnter,
  kSpace,
  kEscape,
  kB,
  kPeriod,
  kF11,
};

}  // namespace shici
