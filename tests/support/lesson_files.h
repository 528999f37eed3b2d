#pragma once

// Where the tests find the real lesson sources.

#include <cstdio>
#include <string>

namespace shici::testing {

inline std::string lessonPath(int n) {
  char folder[8];
  std::snprintf(folder, sizeof folder, "%02d", n);
  return std::string(SHICI_SOURCE_DIR) + "/content/lessons/" + folder + "/lesson.toml";
}

}  // namespace shici::testing
