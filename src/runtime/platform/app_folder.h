#pragma once

// Where the application folder lies: `app/` beside the executable in the build tree, or
// `../share/shici/app` from it once installed. The player and the robot look it up the
// same way. Header only, so that both executables share it without a library of its own.

#include <filesystem>
#include <optional>
#include <string>

#include "runtime/platform/platform.h"

namespace shici {

// The application folder, or null with `error` set to one line that says where it looked.
inline std::optional<std::filesystem::path> findAppFolder(std::string* error) {
  namespace fs = std::filesystem;
  const std::optional<fs::path> exe = platform::executablePath(error);
  if (!exe) return std::nullopt;
  std::error_code ec;
  const fs::path dir = exe->parent_path();
  const fs::path candidates[] = {dir / "app", (dir / ".." / "share" / "shici" / "app")};
  for (const fs::path& candidate : candidates) {
    if (fs::is_directory(candidate, ec)) return candidate.lexically_normal();
  }
  *error = "no application folder: neither " + platform::toUtf8(candidates[0]) + " nor " +
           platform::toUtf8(candidates[1].lexically_normal()) + " exists";
  return std::nullopt;
}

}  // namespace shici
