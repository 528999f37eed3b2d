#pragma once

// Reading module files (.screen): a zip archive with module.json and its assets (see
// docs/module-format.md). Reading validates everything before anything is built, so a
// broken file is refused with one clear reason and never reaches a screen.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/module_file/asset_decoding.h"
#include "runtime/module_file/module_data.h"

namespace shici {

class ClassRegistry;

// The reason given when reading a file ran out of memory.
inline constexpr char kOutOfMemory[] = "out of memory while reading it";

// Reads and validates a module file. On failure returns null and sets `error` to the
// reason (without the file name). Safe on the loader thread; the assets decode on the
// threads `runAll` lends, in order without it.
std::unique_ptr<ModuleData> readModuleFile(const std::string& path, const ClassRegistry& classes,
                                           std::string* error, const RunAll& runAll = {});
std::unique_ptr<ModuleData> readModuleBytes(const std::vector<std::uint8_t>& bytes,
                                            const ClassRegistry& classes, std::string* error,
                                            const RunAll& runAll = {});

}  // namespace shici
