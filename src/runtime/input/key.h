#pragma once

#include <optional>
#include <string_view>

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

// The key a name stands for, or none: the names a robot script gives ("Tab", "Shift+Tab",
// "Enter", "Period"...) and the names the window system gives the same keys ("Return",
// "Keypad Enter", ".", "Keypad ."), both from one table. Names are matched to the letter.
std::optional<Key> keyNamed(std::string_view name);

// Whether a held key's repeats count: those that move the focus do; a press, a blank or
// the full-screen switch happens once however long the key is held.
bool keyRepeats(Key key);

}  // namespace shici
