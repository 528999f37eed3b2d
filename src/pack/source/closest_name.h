// The name a teacher most likely meant, for a key or a file name that is not one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shici::pack {

// Edits (a letter added, dropped, changed, or two neighbours swapped) from one text to the
// other, compared without case.
int editDistance(std::string_view a, std::string_view b);

// The candidate nearest `word` when it is near enough to be a slip (a third of its letters
// at most, and never more than three edits), else "".
std::string closestName(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace shici::pack
