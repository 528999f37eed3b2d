// The keys a lesson.toml may hold, checked on the parsed file before anything is read from
// it, and the TOML reader's own complaints retold in a teacher's words. A misspelt key is
// never dropped quietly: it is named with the key meant, and the pack stops.
#pragma once

#include <string>
#include <toml.hpp>
#include <vector>

namespace shici::pack {

struct SourceProblem {
  int line = 0;  // 1-based; 0 when it is about the file as a whole
  std::string what;
  int column = 0;  // of the value at fault, when one is
};

// Unknown keys (with the closest known one), values of the wrong kind and missing keys, in
// the order of their lines.
std::vector<SourceProblem> checkLessonKeys(const toml::value& data);

// The TOML reader's exception text, which draws the line with a marker under the fault, as
// ", line N, column C: what is wrong and what to write" (the position left out when the
// text holds none).
std::string retoldTomlError(const std::string& message);

}  // namespace shici::pack
