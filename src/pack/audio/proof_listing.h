// The proofreading listing: every text the lessons speak, lesson by lesson, with the
// characters, the tone-marked pinyin of lesson.toml beside the numbered pinyin handed to
// the speech engine, and the voice that speaks it. A teacher who hears a wrong word finds
// its sentence here (searching for the pinyin she typed) and mends it in lesson.toml.
#pragma once

#include <string>
#include <vector>

#include "pack/audio/lesson_audio.h"
#include "pack/source/lesson.h"

namespace shici::pack {

// The listing as plain UTF-8 text; `spoken[i]` belongs to `lessons[i]`.
std::string proofListing(const std::vector<Lesson>& lessons,
                         const std::vector<std::vector<SpokenText>>& spoken);

// Writes the listing to `path`; throws std::runtime_error when it cannot.
void writeProofListing(const std::string& path, const std::vector<Lesson>& lessons,
                       const std::vector<std::vector<SpokenText>>& spoken);

}  // namespace shici::pack
