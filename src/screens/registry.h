#pragma once

// The courseware's bound classes, registered by the names that module files give them,
// and the few names every screen shares.

#include <charconv>
#include <string>
#include <string_view>

namespace shici {
class ClassRegistry;
}

namespace shici::screens {

// Every module file ends in this; module paths are built with it in one place.
inline constexpr char kModuleExtension[] = ".screen";

// The number that a numbered control's name holds after its first character ("a3" gives
// 3); 0 when there is none.
inline int numberAfterFirst(std::string_view name) {
  int value = 0;
  if (name.size() > 1) std::from_chars(name.data() + 1, name.data() + name.size(), value);
  return value;
}

// Registers "start", "main", "caidan", "zhengdu", "segment_player", "yinsong", "yinru",
// "ruwen", "xinshang" and "huodong2", each with its content contract.
void registerScreens(ClassRegistry& registry);

}  // namespace shici::screens

namespace shici {
using screens::registerScreens;
}
