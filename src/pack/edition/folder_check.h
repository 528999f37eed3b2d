// A packed application folder read back as the player loads it: every module of every
// lesson and the shell, through the player's own module reader with every screen's content
// contract. An edition is put in place only once this passes.
#pragma once

#include <atomic>
#include <filesystem>

namespace shici::pack {

// Throws std::runtime_error naming the first module that does not load and why; stops
// (throwing "interrupted") when `cancel` is set.
void checkApplicationFolder(const std::filesystem::path& app, int lessons,
                            const std::atomic<bool>* cancel = nullptr);

}  // namespace shici::pack
