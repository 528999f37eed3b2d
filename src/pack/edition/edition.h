// A school's own edition: a folder holding a copy of the player and the application folder
// packed beside it from a copy of the lesson sources, in which a teacher has put her own
// recordings. The player finds `app/` beside itself, so `DIR/shici` plays the edition.
//
// An edition is never left broken: everything that can be checked before packing is (every
// lesson, the folder's writability, the space on its disk); the new application folder is
// packed beside the old one, read back as the player loads it, and only then put in its
// place. A pack that fails or is interrupted removes what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pack/modules/application.h"

namespace shici::pack {

// The lesson sources installed with the authoring package (share/shici/content beside the
// executable's bin/), or an empty path when there are none.
std::filesystem::path installedSources();

// The player installed beside this executable, or an empty path when there is none.
std::filesystem::path installedPlayer();

// Copies a lesson source tree (lessons/NN/lesson.toml, any recordings, README.md) to `to`,
// which must not exist yet or be empty, and gives every lesson an audio/ folder to drop
// recordings into. The copy is remembered (see copiesMade). Throws std::runtime_error with
// one line naming the folder.
void copySources(const std::filesystem::path& from, const std::filesystem::path& to);

// The copies of the lesson sources that copySources made for this user and that still hold
// lessons, most recent last.
std::vector<std::filesystem::path> copiesMade();

// Packs `content` into DIR/app and copies `player` to DIR/shici, the listing of everything
// said to DIR/speech-listing.txt. An edition already in DIR is replaced only once the new one
// is complete and loads. Throws std::runtime_error with one line: the lesson and what is
// wrong, the folder that cannot be written, or the space needed and free.
PackReport makeEdition(const std::filesystem::path& dir, const std::filesystem::path& content,
                       const std::filesystem::path& player, const PackOptions& options);

// What makeEdition needs on the disk for an edition of these lessons, in bytes.
std::uint64_t editionBytes(const std::vector<Lesson>& lessons, const std::filesystem::path& player);

}  // namespace shici::pack
