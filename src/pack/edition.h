// A school's own edition: a folder holding a copy of the player and the application folder
// packed beside it from a copy of the lesson sources, in which a teacher has put her own
// recordings. The player finds `app/` beside itself, so `DIR/shici` plays the edition.
#pragma once

#include <filesystem>
#include <string>

#include "pack/application.h"

namespace shici::pack {

// The lesson sources installed with the authoring package (share/shici/content beside the
// executable's bin/), or an empty path when there are none.
std::filesystem::path installedSources();

// The player installed beside this executable, or an empty path when there is none.
std::filesystem::path installedPlayer();

// Copies a lesson source tree (lessons/NN/lesson.toml, any recordings, README.md) to `to`,
// which must not exist yet or be empty, and gives every lesson an audio/ folder to drop
// recordings into. Throws std::runtime_error with one line naming the folder.
void copySources(const std::filesystem::path& from, const std::filesystem::path& to);

// Packs `content` into DIR/app and copies `player` to DIR/shici. An application folder
// already in DIR (an earlier edition) is replaced only once the new one is complete.
// Throws std::runtime_error like packApplication.
PackReport makeEdition(const std::filesystem::path& dir, const std::filesystem::path& content,
                       const std::filesystem::path& player, int jobs,
                       const PackProgress& progress = {});

}  // namespace shici::pack
