#pragma once

// A lesson's audio as bytes, to hand it from the process that spoke it to the one that
// writes its modules. The bytes hold every field exactly (floats bit for bit), so what is
// decoded is what was encoded.

#include <string>

#include "pack/audio/lesson_audio.h"

namespace shici::pack {

std::string encodeLessonAudio(const LessonAudio& audio);

// False (with *why) when the bytes are cut short, run on or hold a length beyond them.
bool decodeLessonAudio(const std::string& bytes, LessonAudio* audio, std::string* why);

}  // namespace shici::pack
