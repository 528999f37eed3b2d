// Checks a lesson's text before anything is built from it: what pupils read and hear must
// be right, so every fault is reported, one message each.
#pragma once

#include <string>
#include <vector>

#include "pack/lesson.h"

namespace shici::pack {

// Every fault found in the lesson; empty when it is fine. Each message names the lesson,
// where the fault is ("title", "author line", "row N", "round N", ...) and the offending
// syllable, character or value.
std::vector<std::string> checkLesson(const Lesson& lesson);

// Whether a toneless syllable (ü written as "ü") is one of the syllables of Mandarin.
bool isMandarinSyllable(const std::string& toneless);

}  // namespace shici::pack
