/*
 * Turns key names into keys through one table and tells which keys act again while held.
 */
#include "runtime/input/key.h"

namespace shici {
namespace {

struct KeyName {
  std::string_view name;
  Key key;
};

constexpr KeyName kKeyNames[] = {
    {"Tab", Key::kTab},
    {"Shift+Tab", Key::kShiftTab},
    {"Left", Key::kLeft},
    {"Right", Key::kRight},
    {"Up", Key::kUp},
    {"Down", Key::kDown},
    {"PageDown", Key::kPageDown},
    {"PageUp", Key::kPageUp},
    {"Enter", Key::kEnter},
    {"Return", Key::kEnter},
    {"Keypad Enter", Key::kEnter},
    {"Space", Key::kSpace},
    {"Escape", Key::kEscape},
    {"B", Key::kB},
    {"Period", Key::kPeriod},
    {".", Key::kPeriod},
    {"Keypad .", Key::kPeriod},
    {"F11", Key::kF11},
};

}  // namespace

std::optional<Key> keyNamed(std::string_view name) {
  // The first exact match wins, letter case included: "tab" finds nothing, while "Return" and
  // "Keypad Enter" both give kEnter.
  for (const KeyName& k : kKeyNames)
    if (k.name == name) return k.key;
  return std::nullopt;
}

bool keyRepeats(Key key) {
  switch (key) {
    case Key::kTab:
    case Key::kShiftTab:
    case Key::kLeft:
    case Key::kRight:
    case Key::kUp:
    case Key::kDown:
    case Key::kPageDown:
    case Key::kPageUp:
      return true;
    // A key added to the enum lands here and does not repeat until it is listed above.
    default:
      return false;
  }
}

}  // namespace shici
