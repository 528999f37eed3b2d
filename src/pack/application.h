#pragma once

// The whole application folder from the lesson sources: start.screen, main.screen and the
// seven modules of every lesson folder.

#include <string>

namespace shici::pack {

struct PackReport {
  int lessons = 0;
  int modules = 0;
  std::uint64_t bytes = 0;
};

// Throws std::runtime_error with a message naming the lesson and what is wrong.
PackReport packApplication(const std::string& contentDir, const std::string& outDir, int jobs);

}  // namespace shici::pack
